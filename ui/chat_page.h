// ui/chat_page.h — the chat line over the dimmed game: the newest message lines above it,
// scrolled back with page up and down, the typed line, and the lines taken before recalled
// with up and down. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int chat_line_length = 119;
constexpr int chat_shown_lines = 50;
constexpr int chat_scroll_step = 25; // lines a page up or down moves

struct chat_page_state {
    std::string line;
    int cursor = 0;
    std::vector<std::string> history; // taken lines, oldest first
    int history_at = -1;              // the recalled entry, -1 while typing a new line
    int scroll = 0;                   // message lines scrolled back from the newest
};
extern chat_page_state chat_page;

// What takes the entered line: the console, set by the application. 1 when taken.
extern int (*chat_line_handler)(const char* line);

// A key on the chat page; false when the page has no use for it.
bool chat_page_key(uint32_t code);
// The dimmed view, the message lines and the chat line.
void chat_page_draw();
