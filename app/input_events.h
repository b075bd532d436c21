// app/input_events.h — input events as the tick whose time slot they fall in sees them: the
// menu keys, the bindings, the view and camera keys. Main thread only.
#pragma once

#include <cstdint>

struct game_window;

// The fixed menu keys bound at start-up.
enum menu_key {
    menu_key_up,
    menu_key_down,
    menu_key_left,
    menu_key_right,
    menu_key_enter,
    menu_key_keypad_enter,
    menu_key_esc,
    menu_key_pause,
    menu_key_cursor_left,
    menu_key_cursor_right,
    menu_key_page_up,
    menu_key_page_down,
    menu_key_count
};
extern const char* const menu_key_names[menu_key_count];

// One input event, as the tick whose time slot it falls in sees it.
void handle_input_event(game_window* window, uint32_t code, int pressed);
