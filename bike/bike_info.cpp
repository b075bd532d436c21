// bike/bike_info.cpp — the values all catalogue entries share, and the weight groups.
#include "bike/bike_info.h"

namespace {

// Starts from a value-initialized record, so every field not set below (name, class, masses,
// spring ranges, torque tables, gear ratios, frame and fork models, bike texture) stays zero or
// empty until the catalogue fills it.
bike_info make_shared() {
    bike_info b{};
    // Fields in order: axle position, ring radius, section radius, ring mass, hub radius, hub
    // mass. The outer radius is 0.8333333 + 0.3333333 ≈ 1.167 ft at the front and 0.75 + 0.3333333
    // ≈ 1.083 ft at the rear.
    b.front_wheel = {{0, 1.09f, 1.11f}, 0.8333333f, 0.3333333f, 0.40625f, 0.5f, 0.15625f};
    b.rear_wheel = {{0, 1.04f, 6.0f}, 0.75f, 0.3333333f, 0.46875f, 0.5f, 0.3125f};
    b.frame_position = {0, 1.98f, 3.6f};
    b.frame_box = {0.8333333f, 1.6666666f, 1.6666666f};
    b.steer_position = {0, 2.9f, 2.16f};
    b.swingarm_position = {0, 1.34f, 4.99f};
    b.swingarm_pivot = {0, 1.58f, 4.17f};
    b.fork_position = {0, 1.77f, 1.59f};
    b.fork_spacing = 0.8333333f;
    b.fork_length = 3.0f;
    b.fork_preload_min = 0;
    b.fork_preload_max = 0.0833333f;
    b.fork_oil_level_min = 0.4166667f; // the larger air gap
    b.fork_oil_level_max = 0.25f;
    b.fork_compression_base = 60;
    b.fork_travel = 1.0f;
    b.shock_preload_min = 0;
    b.shock_preload_max = 0.0275f;
    b.shock_compression_base = 800;
    b.swingarm_travel = 0.55f;
    // Equal start and end keep one shock ratio over the whole swingarm travel.
    b.shock_ratio_start = 0.6153846f;
    b.shock_ratio_end = 0.6153846f;
    b.rider_axis = {0, 0.0833333f, 0.0833333f};
    b.rider_position = {0, 4.5f, 4.12f};
    b.rider_travel_min = -0.6666667f;
    b.rider_travel_max = 0.5f;
    b.head_point = {0, 0.808383f, -0.9433694f};
    // Index 0 is the left side at negative x and index 1 the right side, mirrored in x; the hips,
    // grips and pegs below follow the same rule.
    b.rider_shoulder[0] = {-0.556f, 0.5803751f, -0.6545141f};
    b.rider_shoulder[1] = {0.556f, 0.5803751f, -0.6545141f};
    b.rider_hip[0] = {-0.269f, -0.5708867f, 0.6706067f};
    b.rider_hip[1] = {0.269f, -0.5708867f, 0.6706067f};
    b.bar_grip[0] = {-1.097f, 1.145f, 0.753f};
    b.bar_grip[1] = {1.097f, 1.145f, 0.753f};
    b.foot_peg[0] = {-0.6f, -0.557f, 0.584f};
    b.foot_peg[1] = {0.6f, -0.557f, 0.584f};
    b.upper_arm = 0.9f;
    b.forearm = 1.15f;
    b.thigh = 1.328f;
    b.shin = 1.701f;
    b.frame_shape = "@generic_frame.shp";
    b.fork_upper_shape = "@generic_fork_upper.shp";
    b.fork_lower_shape = "@generic_fork_lower.shp";
    b.swingarm_shape = "@generic_swingarm.shp";
    b.front_wheel_model = "@front_wheel.rw";
    b.front_wheel_shape = "@front_wheel.shp";
    b.rear_wheel_model = "@rear_wheel.rw";
    b.rear_wheel_shape = "@rear_wheel.shp";
    b.wheel_texture = "@wheels.png";
    b.head_model = "@rider_head.rw";
    b.head_texture = "@rider_head.png";
    b.rider_model = "@rider_body.rw";
    b.rider_model_first_person = "@rider_body_fp.rw";
    b.rider_shape = "@generic_rider.shp";
    b.rider_texture = "@rider_body.png";
    b.rider_plate_model = "@rider_plate.rw";
    return b;
}

// 450f and the 350sxf models, 250, 250f, 125, 50.
const weight_group groups[] = {
    {4.735f, 0.703125f, 376.3026f, 913.8778f, 32, 0.5025f, 2486.2852f, 5174.161f, 650, 5.46875f},
    {4.365625f, 0.75375f, 322.5451f, 860.1203f, 30, 0.589375f, 2083.1038f, 4770.9795f, 600,
     5.46875f},
    {4.24f, 0.703125f, 335.9845f, 873.5597f, 30, 0.504375f, 2217.4976f, 4905.3735f, 600, 4.6875f},
    {3.65375f, 0.7396875f, 322.5451f, 860.1203f, 30, 0.541875f, 1814.3163f, 4502.192f, 600,
     4.6875f},
    {3.34125f, 0.7396875f, 309.10574f, 846.6809f, 30, 0.541875f, 1814.3163f, 4502.192f, 600,
     4.6875f},
};

} // namespace

// rfind at position 0 tests for a prefix, so any model whose name starts with "350sxf" takes group
// 0 whatever its class. For example, a "350sxf" in class "250f" still gets group 0. Class "50",
// and any unlisted or empty class, falls through to the last group.
const weight_group& weight_group_of(const std::string& model_name, const std::string& class_name) {
    if (model_name.rfind("350sxf", 0) == 0 || class_name == "450f") return groups[0];
    if (class_name == "250") return groups[1];
    if (class_name == "250f") return groups[2];
    if (class_name == "125") return groups[3];
    return groups[4];
}

// Built once on the first call; every caller gets the same record.
const bike_info& bike_info_shared() {
    static const bike_info shared = make_shared();
    return shared;
}
