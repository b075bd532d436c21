// tests/window/game_keys.h — the built game as a player meets it: keys typed at its window with
// xdotool, its log waited on, and the menus' selection box found in its pictures.
#pragma once

#include "support/child_process.h"
#include "support/game_folders.h"
#include "x_display.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

// The built game started with --debug and without sound, its user home below the fresh
// folder `root` with a window of the given size; its process in *game. The window's id once
// it has shown for a second, or 0.
inline unsigned long start_game_window(const std::string& root, int width, int height, int* game) {
    if (!write_windowed_config(root + "/Tarvik/", width, height)) return 0;
    *game = start_program(TARVIK_BINARY, {"--debug", "--nosound"}, {"XDG_DATA_HOME=" + root});
    unsigned long id = find_window("Tarvik");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    return id;
}

// Far apart, so that each key lands in a frame of its own: a page change holds off the keys
// of the rest of its frame. True when xdotool took them.
inline bool type_keys(unsigned long window, const char* keys) {
    std::string command =
        "xdotool windowfocus --sync " + std::to_string(window) + " key --delay 250 " + keys;
    bool typed = system(command.c_str()) == 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    return typed;
}

// The window's picture once it shows what shown() looks for (a loaded machine draws the answer
// to a key some frames late), or the last one taken after 60 s.
template <typename Shown>
screen_picture capture_when(unsigned long window, Shown shown) {
    screen_picture p = capture_window(window);
    for (int k = 0; k < 240 && !shown(p); ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        p = capture_window(window);
    }
    return p;
}

// Waits (up to 60 s) until the game's log holds the text: a race start loads the track and
// its riders before the next keys mean anything. True when it came.
inline bool wait_for_log(const std::string& log, const char* text) {
    for (int k = 0; k < 600; ++k) {
        if (read_file(log).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// The selected item's row of a menu's text grid carries the orange selection box: at its left
// end no text lies.
inline bool row_selected(const screen_picture& p, int row, int rows = 32) {
    float unit = (float)p.height / rows;
    int x = (int)(p.width / 2 - 11.75f * unit), y = (int)((row + 0.5f) * unit);
    const unsigned char* c = p.at(x, y);
    return c[0] > c[2] + 25 && c[1] > c[2]; // orange, also blended over a dark scene
}
