// render/bike_pose.cpp — the rider's limb pose from the bike's bodies and, off the bike, from
// the hand and foot targets the simulation keeps; worked out each frame.
#include "render/bike_draw.h"

#include "bike/bike.h"

namespace {

// Widens a float3 to the double vec3 that the pose maths uses; w below does the same for a plain
// float array.
vec3 v(float3 p) {
    return {p.x, p.y, p.z};
}
vec3 w(const float p[3]) {
    return {p[0], p[1], p[2]};
}

} // namespace

// Row i of the rotation dotted with the local vector gives world component i, so r[0], r[3], r[6]
// are where the body's x axis points in the world, and so on; the position is added last.
vec3 body_to_world(const body_pose& p, vec3 l) {
    const double* r = p.rotation;
    return p.position + vec3{r[0] * l.x + r[1] * l.y + r[2] * l.z,
                             r[3] * l.x + r[4] * l.y + r[5] * l.z,
                             r[6] * l.x + r[7] * l.y + r[8] * l.z};
}

// Multiplies by the transpose of the rotation after taking off the position, which undoes
// body_to_world as long as the rotation is orthonormal.
vec3 world_to_body(const body_pose& p, vec3 w) {
    const double* r = p.rotation;
    vec3 d = w - p.position;
    return {r[0] * d.x + r[3] * d.y + r[6] * d.z, r[1] * d.x + r[4] * d.y + r[7] * d.z,
            r[2] * d.x + r[5] * d.y + r[8] * d.z};
}

rider_pose bike_rider_pose(const bike_info& info, const body_pose& rider, const body_pose& steer,
                           const body_pose& frame, double dab, const rider_limb_targets* limbs,
                           const ground_view& ground) {
    rider_pose pose;
    // The frame's right axis rising means the bike leans to its left.
    int low_side = frame.rotation[3] > 0 ? 0 : 1;
    for (int side = 0; side < 2; ++side) {
        double out = side == 0 ? -limb_hint_out : limb_hint_out; // left is -x
        vec3 shoulder = v(info.rider_shoulder[side]);
        // Targets come in world coordinates from either source and are carried into rider-body
        // coordinates, so that solve_limb works entirely in the rider's frame.
        vec3 hand = limbs && limbs->hands ? w(limbs->hand[side])
                                          : body_to_world(steer, v(info.bar_grip[side]));
        vec3 grip = world_to_body(rider, hand);
        // The bend hint sits 0.5 ft toward the arm's own side and 2 ft along +z from the shoulder;
        // the leg's hint uses -z instead, so elbows and knees bend opposite ways along that axis.
        pose.arm[side] = solve_limb(shoulder, grip, info.upper_arm, info.forearm,
                                    shoulder + vec3{out, 0, limb_hint_along});
        vec3 hip = v(info.rider_hip[side]);
        vec3 peg = body_to_world(frame, v(info.foot_peg[side]));
        if (limbs && limbs->feet) {
            peg = w(limbs->foot[side]);
        } else if (dab > 0 && side == low_side) {
            // The frame's right axis with its height dropped, turned to point left for side 0, so
            // the foot goes down outside the low side.
            vec3 across = {frame.rotation[0], 0, frame.rotation[6]};
            if (side == 0) across = -across;
            vec3 beside = body_to_world(rider, hip) + normalize(across) * dab_foot_out;
            // The foot target is put on the ground under that point. With dab 0.5 the foot goes
            // halfway from its peg to it; dab above 1 is held at 1.
            beside.y = ground_at(ground, beside.x, beside.z);
            peg = mix(peg, beside, clamp01(dab));
        }
        // Only the world-space foot target is converted here, after the choice between the fall
        // target, the dab point and the peg.
        peg = world_to_body(rider, peg);
        pose.leg[side] =
            solve_limb(hip, peg, info.thigh, info.shin, hip + vec3{out, 0, -limb_hint_along});
    }
    // The head point is taken from the bike's info unchanged.
    pose.head = v(info.head_point);
    return pose;
}
