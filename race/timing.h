// race/timing.h — the race itself: riders passing the timing gates, laps, the race order,
// the flag, penalties for cutting the course and for false starts, the results file, and
// the time trial's laps. Times are in ticks. Main thread only.
#pragma once

#include "track/ground_view.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

struct bike;
struct timing_gates;
struct start_flap;

// One rider's place: the gates it has passed and when it passed the last of them.
struct race_order_entry {
    int slot;
    int gates; // race gates passed
    int tick;  // of the last gate passed, 0 when none; with the cutting penalty in final_order
};

// What the race needs of the network session; null members mean offline.
struct race_session_view {
    int (*connected)();
    int (*warmup)();
};

struct race_timing_record {
    // The loaded track as the race sees it. Null gates: a track without timing.
    const timing_gates* gates;
    std::vector<start_flap>* flaps;
    ground_view ground;
    std::string track_folder; // the folder as the results name it, without "@" ("rabbithill")
    // 1 while the bike's tyres or body touch the ground (null: never); placing a rider
    // raises it until this says no.
    int (*touches_ground)(bike* b);
    race_session_view session;

    int time_limit;   // ticks; 0 for a race by laps
    int laps_setting; // the lap count the race was started with
    int race_laps;    // laps the leader must complete
    int halfway_lap;  // the lap the lap board shows as half-way
    std::vector<race_order_entry> race_order, final_order;
    int results_final; // final_order is valid and frozen
    int hold_ticks;    // ticks left of the player's false-start hold
    double start_reference[3];
    int best_lap, last_lap; // time trial, ticks; 0 none

    // Typical times of stretches between race gates, kept while one final order is built.
    std::map<std::pair<int, int>, double> typical_cache;
};
extern race_timing_record race_timing;

constexpr int straggler_delay_ticks = 10 * 128;
constexpr double straggler_factor = 1.5;
constexpr int false_start_hold_ticks = 15 * 128;
constexpr int cut_allowance_ticks = 128;         // one second over the typical time is fair
constexpr int typical_fallback_ticks = 60 * 128; // no rider rode the stretch
constexpr double place_raise = 0.25;             // ft a placed rider is lifted at a time
constexpr int place_raise_limit = 400;           // 100 ft: the ground has to end somewhere

// Starts the race's bookkeeping: the length, no order, no holds. Riders come after.
void race_timing_begin(int time_limit_ticks, int laps);
// Remembers where the local rider in the slot stands, for the false-start check.
void race_remember_start(int slot);

// Gates of the loaded track; 0 for both on a track without timing.
int first_lap_gates();
int lap_gates();
// The checkpoint of race gate k (the untimed mark removed), or -1 without timing.
int race_gate_checkpoint(int k);
// How race gates make laps: the first lap's gates, then lap_gates per lap.
struct lap_layout {
    int first_lap_gates;
    int lap_gates;
};
// Laps completed with that many gates passed.
int laps_for_gates(const lap_layout& layout, int gates);
// The best lap from lap 2 to laps (the first starts at the gate and is not compared) by the
// rider's gate ticks (-1 for a skipped gate: that lap has no time): its number, 0 when none;
// *best_ticks its time. Ties go to the earlier lap.
int best_lap(const lap_layout& layout, const int* ticks, int tick_count, int laps, int* best_ticks);
// Laps completed with that many race gates passed; 0 without timing.
int completed_laps_for(int gates);
int completed_laps(const bike* b);
// The race gate number that ends lap laps (1-based); -1 without timing.
int last_gate_of_lap(int laps);
// Race gate g + 1 gates passed ends a lap.
int gates_end_lap(int gates);

// The lap board's picture for the leader's laps (track/flaggers.h numbers them).
int lap_board_shown();

// Counts the gates the slot's rider passes: its front wheel at the point (x, z).
void pass_gates(int slot);
void pass_gates_at(int slot, double x, double z);
// The centre of the checkpoint the rider heads for next; 0 without timing.
int next_checkpoint_center(const bike* b, double out[3]);

void recompute_results();
// Ticks the rider saved by skipping gates, beyond the second of grace per stretch.
int cut_penalty(const bike* b);
int rider_finished(int slot);
// Seconds of lap laps (1-based; below 0 the last completed lap), 0 when unknown.
double lap_time(int slot, int laps);
// The rider's best lap (from lap 2 on) and its time in ticks; 0 when none.
int best_lap_of(int slot, int* ticks);
// The text of the results file for the final order, dated date.
std::string results_text(long date);
// Writes "@results.txt" through a new file renamed over the old one. 1 on success.
int results_write();

// Time trial: puts the player on the run-up to the line and starts an attempt.
void restart_attempt();
// Puts the bike on the ground at (x, z) facing heading, lifted until it is clear.
void place_rider(bike* b, double x, double z, double heading);

// Demo calls of the time trial; the demo module fills them in.
void demo_stop_ghost_and_recording();
int demo_fast_lap_exists();
void demo_keep_fast_lap();
void demo_start_attempt(); // opens the fast lap as the ghost and starts recording
