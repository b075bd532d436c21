// app/input_events.cpp — one input event as the tick of its time slot handles it: ride
// controls first, then the binding capture, the menus, and the game's own keys.
#include "app/input_events.h"
#include "app/frame_ticks.h"
#include "app/game_tick.h"

#include "app/main_loop.h"
#include "core/race_state.h"

#include "app/screenshot.h"
#include "app/views.h"
#include "core/run_settings.h"
#include "editor/editor.h"
#include "net/net.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/window.h"
#include "race/race.h"
#include "track/track.h"
#include "ui/ui.h"

// One name per menu_key, in the enum's order: entry i names key i, so the enum and this table must
// be reordered together.
const char* const menu_key_names[menu_key_count] = {
    "up",  "down",  "left",        "right",        "enter",   "keypad enter",
    "esc", "pause", "cursor-left", "cursor-right", "page up", "page down"};

namespace {

// Tab is matched by its raw code rather than through a binding, so Tab changes the view whatever
// the bindings hold.
constexpr uint32_t tab_code = 9;
// On that page an Escape press is not taken here; it goes on to menu_event like any other key.
constexpr int menu_keeps_escape = 14;            // the one page that Escape does not close
constexpr uint32_t scan_1 = 0x02, scan_0 = 0x0B; // the digit row: "1".."9", then "0"

// A binding with no key_name matches no code, whatever its key_code still holds.
bool bound(int binding, uint32_t code) {
    const control_binding& b = settings.bindings[binding];
    return b.key_name && b.key_code == code;
}

// An unbound menu key holds 0; the first test keeps code 0 from matching every unbound key.
bool is_menu_key(int key, uint32_t code) {
    return loop_state.menu_keys[key] && loop_state.menu_keys[key] == code;
}

// Keys (not typed characters) settle a capture; Escape cancels it.
void capture_by_key(game_window* window, uint32_t code) {
    // Escape leaves the binding as it was; any other key that has a name replaces it.
    if (!is_menu_key(menu_key_esc, code)) {
        const char* name = input_code_name(window, code);
        control_binding* b = control_capture.binding;
        if (name && b) {
            // The binding turns from an axis into a key: the open axis is closed before its handle
            // is dropped, and axis_name is cleared so ride_controls_update stops reading the axis.
            if (b->axis) input_axis_close(b->axis);
            b->key_name = name;
            b->key_code = code;
            b->axis_name = nullptr;
            b->axis = nullptr;
        }
    }
    // The capture ends in every case, also when the key has no name or no binding is being
    // captured.
    control_capture_end(-1);
}

void move_viewed_slot(int direction) {
    // Switching riders is allowed while a non-local rider is viewed, in online warm-up, or with
    // the spy setting.
    bool allowed = !viewed_is_local() || (session_connected() && session_warmup()) || settings.spy;
    if (!allowed) return;
    int count = race_order_count();
    if (count == 0) return;
    // at stays -1 when the viewed slot is not in the race order; then +1 gives 0 and -1 gives -2,
    // clamped to 0, so either direction shows the first rider.
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (race_order_slot(i) == race_state.viewed_slot) at = i;
    int to = at + direction;
    // At either end the view stays on the first or last rider; it does not wrap around.
    if (to < 0) to = 0;
    if (to > count - 1) to = count - 1;
    race_state.viewed_slot = race_order_slot(to);
}

// The digit, or -1 when the code is no digit key.
int digit_key(uint32_t code) {
    // Only the digit row counts: scan 0x05 gives 5 - 2 + 1 = 4, and scan 0x0B gives 0.
    if (code < input_key_base + scan_1 || code > input_key_base + scan_0) return -1;
    uint32_t scan = code - input_key_base;
    return scan == scan_0 ? 0 : (int)(scan - scan_1) + 1;
}

void select_camera_by_digit(int digit) {
    // Digit 1 picks camera 0, and digits past the last camera pick the last. Digit 0, or a track
    // with no cameras, passes -1 unchanged.
    int index = digit - 1;
    int last = track_camera_count() - 1;
    if (index > last) index = last;
    camera_select(index);
}

// Runs after every menu event: the viewed bike is looked up again, and without a loaded track the
// view falls back to the title.
void refresh_after_menu() {
    view_refresh_bike();
    if (!track_loaded()) loop_state.view_mode = view_title;
}

} // namespace

void handle_input_event(game_window* window, uint32_t code, int pressed) {
    loop_state_record& L = loop_state;
    // The window's close button: the game quits through its shutdown.
    if (code == input_close && pressed) {
        window_request_close(window);
        return;
    }
    // Ride controls take presses and releases before the capture and the menus, so a key let go
    // while a menu is open still releases its control. Every control bound to the code changes.
    for (ride_control& rc : L.ride_controls) {
        if (!rc.binding->key_name || rc.binding->key_code != code) continue;
        rc.value = pressed ? 1 : 0;
        if (run_settings.debug_level)
            log_printf("Ride control \"%s\" %s\n", rc.binding->label,
                       pressed ? "pressed" : "released");
    }
    // mouse_held follows the key also during a capture or a menu, so update_cursor can send drags.
    if (is_menu_key(menu_key_cursor_left, code)) L.mouse_held = pressed;

    // A capture swallows every event; codes below 256 are the typed characters it ignores.
    if (control_capture.active) {
        if (pressed && code >= 256) capture_by_key(window, code);
        return;
    }
    // Escape opens the main menu when none is open; otherwise it closes the open page, except on
    // the page that keeps Escape.
    bool esc = pressed && is_menu_key(menu_key_esc, code);
    if (esc && menu_page() == no_menu) {
        menu_set_page(menu_main);
        menu_hover_reset();
        return;
    }
    if (esc && menu_page() != menu_keeps_escape) {
        menu_set_page(no_menu);
        menu_hover_reset();
        return;
    }
    // An open menu takes the presses; a release only refreshes the view.
    if (menu_page() != no_menu) {
        if (pressed) menu_event(code, 1);
        if (menu_quit_requested()) window_request_close(window);
        refresh_after_menu();
        return;
    }
    // From here on only presses act.
    if (!pressed) return;

    // Chat opens from any mode except the editor, the title included.
    if (bound(bind_chat, code) && L.view_mode != view_editor) {
        menu_set_page(menu_chat);
        return;
    }
    if (L.view_mode == view_title) return;
    // A key the editor consumes never reaches the game keys below.
    if (L.view_mode == view_editor && editor_event(code, pressed)) return;

    // Pause toggles only offline. A step runs one tick at once, outside the frame's time step, and
    // only while paused.
    if (bound(bind_pause, code) && !session_connected()) L.paused = !L.paused;
    if (bound(bind_step, code) && L.paused) game_tick();
    if (code == tab_code) view_change();
    if (bound(bind_rewind, code)) demo_skip(-1);
    if (bound(bind_skip, code)) demo_skip(1);
    if (bound(bind_prev, code)) move_viewed_slot(-1);
    if (bound(bind_next, code)) move_viewed_slot(1);
    if (bound(bind_screenshot, code) && L.view_mode != view_editor) take_screenshot(window);
    // These checks do not return, so one key can fire several actions, a digit's camera choice
    // included.
    int digit = digit_key(code);
    if (digit >= 0) select_camera_by_digit(digit);
}
