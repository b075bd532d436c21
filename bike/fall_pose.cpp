// bike/fall_pose.cpp — where a fallen rider's hands and feet reach, worked out each tick from
// the rider body's motion: flung out while he tumbles, stepping back to the bike while he is
// pulled to it, then on the low grip and the seat as he lifts it. Only drawing reads them.
// Main thread only.
#include "bike/physics.h"

#include "bike/rider_control.h"
#include "bike/rider_forces.h"
#include "core/race_state.h"
#include "track/terrain.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int thrown = 512;           // crash_timer while the rider still moves
constexpr int lifting = 319;          // and from where he lifts the bike
constexpr double limb_reach = 0.85;   // of a limb's length, the flung limbs nearly straight
constexpr double flail_rate = 1.5;    // arm swings a second while tumbling
constexpr double stride = 3.2;        // ft walked over a left and a right step
constexpr double step_reach = 0.55;   // ft a foot lands ahead of or behind the hip
constexpr double step_lift = 0.3;     // ft a swinging foot rises
constexpr double stance_out = 0.25;   // ft a standing foot is set out from under the hip
constexpr double sole = 0.2;          // ft from the ground to a foot's or hand's target
constexpr double walking_speed = 0.2; // ft/s: slower, the rider faces where he goes anyway
constexpr double seat_back = 0.8;     // ft behind the hips where the other hand holds the seat
constexpr double seat_down = 0.5;     // ft below the hips

vec3 v(float3 p) {
    return {p.x, p.y, p.z};
}
vec3 world_point(dBodyID body, vec3 p) {
    dVector3 out;
    dBodyGetRelPointPos(body, p.x, p.y, p.z, out);
    return vec3_from(out);
}
void store(vec3 p, float out[3]) {
    out[0] = (float)p.x, out[1] = (float)p.y, out[2] = (float)p.z;
}
vec3 flat(vec3 d) {
    return {d.x, 0, d.z};
}

// The ground height under (x, z); without a terrain, no ground to keep above.
double ground_under(double x, double z) {
    const terrain* t = bike_terrain();
    return t ? (double)terrain_height(t, x, z) : -INFINITY;
}
// The point raised to lie at least a sole above the ground.
vec3 above_ground(vec3 p) {
    p.y = std::max(p.y, ground_under(p.x, p.z) + sole);
    return p;
}
// The point put down a sole above the ground; without one, at the given height.
vec3 on_ground(vec3 p, double otherwise) {
    double g = ground_under(p.x, p.z);
    p.y = std::isfinite(g) ? g + sole : otherwise;
    return p;
}

// Tumbling: the arms flung out and up from the shoulders, the legs loose below the hips, both
// trailing against the motion; the arms swing while he flies.
void fall(bike* b) {
    const bike_info& i = b->info;
    dBodyID rider = b->body[rider_body];
    vec3 right = body_axis(rider, 0), up = body_axis(rider, 1), back = body_axis(rider, 2);
    vec3 trail = -normalize(vec3_from(dBodyGetLinearVel(rider)));
    double t = (race_state.tick_count - b->crash_tick) * tick_length;
    double arm = (i.upper_arm + i.forearm) * limb_reach, leg = (i.thigh + i.shin) * limb_reach;
    for (int side = 0; side < 2; ++side) {
        double out = side == 0 ? -1 : 1;
        // The two arms swing against each other.
        double swing = std::sin(2 * M_PI * flail_rate * t + side * M_PI);
        // Up over the head, and up in the world whichever way he turns.
        vec3 fling = normalize(right * (1.2 * out) + up * 0.4 + vec3{0, 0.7, 0} + trail * 0.4 +
                               back * (0.5 * swing));
        store(above_ground(world_point(rider, v(i.rider_shoulder[side])) + fling * arm),
              b->limbs.hand[side]);
        vec3 loose =
            normalize(up * -1.0 + right * (0.35 * out) + trail * 0.5 - back * (0.2 * swing));
        store(above_ground(world_point(rider, v(i.rider_hip[side])) + loose * leg),
              b->limbs.foot[side]);
    }
    b->limbs.hands = b->limbs.feet = 1;
}

// The way the rider faces on the ground: where he moves, or else where his chest points.
vec3 heading(bike* b) {
    dBodyID rider = b->body[rider_body];
    vec3 moving = flat(vec3_from(dBodyGetLinearVel(rider)));
    if (length(moving) > walking_speed) return normalize(moving);
    vec3 facing = flat(-body_axis(rider, 2));
    if (length(facing) > 1e-3) return normalize(facing);
    vec3 upward = flat(body_axis(rider, 1)); // lying flat on his back or front: head first
    if (length(upward) > 1e-3) return normalize(upward);
    return {0, 0, -1};
}

// The feet on the ground where the legs hang: under the hips of a rider on his feet, out along
// the body of one lying down, or as near it as the legs reach. A stride phase from the distance
// walked sets one ahead and the other behind, the one coming forward lifted.
void feet_on_ground(bike* b, double phase, double reach, double lift) {
    const bike_info& i = b->info;
    dBodyID rider = b->body[rider_body];
    vec3 ahead = heading(b);
    vec3 out = {-ahead.z, 0, ahead.x}; // to the rider's right
    double leg = (i.thigh + i.shin) * limb_reach;
    vec3 hang = flat(-body_axis(rider, 1)) * leg;
    for (int side = 0; side < 2; ++side) {
        double p = phase + side * M_PI;
        vec3 hip = world_point(rider, v(i.rider_hip[side]));
        vec3 foot = flat(hip) + hang + out * (side == 0 ? -stance_out : stance_out) +
                    ahead * (reach * std::sin(p));
        foot = on_ground(foot, hip.y - leg);
        foot.y += lift * std::max(0.0, std::cos(p));
        // Ground out of reach (he still hangs on the bike): the leg reaches down toward it.
        vec3 reach_down = foot - hip;
        if (length(reach_down) > leg) foot = hip + normalize(reach_down) * leg;
        store(foot, b->limbs.foot[side]);
    }
    b->limbs.feet = 1;
}

// Walking back: the feet step, the arms hang by the sides swinging against the legs.
void walk(bike* b) {
    const bike_info& i = b->info;
    dBodyID rider = b->body[rider_body];
    b->limbs.walk += (float)(length(flat(vec3_from(dBodyGetLinearVel(rider)))) * tick_length);
    double phase = 2 * M_PI * b->limbs.walk / stride;
    feet_on_ground(b, phase, step_reach, step_lift);
    vec3 ahead = heading(b), right = body_axis(rider, 0);
    double arm = (i.upper_arm + i.forearm) * limb_reach;
    for (int side = 0; side < 2; ++side) {
        double out = side == 0 ? -1 : 1;
        // Each arm swings with the opposite leg.
        double swing = -std::sin(phase + side * M_PI);
        vec3 hang = normalize(vec3{0, -1, 0} + right * (0.25 * out) + ahead * (0.35 * swing));
        store(above_ground(world_point(rider, v(i.rider_shoulder[side])) + hang * arm),
              b->limbs.hand[side]);
    }
    b->limbs.hands = 1;
}

// Lifting the bike: one hand on the grip of the side the bike lies on, the other on the rear
// of the seat, the feet planted under the hips.
void lift(bike* b) {
    const bike_info& i = b->info;
    dBodyID rider = b->body[rider_body], frame = b->body[frame_body];
    int low = bike_roll_angle(b) >= 0 ? 0 : 1; // leaning or lying to its left: the left grip
    // The rider's hand on that side of the bike takes the grip, the other the seat; a rider
    // turned round against the bike swaps them.
    int grip_hand = dot(body_axis(rider, 0), body_axis(frame, 0)) >= 0 ? low : 1 - low;
    vec3 seat = v(i.rider_position) - v(i.frame_position) +
                vec3{0, (i.rider_hip[0].y + i.rider_hip[1].y) / 2 - seat_down,
                     (i.rider_hip[0].z + i.rider_hip[1].z) / 2 + seat_back};
    store(world_point(b->body[steer_body], v(i.bar_grip[low])), b->limbs.hand[grip_hand]);
    store(world_point(frame, seat), b->limbs.hand[1 - grip_hand]);
    b->limbs.hands = 1;
    feet_on_ground(b, 0, 0, 0);
}

} // namespace

void fall_pose_step(bike* b) {
    if (!bike_in_world(b) || b->crash_timer <= 0) {
        b->limbs.hands = b->limbs.feet = 0;
        return;
    }
    if (b->crash_timer >= thrown)
        fall(b);
    else if (b->crash_timer > lifting)
        walk(b);
    else
        lift(b);
}
