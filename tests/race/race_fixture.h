// tests/race/race_fixture.h — a small timed track for the race rules: six checkpoints in a
// row 20 ft apart, crossed toward +z; the first lap runs 0 to 5, every later lap 1 to 5.
// Riders are bike records without bodies, moved by hand through the gates.
#pragma once

#include "bike/bike.h"
#include "core/race_state.h"
#include "race/race.h"
#include "race/timing.h"
#include "support/game_folders.h"
#include "track/timing_gates.h"

#include <string>

timing_gates test_gates();

class race_test : public game_folders {
  protected:
    timing_gates gates = test_gates();

    void SetUp() override;
    void TearDown() override;
    // Starts a race by laps (time_limit 0) or against the clock, the gate dropping at 13 s.
    void begin(int laps, int time_limit_ticks = 0);
    // A rider record in the slot.
    bike* add_rider(int slot, const char* number = "1", const char* name = "testbike");
    // The rider rides through the checkpoint at the tick.
    void ride(int slot, int checkpoint, int tick);
    // The rider rides through the checkpoints of race gates first..last in order, starting
    // at the tick and taking step ticks for each.
    void ride_gates(int slot, int first, int last, int tick, int step);
};

constexpr int test_start_tick = 13 * 128;
