// app/ride_controls.cpp — the working table of ride controls: axis values, the per-tick
// control outputs, and how the outputs drive the player's bike.
#include "app/ride_controls.h"

#include "app/main_loop.h"
#include "core/race_state.h"

#include "bike/bike.h"
#include "core/bike_setup.h"
#include "core/settings.h"
#include "core/vec3.h"
#include "platform/input.h"
#include "race/race.h"

namespace {

constexpr float clutch_engage_rate = 4; // per second: a full let-out takes at least 0.25 s

struct ride_control_entry {
    int binding;
    int output;
    float scale;
};
// Two bindings can feed one output with opposite scales: left +1 and right -1 on steer, so holding
// both sums to 0. The order here is the order of ride_controls.
const ride_control_entry ride_table[ride_binding_count] = {
    {bind_left, out_steer, 1},
    {bind_right, out_steer, -1},
    {bind_throttle, out_throttle, 1},
    {bind_front_brake, out_front_brake, 1},
    {bind_rear_brake, out_rear_brake, 1},
    {bind_upshift, out_shift, 1},
    {bind_downshift, out_shift, -1},
    {bind_clutch, out_clutch, 1},
    {bind_dab, out_dab, 1},
    {bind_back_up, out_back_up, 1},
    {bind_lean_forward, out_lean, -1},
    {bind_lean_backward, out_lean, 1},
};

// raw / 32768 mapped from the binding's range onto 0..1.
float axis_value(const control_binding* b, int raw) {
    // For example, raw 16384 gives v = 0.5; with the range 0.25 to 0.75 that maps to 0.5, and with
    // the range 0.5 to 1 it maps to 0.
    float v = raw / 32768.0f;
    // Equal ends make a switch that reads 1 at or above the point, and the division by zero is
    // avoided.
    if (b->axis_high == b->axis_low) return v >= b->axis_low ? 1 : 0;
    return clamp01((v - b->axis_low) / (b->axis_high - b->axis_low));
}

} // namespace

void ride_controls_init() {
    for (int i = 0; i < ride_binding_count; ++i) {
        const ride_control_entry& e = ride_table[i];
        // value starts at 0, so a control reads as released until its first event or axis read.
        loop_state.ride_controls[i] = {&settings.bindings[e.binding], e.output, e.scale, 0};
    }
}

void ride_controls_update() {
    for (ride_control& rc : loop_state.ride_controls) {
        const control_binding* b = rc.binding;
        // An axis binding overwrites value on every update; a key binding keeps the value
        // handle_input_event last set.
        if (b->axis_name && b->axis) rc.value = axis_value(b, input_axis_read(b->axis));
        // Entries that share an output add up into the sum this adds to.
        loop_state.control_outputs[rc.output] += rc.scale * rc.value;
    }
}

void drive_viewed_bike() {
    if (!viewed_is_local()) return;
    bike* b = viewed_bike();
    const float* out = loop_state.control_outputs;
    // A back-up output above 0.5 restarts the time trial when the abort setting is Yes.
    if (race_state.time_trial && out[out_back_up] > 0.5f &&
        choice_is(&settings.time_trial_abort, "Yes"))
        time_trial_restart();

    float steer = out[out_steer];
    if (choice_is(&bike_setup.reverse_steering, "Yes")) steer = -steer;
    bike_set_steer(b, steer);
    bike_set_front_brake(b, out[out_front_brake]);
    bike_set_rear_brake(b, out[out_rear_brake]);
    bike_set_throttle(b, out[out_throttle]);
    bike_set_back_up(b, out[out_back_up]);
    bike_set_lean(b, out[out_lean]);

    float dab = out[out_dab];
    if (choice_is(&bike_setup.sticky_dab, "Yes")) {
        // The sticky state flips only when dab rises across 0.5: holding the key keeps it, and
        // each new press toggles it.
        if (loop_state.dab_last < 0.5f && dab >= 0.5f) loop_state.dab_latched ^= 1;
        bike_set_dab(b, loop_state.dab_latched ? 1 : 0);
    } else {
        bike_set_dab(b, dab);
    }
    loop_state.dab_last = dab;

    // Pulling the lever in is immediate; letting it out is rate-limited.
    float engage = clamp01(1 - out[out_clutch] * 8 / 7);
    if (engage > b->clutch) {
        // At 1/128 s a tick, one tick adds at most 4/128 = 1/32, so letting the clutch out from 0
        // to 1 takes 32 ticks.
        float limit = b->clutch + clutch_engage_rate * (float)tick_length;
        bike_set_clutch(b, engage < limit ? engage : limit);
    } else {
        bike_set_clutch(b, engage);
    }

    float shift = out[out_shift];
    // A shift output beyond ±0.5 asks for one gear up or down; holding both shift keys sums to 0
    // and asks for none.
    bike_shift(b, shift > 0.5f ? 1 : shift < -0.5f ? -1 : 0);
}
