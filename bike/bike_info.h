// bike/bike_info.h — the catalogue entry of one bike model and the values every model shares.
// Units: feet, seconds, radians, mass in pounds / 32. The catalogue table itself fills these
// records; mkdata and the rider drawing read the shared values from here, never from a copy.
#pragma once

#include <string>

struct float3 {
    float x, y, z;
};

struct wheel_info {
    float3 position; // the axle's build position
    float ring_radius;
    float section_radius; // ring + section radius is the tyre's outer radius
    float ring_mass;
    float hub_radius;
    float hub_mass;
};

inline float wheel_outer_radius(const wheel_info& w) {
    return w.ring_radius + w.section_radius;
}

constexpr int torque_entries = 50; // torque at 0, 500, ... 24500 rpm
constexpr int gear_slots = 6;      // -1 marks a gear the model does not have

struct bike_info {
    std::string name;
    std::string class_name; // "50", "125", "250", "250f" or "450f"
    wheel_info front_wheel;
    wheel_info rear_wheel;
    float3 frame_position;
    float frame_mass;
    float3 frame_box;
    float3 steer_position;
    float3 swingarm_position;
    float3 swingarm_pivot;
    float3 fork_position;
    float fork_spacing;
    float fork_length;
    float fork_mass;
    float fork_spring_min, fork_spring_max;
    float fork_preload_min, fork_preload_max;
    float fork_oil_level_min, fork_oil_level_max;
    float fork_compression_base, fork_rebound_base;
    float fork_travel;
    float swingarm_arm_mass;
    float shock_spring_min, shock_spring_max;
    float shock_preload_min, shock_preload_max;
    float shock_compression_base, shock_rebound_base;
    float swingarm_travel;
    float shock_ratio_start, shock_ratio_end;
    float primary_ratio;
    float front_sprocket, rear_sprocket;
    float gear_ratio[gear_slots];
    float engine_inertia;
    float clutch_stiffness, clutch_damping;
    float torque_closed[torque_entries];
    float torque_open[torque_entries];
    float downshift_rpm, upshift_rpm;
    float3 rider_axis;
    float3 rider_position;
    float rider_travel_min, rider_travel_max;
    float rider_mass;
    std::string frame_model, frame_shape, bike_texture;
    std::string fork_upper_model, fork_upper_shape;
    std::string fork_lower_model, fork_lower_shape;
    std::string swingarm_model, swingarm_shape;
    std::string front_wheel_model, front_wheel_shape, rear_wheel_model, rear_wheel_shape;
    std::string wheel_texture;
    std::string head_model, head_texture;
    std::string rider_model, rider_model_first_person, rider_shape, rider_texture;
    std::string side_plates_model, front_plate_model, rider_plate_model;
    float3 head_point;
    float3 rider_shoulder[2]; // left, right; rider-body coordinates
    float3 rider_hip[2];      // left, right; rider-body coordinates
    float3 bar_grip[2];       // left, right; steering-body coordinates
    float3 foot_peg[2];       // left, right; frame coordinates
    float upper_arm, forearm, thigh, shin;
};

// The masses and spring ranges that follow from a model's weight group.
struct weight_group {
    float frame_mass;
    float fork_mass;
    float fork_spring_min, fork_spring_max;
    float fork_rebound_base;
    float swingarm_arm_mass;
    float shock_spring_min, shock_spring_max;
    float shock_rebound_base;
    float rider_mass;
};

// The group of a model: both 350sxf models ride with the 450s whatever their class.
const weight_group& weight_group_of(const std::string& model_name, const std::string& class_name);

// An entry holding only what all 45 models share: geometry, suspension ranges not set by the
// weight group, rider points and limb lengths, and the shared file names.
const bike_info& bike_info_shared();
