// ui/chat_page.cpp — the chat line page.
#include "ui/chat_page.h"

#include "ui/menu_items.h"
#include "ui/ui.h"

#include "platform/gl.h"
#include "platform/messages.h"
#include "render/text.h"

#include <algorithm>

chat_page_state chat_page;
int (*chat_line_handler)(const char* line);

namespace {

constexpr int history_limit = 100;
constexpr int rows = chat_shown_lines + 2; // the lines, the chat line and a margin

void recall(int entry) {
    chat_page_state& c = chat_page;
    c.history_at = entry;
    c.line = entry < 0 ? std::string() : c.history[c.history.size() - 1 - entry];
    c.cursor = (int)c.line.size();
}

void enter() {
    chat_page_state& c = chat_page;
    if (c.line.empty()) return;
    std::string line = c.line;
    if (!chat_line_handler || !chat_line_handler(line.c_str())) return;
    if (c.history.empty() || c.history.back() != line) c.history.push_back(line);
    if ((int)c.history.size() > history_limit) c.history.erase(c.history.begin());
    c.line.clear();
    c.cursor = 0;
    c.history_at = -1;
    c.scroll = 0;
    // A chat line is said: back to riding. Commands keep the page open to read the answer.
    if (line[0] != '/' && line[0] != '\\') menu_set_page(no_menu);
}

// The ring's line i back from the newest (0 the newest).
const char* ring_line(int i) {
    int at =
        ((message_ring.next - 1 - i) % message_ring_size + message_ring_size) % message_ring_size;
    return message_ring.lines[at];
}

} // namespace

bool chat_page_key(uint32_t code) {
    chat_page_state& c = chat_page;
    if (is_key(menu_keys.enter, code) || is_key(menu_keys.keypad_enter, code)) {
        enter();
        return true;
    }
    if (is_key(menu_keys.page_up, code)) {
        c.scroll = std::min(c.scroll + chat_scroll_step, message_ring_size - chat_shown_lines);
        return true;
    }
    if (is_key(menu_keys.page_down, code)) {
        c.scroll = std::max(c.scroll - chat_scroll_step, 0);
        return true;
    }
    if (is_key(menu_keys.up, code)) {
        if (c.history_at + 1 < (int)c.history.size()) recall(c.history_at + 1);
        return true;
    }
    if (is_key(menu_keys.down, code)) {
        if (c.history_at >= 0) recall(c.history_at - 1);
        return true;
    }
    bool left = is_key(menu_keys.left, code), right = is_key(menu_keys.right, code);
    if (!left && !right && code > 255) return false;
    text_field field{&c.line, chat_line_length, 0, c.cursor, 0};
    text_field_key(&field, code, left ? text_key_left : right ? text_key_right : text_key_other);
    c.cursor = field.cursor;
    return true;
}

void chat_page_draw() {
    const chat_page_state& c = chat_page;
    float width = rows * half_width / half_height;
    overlay_grid(rows);
    gl.Disable(GL_DEPTH_TEST);
    fill_box(0, 0, 0, 0.75f, 0, 1, width, 1 - rows);
    // Oldest at the top, the newest just above the chat line; scrolled back, the bottom
    // line says there is more below.
    for (int row = 0; row < chat_shown_lines; ++row) {
        gl.PushMatrix();
        gl.Translatef(0.5f, (float)-row, 0);
        if (row == chat_shown_lines - 1 && c.scroll > 0)
            text_line("^    ^    ^    ^    ^");
        else
            text_line(ring_line(c.scroll + chat_shown_lines - 1 - row));
        gl.PopMatrix();
    }
    gl.PushMatrix();
    gl.Translatef(0.5f, (float)-chat_shown_lines, 0);
    // Typed text is drawn as it stands: an escape typed in is no colour change.
    text_raw(1, 1, 1, 1, 0, "> ", true);
    float prompt = text_raw_width("> ");
    text_raw(1, 1, 1, 1, prompt, c.line.c_str(), true);
    float at = prompt + text_raw_width(c.line.substr(0, c.cursor).c_str());
    fill_box(1, 1, 1, 0.75f, at, -0.05f, at + 0.08f, 0.9f);
    gl.PopMatrix();
    overlay_end();
}
