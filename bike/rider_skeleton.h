// bike/rider_skeleton.h — the rider's bones: the one table the rider models, their drawing
// and the tests share. The body is bone 0; each arm and leg is two bones. Rest centres sit
// at the joints of the riding pose (hands on the grips, feet on the pegs), so identity bones
// draw a seated rider. Rider-body coordinates: origin at the rider's build position, y up,
// facing -z.
#pragma once

#include "bike/bike_info.h"
#include "core/vec3.h"

enum rider_bone {
    bone_body,
    bone_left_upper_arm,
    bone_left_forearm,
    bone_right_upper_arm,
    bone_right_forearm,
    bone_left_thigh,
    bone_left_shin,
    bone_right_thigh,
    bone_right_shin,
    rider_bone_count // the shaders take 10 at most
};
constexpr const char rider_skeleton_name[] = "rider";

struct rider_bone_info {
    const char* name;
    int parent; // -1 for the body
};
extern const rider_bone_info rider_bones[rider_bone_count];

// A two-bone limb: the root, the middle joint, the end (the target, or as near as the bones
// reach: at most 0.95 of their length from the root).
struct limb_joints {
    vec3 root, middle, end;
};
// The middle joint lies toward the part of the hint point across the root-target line.
limb_joints solve_limb(vec3 root, vec3 target, double a, double b, vec3 hint);

// The riding pose of the catalogue's shared points, rider-body coordinates.
struct rider_pose {
    limb_joints arm[2], leg[2]; // left, right
    vec3 head;
};
// Arms from the shoulders to the grips, elbows out and back; legs from the hips to the pegs,
// knees out and forward.
rider_pose rider_rest_pose(const bike_info& info);
// The rest centre of every bone: the body's origin, then each bone's root joint.
void rider_rest_centres(const bike_info& info, vec3 centres[rider_bone_count]);

// The bones that draw the rider in a pose: centres at the rest joints, translations at the
// pose's joints, rotations (3 × 3, row by row) turning each rest bone and its bend plane onto
// the pose's. The rest pose gives identity bones.
struct rider_bone_set {
    float centres[3 * rider_bone_count];
    float translations[3 * rider_bone_count];
    float rotations[9 * rider_bone_count];
};
void rider_bones_for_pose(const bike_info& info, const rider_pose& pose, rider_bone_set* out);
