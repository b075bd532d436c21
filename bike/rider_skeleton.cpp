// bike/rider_skeleton.cpp — the rider's bone table and its riding pose.
#include "bike/rider_skeleton.h"

#include <algorithm>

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

} // namespace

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
