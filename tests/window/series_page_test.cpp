// The points series pages in the built game on a real X display, typed at with xdotool: the
// main menu's "Points Series" lists the series, and the first (the club cup) opens its page with
// the next event's heading and the standings table, every second row on a lighter band. The picture
// is kept as series_page.png beside the test to look at.
#include "support/child_process.h"
#include "support/game_folders.h"

#include <gtest/gtest.h>

#include <string>

// After the test framework: the X headers define words it uses.
#include "game_keys.h"

namespace {

constexpr int width = 640, height = 480, rows = 32;

// Mean green of the grid's band from row y0 to y1 (fractions allowed) across the table.
double band_brightness(const screen_picture& p, float y0, float y1) {
    float unit = (float)p.height / rows;
    double sum = 0;
    int count = 0;
    for (int y = (int)(y0 * unit) + 1; y < (int)(y1 * unit) - 1; ++y)
        for (int x = (int)(3 * unit); x < (int)(30 * unit); ++x, ++count) sum += p.at(x, y)[1];
    return count ? sum / count : 0;
}

TEST(game_series, the_series_page_shows_the_next_event_and_the_standings) {
    std::string root = make_temp_folder();
    int game = 0;
    unsigned long id = start_game_window(root, width, height, &game);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(type_keys(id, "Down Down Return")); // Points Series
    screen_picture list =
        capture_when(id, [](const screen_picture& p) { return row_selected(p, 3); });
    save_picture(list, "series_list.png");
    EXPECT_TRUE(row_selected(list, 3)) << "Back to Main Menu selected";
    ASSERT_TRUE(type_keys(id, "Down Down Return")); // the first series
    // Below the heading (row 8), the table's rows alternate, every second on a white band.
    auto banded = [](const screen_picture& p) {
        return band_brightness(p, 9 + 4.0f / 3, 9 + 6.0f / 3) >
               band_brightness(p, 9 + 2.0f / 3, 9 + 4.0f / 3) + 10;
    };
    screen_picture page = capture_when(id, banded);
    save_picture(page, "series_page.png");
    EXPECT_TRUE(row_selected(page, 3)) << "Back to Points Series List selected";
    EXPECT_TRUE(banded(page)) << "the second row's white band";
    ASSERT_TRUE(type_keys(id, "Escape Escape Down Down Down Down Down Down Down Down Return"));
    ASSERT_TRUE(type_keys(id, "q"));
    EXPECT_EQ(wait_program(game, 60000), 0);
}

} // namespace
