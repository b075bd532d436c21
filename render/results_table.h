// render/results_table.h — the results table of the race overlay: one row per rider with
// laps, gap to the rider above and best lap, the total race time and the penalty lines of a
// final result. Built from plain values so the rows can be checked without GL; drawn on the
// overlay's text grid. Main thread.
#pragma once

#include "race/timing.h"

#include <string>
#include <vector>

// One entry of the list the table shows, with the rider's own gates.
struct table_rider {
    std::string number;
    int gates;        // of the entry: fewer than passed when a lap was taken away
    int tick;         // of the entry's last gate, with the cutting penalty in a final order
    int finished;     // the rider has taken the flag
    int viewed;       // the rider the display follows
    int passed;       // gates the rider really passed
    const int* ticks; // tick of each gate passed, -1 for a skipped one
    int tick_count;   // entries in ticks
};

// An entry of the race's order as the table sees it; viewed_slot marks the followed rider.
table_rider table_rider_of(const race_order_entry& e, int viewed_slot);
// Seconds this rider is behind the other: at equal gate counts their entries' ticks, else their
// ticks at the last gate both passed; 0 when ahead, or a tick is missing (not above 0).
double table_gap_seconds(const table_rider& self, const table_rider& other);
// "%3s penalized " with "%d %s " for laps taken away and the seconds left for cutting; "" when
// the entry carries no penalty.
std::string penalty_text(const lap_layout& layout, const table_rider& r);
// Minutes, seconds and milliseconds: "%d:%02d.%03d".
std::string race_time_text(int ticks);

struct table_row {
    int place; // 1-based in the list
    std::string number;
    int laps;
    double gap; // s
    int best_ticks, best_lap;
    int viewed;
};

struct results_table {
    int shown = 0; // the list's first rider has finished
    int final = 0;
    std::string title;
    std::vector<table_row> rows;
    int total_ticks = 0; // final: the winner's race time
    std::vector<std::string> penalties;
};

// The table of a list (leader first): every entry when final, else only finished riders.
results_table results_table_of(const std::vector<table_rider>& list, const lap_layout& layout,
                               int final, int start_tick);
// The shown list of the race, final or not, with the viewed slot marked.
results_table results_table_gather(int viewed_slot);

// Lines of the table on a text grid of that many rows, from its top row. The table starts a
// quarter row down; a line (full or half height) is drawn only when it ends above the bottom.
struct table_line_place {
    double y;  // of the line's baseline, in rows from the top (0 the top row, down negative)
    int drawn; // fits on the screen
};
struct results_layout {
    std::vector<table_line_place> rows;
    table_line_place total;
    std::vector<table_line_place> penalties;
};
results_layout results_table_layout(const results_table& t, int grid_rows);
// Draws the table on the overlay's grid; the grid must be set. 1 when a table was drawn.
int results_table_draw(const results_table& t, int grid_rows);
constexpr float results_table_width = 19;
