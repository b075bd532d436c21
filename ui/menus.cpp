// ui/menus.cpp — the menu state, the pages and their items, keys and the mouse on them, and
// their drawing on a text grid over the game view.
#include "ui/ui.h"

#include "ui/chat_page.h"
#include "ui/menu_items.h"
#include "ui/menu_pages.h"

#include "core/run_settings.h"
#include "core/settings.h"
#include "platform/gl.h"
#include "platform/log.h"
#include "render/text.h"

#include <algorithm>
#include <cstdio>

control_capture_state control_capture;
menu_state_record menu_state = {no_menu, 0, 0, nullptr, nullptr, 0, 0, -1, 0, 0, 0, 0};
menu_key_codes menu_keys;

namespace {

constexpr int grid_rows = 32;
constexpr float bar_reach = 15; // pixels beyond a bar's ends that still set its value
constexpr uint32_t space_code = ' ';

// Where the last drawn frame put each item, in window pixels from the top left.
struct item_rect {
    float x0, y0, x1, y1;
    float bar0, bar1; // a number's bar; equal when the item has none
};
std::vector<item_rect> drawn_rects;
int drawn_page = no_menu;

constexpr float text_alpha_dimmed = 0.45f; // grey of an item that does nothing yet

// Moves the selection by one, skipping empty slots; it stays put at either end.
void move_selection(const menu_page_items& page, int direction) {
    int n = (int)page.items.size();
    int i = menu_state.menu_item + direction;
    while (i >= 0 && i < n && page.items[i].empty) i += direction;
    if (i >= 0 && i < n) menu_state.menu_item = i;
}

// The item under the pointer on the page as last drawn, or -1.
int item_under_cursor(const menu_page_items& page) {
    if (drawn_page != menu_state.menu_page) return -1;
    float x = (float)menu_state.cursor_x, y = (float)menu_state.cursor_y;
    int n = std::min((int)drawn_rects.size(), (int)page.items.size());
    for (int i = 0; i < n; ++i) {
        const item_rect& r = drawn_rects[i];
        if (!page.items[i].empty && x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) return i;
    }
    return -1;
}

// A click or drag on a number's bar: true when the pointer is within reach of the bar.
bool set_number_from_cursor(const menu_page_items& page, int index) {
    const menu_item_def& item = page.items[index];
    if (item.kind != item_number || index >= (int)drawn_rects.size()) return false;
    const item_rect& r = drawn_rects[index];
    float x = (float)menu_state.cursor_x;
    if (r.bar1 <= r.bar0 || x < r.bar0 - bar_reach || x > r.bar1 + bar_reach) return false;
    item.number->value = number_at(item.number, x, r.bar0, r.bar1);
    return true;
}

void drag(const menu_page_items& page) {
    int i = item_under_cursor(page);
    if (i >= 0 && i == menu_state.menu_item && set_number_from_cursor(page, i))
        menu_item_changed(page, i);
}

} // namespace

int menu_page() {
    return menu_state.menu_page;
}

void menu_set_page(int page) {
    if (page != menu_state.menu_page) menu_open(page);
}

void menu_open(int page) {
    menu_state.menu_page = page;
    menu_state.menu_item = 0;
    menu_state.page_changed = 1;
    if (run_settings.debug_level) log_printf("Menu page %d\n", page);
    menu_page_entered(page);
}

int menu_quit_requested() {
    return menu_state.quit_requested;
}

void menu_frame_end() {
    menu_state.page_changed = 0;
}

void menu_cursor_set(int x, int y) {
    menu_state.cursor_x = x;
    menu_state.cursor_y = y;
}

void menu_hover_update(int x, int y) {
    // The first report is where the pointer rests at start, not a move onto an item.
    static bool reported = false;
    bool first = !reported;
    reported = true;
    menu_cursor_set(x, y);
    if (first || menu_state.menu_page == no_menu) return;
    menu_page_items page;
    menu_page_build(menu_state.menu_page, &page);
    int i = item_under_cursor(page);
    if (i >= 0) menu_state.menu_item = i;
}

void menu_hover_reset() {
    drawn_rects.clear();
    drawn_page = no_menu;
}

void menu_event(uint32_t code, int pressed) {
    if (pressed) menu_key(code);
}

void menu_key(uint32_t code) {
    menu_state_record& m = menu_state;
    if (m.menu_page == no_menu || m.page_changed) return;
    if (m.menu_page == menu_quit) {
        if (code != mouse_move_code) m.quit_requested = 1;
        return;
    }
    if (m.menu_page == menu_chat) {
        if (code != mouse_move_code) chat_page_key(code);
        return;
    }
    menu_page_items page;
    menu_page_build(m.menu_page, &page);
    int n = (int)page.items.size();
    if (n == 0) return;
    if (code == mouse_move_code) {
        drag(page);
        return;
    }
    m.menu_item = std::clamp(m.menu_item, 0, n - 1);
    if (is_key(menu_keys.up, code)) return move_selection(page, -1);
    if (is_key(menu_keys.down, code)) return move_selection(page, 1);

    bool click = is_key(menu_keys.cursor_left, code);
    if (click) {
        int hit = item_under_cursor(page);
        if (hit < 0) return;
        m.menu_item = hit;
        if (set_number_from_cursor(page, hit)) return menu_item_changed(page, hit);
    }
    int index = m.menu_item;
    const menu_item_def& item = page.items[index];
    if (item.empty || !item.enabled) return;
    if (code == '*' && item.star_target) return menu_open(item.star_target);
    bool left = is_key(menu_keys.left, code), right = is_key(menu_keys.right, code);
    if (item.kind == item_text && !click) {
        int key = left ? text_key_left : right ? text_key_right : text_key_other;
        if (key == text_key_other && code > 255) return;
        if (text_field_key(item.text, code, key)) menu_item_changed(page, index);
        return;
    }
    bool activate = click || is_key(menu_keys.enter, code) ||
                    is_key(menu_keys.keypad_enter, code) || code == space_code;
    switch (item.kind) {
    case item_button:
        if (activate) menu_item_activate(page, index);
        break;
    case item_choice:
        if (activate && item.list_title) {
            menu_item_activate(page, index);
        } else if (activate || right || left) {
            choice_step(item.choice, left ? -1 : 1);
            menu_item_changed(page, index);
        }
        break;
    case item_number:
        if (left || right) {
            number_step(item.number, left ? -1 : 1);
            menu_item_changed(page, index);
        }
        break;
    case item_binding:
        // Space is a key one may want to bind, so it does not start the wait.
        if (activate && code != space_code) menu_item_activate(page, index);
        break;
    default: break;
    }
}

namespace {

// The item's columns in grid units: label, value and right end.
void item_columns(const menu_item_def& item, float width, float* left, float* value_left,
                  float* right) {
    float centre = width / 2;
    *left = centre - 12;
    *value_left = centre + 1;
    *right = centre + 12;
    if (item.column == 1) {
        *left = centre - 17.5f;
        *value_left = centre - 12.5f;
        *right = centre - 0.5f;
    } else if (item.column == 2) {
        *left = centre + 0.5f;
        *value_left = centre + 5.5f;
        *right = centre + 17.5f;
    }
}

// One item on its row; returns its rectangle and bar in grid units.
item_rect draw_item(const menu_item_def& item, bool selected, float width) {
    float left, value_left, right;
    item_columns(item, width, &left, &value_left, &right);
    float y = (float)-item.row;
    item_rect r = {left - 0.25f, y, right + 0.25f, y + 1, 0, 0};
    if (selected) fill_box(1, 0.7f, 0.1f, 0.35f, r.x0, r.y1, r.x1, r.y0);
    float v = !item.enabled ? text_alpha_dimmed : selected ? 1 : 0.85f;
    gl.PushMatrix();
    gl.Translatef(left, y, 0);
    float value_x = value_left - left, end_x = right - left;
    char value[160] = "";
    const char* label = item.label;
    if (item.kind == item_choice) {
        label = item.choice->label;
        snprintf(value, sizeof value, "%.150s", choice_name(item.choice));
    } else if (item.kind == item_number) {
        const setting_number& n = *item.number;
        label = n.label;
        float bar0 = value_x, bar1 = end_x - 4;
        double span = n.maximum - n.minimum;
        float f = span > 0 ? std::clamp((float)((n.value - n.minimum) / span), 0.0f, 1.0f) : 0;
        fill_box(0, 0, 0, 0.5f, bar0, 0.8f, bar1, 0.2f);
        fill_box(0.9f, 0.55f, 0.1f, item.enabled ? 0.9f : 0.4f, bar0, 0.8f,
                 bar0 + (bar1 - bar0) * f, 0.2f);
        r.bar0 = value_left;
        r.bar1 = right - 4;
        char number[64];
        snprintf(number, sizeof number, "%g", n.value);
        text_right(v, v, v, 1, end_x, number);
    } else if (item.kind == item_binding) {
        const control_binding& b = *item.binding;
        bool waiting = control_capture.active && control_capture.binding == item.binding;
        const char* name = waiting       ? "press a key or move an axis"
                           : b.key_name  ? b.key_name
                           : b.axis_name ? b.axis_name
                                         : "";
        snprintf(value, sizeof value, "%.150s", name);
    } else if (item.kind == item_text) {
        const text_field& t = *item.text;
        snprintf(value, sizeof value, "%.150s", t.text->c_str());
        if (selected) {
            std::string before = t.text->substr(0, std::min<size_t>(t.cursor, t.text->size()));
            float x = value_x + text_width(before.c_str());
            fill_box(1, 1, 1, 0.8f, x, 0.9f, x + 0.08f, 0.1f);
        }
    }
    if (item.kind == item_button && item.column == 0 && !item.left_aligned)
        text_centred(v, v, v, 1, 0, end_x, label);
    else
        text_shadowed(v, v, v, 1, label);
    if (value[0]) {
        gl.PushMatrix();
        gl.Translatef(value_x, 0, 0);
        text_shadowed(v, v, v, 1, value);
        gl.PopMatrix();
    }
    if (!item.note.empty()) {
        gl.Translatef(end_x + 1, 0, 0);
        if (item.note_warning)
            text_shadowed(1, 0.3f, 0.2f, 1, item.note.c_str());
        else
            text_shadowed(0.7f, 0.9f, 1, 1, item.note.c_str());
    }
    gl.PopMatrix();
    return r;
}

} // namespace

void menu_draw() {
    int p = menu_state.menu_page;
    if (p == no_menu || !gl.GetIntegerv) return;
    if (p == menu_chat) {
        gl.MatrixMode(GL_MODELVIEW);
        chat_page_draw();
        return;
    }
    menu_page_items page;
    menu_page_build(p, &page);
    GLint viewport[4] = {0, 0, 0, 0};
    gl.GetIntegerv(GL_VIEWPORT, viewport);
    float unit = viewport[3] > 0 ? (float)viewport[3] / grid_rows : 1; // pixels a grid unit
    float width = grid_rows * half_width / half_height;

    gl.MatrixMode(GL_MODELVIEW);
    overlay_grid(grid_rows);
    gl.Disable(GL_DEPTH_TEST);
    // Darker behind the pages full of settings than behind the main menu's few buttons.
    fill_box(0, 0, 0, p == menu_main ? 0.45f : 0.65f, 0, 1, width, 1 - grid_rows);
    if (page.title) {
        gl.PushMatrix();
        gl.Translatef(0, -1, 0);
        text_centred(1, 1, 1, 1, 0, width, page.title);
        gl.PopMatrix();
    }
    drawn_rects.assign(page.items.size(), item_rect{0, 0, 0, 0, 0, 0});
    for (size_t i = 0; i < page.items.size(); ++i) {
        if (page.items[i].empty) continue;
        item_rect r = draw_item(page.items[i], (int)i == menu_state.menu_item, width);
        // Grid units to window pixels: x from the left edge, y down from the top (the grid's
        // y = 1 is the top of the screen).
        drawn_rects[i] = {r.x0 * unit,       (1 - r.y1) * unit, r.x1 * unit,
                          (1 - r.y0) * unit, r.bar0 * unit,     r.bar1 * unit};
    }
    drawn_page = p;
    menu_page_draw_extras(p, width);
    overlay_end();
}
