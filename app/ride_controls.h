// app/ride_controls.h — the working table of ride controls: which binding feeds which control
// output, the outputs summed each tick, and how they drive the player's bike. Main thread.
#pragma once

#include "core/settings.h"

constexpr int control_output_count = 9;
enum control_output {
    out_steer,
    out_throttle,
    out_front_brake,
    out_rear_brake,
    out_shift,
    out_clutch,
    out_dab,
    out_back_up,
    out_lean
};

// One entry of the working ride-control table.
struct ride_control {
    control_binding* binding;
    int output; // index into control_outputs
    float scale;
    float value; // 0..1
};

// Points the 12 ride controls at their configured bindings, in table order.
void ride_controls_init();
// Axis values and the sums into control_outputs for this tick.
void ride_controls_update();
// Hands the control outputs to the viewed local bike.
void drive_viewed_bike();
