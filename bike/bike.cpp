// bike/bike.cpp — a bike's life: creation from a model's record, the values every bike starts
// with, the reset that puts it back at its build position, and its end.
#include "bike/physics.h"
#include "bike/tyre.h"

#include <cmath>
#include <cstring>

namespace {
// Twenty entries are reserved up front, so that many gate times can be pushed without
// reallocating; bike_reset's clear() keeps this capacity.
constexpr int gate_ticks_room = 20;
} // namespace

// Gives null when info is null or no physics world exists. Otherwise the steps must run in this
// order: the bodies are built before tyre_init, which takes their handles, and before bike_reset,
// whose bike_place moves them.
bike* bike_create(const bike_info* info, int slot_number, const char* number_text,
                  const bike_textures* textures) {
    if (!info || !physics_world()) return nullptr;
    // Value-initialised, so every field that neither bike_set_defaults nor bike_reset writes
    // starts at zero, such as crash_trigger, crash_tick and rider_contact.
    bike* b = new bike{};
    bike_load_assets(b, *info, textures ? *textures : bike_textures{}, number_text);
    b->info = *info;
    b->engine_inertia = info->engine_inertia;
    bike_build_bodies(b, *info);
    tyre_init(&b->front_tyre, b->body[front_wheel_body], info->front_wheel);
    tyre_init(&b->rear_tyre, b->body[rear_wheel_body], info->rear_wheel);
    b->gate_ticks.reserve(gate_ticks_room);
    // bike_set_defaults reads b->info, so it must come after the record is copied.
    bike_set_defaults(b);
    bike_reset(b);
    b->slot_number = slot_number;
    return b;
}

// Fills the setup fields from the model's record and fixed values, leaving race state to
// bike_reset. Of the model's spring range only the fork takes the middle; the other ranged values
// take the minimum.
void bike_set_defaults(bike* b) {
    const bike_info& i = b->info;
    b->fork_compression = i.fork_compression_base;
    b->fork_rebound = i.fork_rebound_base;
    // The midpoint of the model's range: for example, a minimum of 10 and a maximum of 30 give 20.
    b->fork_spring = (i.fork_spring_min + i.fork_spring_max) * 0.5f;
    b->fork_preload = i.fork_preload_min;
    b->fork_oil_level = i.fork_oil_level_min;
    b->shock_compression = i.shock_compression_base;
    b->shock_rebound = i.shock_rebound_base;
    b->shock_spring = i.shock_spring_min;
    b->shock_preload = i.shock_preload_min;
    bike_set_sprockets(b, 0, 0);
    b->roll_damping = 60;
    b->leveling = 20;
    b->roll_limit_factor = 10;
    // 45 degrees, in radians.
    b->roll_limit_angle = (float)(M_PI / 4);
    b->steering_damping = 45;
    b->steering_strength = 75;
    b->max_steering_force = 400;
    b->direct_steering = 1;
    b->slow_damping_speed = 0;
    b->slow_damping_factor = 1;
    b->land_damping_falloff = 0.25f;
    b->land_damping_factor = 2;
    b->auto_clutch_rpms = 5000;
    b->front_brake_torque = 250;
    b->rear_brake_torque = 250;
    b->max_dab_speed = 30;
    b->full_lock_speed = 10;
    b->restricted_lock_speed = 50;
    b->restricted_lock = 0.08726646f;
    b->rider_vspring = b->rider_vdamping = b->rider_fspring = b->rider_fdamping = 0.5f;
    // 141 is 1 + (2 << 1) + 8 + 128: assist_created, stop-wheelies mode 2 in bits 1–2,
    // assist_front_antilock and assist_auto_align.
    b->assist_flags = 141; // created, wheelies held on the front, front antilock, realign
    b->arcade_flags = 0;
}

// Moves the bodies back to the build position and clears the inputs, race, crash, tyre, robot and
// line-recording state. The setup values, info, assets and slot_number are left as they were.
void bike_reset(bike* b) {
    bike_place(b);
    b->throttle = b->clutch = b->front_brake = b->rear_brake = 0;
    b->steer = b->dab = b->back_up = b->lean = 0;
    b->gear = b->shift_request = 0;
    b->clutch_angle = b->engine_speed = 0;
    b->gates_passed = 0;
    b->gate_ticks.clear();
    b->finished = b->stopped = 0;
    b->crash_timer = 0;
    b->state_applied = 0;
    b->limbs = {};
    b->knock = 0;
    // -1 marks that this bike has had no contact with another bike.
    b->last_contact_tick = -1;
    memset(b->rider_velocity, 0, sizeof b->rider_velocity);
    memset(b->joint_feedback, 0, sizeof b->joint_feedback);
    // As a multiplier, 1 leaves the landing damping unscaled.
    b->land_timer = 1;
    b->dab_level = 0;
    tyre_clear(&b->front_tyre);
    tyre_clear(&b->rear_tyre);
    erosion_clear(&b->erosion_queue);
    b->autopilot = 0;
    b->plan.clear();
    b->target_index = b->segment_counter = 0;
    b->last_advance_tick = b->recovery = 0;
    b->start_timer = b->last_throttle = 0;
    // A tick a million before tick 0, so that the gap from it to any early tick is large.
    b->grip_limit_tick = -1000000;
    memset(b->followed_ids, 0, sizeof b->followed_ids);
    // Empties both recorded lines, one per segment parity, and clears their crash marks.
    for (int k = 0; k < 2; ++k) b->recorded[k].clear(), b->recorded_crashed[k] = 0;
    b->lines_gates_seen = b->lines_crash_seen = 0;
}

// A null bike is ignored. The bodies go first, then the assets, then the struct itself.
void bike_destroy(bike* b) {
    if (!b) return;
    bike_destroy_bodies(b);
    bike_free_assets(b);
    delete b;
}
