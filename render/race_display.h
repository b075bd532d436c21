// render/race_display.h — the race display drawn over the view: the status lines of the
// overlay and the viewed rider's panel (tachometer, gear, pit board, opening caption). The
// panel draws from plain values, so whatever rides can feed it. Main thread, GL current.
#pragma once

#include <string>

// A rider's timing gates so far: the tick at which each gate was passed, oldest first.
struct rider_gates {
    int count;
    const int* ticks;
};

// Seconds by which this rider reached the newest gate both have passed after the other one
// (negative: before him): at equal gate counts their last gates, else the last gate both
// passed. 0 when a tick is missing (not above 0) or neither has passed a gate.
double gate_gap_seconds(const rider_gates& self, const rider_gates& other);
// The pit board's gap for the rider at place index of the order (leader first): the rider
// ahead's tick minus this rider's, so a rider behind reads negative; the leader is compared
// with the second and reads his lead. 0 with fewer than two riders.
double pit_board_gap(const rider_gates* order, int count, int index);

struct rider_panel_values {
    int has_bike = 0; // items that belong to a bike are drawn only with one
    double rpm = 0;   // engine speed
    int gear = 0;     // 0-based
    std::string number;
    int time_trial = 0;
    int laps_done = 0;                          // completed laps
    int place = 1;                              // 1-based place in the race order
    double gap = 0;                             // s, signed as pit_board_gap gives it
    int last_lap_ticks = 0, best_lap_ticks = 0; // 0 = none
    double seconds_since_reset = 0;
    std::string caption;     // the track's name
    std::string race_length; // "5 laps", "10 minutes", "10 minutes + 2 laps"
    std::string lapping;     // the riders about to lap this one; "" for no bar
    std::string player_name; // another player's, when connected; "" for none
    int lean_shown = 0;      // the player asked for the lean indicator
    double lean = 0;         // rad of the ground under the bike, positive to the right
};

// What the viewed slot's panel shows, from its bike, the race and the player's setup.
void rider_panel_gather(int slot, rider_panel_values* v);
// "%d laps", "%d minutes" or "%d minutes + %d laps" of a race's length.
std::string race_length_text(int laps, int time_limit_ticks);
// The panel of one rider; the tachometer's, shifter's and pit board's pictures by name.
void rider_panel_draw(const rider_panel_values& v);

// The FPS line's number for the longest frame step since the last overlay; 0 for no step.
int fps_of_step(double longest_step);
// The overlay's results table and status lines; the frame steps are read for the FPS line
// and reset.
void race_overlay_draw(double* shortest_step, double* longest_step);
// The render statistics lines' running maxima start again from the next frame.
void race_display_statistics_reset();
