// tests/race/rider_panel_values_test.cpp — what the rider panel shows, gathered from the race:
// the engine speed and gear of the bike, laps, place and the signed gap, and the lap times (in
// a race from the second lap on, in a time trial the attempt's), never leftovers.
#include "race_fixture.h"

#include "core/bike_setup.h"
#include "render/race_display.h"
#include "render/results_table.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST_F(race_test, RiderPanelShowsTheBikeAndTheRace) {
    bike* player = add_rider(0, "7");
    race_state.slots[0].kind = rider_local;
    add_rider(1, "12");
    begin(3);
    player->engine_speed = 800; // rad/s
    player->gear = 2;
    bike_setup.number = "7";

    rider_panel_values v;
    rider_panel_gather(0, &v);
    EXPECT_TRUE(v.has_bike);
    EXPECT_NEAR(v.rpm, 800 * 9.549296585513721, 0.1);
    EXPECT_EQ(v.gear, 2);
    EXPECT_EQ(v.number, "7");
    EXPECT_EQ(v.laps_done, 0);
    EXPECT_EQ(v.gap, 0) << "no gates yet";
    EXPECT_FALSE(std::signbit(v.gap)) << "the board reads +0.0 on the grid";
    EXPECT_EQ(v.last_lap_ticks, 0);
    EXPECT_EQ(v.best_lap_ticks, 0);

    // The player leads: lap 1 ends at gate 5 (tick 2500), lap 2 at gate 10 (tick 3000). The
    // robot passes gate 9 140 ticks after him.
    ride_gates(0, 0, 10, 2000, 100);
    ride_gates(1, 0, 9, 2050, 110);
    recompute_results();
    rider_panel_gather(0, &v);
    EXPECT_EQ(v.place, 1);
    EXPECT_EQ(v.laps_done, 2);
    EXPECT_DOUBLE_EQ(v.gap, 140 * tick_length) << "the leader reads his lead";
    EXPECT_EQ(v.last_lap_ticks, 500);
    EXPECT_EQ(v.best_lap_ticks, 500);
    rider_panel_values r;
    rider_panel_gather(1, &r);
    EXPECT_EQ(r.place, 2);
    EXPECT_EQ(r.number, "12");
    EXPECT_EQ(r.laps_done, 1);
    EXPECT_DOUBLE_EQ(r.gap, -140 * tick_length);
    EXPECT_EQ(r.last_lap_ticks, 0) << "the first lap, from the gate, is not shown";
    EXPECT_EQ(r.best_lap_ticks, 0);

    // A slower third lap is the last one; the best stays.
    ride_gates(0, 11, 15, 3100, 120);
    recompute_results();
    rider_panel_gather(0, &v);
    EXPECT_EQ(v.last_lap_ticks, 3580 - 3000);
    EXPECT_EQ(v.best_lap_ticks, 500);
}

TEST_F(race_test, RiderPanelShowsTheTimeTrialsLaps) {
    add_rider(0);
    race_state.slots[0].kind = rider_local;
    race_state.time_trial = 1;
    begin(1000);
    race_timing.last_lap = 128 * 95;
    race_timing.best_lap = 128 * 93;
    rider_panel_values v;
    rider_panel_gather(0, &v);
    EXPECT_TRUE(v.time_trial);
    EXPECT_EQ(v.last_lap_ticks, 128 * 95);
    EXPECT_EQ(v.best_lap_ticks, 128 * 93);
}

TEST_F(race_test, RiderPanelOfAnEmptySlot) {
    rider_panel_values v;
    v.rpm = 5000, v.gap = 3, v.last_lap_ticks = 99, v.best_lap_ticks = 99;
    rider_panel_gather(5, &v);
    EXPECT_FALSE(v.has_bike);
    EXPECT_EQ(v.rpm, 0);
    EXPECT_EQ(v.gap, 0);
    EXPECT_EQ(v.last_lap_ticks, 0);
    EXPECT_EQ(v.best_lap_ticks, 0);
    EXPECT_EQ(v.place, 1);
}

// The table and the bar from the race itself: while only the leader has taken the flag the
// table is unofficial with his row alone; a rider coming up to lap the viewed one shows on the
// bar, and nobody does on the viewed rider's first lap.
TEST_F(race_test, ResultsTableFromTheRace) {
    add_rider(0, "1");
    add_rider(1, "22");
    add_rider(2, "333");
    begin(2);
    ride_gates(0, 0, 10, 2000, 100); // two laps: the flag
    ride_gates(1, 0, 4, 2010, 110);  // the flag waits at the end of his first lap
    ride_gates(2, 0, 3, 2020, 120);  // still on the first lap
    recompute_results();
    ASSERT_TRUE(rider_finished(race_order_slot(0)));
    ASSERT_FALSE(race_timing.results_final);
    results_table t = results_table_gather(1);
    EXPECT_TRUE(t.shown);
    EXPECT_EQ(t.title, "Unofficial Results");
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.rows[0].number, "1");
    EXPECT_EQ(t.rows[0].laps, 2);
    EXPECT_EQ(t.rows[0].gap, 0);
    EXPECT_FALSE(t.rows[0].viewed);
}

TEST_F(race_test, LappingBarFromTheRace) {
    add_rider(0, "1");
    add_rider(1, "22");
    add_rider(2, "333");
    begin(3);
    ride_gates(0, 0, 10, 2000, 100);
    ride_gates(1, 0, 6, 2010, 110);
    ride_gates(2, 0, 3, 2020, 120); // still on the first lap
    recompute_results();
    // Rider 22 passed gate 6 at 2670 and gate 5 at 2560; the leader passed gate 10, the same
    // place as gate 5, at 3000: 3.4 s later, too late for the bar. Gate 6's place (gate 11)
    // is reached 1 s after him.
    rider_panel_values v;
    rider_panel_gather(1, &v);
    EXPECT_EQ(v.lapping, "");
    ride(0, race_gate_checkpoint(11), 2670 + 128);
    recompute_results();
    rider_panel_gather(1, &v);
    EXPECT_EQ(v.lapping, " 1 (1.0) ");
    rider_panel_gather(2, &v);
    EXPECT_EQ(v.lapping, "") << "on the first lap";
}

} // namespace
