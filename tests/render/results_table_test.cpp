// The results table's rows as plain values: gaps to the rider above at equal and unequal gate
// counts and with missing ticks, the best lap from lap 2 with ties to the earlier, penalty
// lines, which riders get a row, and where a long table is cut at the screen's bottom edge.
#include "render/race_display.h"
#include "render/results_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The first lap ends at gate 5, every later lap five gates on (10, 15, ...).
constexpr lap_layout layout = {6, 5};

table_rider rider(const char* number, const std::vector<int>& ticks, int finished = 1) {
    table_rider r{};
    r.number = number;
    r.passed = r.gates = (int)ticks.size();
    r.tick = ticks.empty() ? 0 : ticks.back();
    r.finished = finished;
    r.ticks = ticks.data();
    r.tick_count = (int)ticks.size();
    return r;
}

TEST(results_table, gap_to_the_rider_above) {
    const std::vector<int> leader = {100, 200, 300};
    const std::vector<int> behind = {110, 228, 364}; // 0.5 s behind at the third gate
    const std::vector<int> short_one = {120, 264};   // 0.5 s behind at the second gate
    const std::vector<int> skipped = {120, -1};      // the second gate was cut
    const std::vector<int> none = {0, 0, 0};
    table_rider penalised = rider("5", leader);
    penalised.tick = 300 + 192; // 1.5 s for cutting, on the entry only
    struct {
        const char* what;
        table_rider self, other;
        double gap;
    } cases[] = {
        {"equal gates, behind", rider("2", behind), rider("1", leader), 0.5},
        {"equal gates, ahead reads 0", rider("1", leader), rider("2", behind), 0},
        {"one gate fewer: at the last gate both passed", rider("3", short_one), rider("2", behind),
         0.28125},
        {"the other one gate fewer", rider("2", behind), rider("3", short_one), 0},
        {"a cut gate has no tick", rider("3", skipped), rider("1", leader), 0},
        {"no ticks", rider("4", none), rider("1", leader), 0},
        {"the entry's penalised tick at equal gates", penalised, rider("2", behind), 1.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(table_gap_seconds(c.self, c.other), c.gap) << c.what;
}

TEST(results_table, best_lap_from_the_second_with_ties_to_the_earlier) {
    // Gate ticks of three laps: lap 1 ends at gate 5, lap 2 at 10, lap 3 at 15.
    auto laps = [](int lap2, int lap3) {
        std::vector<int> t(16);
        for (int g = 0; g <= 5; ++g) t[g] = 1000 + 10 * g;
        for (int g = 6; g <= 10; ++g) t[g] = t[5] + lap2 * (g - 5) / 5;
        for (int g = 11; g <= 15; ++g) t[g] = t[10] + lap3 * (g - 10) / 5;
        return t;
    };
    std::vector<int> tie = laps(500, 500), faster_third = laps(500, 450);
    std::vector<int> cut_end = laps(500, 450);
    cut_end[10] = -1; // the gate between laps 2 and 3 was cut: neither has a time
    struct {
        const char* what;
        const std::vector<int>& ticks;
        int laps, lap, time;
    } cases[] = {
        {"a tie goes to the earlier lap", tie, 3, 2, 500},
        {"the faster third", faster_third, 3, 3, 450},
        {"only laps ridden count", faster_third, 2, 2, 500},
        {"the first lap is not compared", faster_third, 1, 0, 0},
        {"no time across a cut gate", cut_end, 3, 0, 0},
    };
    for (const auto& c : cases) {
        int time = -7;
        EXPECT_EQ(best_lap(layout, c.ticks.data(), (int)c.ticks.size(), c.laps, &time), c.lap)
            << c.what;
        EXPECT_EQ(time, c.time) << c.what;
    }
}

TEST(results_table, penalty_lines) {
    std::vector<int> three_laps(16);
    for (int g = 0; g < 16; ++g) three_laps[g] = 1000 + 100 * g;
    struct {
        const char* what;
        int gates, extra_ticks;
        const char* text;
    } cases[] = {
        {"seconds only", 16, 64, "  7 penalized 0.50 seconds for cutting track"},
        {"one lap taken", 11, 256, "  7 penalized 1 lap 2.00 seconds for cutting track"},
        {"two laps taken", 6, 32, "  7 penalized 2 laps 0.25 seconds for cutting track"},
        {"no penalty", 16, 0, ""},
    };
    for (const auto& c : cases) {
        table_rider r = rider("7", three_laps);
        r.gates = c.gates;
        r.tick = three_laps.back() + c.extra_ticks;
        EXPECT_EQ(penalty_text(layout, r), c.text) << c.what;
    }
}

TEST(results_table, rows_of_a_race_and_of_its_final_result) {
    // Three riders on lap 3; only the leader has taken the flag.
    std::vector<int> a(16), b(16), c(15);
    for (int g = 0; g < 16; ++g) a[g] = 2000 + 100 * g, b[g] = 2010 + 101 * g;
    for (int g = 0; g < 15; ++g) c[g] = 2020 + 102 * g;
    std::vector<table_rider> list = {rider("1", a), rider("22", b, 0), rider("333", c, 0)};
    list[1].viewed = 1;
    results_table t = results_table_of(list, layout, 0, 1664);
    EXPECT_TRUE(t.shown);
    EXPECT_EQ(t.title, "Unofficial Results");
    ASSERT_EQ(t.rows.size(), 1u) << "only the finished rider";
    EXPECT_EQ(t.rows[0].place, 1);
    EXPECT_EQ(t.rows[0].laps, 3);
    EXPECT_EQ(t.rows[0].gap, 0) << "the leader, ahead of the second";
    EXPECT_EQ(t.rows[0].best_lap, 2);
    EXPECT_EQ(t.rows[0].best_ticks, 500);
    EXPECT_TRUE(t.penalties.empty());

    results_table f = results_table_of(list, layout, 1, 1664);
    EXPECT_EQ(f.title, "Final Results");
    ASSERT_EQ(f.rows.size(), 3u) << "every rider of a final result";
    EXPECT_EQ(f.rows[1].place, 2);
    EXPECT_TRUE(f.rows[1].viewed);
    EXPECT_FALSE(f.rows[0].viewed);
    EXPECT_DOUBLE_EQ(f.rows[1].gap, (b[15] - a[15]) / 128.0);
    EXPECT_DOUBLE_EQ(f.rows[2].gap, (c[14] - b[14]) / 128.0) << "at the last gate both passed";
    EXPECT_EQ(f.rows[2].laps, 2);
    EXPECT_EQ(f.total_ticks, a[15] - 1664);
    EXPECT_EQ(race_time_text(f.total_ticks), "0:14.343");

    EXPECT_FALSE(results_table_of({rider("1", a, 0)}, layout, 0, 0).shown) << "nobody finished yet";
    results_table alone = results_table_of({rider("1", a)}, layout, 1, 0);
    ASSERT_EQ(alone.rows.size(), 1u);
    EXPECT_EQ(alone.rows[0].gap, 0) << "one entry";
}

TEST(results_table, race_times) {
    EXPECT_EQ(race_time_text(0), "0:00.000");
    EXPECT_EQ(race_time_text(128 * 75 + 64), "1:15.500");
    EXPECT_EQ(race_time_text(128 * 3600 + 1), "60:00.007");
}

// A final result of more riders than the 50-row grid holds stops at its bottom edge.
TEST(results_table, a_long_table_is_cut_at_the_bottom_of_the_screen) {
    const std::vector<int> ticks = {100, 200, 300, 400, 500, 600};
    std::vector<table_rider> list(60, rider("9", ticks));
    list[0].tick += 128; // a penalty line too
    results_table t = results_table_of(list, layout, 1, 0);
    ASSERT_EQ(t.rows.size(), 60u);
    ASSERT_EQ(t.penalties.size(), 1u);
    results_layout l = results_table_layout(t, 50);
    int drawn = 0;
    for (const table_line_place& p : l.rows) {
        if (!p.drawn) continue;
        ++drawn;
        // The table sits a quarter row down; its shadow 1/16 lower still.
        EXPECT_GE(p.y - 0.25 - 1.0 / 16, -49) << "row at " << p.y;
    }
    EXPECT_EQ(drawn, 48) << "the rows down to the bottom edge";
    EXPECT_FALSE(l.total.drawn);
    EXPECT_FALSE(l.penalties[0].drawn);

    results_layout short_one = results_table_layout(results_table_of({list[0]}, layout, 1, 0), 50);
    EXPECT_TRUE(short_one.rows[0].drawn);
    EXPECT_TRUE(short_one.total.drawn);
    EXPECT_DOUBLE_EQ(short_one.total.y, -2.5) << "one row below the last";
    EXPECT_TRUE(short_one.penalties[0].drawn);
    EXPECT_DOUBLE_EQ(short_one.penalties[0].y, -4.5) << "two rows below the total";
}

TEST(status_lines, frames_per_second_of_the_longest_step) {
    EXPECT_EQ(fps_of_step(0), 0) << "no step measured";
    EXPECT_EQ(fps_of_step(0.25), 4);
    EXPECT_EQ(fps_of_step(0.3), 3);
}

} // namespace
