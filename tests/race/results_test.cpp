// tests/race/results_test.cpp — timed races, the cutting penalty, lap times, stragglers and
// the results file.
#include "race_fixture.h"

#include "track/race_start.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int minute = 60 * 128;

// The rider has passed every gate up to gates, the last at the tick, one second apart.
void give_gates(bike* b, int gates, int last_tick) {
    b->gates_passed = gates;
    b->gate_ticks.clear();
    for (int g = 0; g < gates; ++g) b->gate_ticks.push_back(last_tick - (gates - 1 - g) * 128);
}

TEST_F(race_test, TimedRaceLength) {
    struct row {
        const char* name;
        int leader_laps_done;   // on the lap after these
        int last_lap_end_early; // the leader ended one more lap before the clock ran out
        int race_laps_before;
        int race_laps;
    };
    const row rows[] = {
        {"on lap 7 at the limit: that lap and 2 more", 6, 0, race_laps_timed, 9},
        {"a lap ended before the limit does not count", 7, 1, 9, 10},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        bike* b = add_rider(0);
        begin(2, 10 * minute);
        race_timing.race_laps = r.race_laps_before;
        int gates = first_lap_gates() + (r.leader_laps_done - 1) * lap_gates();
        give_gates(b, gates, 10 * minute - 200);
        race_state.tick_count = 10 * minute + 5;
        recompute_results();
        EXPECT_EQ(race_timing.race_laps, r.race_laps);
        delete b;
        race_state.slots[0].bike = nullptr;
    }
}

TEST_F(race_test, TimedRaceHalfway) {
    bike* b = add_rider(0);
    begin(2, 10 * minute);
    give_gates(b, first_lap_gates() + 2 * lap_gates(), 4 * minute);
    race_state.tick_count = 5 * minute - 1;
    recompute_results();
    EXPECT_EQ(race_timing.halfway_lap, race_laps_timed);
    EXPECT_EQ(race_timing.race_laps, race_laps_timed);
    race_state.tick_count = 5 * minute;
    recompute_results();
    EXPECT_EQ(race_timing.halfway_lap, 4); // three laps done
    EXPECT_EQ(race_timing.race_laps, race_laps_timed);
}

// Two riders ride every gate of the first lap, 600 ticks from gate 0 to gate 3; the third
// cuts from gate 0 to gate 3.
TEST_F(race_test, CutPenaltyAddsTheTimeSaved) {
    add_rider(0, "1", "a");
    add_rider(1, "2", "b");
    bike* c = add_rider(2, "3", "c");
    begin(1);
    ride_gates(0, 0, 5, 2000, 200);
    ride_gates(1, 0, 5, 2010, 200);
    // Typical 600 ticks and one second of grace: 728. He took 216: 4 s saved.
    ride(2, 0, 1900);
    ride_gates(2, 3, 5, 2116, 200);
    ASSERT_TRUE(race_timing.results_final);
    EXPECT_EQ(c->gate_ticks, (std::vector<int>{1900, -1, -1, 2116, 2316, 2516}));
    ASSERT_EQ(race_timing.final_order.size(), 3u);
    EXPECT_EQ(race_timing.race_order[0].slot, 2);
    EXPECT_EQ(race_timing.final_order[0].slot, 0);
    EXPECT_EQ(race_timing.final_order[0].tick, 3000);
    EXPECT_EQ(race_timing.final_order[2].slot, 2);
    EXPECT_EQ(race_timing.final_order[2].tick, 2516 + 512);
}

TEST_F(race_test, CutPenaltyLargerThanTheBestLapCostsALap) {
    add_rider(0, "1", "a");
    bike* c = add_rider(1, "2", "c");
    begin(3);
    // The cutter skips gates 1 and 2 (6000 ticks for the others) in 100 ticks, then rides
    // laps of 5000. The honest rider ends the race first.
    ride(1, 0, 2000);
    ride(1, 3, 2100);
    ride_gates(1, 4, 14, 3100, 1000);
    ride_gates(0, 0, 5, 2000, 2000);
    ride_gates(0, 6, 15, 12100, 100);
    ride(1, race_gate_checkpoint(15), 14100);
    ASSERT_TRUE(race_timing.results_final);
    int best = 0;
    EXPECT_EQ(best_lap_of(1, &best), 2);
    EXPECT_EQ(best, 5000);
    // 6000 + 128 - 100 = 6028 over the allowance: one lap goes, 1028 ticks stay.
    const race_order_entry& e = race_timing.final_order[1];
    EXPECT_EQ(e.slot, 1);
    EXPECT_EQ(e.gates, first_lap_gates() + lap_gates());
    EXPECT_EQ(e.tick, c->gate_ticks[15] + 6028 - 5000);
    EXPECT_EQ(completed_laps_for(e.gates), 2);
}

// A leader who cuts on the last lap, with the rest of the field a lap down: nobody else rode
// that stretch on that lap, so its typical time comes from every lap each rider rode it. The
// leader's laps take 8 s a gate, the others' about 12.2 s; he skips gate 12 of lap 3 and is
// 3 s quicker from gate 11 to 13 than on lap 2. Typical (16 + 24.4 + 24.4) / 3 = 21.6 s:
// 21.6 + 1 - 13 = 9.6 s of penalty, less than his best lap (37 s), so he keeps the win.
TEST_F(race_test, CutOnTheLastLapIsJudgedByEveryLapOfTheStretch) {
    struct rider_row {
        int slot;
        int interval; // ticks from one gate to the next
        int gates;    // gates ridden
        int skipped;  // gate left out (-1 none)
        int saved;    // ticks gained by leaving it out
    };
    const rider_row rows[] = {
        {0, 1024, 16, 12, 3 * 128}, // the leader: three laps
        {1, 1562, 11, -1, 0},       // lapped: the race ends for him after lap 2
        {2, 1561, 11, -1, 0},
    };
    struct pass {
        int tick, slot, gate;
    };
    std::vector<pass> passes;
    for (const rider_row& r : rows) {
        add_rider(r.slot, std::to_string(r.slot + 1).c_str());
        int tick = test_start_tick;
        for (int g = 0; g < r.gates; ++g) {
            tick += r.interval;
            if (g == r.skipped) {
                tick -= r.saved;
                continue;
            }
            passes.push_back({tick, r.slot, g});
        }
    }
    std::sort(passes.begin(), passes.end(),
              [](const pass& a, const pass& b) { return a.tick < b.tick; });
    begin(3);
    for (const pass& p : passes) ride(p.slot, race_gate_checkpoint(p.gate), p.tick);

    ASSERT_TRUE(race_timing.results_final);
    const bike* leader = race_state.slots[0].bike;
    ASSERT_EQ(leader->gate_ticks[12], -1);
    const race_order_entry& first = race_timing.final_order[0];
    EXPECT_EQ(first.slot, 0);
    EXPECT_EQ(first.gates, 16) << "no lap taken away";
    EXPECT_NEAR((first.tick - leader->gate_ticks[15]) * tick_length, 9.6, 0.01);
    for (const race_order_entry& e : race_timing.final_order) {
        if (e.slot == 0) continue;
        EXPECT_EQ(e.tick, race_state.slots[e.slot].bike->gate_ticks[10]) << "no penalty";
    }
}

TEST_F(race_test, SkippingTheFirstGatesCountsFromTheStart) {
    add_rider(0, "1", "a");
    bike* c = add_rider(1, "2", "c");
    begin(1);
    ride_gates(0, 0, 5, test_start_tick + 600, 100); // start to gate 1: 700 ticks
    ride(1, 1, test_start_tick + 50);                // gate 0 skipped
    ride_gates(1, 2, 5, test_start_tick + 150, 100);
    ASSERT_TRUE(race_timing.results_final);
    EXPECT_EQ(c->gate_ticks[0], -1);
    // Typical start to gate 1: 700; allowed 828; he took 50.
    EXPECT_EQ(race_timing.final_order[1].slot, 1);
    EXPECT_EQ(race_timing.final_order[1].tick, c->gate_ticks[5] + 778);
}

TEST_F(race_test, LapTimes) {
    bike* b = add_rider(0);
    begin(4);
    ride_gates(0, 0, 5, test_start_tick + 128, 128);          // lap 1 ends 6 s after the start
    ride_gates(0, 6, 10, test_start_tick + 6 * 128 + 64, 64); // lap 2: 5 x 0.5 s
    ride_gates(0, 11, 15, test_start_tick + 1088 + 64, 64);   // lap 3: also 2.5 s
    EXPECT_EQ(completed_laps(b), 3);
    EXPECT_DOUBLE_EQ(lap_time(0, 1), 6.0);
    EXPECT_DOUBLE_EQ(lap_time(0, 2), 2.5);
    EXPECT_DOUBLE_EQ(lap_time(0, -1), 2.5);
    EXPECT_EQ(lap_time(0, 4), 0);
    int ticks = 0;
    EXPECT_EQ(best_lap_of(0, &ticks), 2); // the earlier of two equal laps
    EXPECT_EQ(ticks, 320);
    b->gate_ticks[10] = -1; // a lap with a missing end has no time
    EXPECT_EQ(lap_time(0, 2), 0);
}

TEST_F(race_test, Stragglers) {
    bike* leader = add_rider(0);
    bike* b = add_rider(1);
    begin(5);
    ride_gates(0, 0, 2, test_start_tick + 100, 100); // gate 1 to 2 in 100 ticks
    ride_gates(1, 0, 1, test_start_tick + 120, 100);
    // Behind the leader's gate 2 for 10 s + 1.5 x 100 ticks: not yet, then yes.
    race_state.tick_count = test_start_tick + 220 + straggler_delay_ticks + 150;
    EXPECT_FALSE(rider_is_straggler(1));
    race_state.tick_count += 1;
    EXPECT_TRUE(rider_is_straggler(1));
    EXPECT_FALSE(rider_is_straggler(0)); // nobody ahead of the leader
    EXPECT_FALSE(straggler_apart(0, 1));
    EXPECT_TRUE(straggler_apart(1, 0));
    // A finished rider straggles once its last gate is 10 s old.
    leader->finished = 1;
    race_state.tick_count = test_start_tick + 300 + straggler_delay_ticks;
    EXPECT_FALSE(rider_is_straggler(0));
    race_state.tick_count += 1;
    EXPECT_TRUE(rider_is_straggler(0));
    (void)b;
}

// Two riders over two laps, every tick a multiple of 16 so that the times print exactly; the
// second skips a gate of lap 2 and saves 0.875 s over the allowance.
TEST_F(race_test, ResultsFileOfAKnownRace) {
    add_rider(0, "7", "testbike");
    add_rider(4, "12", "otherbike");
    begin(2);
    int start = test_start_tick;
    ride_gates(0, 0, 5, start + 640, 640); // every 5 s
    ride_gates(4, 0, 5, start + 656, 640);
    ride_gates(0, 6, 10, start + 7 * 640, 640);
    ride(4, race_gate_checkpoint(7), start + 5152); // gate 6 skipped
    ride_gates(4, 8, 10, start + 5792, 640);
    ASSERT_TRUE(race_timing.results_final);
    const char* expected = "Time=0.00|Laps=2|Track=tracks/test|Date=1234567890\r\n"
                           " No. |         Bike | Laps | Total Time | BLap |  Best Time\r\n"
                           "   7 |     testbike |    2 |   0:55.000 |    2 |   0:25.000\r\n"
                           "  12 |    otherbike |    2 |   0:56.125 |    2 |   0:25.125\r\n"
                           "\r\n"
                           "11\r\n"
                           "   5.000   10.000   15.000   20.000   25.000   30.000\r\n"
                           "  35.000   40.000   45.000   50.000   55.000\r\n"
                           "\r\n"
                           "11\r\n"
                           "   5.125   10.125   15.125   20.125   25.125   30.125\r\n"
                           "      -1   40.250   45.250   50.250   55.250\r\n";
    EXPECT_EQ(results_text(1234567890), expected);

    std::ifstream in(home + "results.txt", std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    std::string text = written.str();
    std::string body = std::string(expected).substr(std::string(expected).find("\r\n"));
    ASSERT_NE(text.find("\r\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.find("\r\n")), body);
    EXPECT_FALSE(std::filesystem::exists(home + "results.txt.new"));
}

TEST_F(race_test, ResultsFileReplacesTheOldOne) {
    std::filesystem::create_directories(home);
    std::ofstream(home + "results.txt") << std::string(5000, 'x');
    add_rider(0, "7", "testbike");
    begin(1);
    ride_gates(0, 0, 5, test_start_tick + 128, 128);
    ASSERT_TRUE(race_timing.results_final);
    EXPECT_LT(std::filesystem::file_size(home + "results.txt"), 500u);
    // Frozen: more gates change neither the order nor the file.
    std::vector<race_order_entry> order = race_timing.race_order;
    recompute_results();
    EXPECT_EQ(race_timing.race_order.size(), order.size());
}

} // namespace

namespace {

int online() {
    return 1;
}
int warming_up;
int warmup() {
    return warming_up;
}

// Online, a remote rider whose state is a second old, and the local rider in warm-up, do not
// hold the race open; offline every rider does.
TEST_F(race_test, RidersWhoHoldTheRaceOpen) {
    struct row {
        const char* name;
        int connected, warmup, remote_age;
        int over;
    };
    const row rows[] = {
        {"offline: the slow rider holds it", 0, 0, 500, 0},
        {"online, a fresh remote rider holds it", 1, 0, 127, 0},
        {"online, a remote rider gone quiet does not", 1, 0, 128, 1},
        {"online warm-up: the local rider does not", 1, 1, 0, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        race_timing.session = {r.connected ? online : nullptr, warmup};
        warming_up = r.warmup;
        add_rider(0, "1", "a");
        add_rider(1, "2", "b");
        race_state.slots[0].kind = rider_robot;
        race_state.slots[1].kind = r.warmup ? rider_local : rider_remote;
        begin(1);
        ride_gates(0, 0, 5, 1000, 100);
        race_state.tick_count = 2000;
        race_state.slots[1].last_update_tick = 2000 - r.remote_age;
        recompute_results();
        EXPECT_EQ(race_timing.results_final, r.over);
        for (int s : {0, 1}) {
            delete race_state.slots[s].bike;
            race_state.slots[s].bike = nullptr;
        }
    }
}

// The ghost's attempt lap becomes the best lap when it is faster.
TEST_F(race_test, GhostLapSetsTheBestLap) {
    add_rider(0);
    bike* ghost = add_rider(1);
    race_state.time_trial = 1;
    begin(1000);
    race_timing.best_lap = 400;
    ride_gates(1, 0, 9, 100, 100); // lap 1 ends at 600
    time_trial_note_gates();
    ride(1, race_gate_checkpoint(10), 950); // lap 2 ends: 350 ticks
    time_trial_tick();
    EXPECT_EQ(race_timing.best_lap, 350);
    time_trial_note_gates();
    ride_gates(1, 11, 15, 1100, 100); // lap 3 does not count
    time_trial_tick();
    EXPECT_EQ(race_timing.best_lap, 350);
    (void)ghost;
}

} // namespace
