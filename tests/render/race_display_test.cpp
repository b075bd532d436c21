// The race display's numbers: the pit board's gap signs (the leader reads his lead, a rider
// behind a negative gap, missing gates 0) and the race length under the opening caption.
#include "render/race_display.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(pit_board, the_leader_reads_his_lead_and_the_others_a_negative_gap) {
    // Ticks at each gate: the leader first, 1 s (128 ticks) ahead, then 0.5 s more.
    const int leader[3] = {1000, 2000, 3000};
    const int second[3] = {1100, 2128, 3064}; // behind at the third gate by 0.5 s
    const int third[2] = {1200, 2192};        // one gate fewer: compared at the second gate
    const int missing[2] = {0, 0};
    rider_gates order[3] = {{3, leader}, {3, second}, {2, third}};
    struct {
        const char* what;
        const rider_gates* order;
        int count, index;
        double gap;
    } cases[] = {
        {"the leader, against the second", order, 3, 0, 0.5},
        {"the second, behind the leader", order, 3, 1, -0.5},
        {"the third, one gate short, behind the second", order, 3, 2, -0.5},
        {"alone", order, 1, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(pit_board_gap(c.order, c.count, c.index), c.gap) << c.what;
    rider_gates no_ticks[2] = {{3, leader}, {2, missing}};
    EXPECT_EQ(pit_board_gap(no_ticks, 2, 0), 0) << "a missing tick";
    rider_gates no_gates[2] = {{0, leader}, {0, second}};
    EXPECT_EQ(pit_board_gap(no_gates, 2, 1), 0) << "no gate passed";
}

// The board prints the gap with its sign: a gap of nothing must be +0, never a negated zero
// that reads "-0.0" on the grid before the start.
TEST(pit_board, a_gap_of_nothing_reads_plus_zero) {
    const int first[2] = {1000, 2000};
    const int level[2] = {1000, 2000}; // through both gates in the same ticks
    const int missing[1] = {0};
    rider_gates at_the_gate[2] = {{0, nullptr}, {0, nullptr}};
    rider_gates side_by_side[2] = {{2, first}, {2, level}};
    rider_gates no_tick[2] = {{2, first}, {1, missing}};
    struct {
        const char* what;
        const rider_gates* order;
        int count, index;
    } cases[] = {
        {"the leader on the grid", at_the_gate, 2, 0},
        {"the second on the grid", at_the_gate, 2, 1},
        {"the leader, level", side_by_side, 2, 0},
        {"the second, level", side_by_side, 2, 1},
        {"the leader, a tick missing", no_tick, 2, 0},
        {"the second, a tick missing", no_tick, 2, 1},
        {"alone", side_by_side, 1, 0},
    };
    for (const auto& c : cases) {
        double gap = pit_board_gap(c.order, c.count, c.index);
        EXPECT_EQ(gap, 0) << c.what;
        EXPECT_FALSE(std::signbit(gap)) << c.what;
    }
}

TEST(opening_caption, names_the_race_length) {
    EXPECT_EQ(race_length_text(5, 0), "5 laps");
    EXPECT_EQ(race_length_text(0, 10 * 60 * 128), "10 minutes");
    EXPECT_EQ(race_length_text(2, 10 * 60 * 128), "10 minutes + 2 laps");
}

} // namespace
