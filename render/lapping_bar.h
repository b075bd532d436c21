// render/lapping_bar.h — the rider panel's bar of faster riders about to lap the viewed one,
// and its lean indicator: what they show worked out from plain values, and their drawing over
// the view. Main thread, GL current for the draws.
#pragma once

#include <string>

// A rider in the race order: its number and the tick of each gate passed (-1 when skipped).
struct lapping_rider {
    std::string number;
    int gates;
    const int* ticks;
    int tick_count;
};

constexpr int lapping_text_limit = 1024; // bytes of the bar's text
constexpr int lapping_text_room = 984;   // an entry is added while the text is shorter
constexpr double lapping_window = 3;     // s the faster rider may be behind at the same place
constexpr double lapping_recent = 15;    // s the viewed rider's last gate may lie past it

// The newest of the viewed rider's g gates at the same place of the lap as the other's newest,
// h > g gates of which the lap has lap_gates: -1 when there is none.
int lapping_gate(int g, int h, int lap_gates);
// The bar's text for the viewed rider at viewed of the order (leader first): " %.5s (%.1f) "
// for each rider ahead who passed the viewed rider's place at most 3 s after him.
std::string lapping_text(const lapping_rider* order, int count, int viewed, int first_lap_gates,
                         int lap_gates);
// A box across the bottom row of a 30-row grid with the text centred; nothing when empty.
void lapping_bar_draw(const std::string& text);

// The lean indicator's ring segment for the lean angle e (radians, positive to the right):
// from and to are angles from straight up, steps the quads along it, red past the limit.
struct lean_ring {
    double from, to;
    int steps;
    int red;
};
constexpr double lean_limit = 0.6283185307179586; // 36 degrees
// The lean of the ground under the bike: its normal in the body's frame (x right, y up).
double lean_angle(double normal_x, double normal_y);
lean_ring lean_ring_of(double e);
// The segment at the screen centre.
void lean_indicator_draw(double e);
