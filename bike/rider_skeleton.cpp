// bike/rider_skeleton.cpp — the rider's bone table and its riding pose.
#include "bike/rider_skeleton.h"

#include <algorithm>

// Each entry names its parent bone by index; the body, with -1, is the root the four limbs hang
// from.
const rider_bone_info rider_bones[rider_bone_count] = {
    {"body", -1},
    {"left_upper_arm", bone_body},
    {"left_forearm", bone_left_upper_arm},
    {"right_upper_arm", bone_body},
    {"right_forearm", bone_right_upper_arm},
    {"left_thigh", bone_body},
    {"left_shin", bone_left_thigh},
    {"right_thigh", bone_body},
    {"right_shin", bone_right_thigh},
};

namespace {

vec3 v(float3 p) {
    return {p.x, p.y, p.z};
}

// An orthonormal frame of a limb bone: along the bone, across its bend plane, and the third.
struct frame3 {
    vec3 axis[3];
};

// The second axis is the normal of the plane the limb bends in, taken from both of its segments,
// so both bones of a limb share it.
frame3 bone_frame(vec3 from, vec3 to, const limb_joints& limb) {
    vec3 along = normalize(to - from);
    vec3 normal = cross(limb.middle - limb.root, limb.end - limb.middle);
    // With both segments in line the plane is undefined, so the normal is built against world up,
    // and against x when the bone itself points straight up.
    if (length(normal) < 1e-9) normal = cross(along, {0, 1, 0}); // a straight limb
    if (length(normal) < 1e-9) normal = {1, 0, 0};
    // Removing the part along the bone keeps the three axes orthonormal.
    normal = normalize(normal - along * dot(normal, along));
    return {{along, normal, cross(along, normal)}};
}

void store_bone(rider_bone_set* out, int bone, vec3 rest_root, vec3 root, const frame3& rest,
                const frame3& now) {
    vec3_store(rest_root, out->centres + 3 * bone);
    vec3_store(root, out->translations + 3 * bone);
    // R = now × restᵀ: each rest axis goes onto the matching axis of the pose.
    const double* r0[3] = {&rest.axis[0].x, &rest.axis[1].x, &rest.axis[2].x};
    const double* r1[3] = {&now.axis[0].x, &now.axis[1].x, &now.axis[2].x};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            // Element (i, j) sums over the three axes k of the pose and rest frames; rotations
            // hold nine floats per bone in row-major order.
            for (int k = 0; k < 3; ++k) sum += r1[k][i] * r0[k][j];
            out->rotations[9 * bone + 3 * i + j] = (float)sum;
        }
}

void store_limb(rider_bone_set* out, int upper, int lower, const limb_joints& rest,
                const limb_joints& now) {
    store_bone(out, upper, rest.root, now.root, bone_frame(rest.root, rest.middle, rest),
               bone_frame(now.root, now.middle, now));
    store_bone(out, lower, rest.middle, now.middle, bone_frame(rest.middle, rest.end, rest),
               bone_frame(now.middle, now.end, now));
}

} // namespace

// Two-segment reach by the law of cosines: f is the reach, capped at 95% of full length so the
// middle joint never locks straight. g is how far along dir the middle joint sits, and h is its
// offset toward hint. With a = b = 1 and the target 3 away, f = 1.9, g = 0.95 and h ≈ 0.31. The
// end lands at root + dir × f, so a target beyond reach is not met.
limb_joints solve_limb(vec3 root, vec3 target, double a, double b, vec3 hint) {
    vec3 along = target - root;
    double f = std::min(length(along), 0.95 * (a + b));
    vec3 dir = normalize(along);
    if (f <= 0) return {root, root, root};
    double g = (a * a + f * f - b * b) / (2 * f);
    double h = std::sqrt(std::max(a * a - g * g, 0.0));
    vec3 to_hint = hint - root;
    vec3 across = normalize(to_hint - dir * dot(to_hint, dir));
    return {root, root + dir * g + across * h, root + dir * f};
}

rider_pose rider_rest_pose(const bike_info& info) {
    rider_pose pose;
    vec3 rider = v(info.rider_position);
    for (int side = 0; side < 2; ++side) {
        double out = side == 0 ? -0.5 : 0.5; // left is -x
        vec3 shoulder = v(info.rider_shoulder[side]);
        // Grips and pegs are moved from the steering and frame positions into the rider body's
        // coordinates, where shoulders and hips already are.
        vec3 grip = v(info.steer_position) + v(info.bar_grip[side]) - rider;
        pose.arm[side] =
            solve_limb(shoulder, grip, info.upper_arm, info.forearm, shoulder + vec3{out, 0, 2});
        vec3 hip = v(info.rider_hip[side]);
        vec3 peg = v(info.frame_position) + v(info.foot_peg[side]) - rider;
        pose.leg[side] = solve_limb(hip, peg, info.thigh, info.shin, hip + vec3{out, 0, -2});
    }
    pose.head = v(info.head_point);
    return pose;
}

void rider_rest_centres(const bike_info& info, vec3 centres[rider_bone_count]) {
    rider_pose pose = rider_rest_pose(info);
    // Each bone turns about its rest root: an upper arm about its shoulder, a forearm about its
    // elbow.
    centres[bone_body] = {0, 0, 0};
    centres[bone_left_upper_arm] = pose.arm[0].root;
    centres[bone_left_forearm] = pose.arm[0].middle;
    centres[bone_right_upper_arm] = pose.arm[1].root;
    centres[bone_right_forearm] = pose.arm[1].middle;
    centres[bone_left_thigh] = pose.leg[0].root;
    centres[bone_left_shin] = pose.leg[0].middle;
    centres[bone_right_thigh] = pose.leg[1].root;
    centres[bone_right_shin] = pose.leg[1].middle;
}

void rider_bones_for_pose(const bike_info& info, const rider_pose& pose, rider_bone_set* out) {
    // The rest pose is solved again on every call, and each limb's rotation carries its rest frame
    // onto the given pose.
    rider_pose rest = rider_rest_pose(info);
    frame3 identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    store_bone(out, bone_body, {0, 0, 0}, {0, 0, 0}, identity, identity);
    store_limb(out, bone_left_upper_arm, bone_left_forearm, rest.arm[0], pose.arm[0]);
    store_limb(out, bone_right_upper_arm, bone_right_forearm, rest.arm[1], pose.arm[1]);
    store_limb(out, bone_left_thigh, bone_left_shin, rest.leg[0], pose.leg[0]);
    store_limb(out, bone_right_thigh, bone_right_shin, rest.leg[1], pose.leg[1]);
}
