// ui/menu_items.h — the kinds of menu item and how keys and the mouse act on each: buttons,
// choices, numbers with their bar, and text fields. Pure rules over the setting records, so
// the pages and the tests share them. Main thread only.
#pragma once

#include <cstdint>
#include <string>

struct setting_choice;
struct setting_number;

enum menu_item_kind { item_button, item_choice, item_number, item_text, item_binding };

// An edited text: at most max_length characters, the cursor within 0 .. its length.
struct text_field {
    std::string* text;
    int max_length;
    int overwrite; // 0: typing inserts, 1: typing replaces the character at the cursor
    int cursor;
    // The text goes onto other players' screens and into the rider description, whose
    // fields are split at "|": only plain printable characters, and never that one.
    int plain;
};

// The next (+1) or previous (-1) name, wrapping around at both ends.
void choice_step(setting_choice* choice, int direction);
// One step up or down, kept within the range.
void number_step(setting_number* number, int direction);
// The value a click or drag at x sets on a bar from bar_start to bar_end: the nearest step
// from the minimum, rounded to single precision and kept within the range.
double number_at(const setting_number* number, double x, double bar_start, double bar_end);

// A key code against a fixed menu key (0 when unbound, which no code is).
inline bool is_key(uint32_t bound, uint32_t code) {
    return bound != 0 && bound == code;
}

enum text_key { text_key_left, text_key_right, text_key_other };
// Edits the field with one key: cursor moves, backspace (8), delete (127) or a printable
// character (up to 255; a plain field takes 32..126 but "|"). True when the text changed.
bool text_field_key(text_field* field, uint32_t code, int key);
