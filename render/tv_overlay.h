// render/tv_overlay.h — the television overlay shown while a track camera is watched: a ticker
// of the race order scrolling along the top and the leader's lap box (or the checkered flag)
// at the top right, on a 40-row text grid. The scrolling and the lap box's state are plain
// arithmetic, tested without GL. Main thread, GL context current for the drawing.
#pragma once

#include <string>
#include <vector>

constexpr int tv_rows = 40;
constexpr double tv_entry_width = 21.5; // rows
constexpr double tv_entry_seconds = 2;  // a new entry reaches the left edge this often

// One drawn place of the ticker: its left edge and the list entry it shows (-1: the empty
// entry after the last).
struct tv_ticker_cell {
    double x;
    int entry;
};

// The ticker's cells at the game clock (s) for a list of count entries on a screen width rows
// wide, left to right: the row scrolls one entry every tv_entry_seconds, the list followed by
// one empty entry and then again from the top; it ends with the first real entry that
// reaches past the width. An empty list shows nothing.
std::vector<tv_ticker_cell> tv_ticker_cells(double game_clock, int count, double width);

enum tv_lap_state { tv_lap_green, tv_lap_white, tv_lap_flag };
// The lap box for the leader's completed laps in a race of race_laps: green while more than
// one lap is left, white on the last, the flag once the leader has completed the race. A race
// without a lap count (0, or the timed race's count before its time is up) stays green.
tv_lap_state tv_lap_box(int leader_laps, int race_laps);

// One rider of the ticker.
struct tv_entry {
    std::string number; // the rider's number as it is shown ("%3s")
    std::string name;   // the player's name, empty when unknown
    double gap;         // s behind the list's first entry; 0 when not behind or unknown
};

// All the overlay shows in one frame.
struct tv_overlay_values {
    std::vector<tv_entry> entries; // the list in order, first place first
    int leader_laps = 0;
    int race_laps = 0;
    double game_clock = 0; // s
};

// The overlay's list: the final order once the results are final, else the race order; the
// player's own rider is left out when connected during warm-up.
void tv_overlay_gather(tv_overlay_values* v);
void tv_overlay_draw(const tv_overlay_values& v);
// The overlay of the present race.
void tv_overlay();
