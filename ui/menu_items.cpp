// ui/menu_items.cpp — the rules of the menu item kinds.
#include "ui/menu_items.h"

#include "core/settings.h"

#include <algorithm>
#include <cmath>

namespace {
// Backspace and delete edit the text; 32 .. 255 can be typed; a plain field stops at 126.
constexpr uint32_t backspace_code = 8, delete_code = 127, last_character = 255, last_plain = 126;
} // namespace

// C++ % keeps the sign of a negative operand: stepping back from index 0 of 5 gives -1, which is
// wrapped to 4. A choice with no names stays as it is.
void choice_step(setting_choice* choice, int direction) {
    if (choice->count <= 0) return;
    int i = (choice->index + direction) % choice->count;
    choice->index = i < 0 ? i + choice->count : i;
}

void number_step(setting_number* number, int direction) {
    double v = number->value + direction * number->step;
    number->value = std::clamp(v, number->minimum, number->maximum);
}

// With the bar from 0 to 1, a range of 0 .. 10 and a step of 1, x = 0.34 gives floor(3.4 + 0.5) =
// 3 steps, so the value is 3. A click left of the bar gives negative steps, which the clamp raises
// to the minimum.
double number_at(const setting_number* n, double x, double bar_start, double bar_end) {
    double span = bar_end - bar_start;
    if (span <= 0 || n->step <= 0) return n->value;
    double steps = std::floor((x - bar_start) / span * (n->maximum - n->minimum) / n->step + 0.5);
    double v = (float)(n->minimum + n->step * steps);
    return std::clamp(v, n->minimum, n->maximum);
}

bool text_field_key(text_field* f, uint32_t code, int key) {
    std::string& t = *f->text;
    int length = (int)t.size();
    // The text can change outside the field, so the cursor is pulled back within it first.
    f->cursor = std::clamp(f->cursor, 0, length);
    if (key == text_key_left) {
        if (f->cursor > 0) --f->cursor;
        return false;
    }
    if (key == text_key_right) {
        if (f->cursor < length) ++f->cursor;
        return false;
    }
    if (code == backspace_code) {
        if (f->cursor == 0) return false;
        t.erase(--f->cursor, 1);
        return true;
    }
    if (code == delete_code) {
        if (f->cursor >= length) return false;
        t.erase(f->cursor, 1);
        return true;
    }
    // A full field refuses typing at its end, in overwrite mode too: with max_length 3 and the
    // cursor at 3, nothing is typed.
    if (code < ' ' || code > last_character || f->cursor >= f->max_length) return false;
    if (f->plain && (code > last_plain || code == '|')) return false;
    char c = (char)code;
    if (f->overwrite && f->cursor < length)
        t[f->cursor] = c;
    else
        t.insert(t.begin() + f->cursor, c);
    // A text read from elsewhere may be longer than the field: typing never grows it past
    // its maximum.
    size_t limit = std::max(f->max_length, length);
    // With max_length 3 and the text "abcd", typing "x" at cursor 1 makes "axbcd", which is cut
    // back to the old length as "axbc".
    if (t.size() > limit) t.resize(limit);
    ++f->cursor;
    return true;
}
