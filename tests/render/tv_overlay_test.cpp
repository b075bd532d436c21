// The television overlay's ticker and lap box: with three riders the entries run 1, 2, 3,
// empty, 1, ... with a new one at the left edge every 2 s of game clock; the row ends with the
// first real entry past the screen's width; the lap box goes green, white, flag, and a race
// without a lap count never shows the flag.
#include "render/tv_overlay.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr double four_by_three = 40 * 4.0 / 3; // the grid's width in rows on a 4:3 screen

std::vector<int> entries_of(const std::vector<tv_ticker_cell>& cells) {
    std::vector<int> out;
    for (const tv_ticker_cell& c : cells) out.push_back(c.entry);
    return out;
}

TEST(tv_ticker, three_riders_run_one_two_three_empty_and_again) {
    struct {
        double clock; // s
        double width; // rows
        double first_x;
        std::vector<int> entries; // -1 the empty entry
    } cases[] = {
        {0, four_by_three, 0, {0, 1, 2}},
        {1, four_by_three, -10.75, {0, 1, 2}}, // half way to the next
        {2, four_by_three, 0, {1, 2, -1, 0}},  // the empty one does not end the row
        {4, four_by_three, 0, {2, -1, 0}},
        {6, four_by_three, 0, {-1, 0, 1}},
        {7.5, four_by_three, -16.125, {-1, 0, 1, 2}},
        {8, four_by_three, 0, {0, 1, 2}},
        {10, four_by_three, 0, {1, 2, -1, 0}},
        {4, 30, 0, {2, -1, 0}},        // the empty entry reaches past the width: one more
        {0, 100, 0, {0, 1, 2, -1, 0}}, // a wide screen: round again
        {0, 21.5, 0, {0, 1}},          // ending exactly at the width is not past it
    };
    for (const auto& c : cases) {
        std::vector<tv_ticker_cell> cells = tv_ticker_cells(c.clock, 3, c.width);
        EXPECT_EQ(entries_of(cells), c.entries) << "at " << c.clock << " s, width " << c.width;
        ASSERT_FALSE(cells.empty());
        EXPECT_DOUBLE_EQ(cells[0].x, c.first_x) << "at " << c.clock << " s";
        for (size_t k = 1; k < cells.size(); ++k)
            EXPECT_DOUBLE_EQ(cells[k].x - cells[k - 1].x, tv_entry_width);
    }
}

TEST(tv_ticker, an_entry_crosses_the_screen_at_a_steady_pace) {
    // Between two changes of the first entry the row moves left by an entry's width in 2 s.
    for (double t = 0; t < 2; t += 0.25) {
        std::vector<tv_ticker_cell> cells = tv_ticker_cells(10 + t, 3, four_by_three);
        EXPECT_DOUBLE_EQ(cells[0].x, -t / 2 * tv_entry_width) << t;
        EXPECT_EQ(cells[0].entry, 1) << t;
    }
}

TEST(tv_ticker, an_empty_list_shows_nothing) {
    EXPECT_TRUE(tv_ticker_cells(5, 0, four_by_three).empty());
}

TEST(tv_lap_box, green_then_white_on_the_last_lap_then_the_flag) {
    struct {
        const char* what;
        int leader_laps, race_laps;
        tv_lap_state state;
    } cases[] = {
        {"first lap of five", 0, 5, tv_lap_green},
        {"fourth lap of five", 3, 5, tv_lap_green},
        {"last lap of five", 4, 5, tv_lap_white},
        {"five completed", 5, 5, tv_lap_flag},
        {"more than the race", 6, 5, tv_lap_flag},
        {"a one-lap race starts on its last lap", 0, 1, tv_lap_white},
        {"no lap count", 0, 0, tv_lap_green},
        {"no lap count, laps ridden", 3, 0, tv_lap_green},
        {"a timed race before its time is up", 0, 1000000, tv_lap_green},
        {"a timed race's laps ridden before its time is up", 12, 1000000, tv_lap_green},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tv_lap_box(c.leader_laps, c.race_laps), c.state) << c.what;
}

} // namespace
