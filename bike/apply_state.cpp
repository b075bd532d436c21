// bike/apply_state.cpp — a remote rider moved by received states: a snapshot placing all seven
// bodies from the frame outward, the gear byte's crash and riding forms, the velocities
// estimated from the change since the last state (so that other bikes meet a moving object),
// and the extrapolation between states. The bodies are disabled; only this file moves them.
// Main thread only.
#include "bike/physics.h"
#include "bike/snapshot.h"

#include "core/race_state.h"
#include "track/terrain.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A frame that moved farther than this between two states was put somewhere (a reset, a
// skip, a rejoin): velocities from that jump would fling the bike into whoever is near.
constexpr double teleport_distance = 50; // ft
constexpr double dab_rate = 8;           // dab_level a second while the foot is down
constexpr double identity_quaternion[4] = {1, 0, 0, 0};

vec3 v(float3 p) {
    return {p.x, p.y, p.z};
}
vec3 v(const dReal* p) {
    return {p[0], p[1], p[2]};
}

vec3 body_point(dBodyID body, vec3 q) {
    dVector3 out;
    dBodyGetRelPointPos(body, q.x, q.y, q.z, out);
    return v(out);
}

void set_position(dBodyID body, vec3 p) {
    dBodySetPosition(body, p.x, p.y, p.z);
}

void set_quaternion(dBodyID body, const double* q) {
    dQuaternion d = {q[0], q[1], q[2], q[3]};
    dBodySetQuaternion(body, d);
}

// The body's rotation: parent's times the turn by angle about the axis (parent coordinates).
void set_turned(dBodyID body, dBodyID parent, vec3 axis, double angle) {
    dMatrix3 turn, r;
    dRFromAxisAndAngle(turn, axis.x, axis.y, axis.z, angle);
    dMultiply0_333(r, dBodyGetRotation(parent), turn);
    dBodySetRotation(body, r);
}

vec3 turned_about_x(vec3 p, double angle) {
    double c = std::cos(angle), s = std::sin(angle);
    return {p.x, c * p.y - s * p.z, s * p.y + c * p.z};
}

vec3 unit_or(vec3 a, vec3 fallback) {
    double len = length(a);
    return len > 0 ? a * (1 / len) : fallback;
}

// The rider's seat pose against the frame, as the mount was built.
void seat_rider(bike* b) {
    const bike_info& i = b->info;
    dBodyID frame = b->body[frame_body], rider = b->body[rider_body];
    set_position(rider, body_point(frame, v(i.rider_position) - v(i.frame_position)));
    dBodySetRotation(rider, dBodyGetRotation(frame));
}

void apply_gear_byte(bike* b, const bike_snapshot& s) {
    if (s.crash_timer > 0) {
        if (b->crash_timer == 0) crash_reference_points(b);
        dJointAttach(b->joint[rider_mount], nullptr, nullptr);
        b->throttle = 0;
        b->crash_timer = s.crash_timer;
        return;
    }
    if (b->crash_timer > 0) {
        // Attached in the build pose so the mount holds him there, then put back where the
        // record has him.
        dBodyID rider = b->body[rider_body];
        vec3 at = v(dBodyGetPosition(rider));
        const dReal* q = dBodyGetQuaternion(rider);
        double kept[4] = {q[0], q[1], q[2], q[3]};
        seat_rider(b);
        dJointAttach(b->joint[rider_mount], rider, b->body[frame_body]);
        set_position(rider, at);
        set_quaternion(rider, kept);
    }
    b->crash_timer = 0;
    int gear = std::min(s.gear, gear_slots - 1);
    while (gear > 0 && !(b->info.gear_ratio[gear] > 0)) --gear;
    b->gear = gear;
    b->throttle = (float)clamp01(s.throttle);
}

} // namespace

vec3 angular_velocity_estimate(const double q_old[4], const double q_new[4]) {
    // Columns of each rotation: the images of the three axes.
    auto columns = [](const double* q, vec3 c[3]) {
        double w = q[0], x = q[1], y = q[2], z = q[3];
        c[0] = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)};
        c[1] = {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)};
        c[2] = {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)};
    };
    vec3 before[3], after[3], d[3];
    columns(q_old, before);
    columns(q_new, after);
    for (int k = 0; k < 3; ++k) d[k] = after[k] - before[k];
    // Each cross product of two differences lies along the axis; the longest is the surest.
    const vec3 crossed[3] = {cross(d[0], d[1]), cross(d[1], d[2]), cross(d[2], d[0])};
    int best = 0;
    for (int k = 1; k < 3; ++k)
        if (length(crossed[k]) > length(crossed[best])) best = k;
    double len = length(crossed[best]);
    if (!(len > 0)) return {0, 0, 0};
    vec3 n = crossed[best] * (1 / len);
    vec3 from = before[best] - n * dot(n, before[best]);
    vec3 to = from + d[best];
    if (dot(cross(from, to), n) < 0) n = -n;
    double lf = length(from), lt = length(to);
    if (!(lf > 0 && lt > 0)) return {0, 0, 0};
    double angle = std::acos(clamp(dot(from, to) / (lf * lt), -1.0, 1.0));
    return n * (angle / tick_length);
}

void bike_apply_state(bike* b, const unsigned char* record, int version, int ticks) {
    if (!bike_in_world(b)) return;
    bike_snapshot s;
    snapshot_unpack(record, version, snapshot_track_scale, &s);
    const bike_info& i = b->info;
    dBodyID* body = b->body;
    dBodyID frame = body[frame_body];

    const bool counting = race_state.tick_count > 0;
    double before[bike_body_count][4];
    for (int k = 0; k < bike_body_count; ++k) {
        const dReal* q = dBodyGetQuaternion(body[k]);
        for (int c = 0; c < 4; ++c) before[k][c] = counting ? q[c] : identity_quaternion[c];
    }

    // The frame, then each body from the one it hangs on.
    dBodySetPosition(frame, s.frame_position[0], s.frame_position[1], s.frame_position[2]);
    set_quaternion(frame, s.frame_orientation);

    vec3 steer_axis = v(i.steer_position) - v(i.fork_position);
    if (!(dot(steer_axis, steer_axis) > 0)) steer_axis = {0, 1, 0};
    set_position(body[steer_body], body_point(frame, v(i.steer_position) - v(i.frame_position)));
    set_turned(body[steer_body], frame, steer_axis, s.steer_angle);

    double t = i.swingarm_travel * s.swingarm_fraction - i.swingarm_travel;
    vec3 arm =
        turned_about_x(v(i.swingarm_position) - v(i.swingarm_pivot), t) + v(i.swingarm_pivot);
    set_position(body[swingarm_body], body_point(frame, arm - v(i.frame_position)));
    set_turned(body[swingarm_body], frame, {1, 0, 0}, t);

    double slide = i.fork_travel * s.fork_fraction - i.fork_travel;
    vec3 down = unit_or(v(i.fork_position) - v(i.steer_position), {0, -1, 0});
    set_position(body[fork_body], body_point(body[steer_body], v(i.fork_position) + down * slide -
                                                                   v(i.steer_position)));
    dBodySetRotation(body[fork_body], dBodyGetRotation(body[steer_body]));

    if (s.old_layout) {
        double d = i.rider_travel_min +
                   (i.rider_travel_max - i.rider_travel_min) * s.rider_travel_fraction;
        vec3 seat = v(i.rider_position) + unit_or(v(i.rider_axis), {0, 1, 0}) * d;
        set_position(body[rider_body], body_point(frame, seat - v(i.frame_position)));
        dBodySetRotation(body[rider_body], dBodyGetRotation(frame));
    } else {
        dBodySetPosition(body[rider_body], s.frame_position[0] + s.rider_offset[0],
                         s.frame_position[1] + s.rider_offset[1],
                         s.frame_position[2] + s.rider_offset[2]);
        set_quaternion(body[rider_body], s.rider_orientation);
    }

    set_position(body[front_wheel_body],
                 body_point(body[fork_body], v(i.front_wheel.position) - v(i.fork_position)));
    set_turned(body[front_wheel_body], body[fork_body], {-1, 0, 0}, s.wheel_angle[0]);
    set_position(
        body[rear_wheel_body],
        body_point(body[swingarm_body], v(i.rear_wheel.position) - v(i.swingarm_position)));
    set_turned(body[rear_wheel_body], body[swingarm_body], {-1, 0, 0}, s.wheel_angle[1]);

    apply_gear_byte(b, s);
    rider_pose_update(b);
    if (s.dab) b->dab_level = std::min(1.0f, b->dab_level + (float)(dab_rate * tick_length));
    b->engine_speed = (float)s.engine_speed;

    vec3 frame_now = v(dBodyGetPosition(frame));
    vec3 frame_then = {b->last_applied[frame_body][0], b->last_applied[frame_body][1],
                       b->last_applied[frame_body][2]};
    const bool estimate = ticks > 0 && counting && b->state_applied &&
                          length(frame_now - frame_then) <= teleport_distance;
    for (int k = 0; k < bike_body_count; ++k) {
        const dReal* p = dBodyGetPosition(body[k]);
        if (estimate) {
            double seconds = ticks * tick_length;
            const double* last = b->last_applied[k];
            dBodySetLinearVel(body[k], (p[0] - last[0]) / seconds, (p[1] - last[1]) / seconds,
                              (p[2] - last[2]) / seconds);
            const dReal* q = dBodyGetQuaternion(body[k]);
            double now[4] = {q[0], q[1], q[2], q[3]};
            vec3 w = angular_velocity_estimate(before[k], now) * (1.0 / ticks);
            dBodySetAngularVel(body[k], w.x, w.y, w.z);
        }
        for (int c = 0; c < 3; ++c) b->last_applied[k][c] = p[c];
    }
    b->state_applied = 1;
}

void bike_extrapolate(bike* b, int ticks) {
    if (!bike_in_world(b) || !b->state_applied) return;
    dBodyID frame = b->body[frame_body];
    vec3 d = v(dBodyGetLinearVel(frame)) * (tick_length * ticks);
    if (const terrain* t = bike_terrain()) {
        dVector3 drop;
        dBodyVectorToWorld(frame, 0, -b->info.rear_wheel.ring_radius, 0, drop);
        const double* rear = b->last_applied[rear_wheel_body];
        vec3 tyre = vec3{rear[0], rear[1], rear[2]} + d + v(drop);
        double ground = (double)terrain_height(t, tyre.x, tyre.z);
        if (ground > tyre.y) d.y += ground - tyre.y;
    }
    for (int k = 0; k < bike_body_count; ++k) {
        const double* p = b->last_applied[k];
        dBodySetPosition(b->body[k], p[0] + d.x, p[1] + d.y, p[2] + d.z);
    }
}

void bike_rotate(bike* b, vec3 axis, double angle) {
    if (!bike_in_world(b)) return;
    dMatrix3 r;
    dRFromAxisAndAngle(r, axis.x, axis.y, axis.z, angle);
    for (dBodyID body : b->body) {
        dVector3 p;
        dMultiply0_331(p, r, dBodyGetPosition(body));
        dBodySetRotation(body, r);
        dBodySetPosition(body, p[0], p[1], p[2]);
    }
}
