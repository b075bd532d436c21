// ui/controls_page.cpp — Customize Controls: the twenty bindings, and the wait for a new key
// or axis that activating one starts. The key that settles it comes through the main loop's
// events; the axes are watched here once a tick.
#include "ui/menu_pages.h"
#include "ui/ui.h"

#include "core/run_settings.h"
#include "core/settings.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <cmath>

namespace {

game_window* menus_window;

constexpr float off_centre = 0.25f;     // an axis resting further out is a pedal or a trigger
constexpr float bind_deflection = 0.5f; // how far from rest the axis must move to bind
constexpr float range_start = 0.0625f, range_end = 0.9375f; // of the travel from rest

} // namespace

void menus_attach_window(game_window* window) {
    menus_window = window;
    graphics_pages_attach_window(window);
}

void build_controls(menu_page_items* out) {
    out->title = "Customize Controls";
    int row = item_rows_from;
    out->items.push_back(make_button("Back to Main Menu", row++, menu_main));
    for (control_binding& b : settings.bindings) out->items.push_back(make_binding_item(&b, row++));
}

void control_capture_start(control_binding* binding) {
    control_capture_state& c = control_capture;
    if (c.active) control_capture_end(-1);
    c = control_capture_state{};
    c.active = 1;
    c.binding = binding;
    bool verbose = run_settings.debug_level != 0;
    if (verbose) log_printf("Watching pots\n");
    if (!menus_window) return;
    for (const char* const* n = window_device_names(menus_window); *n; ++n) {
        if (c.axis_count == capture_axes_max) break;
        axis_handle* a = input_axis_open(menus_window, *n);
        if (verbose) log_printf("\t%s %s\n", *n, a ? "Ok" : "Failed");
        if (!a) continue;
        // A pedal or trigger rests at one end: its movement counts from there, so that it
        // takes the binding only when pressed.
        float rest = input_axis_read(a) / 32768.0f;
        if (std::fabs(rest) <= off_centre) rest = 0;
        c.axes[c.axis_count] = a;
        c.axis_names[c.axis_count] = intern_string(*n);
        c.axis_rest[c.axis_count] = rest;
        ++c.axis_count;
    }
}

void control_capture_axis_step() {
    control_capture_state& c = control_capture;
    if (!c.active || c.axis_count == 0) return;
    int best = -1;
    float best_move = 0;
    for (int i = 0; i < c.axis_count; ++i) {
        float move = input_axis_read(c.axes[i]) / 32768.0f - c.axis_rest[i];
        if (std::fabs(move) > std::fabs(best_move)) {
            best = i;
            best_move = move;
        }
    }
    if (best < 0 || std::fabs(best_move) <= bind_deflection) return;
    // The range runs from near the rest to near the end of the travel it moved towards: for a
    // centred stick 0.0625 .. 0.9375 on its side, for a pedal nearly all of its travel.
    float rest = c.axis_rest[best], end = best_move > 0 ? 1.0f : -1.0f;
    control_binding* b = c.binding;
    if (b->axis) input_axis_close(b->axis);
    b->key_name = nullptr;
    b->key_code = 0;
    b->axis_name = c.axis_names[best];
    b->axis = c.axes[best];
    b->axis_low = rest + range_start * (end - rest);
    b->axis_high = rest + range_end * (end - rest);
    control_capture_end(best);
}

void control_capture_end(int kept_axis) {
    control_capture_state& c = control_capture;
    for (int i = 0; i < c.axis_count; ++i)
        if (i != kept_axis) input_axis_close(c.axes[i]);
    c.axis_count = 0;
    c.active = 0;
    if (run_settings.debug_level) log_printf("Done watching pots\n");
}
