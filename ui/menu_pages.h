// ui/menu_pages.h — the pages: their items in order with their rows, and what activating or
// changing an item does. Main thread only.
#pragma once

#include "ui/menu_items.h"

#include <string>
#include <vector>

struct control_binding;

// One item of a page as built for a frame or a key.
struct menu_item_def {
    int kind; // menu_item_kind
    const char* label;
    setting_choice* choice;
    setting_number* number;
    text_field* text;
    control_binding* binding;
    int target;             // the page a button opens; no_menu for none
    int action;             // what else a button does (page_action)
    int enabled;            // 0: drawn dimmed and does nothing
    int empty;              // a list slot without a name: not drawn, skipped by up and down
    const char* list_title; // a choice whose activation opens the list page with this title
    int column;             // 0 one centred column; 1 and 2 the left and right of two
    int left_aligned;       // a button drawn from the left edge (list names)
    int row;                // text-grid row from the top
    int star_target;        // the page the key "*" opens from this item; 0 for none
    std::string note;       // shown after the value (a physical value, an availability)
    int note_warning;       // the note in the warning colour
};

struct menu_page_items {
    const char* title;
    std::vector<menu_item_def> items;
};

constexpr int list_group_size = 20;
constexpr int item_rows_from = 3; // the first item's row below the title

// What a button does besides opening its target page.
enum page_action {
    act_none,
    act_start_race,
    act_start_time_trial,
    act_list_cancel,
    act_list_prev,
    act_list_next,
    act_list_name,
    act_preset_0, // the four graphics presets, in order
    act_preset_1,
    act_preset_2,
    act_preset_3,
    act_switch_mode
};

// Items as the pages build them.
menu_item_def make_button(const char* label, int row, int target = -1, int action = act_none);
menu_item_def make_choice_item(setting_choice* c, int row, const char* list_title = nullptr);
menu_item_def make_number_item(setting_number* n, int row);
menu_item_def make_binding_item(control_binding* b, int row);

// The bike setup's own pages, the controls page and the graphics pages.
void build_suspension(menu_page_items* out);
void build_stability(menu_page_items* out);
void build_controls(menu_page_items* out);
void build_graphics(menu_page_items* out);
void build_advanced_graphics(menu_page_items* out);
// The setup has changed: the bike the player rides gets it at once.
void apply_setup_to_ridden_bike();
struct game_window;
void graphics_pages_attach_window(game_window* window);
void graphics_item_activate(const menu_item_def& item);
void graphics_item_changed(const menu_item_def& item);
void graphics_page_draw_extras(int page, float width);
// The line naming the preset the twelve graphics values match, "Custom" when none.
const char* current_preset_line();

void menu_page_build(int page, menu_page_items* out);
// The page has just been opened: its values are read afresh.
void menu_page_entered(int page);
void menu_item_activate(const menu_page_items& page, int index);
// A choice, number or text of the page has changed.
void menu_item_changed(const menu_page_items& page, int index);
// What a page draws besides its items (the main menu's notice, the quit page's texts).
void menu_page_draw_extras(int page, float width);

// A connected player starting a race of his own leaves the server first.
void leave_session();
// The last group of the list page: groups hold 20 names, and an empty list has one, empty.
int list_last_group(int count);
// Rotates the 160 line-up codes by the turn: entry i moves to (i + turn) mod 160.
void lineup_rotate(int* codes, int count, int turn);
