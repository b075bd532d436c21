// bike/crash.cpp — the rider coming off the bike and getting back on: the rules that throw him
// off, the ropes that keep a sliding rider with the bike and then pull him back to the seat,
// and the remount. Main thread only.
#include "bike/collisions.h"

#include "bike/physics.h"
#include "core/race_state.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double thrown_speed = 31;     // ft/s of the rider against the frame
constexpr double jolt = 1376;           // ft/s², 43 g
constexpr double still_speed = 2;       // ft/s: slower, the rider is pulled back
constexpr int crash_ticks = 512;        // 4 s
constexpr double arm_reach = 0.875;     // of the arm's length, the hands on the bars
constexpr double seat_rope = 8;         // ft from the seat to behind the bars
constexpr double seat_rope_behind = 10; // ft behind the right grip
constexpr double recovery_rope = 5;     // ft at the start of the pull back
constexpr int recovery_short_at = 128;  // ticks left when the ropes reach 0
constexpr int recovery_ticks = 384;     // ticks the ropes shrink over
constexpr double recovery_spread = 5;   // ft: the side ropes' points across and up
constexpr double recovery_rise = 10;

vec3 v(float3 p) {
    return {p.x, p.y, p.z};
}
vec3 velocity(dBodyID body) {
    return vec3_from(dBodyGetLinearVel(body));
}
vec3 world_point(dBodyID body, vec3 p) {
    dVector3 out;
    dBodyGetRelPointPos(body, p.x, p.y, p.z, out);
    return vec3_from(out);
}
// The rider's build position relative to the frame's.
vec3 seat_offset(const bike_info& i) {
    return v(i.rider_position) - v(i.frame_position);
}

// Trigger 1: the rider moves against the frame where he sits; trigger 2: he is jolted.
int trigger_now(const bike* b) {
    dBodyID rider = b->body[rider_body];
    vec3 at = vec3_from(dBodyGetPosition(rider));
    dVector3 frame_v;
    dBodyGetPointVel(b->body[frame_body], at.x, at.y, at.z, frame_v);
    vec3 now = velocity(rider);
    if (length(vec3_from(frame_v) - now) > thrown_speed) return 1;
    int index = ((race_state.tick_count % 4) + 4) % 4;
    vec3 before = vec3_from(b->rider_velocity[index]);
    // Four ticks' mean acceleration, less gravity's.
    vec3 a = (now - before) * 32 + vec3{0, 32, 0};
    if (length(a) > jolt) return 2;
    return 0;
}

// The ropes that keep a rider still moving tied to the bike: hands to the grips, and at the
// start the seat to a point behind the bars, so that he cannot pass over them.
void tie_to_bike(bike* b) {
    const bike_info& i = b->info;
    dBodyID rider = b->body[rider_body], steer = b->body[steer_body];
    double arm = (i.upper_arm + i.forearm) * arm_reach;
    for (int side = 0; side < 2; ++side)
        rope(rider, v(i.rider_shoulder[side]), steer, v(i.bar_grip[side]), arm);
    if (b->crash_timer == crash_ticks) {
        vec3 seat = {0, i.rider_hip[0].y, i.rider_hip[0].z};
        vec3 behind = {0, i.bar_grip[1].y, i.bar_grip[1].z + seat_rope_behind};
        rope(rider, seat, steer, behind, seat_rope);
    }
    bike_place_shapes(b);
    const shape& r = b->placed[rider_body];
    if (!r.source) return;
    vec3 at = vec3_from(dBodyGetPosition(rider));
    for (int k : {frame_body, steer_body})
        shape_pair_contacts(&r, at, rider, &b->placed[k], vec3_from(dBodyGetPosition(b->body[k])),
                            b->body[k], 1);
}

// The ropes that pull a stopped rider back onto the seat, the frame's way up.
void pull_back(bike* b) {
    double length = recovery_rope_length(b->crash_timer);
    vec3 p = seat_offset(b->info);
    const vec3 points[] = {
        {0, 0, 0}, {-recovery_spread, recovery_rise, 0}, {recovery_spread, recovery_rise, 0}};
    for (vec3 q : points) rope(b->body[rider_body], q, b->body[frame_body], p + q, length);
}

} // namespace

double recovery_rope_length(int crash_timer) {
    return recovery_rope *
           std::clamp((double)(crash_timer - recovery_short_at) / recovery_ticks, 0.0, 1.0);
}

int rope_contact(vec3 first, vec3 second, double length, dContact* c) {
    vec3 d = second - first;
    double distance = ::length(d);
    if (!(distance > length)) return 0;
    *c = soft_contact_record(first, d, distance - length, 0, rope_kp, rope_kd);
    c->surface.mode = dContactSoftERP | dContactSoftCFM;
    return 1;
}

int rope(dBodyID a, vec3 pa, dBodyID b, vec3 pb, double length) {
    dContact c;
    if (!rope_contact(world_point(a, pa), world_point(b, pb), length, &c)) return 0;
    physics_contact(c, a, b);
    return 1;
}

void crash_on_hit(bike* b, double speed, double limit, int trigger) {
    if (b->crash_timer == 0 && b->knock >= 0 && speed > limit) crash_start(b, trigger);
}

void crash_reference_points(bike* b) {
    dBodyID rider = b->body[rider_body];
    const bike_info& i = b->info;
    // The hips, where the fall is seen from.
    for (int side = 0; side < 2; ++side) {
        vec3 hip = v(i.rider_hip[side]);
        dBodyGetRelPointPos(rider, hip.x, hip.y, hip.z, b->crash_point[side]);
        dBodyGetRelPointVel(rider, hip.x, hip.y, hip.z, b->crash_point_velocity[side]);
    }
}

void crash_start(bike* b, int trigger) {
    if (!bike_in_world(b)) return;
    dJointAttach(b->joint[rider_mount], nullptr, nullptr);
    crash_reference_points(b);
    b->crash_timer = crash_ticks;
    b->crash_trigger = trigger;
    b->crash_tick = race_state.tick_count;
    b->limbs.walk = 0;
}

void crash_check(bike* b) {
    if (b->crash_timer != 0 || b->knock < 0) return;
    if (int trigger = trigger_now(b)) crash_start(b, trigger);
}

void crash_step(bike* b) {
    if (b->crash_timer <= 0) return;
    // Once he has come to rest the count runs on: the ropes that pull him back move him, and
    // must not stop the count nor make the hands' ropes take up their slack at a jerk.
    if (b->crash_timer == crash_ticks && length(velocity(b->body[rider_body])) >= still_speed)
        tie_to_bike(b);
    else
        --b->crash_timer;
    if (b->crash_timer > 0 && b->crash_timer < crash_ticks) pull_back(b);
    if (b->crash_timer == 0) rider_remount(b);
}

void rider_remount(bike* b) {
    if (!bike_in_world(b)) return;
    dBodyID frame = b->body[frame_body], rider = b->body[rider_body];
    vec3 seat = seat_offset(b->info);
    dVector3 at, moving;
    dBodyGetRelPointPos(frame, seat.x, seat.y, seat.z, at);
    dBodyGetRelPointVel(frame, seat.x, seat.y, seat.z, moving);
    dBodySetPosition(rider, at[0], at[1], at[2]);
    dBodySetRotation(rider, dBodyGetRotation(frame));
    // Moving with the bike, so that nothing throws him off again at once.
    dBodySetLinearVel(rider, moving[0], moving[1], moving[2]);
    const dReal* w = dBodyGetAngularVel(frame);
    dBodySetAngularVel(rider, w[0], w[1], w[2]);
    dJointAttach(b->joint[rider_mount], rider, frame);
    b->crash_timer = 0;
    rider_velocity_refill(b);
}

void rider_velocity_refill(bike* b) {
    if (!bike_in_world(b)) return;
    const dReal* now = dBodyGetLinearVel(b->body[rider_body]);
    for (dVector3& entry : b->rider_velocity)
        for (int c = 0; c < 3; ++c) entry[c] = now[c];
}
