// tests/race/rider_panel_values_test.cpp — what the rider panel shows, gathered from the race:
// the engine speed and gear of the bike, laps, place and the signed gap, and the lap times (in
// a race from the second lap on, in a time trial the attempt's), never leftovers.
#include "race_fixture.h"

#include "core/bike_setup.h"
#include "render/race_display.h"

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

} // namespace
