// tests/race/gates_test.cpp — riders passing the gates: in order, skipping, riding back;
// laps and the flag; ties in the race order; the next checkpoint; a track without timing.
#include "race_fixture.h"

#include "track/flaggers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST_F(race_test, GatesPassedByScriptedRides) {
    struct row {
        const char* name;
        std::vector<int> checkpoints; // ridden through in this order, 100 ticks apart
        int gates_passed;
        std::vector<int> ticks;
    };
    const row rows[] = {
        {"in order over a lap and on",
         {0, 1, 2, 3, 4, 5, 1},
         7,
         {100, 200, 300, 400, 500, 600, 700}},
        {"skipping gate 1", {0, 2}, 3, {100, -1, 200}},
        {"skipping two gates", {0, 3}, 4, {100, -1, -1, 200}},
        {"three ahead is too far", {3}, 0, {}},
        {"back through the gate just passed", {0, 1, 1}, 2, {100, 200}},
        {"back through n - 2 with its time", {0, 1, 2, 1}, 3, {100, 200, 300}},
        {"back through a skipped gate takes it", {0, 2, 1}, 2, {100, 300, 200}},
        {"starting past the first gate", {1}, 2, {-1, 100}},
        {"a point off every gate", {}, 0, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        bike* b = add_rider(0);
        begin(5);
        int tick = 100;
        for (int c : r.checkpoints) {
            ride(0, c, tick);
            tick += 100;
        }
        pass_gates_at(0, 500, 500);
        EXPECT_EQ(b->gates_passed, r.gates_passed);
        EXPECT_EQ(b->gate_ticks, r.ticks);
        delete b;
        race_state.slots[0].bike = nullptr;
    }
}

TEST_F(race_test, LapsAndFinishing) {
    bike* a = add_rider(0);
    bike* b = add_rider(1);
    begin(2);
    // First lap: 6 gates, then 5 a lap; 11 gates finish 2 laps.
    ride_gates(0, 0, 9, 100, 100);
    EXPECT_EQ(completed_laps(a), 1);
    EXPECT_EQ(last_gate_of_lap(2), 10);
    EXPECT_FALSE(a->finished);
    ride_gates(1, 0, 4, 150, 100);
    ride(0, race_gate_checkpoint(10), 1100);
    EXPECT_TRUE(a->finished);
    EXPECT_TRUE(race_leader_finished());
    // The flag is out: the rider behind finishes at the end of the lap it is on.
    ride(1, race_gate_checkpoint(5), 1200);
    EXPECT_EQ(completed_laps(b), 1);
    EXPECT_TRUE(b->finished);
    // Finished riders pass no more gates.
    ride(0, race_gate_checkpoint(11), 1300);
    EXPECT_EQ(a->gates_passed, 11);
}

TEST_F(race_test, RaceOrderAndTies) {
    add_rider(3);
    add_rider(1);
    add_rider(2);
    add_rider(0);
    begin(3);
    ride(3, 0, 100);
    ride(3, 1, 200); // most gates
    ride(2, 0, 150); // one gate, later than the tie below
    ride(1, 0, 120); // one gate at the same tick as slot 0
    ride(0, 0, 120);
    ASSERT_EQ(race_order_count(), 4);
    EXPECT_EQ(race_state.rider_count, 4);
    const int expected[] = {3, 0, 1, 2};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(race_order_slot(k), expected[k]) << k;
    EXPECT_EQ(race_order_slot(4), no_slot);
    EXPECT_EQ(race_order_slot(-1), no_slot);
}

TEST_F(race_test, NextCheckpointFollowsTheLaps) {
    bike* b = add_rider(0);
    begin(3);
    double p[3];
    ASSERT_TRUE(next_checkpoint_center(b, p));
    EXPECT_EQ(p[2], 0);
    ride_gates(0, 0, 5, 100, 100);
    // After the first lap the course turns back to checkpoint 1.
    ASSERT_TRUE(next_checkpoint_center(b, p));
    EXPECT_EQ(p[2], 20);
}

TEST_F(race_test, LapBoardFollowsTheLeader) {
    add_rider(0);
    begin(3);
    EXPECT_EQ(lap_board_shown(), 0);
    ride_gates(0, 0, 15, 100, 100); // three laps
    EXPECT_EQ(lap_board_shown(), 3);
}

TEST_F(race_test, TrackWithoutTimingFinishesNobody) {
    timing_gates none{};
    for (const timing_gates* g : {(const timing_gates*)nullptr, (const timing_gates*)&none}) {
        race_timing.gates = g;
        bike* b = add_rider(0);
        add_rider(1);
        begin(3);
        for (int tick = 1; tick < 50; ++tick) {
            race_state.tick_count = tick;
            pass_gates_at(0, 0, tick * 0.5);
            pass_gates_at(1, 0, 0.5);
        }
        recompute_results();
        EXPECT_EQ(b->gates_passed, 0);
        EXPECT_EQ(completed_laps(b), 0);
        EXPECT_EQ(completed_laps_for(100), 0);
        EXPECT_EQ(last_gate_of_lap(1), -1);
        EXPECT_FALSE(b->finished);
        EXPECT_FALSE(race_leader_finished());
        EXPECT_FALSE(race_timing.results_final);
        EXPECT_EQ(lap_board_shown(), 0);
        EXPECT_EQ(lap_time(0, 1), 0);
        EXPECT_EQ(race_gate_checkpoint(0), -1);
        double p[3];
        EXPECT_FALSE(next_checkpoint_center(b, p));
        EXPECT_EQ(race_order_count(), 2);
        for (int s : {0, 1}) {
            delete race_state.slots[s].bike;
            race_state.slots[s].bike = nullptr;
        }
    }
}

} // namespace
