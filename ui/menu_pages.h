// ui/menu_pages.h — the pages: their items in order with their rows, and what activating or
// changing an item does. Main thread only.
#pragma once

#include "ui/menu_items.h"

#include <vector>

// One item of a page as built for a frame or a key.
struct menu_item_def {
    int kind; // menu_item_kind
    const char* label;
    setting_choice* choice;
    setting_number* number;
    text_field* text;
    int target;             // the page a button opens; no_menu for none
    int action;             // what else a button does (page_action)
    int enabled;            // 0: drawn dimmed and does nothing
    int empty;              // a list slot without a name: not drawn, skipped by up and down
    const char* list_title; // a choice whose activation opens the list page with this title
    int column;             // 0 one centred column; 1 and 2 the left and right of two
    int left_aligned;       // a button drawn from the left edge (list names)
    int row;                // text-grid row from the top
};

struct menu_page_items {
    const char* title;
    std::vector<menu_item_def> items;
};

constexpr int list_group_size = 20;

// A button of a page: the page it opens (no_menu for none) and what else it does.
menu_item_def menu_button(const char* label, int row, int target = -1, int action = 0);

void menu_page_build(int page, menu_page_items* out);
// The page has just been opened: its values are read afresh.
void menu_page_entered(int page);
void menu_item_activate(const menu_page_items& page, int index);
// A choice, number or text of the page has changed.
void menu_item_changed(const menu_page_items& page, int index);
// What a page draws besides its items (the main menu's notice, the quit page's texts).
void menu_page_draw_extras(int page, float width);

// The last group of the list page: groups hold 20 names, and an empty list has one, empty.
int list_last_group(int count);
// Rotates the 160 line-up codes by the turn: entry i moves to (i + turn) mod 160.
void lineup_rotate(int* codes, int count, int turn);
