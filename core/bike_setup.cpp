// core/bike_setup.cpp — the setup items with their keys, labels, start values and ranges.
#include "core/bike_setup.h"

// The single bike setup; bike_setup_items hands out pointers to its fields, and those pointers
// stay valid for the whole run because the record is global.
bike_setup_record bike_setup;
// Starts at zero like any global; bike_setup_reset does not touch it.
int info_changed;

namespace {
// Index 0 is Normal and 1 is Antilock; make_choice takes the count 2 from the array's size, so
// adding a mode here widens both brake choices.
const char* const brake_modes[] = {"Normal", "Antilock"};
// Three names, so stop_wheelies runs over indexes 0..2, with 0 meaning "No".
const char* const wheelie_modes[] = {"No", "Yes", "Front Only"};
} // namespace

// Builds a fresh vector on each call, and each entry points into the global bike_setup with
// exactly one of its two pointers set. The files read and write the items in this order, so moving
// or inserting an entry shifts which stored value lands in which field. The string fields (bike,
// name, number and textures) are not among the items.
std::vector<setting_item> bike_setup_items() {
    bike_setup_record& b = bike_setup;
    // 46 entries: 16 numbers, 10 choices, then 20 numbers, following the field order of
    // bike_setup_record.
    return {{&b.stability, nullptr},
            {&b.leveling, nullptr},
            {&b.roll_damping, nullptr},
            {&b.roll_limit_angle, nullptr},
            {&b.roll_limit_factor, nullptr},
            {&b.steering_damping, nullptr},
            {&b.steering_strength, nullptr},
            {&b.max_steering_force, nullptr},
            {&b.direct_steering, nullptr},
            {&b.slow_damping_speed, nullptr},
            {&b.slow_damping_factor, nullptr},
            {&b.land_damping_falloff, nullptr},
            {&b.land_damping_factor, nullptr},
            {&b.full_lock_speed, nullptr},
            {&b.restricted_lock_speed, nullptr},
            {&b.restricted_lock, nullptr},
            {nullptr, &b.arcade},
            {nullptr, &b.front_brake},
            {nullptr, &b.rear_brake},
            {nullptr, &b.stop_wheelies},
            {nullptr, &b.auto_shift},
            {nullptr, &b.auto_dab},
            {nullptr, &b.auto_align},
            {nullptr, &b.sticky_dab},
            {nullptr, &b.reverse_steering},
            {nullptr, &b.lean_indicator},
            {&b.auto_clutch_rpms, nullptr},
            {&b.brake_torque, nullptr},
            {&b.rear_brake_torque, nullptr},
            {&b.max_dab_speed, nullptr},
            {&b.front_sprocket_adjustment, nullptr},
            {&b.rear_sprocket_adjustment, nullptr},
            {&b.fork_compression_adjustment, nullptr},
            {&b.fork_rebound_adjustment, nullptr},
            {&b.fork_spring_rate_adjustment, nullptr},
            {&b.fork_preload_adjustment, nullptr},
            {&b.fork_oil_level_adjustment, nullptr},
            {&b.shock_compression_adjustment, nullptr},
            {&b.shock_rebound_adjustment, nullptr},
            {&b.shock_spring_rate_adjustment, nullptr},
            {&b.shock_preload_adjustment, nullptr},
            {&b.rider_yspring, nullptr},
            {&b.rider_ydamping, nullptr},
            {&b.rider_zspring, nullptr},
            {&b.rider_zdamping, nullptr},
            {&b.rider_mass_distribution, nullptr}};
}

// Overwrites every field, not only the values: keys, labels, steps and ranges are set here too.
// Until this runs, the item records are zero-filled with null keys and labels, and
// bike_setup_items would point at unnamed records.
void bike_setup_reset() {
    bike_setup_record& b = bike_setup;
    b.bike = "450sxf(2013)";
    b.name = "Joe Motocross";
    b.number = "999";
    // The chained assignment empties all four; "" is the default texture, which
    // texture_choice_index maps to entry 0.
    b.rider_texture = b.head_texture = b.bike_texture = b.wheel_texture = "";
    // make_number takes key, label, start value, step, minimum and maximum, so stability starts at
    // 100, the top of its 0..100 range.
    b.stability = make_number("stability", "Stability", 100, 1, 0, 100);
    b.leveling = make_number("leveling", "Leveling", 20, 1, 0, 100);
    b.roll_damping = make_number("roll_damping", "Roll Damping", 60, 1, 0, 100);
    b.roll_limit_angle = make_number("roll_limit_angle", "Roll Limit Angle", 45, 1, 0, 180);
    b.roll_limit_factor = make_number("roll_limit_factor", "Roll Limit Factor", 10, 1, 0, 64);
    b.steering_damping = make_number("steering_damping", "Steering Damping", 45, 1, 0, 100);
    b.steering_strength = make_number("steering_strength", "Steering Strength", 75, 1, 0, 100);
    b.max_steering_force = make_number("max_steering_force", "Max Steering Force", 400, 5, 0, 1000);
    // A range of 0..1 in steps of 0.125 gives nine menu positions; it starts at the top.
    b.direct_steering = make_number("direct_steering", "Direct Steering", 1, 0.125, 0, 1);
    b.slow_damping_speed = make_number("slow_damping_speed", "Slow Damping Speed", 40, 1, 0, 100);
    b.slow_damping_factor =
        make_number("slow_damping_factor", "Slow Damping Factor", 2, 0.25, 1, 10);
    // A range of 0..0.5 in steps of 0.0625 is eight steps; the start value 0.25 sits at the
    // fourth.
    b.land_damping_falloff =
        make_number("land_damping_falloff", "Landing Damping Falloff", 0.25, 0.0625, 0, 0.5);
    b.land_damping_factor =
        make_number("land_damping_factor", "Landing Damping Factor", 2, 0.25, 1, 3);
    b.full_lock_speed = make_number("full_lock_speed", "Full Lock Speed", 10, 1, 1, 100);
    b.restricted_lock_speed =
        make_number("restricted_lock_speed", "Restricted Lock Speed", 50, 1, 1, 100);
    // 7.5 is 60 steps of 0.125 above the minimum of 0.
    b.restricted_lock = make_number("restricted_lock", "Restricted Lock Angle", 7.5, 0.125, 0, 45);
    // The last argument is an index into the names, and 1 in no_yes_names is "Yes"; below,
    // front_brake starts at 1 (Antilock) and rear_brake at 0 (Normal).
    b.arcade = make_choice("arcade", "Arcade Physics", no_yes_names, 1);
    b.front_brake = make_choice("front_brake", "Front Brake", brake_modes, 1);
    b.rear_brake = make_choice("rear_brake", "Rear Brake", brake_modes, 0);
    b.stop_wheelies = make_choice("stop_wheelies", "Stop Wheelies", wheelie_modes, 0);
    b.auto_shift = make_choice("auto_shift", "Automatic Shifting", no_yes_names, 1);
    b.auto_dab = make_choice("auto_dab", "Dab When Stopped", no_yes_names, 1);
    b.auto_align = make_choice("auto_align", "Realign After Fall", no_yes_names, 1);
    b.sticky_dab = make_choice("sticky_dab", "Sticky Sit/Dab", no_yes_names, 0);
    b.reverse_steering = make_choice("reverse_steering", "Reversed Steering", no_yes_names, 1);
    b.lean_indicator = make_choice("lean_indicator", "Lean Indicator", no_yes_names, 1);
    // Starts at its maximum, 5000, and moves in steps of 100.
    b.auto_clutch_rpms = make_number("auto_clutch_rpms", "Auto Clutch RPMs", 5000, 100, 0, 5000);
    b.brake_torque = make_number("brake_torque", "Braking Torque (Front)", 250, 10, 0, 500);
    b.rear_brake_torque =
        make_number("rear_brake_torque", "Braking Torque (Rear)", 250, 10, 0, 500);
    // Starts at its maximum; the range 5..20 keeps it from going below 5.
    b.max_dab_speed = make_number("max_dab_speed", "Max Dab Speed (MPH)", 20, 1, 5, 20);
    // Runs -2..2 in whole steps around 0, giving five positions and starting in the middle.
    b.front_sprocket_adjustment =
        make_number("front_sprocket_adjustment", "Countershaft Sprocket", 0, 1, -2, 2);
    b.rear_sprocket_adjustment =
        make_number("rear_sprocket_adjustment", "Rear Sprocket", 0, 1, -2, 2);
    // The suspension and rider items below all start at 50, the middle of 0..100.
    b.fork_compression_adjustment =
        make_number("fork_compression_adjustment", "Fork Compression Damping", 50, 1, 0, 100);
    b.fork_rebound_adjustment =
        make_number("fork_rebound_adjustment", "Fork Rebound Damping", 50, 1, 0, 100);
    b.fork_spring_rate_adjustment =
        make_number("fork_spring_rate_adjustment", "Fork Spring Rate", 50, 1, 0, 100);
    b.fork_preload_adjustment =
        make_number("fork_preload_adjustment", "Fork Preload", 50, 1, 0, 100);
    b.fork_oil_level_adjustment =
        make_number("fork_oil_level_adjustment", "Fork Oil Level", 50, 1, 0, 100);
    b.shock_compression_adjustment =
        make_number("shock_compression_adjustment", "Shock Compression Damping", 50, 1, 0, 100);
    b.shock_rebound_adjustment =
        make_number("shock_rebound_adjustment", "Shock Rebound Damping", 50, 1, 0, 100);
    b.shock_spring_rate_adjustment =
        make_number("shock_spring_rate_adjustment", "Shock Spring Rate", 50, 1, 0, 100);
    b.shock_preload_adjustment =
        make_number("shock_preload_adjustment", "Shock Preload", 50, 1, 0, 100);
    b.rider_yspring = make_number("rider_yspring", "Rider Vertical Spring", 50, 1, 0, 100);
    b.rider_ydamping = make_number("rider_ydamping", "Rider Vertical Damping", 50, 1, 0, 100);
    b.rider_zspring = make_number("rider_zspring", "Rider Forward Spring", 50, 1, 0, 100);
    b.rider_zdamping = make_number("rider_zdamping", "Rider Forward Damping", 50, 1, 0, 100);
    // Starts at its minimum of 0.33; (0.5 - 0.33) / 0.01 gives 17 steps to the top.
    b.rider_mass_distribution =
        make_number("rider_mass_distribution", "Rider Mass Distribution", 0.33, 0.01, 0.33, 0.5);
}
