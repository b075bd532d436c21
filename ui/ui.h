// ui/ui.h — the menu pages over the game view, and the capture of a new control binding
// that the controls page starts and the main loop settles. Main thread only.
#pragma once

#include <cstdint>

struct control_binding;
struct axis_handle;
struct game_window;
struct setting_choice;

constexpr int no_menu = -1;
constexpr int menu_main = 0;
constexpr int menu_new_race = 1;
constexpr int menu_list = 2;
constexpr int menu_series_list = 4;
constexpr int menu_series = 5;
constexpr int menu_time_trial = 6;
constexpr int menu_bike_setup = 7;
constexpr int menu_suspension = 8;
constexpr int menu_stability = 9;
constexpr int menu_controls = 10;
constexpr int menu_graphics = 11;
constexpr int menu_advanced_graphics = 12;
constexpr int menu_chat = 16;
constexpr int menu_quit = 18;
constexpr int mouse_move_code = 16; // the event code a drag hands to the menu

// What choosing a name on the list page does.
enum list_action { list_set_choice, list_choose_bike };

struct menu_state_record {
    int menu_page;        // the page shown; no_menu while riding
    int menu_item;        // the selected item, 0 = the first
    int list_return_page; // where the list page goes back to
    setting_choice* list_source;
    const char* list_title;
    int list_page;     // the group of 20 names shown, 0 = names 1..20
    int list_callback; // list_action
    int history_cursor;
    // Set when the page changes; key presses are ignored until the frame's end clears it,
    // so the rest of the keys of that frame do not reach the new page.
    int page_changed;
    int quit_requested;     // a key reached the quit page: the game ends
    int cursor_x, cursor_y; // pixels from the window's top left
};
extern menu_state_record menu_state;

// The fixed keys the pages answer to, resolved from their names at start-up (0: unbound).
struct menu_key_codes {
    uint32_t up, down, left, right, enter, keypad_enter, page_up, page_down, cursor_left;
};
extern menu_key_codes menu_keys;

int menu_page(); // no_menu when none is shown
void menu_set_page(int page);
// Opens the page with its first item selected.
void menu_open(int page);
void menu_draw();
// A press (or a drag move) handed to the page shown.
void menu_event(uint32_t code, int pressed);
void menu_key(uint32_t code);
// Points the page's hover at the item under the cursor.
void menu_hover_update(int cursor_x, int cursor_y);
void menu_hover_reset();
// Where the pointer is, in window pixels; the main loop tells every frame it moves.
void menu_cursor_set(int cursor_x, int cursor_y);
// Once per frame, after the mouse: the page change of this frame stops holding keys off.
void menu_frame_end();
// A key reached the quit page.
int menu_quit_requested();

// The texture choices of riding gear, helmet, bike and wheel graphics (core/gear_choices.h);
// the bike graphics alone again for another model.
void gear_choices_build();
void gear_choices_build_bike(const char* model_name);

constexpr int capture_axes_max = 64;

// The controls page waiting for the next key or axis to bind.
struct control_capture_state {
    int active;
    control_binding* binding;
    axis_handle* axes[capture_axes_max];      // the axes being watched
    const char* axis_names[capture_axes_max]; // their names, interned
    float axis_rest[capture_axes_max];        // each one's value (raw / 32768) when watching began
    int axis_count;
};
extern control_capture_state control_capture;

// The window whose controllers the capture watches and whose mode the graphics page switches.
void menus_attach_window(game_window* window);
// Starts waiting for the binding's new key or axis: every controller axis is watched.
void control_capture_start(control_binding* binding);
// One tick of the wait: the watched axis moved furthest from where it rested takes the binding
// once that is more than half its range.
void control_capture_axis_step();
// Ends the wait: every watched axis but kept_axis (-1: all) is closed.
void control_capture_end(int kept_axis);
