// tests/track/race_start_test.cpp — what a race reset decides before any bike exists: the
// roster order for a seed and the robots handed out from it, the line-up codes, the start
// tick, the start places in rows behind the gate, and the race length.
#include "track/lineup.h"
#include "track/race_start.h"
#include "track/roster.h"
#include "track/timing_gates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace {

TEST(Roster, TableHoldsRidersTwentyToNinetyNine) {
    std::map<std::string, int> personalities;
    for (int i = 0; i < roster_size; ++i) {
        EXPECT_EQ(robot_roster[i].number, 20 + i);
        ++personalities[robot_roster[i].personality];
    }
    EXPECT_EQ(personalities,
              (std::map<std::string, int>{{"bram", 20}, {"lund", 20}, {"oskar", 40}}));
    EXPECT_STREQ(robot_roster[39 - 20].bike, "rm125");
    EXPECT_STREQ(robot_roster[59 - 20].bike, "yz250f_se(2006)");
    const roster_entry& e = robot_roster[23 - 20];
    EXPECT_EQ(roster_body_texture(e), "@rider_body-alt1.png");
    EXPECT_EQ(roster_head_texture(e), "");
    EXPECT_EQ(roster_skin_texture(e), "@kx125-alt1.png");
    EXPECT_EQ(roster_wheels_texture(e), "@wheels-alt1.png");
    EXPECT_EQ(roster_head_texture(robot_roster[22 - 20]), "@rider_head-alt3.png");
    EXPECT_STREQ(roster_personality(e, 0), "oskar");
    EXPECT_STREQ(roster_personality(e, 1), "tester");
}

// The orders were worked out apart from this code, from the generator's published
// definition; the start tick is the draw that follows the shuffle.
TEST(Roster, ShuffleForAFixedSeed) {
    const struct {
        uint32_t seed;
        int numbers[roster_size];
        int start_tick;
    } rows[] = {
        {0,
         {68, 36, 65, 40, 56, 54, 89, 35, 43, 84, 53, 81, 77, 95, 39, 71, 26, 44, 94, 61,
          37, 51, 30, 41, 82, 90, 92, 79, 58, 55, 27, 87, 70, 22, 85, 91, 63, 76, 88, 38,
          99, 73, 20, 62, 83, 69, 86, 29, 66, 46, 31, 34, 97, 47, 57, 67, 59, 25, 60, 45,
          64, 78, 93, 48, 24, 98, 49, 96, 50, 52, 75, 23, 33, 32, 80, 72, 21, 74, 28, 42},
         1894},
        {12345,
         {50, 38, 75, 59, 84, 81, 32, 47, 98, 20, 45, 85, 83, 25, 24, 70, 97, 41, 27, 57,
          42, 54, 77, 69, 86, 63, 31, 53, 46, 60, 99, 33, 21, 55, 66, 76, 58, 87, 92, 71,
          72, 51, 44, 68, 95, 93, 43, 28, 29, 65, 26, 62, 48, 79, 61, 96, 39, 82, 80, 52,
          36, 90, 94, 23, 78, 56, 88, 49, 89, 64, 30, 22, 37, 67, 35, 73, 74, 40, 91, 34},
         1716},
    };
    for (const auto& r : rows) {
        std::mt19937 random(r.seed);
        roster_order order;
        roster_order_reset(&order);
        roster_shuffle(&order, &random);
        for (int i = 0; i < roster_size; ++i)
            EXPECT_EQ(robot_roster[order.entry[i]].number, r.numbers[i])
                << "seed " << r.seed << " position " << i;
        EXPECT_EQ(start_tick_draw(&random), r.start_tick);
    }
}

TEST(Roster, PickByGateValue) {
    roster_order order;
    roster_order_reset(&order);
    int number;
    // A plain robot takes the running position.
    EXPECT_EQ(roster_pick(&order, 2, &number), 0);
    EXPECT_EQ(number, 20);
    // A 4-stroke is searched from the top: rider 99 moves to position 1.
    EXPECT_EQ(robot_roster[roster_pick(&order, 4, &number)].number, 99);
    EXPECT_EQ(order.entry[roster_size - 1], 1);
    // A 2-stroke: the highest 125 above position 2 is rider 21, swapped to the top just now.
    EXPECT_EQ(robot_roster[roster_pick(&order, 3, &number)].number, 21);
    EXPECT_EQ(robot_roster[roster_pick(&order, 1000 + 57, &number)].number, 57);
    EXPECT_EQ(number, 57);
    // No rider 7: the running position's rider, shown as number 7.
    int index = roster_pick(&order, 1000 + 7, &number);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(index, order.entry[4]);
    EXPECT_EQ(order.next, 5);
    // Past the last rider the order begins again.
    order.next = roster_size - 1;
    roster_pick(&order, 2, &number);
    EXPECT_EQ(roster_pick(&order, 2, &number), order.entry[0]);
    EXPECT_EQ(order.next, 1);
}

TEST(Lineup, CodesSettled) {
    struct row {
        const char* name;
        std::vector<int> given; // the first slots; the rest are empty; none: a time trial
        bool time_trial;
        int playback;
        std::vector<int> codes;
        int viewed;
    };
    const row rows[] = {
        {"time trial", {}, true, 0, {1, 0, 0}, 0},
        {"first human stays",
         {0, 0, 2, 1, 1, 1000 + 42, 1, 5},
         false,
         0,
         {0, 0, 2, 1, 0, 1042, 0, 5},
         3},
        {"nobody: a robot", {0, 0, 0}, false, 0, {2, 0, 0}, 0},
        {"nobody, demo played", {0, 0, 0}, false, 1, {0, 0, 0}, 0},
        {"human behind", {0, 0, 0, 0, 1}, false, 0, {0, 0, 0, 0, 1}, 4},
        {"human behind robots is viewed", {2, 2, 1000 + 20, 1}, false, 0, {2, 2, 1020, 1}, 3},
        {"robots alone: the first", {0, 2, 2}, false, 0, {0, 2, 2}, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        int given[slot_count] = {};
        for (size_t i = 0; i < r.given.size(); ++i) given[i] = r.given[i];
        lineup_result out;
        lineup_settle(r.time_trial ? nullptr : given, r.playback, &out);
        EXPECT_EQ(out.time_trial, r.time_trial);
        EXPECT_EQ(out.viewed_slot, r.viewed);
        for (int s = 0; s < slot_count; ++s)
            EXPECT_EQ(out.codes[s], s < (int)r.codes.size() ? r.codes[s] : 0) << "slot " << s;
    }
    EXPECT_EQ(time_trial_start_ticks, 38400);
}

TEST(RaceStart, StartTickBetweenThirteenAndFifteenSeconds) {
    int low = 1 << 30, high = 0;
    for (uint32_t seed = 0; seed < 2000; ++seed) {
        std::mt19937 random(seed);
        int tick = start_tick_draw(&random);
        low = std::min(low, tick);
        high = std::max(high, tick);
    }
    EXPECT_GE(low, 13 * 128);
    EXPECT_LT(high, 15 * 128);
    EXPECT_LT(low, 13 * 128 + 8); // the draws spread over the whole range
    EXPECT_GT(high, 15 * 128 - 8);
}

TEST(RaceStart, PlacesInRowsBehindTheGate) {
    timing_gates gates;
    for (int i = 0; i < 10; ++i) gates.places.push_back({{100.0f + 5 * i, 7, 200}, 0});
    gates.places[3].heading = (float)(M_PI / 2);
    const struct {
        int slot;
        double x, z, heading;
    } rows[] = {
        {0, 100, 200.625, 0},   {9, 145, 200.625, 0},
        {10, 100, 210.625, 0},  {13, 115 + 10.625, 200, M_PI / 2}, // place 3, second row
        {159, 145, 350.625, 0},
    };
    for (const auto& r : rows) {
        slot_place p = start_place_for_slot(gates, r.slot, 512);
        EXPECT_NEAR(p.x, r.x, 1e-4) << r.slot;
        EXPECT_NEAR(p.z, r.z, 1e-4) << r.slot;
        EXPECT_EQ(p.y, 7);
        EXPECT_NEAR(p.heading, r.heading, 1e-6);
    }
    slot_place p = start_place_for_slot(timing_gates{}, 3, 512);
    EXPECT_EQ(p.x, 256 + 15);
    EXPECT_EQ(p.z, 256);
    EXPECT_EQ(p.heading, 0);
}

TEST(RaceStart, RaceLength) {
    const struct {
        int limit, laps, race_laps, halfway;
    } rows[] = {{0, 5, 5, 3}, {0, 4, 4, 2}, {0, 1, 1, 1}, {6000, 5, 1000000, 1000000}};
    for (const auto& r : rows) {
        int race_laps, halfway;
        race_length(r.limit, r.laps, &race_laps, &halfway);
        EXPECT_EQ(race_laps, r.race_laps);
        EXPECT_EQ(halfway, r.halfway);
    }
}

} // namespace
