// The rider panel on a real GL context with the game's own pictures: the tachometer's needle
// turns with the engine speed (down-left at 0 rpm, straight up at 8000), the pit board shows
// its lines, and the caption fades. The pictures are kept as rider_panel_*.png.
#include "render/lapping_bar.h"
#include "render/race_display.h"
#include "render/results_table.h"
#include "render/text.h"
#include "window/hud_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

constexpr int width = hud_window::width, height = hud_window::height;

class rider_panel : public hud_window {
  protected:
    // The panel drawn over the start colour; rows bottom first.
    std::vector<unsigned char> draw(const rider_panel_values& v, const char* picture) {
        return hud_window::draw([&] { rider_panel_draw(v); }, picture);
    }
};

// The needle's red at a point given in dial radii from the dial's centre.
bool needle_at(const std::vector<unsigned char>& rgb, float across, float up) {
    // The dial's radius is 0.2334 of half the screen height, its centre one radius in from the
    // bottom right corner.
    float r = 0.23340251f * height / 2;
    int x = (int)(width - r + across * r), y = (int)(r + up * r);
    const unsigned char* c = &rgb[3 * ((size_t)y * width + x)];
    return c[0] > 150 && c[1] < 60 && c[2] < 60;
}

TEST_F(rider_panel, the_needle_turns_with_the_engine_and_the_board_shows_the_race) {
    rider_panel_values v;
    v.has_bike = 1;
    v.gear = 0;
    v.rpm = 0;
    v.number = "42";
    v.time_trial = 0;
    v.laps_done = 1;
    v.place = 2;
    v.gap = -1.25;
    v.last_lap_ticks = 128 * 75 + 64; // 1:15.5
    v.best_lap_ticks = 128 * 74;
    v.seconds_since_reset = 1;
    v.caption = "Rabbit Hill";
    v.race_length = "5 laps";
    std::vector<unsigned char> idle = draw(v, "rider_panel_idle.png");
    ASSERT_FALSE(idle.empty());
    EXPECT_TRUE(needle_at(idle, -0.35f, -0.35f)) << "down-left at 0 rpm";
    EXPECT_FALSE(needle_at(idle, 0, 0.5f));
    v.rpm = 8000;
    v.gear = 3;
    v.seconds_since_reset = 5; // the caption is gone
    std::vector<unsigned char> revving = draw(v, "rider_panel_8000.png");
    ASSERT_FALSE(revving.empty());
    EXPECT_TRUE(needle_at(revving, 0, 0.5f)) << "straight up at 8000 rpm";
    EXPECT_FALSE(needle_at(revving, -0.35f, -0.35f));
    // The caption's white letters at the screen's centre only while it shows.
    auto white_near_centre = [](const std::vector<unsigned char>& rgb) {
        int n = 0;
        for (int y = height / 2 - 20; y < height / 2 + 20; ++y)
            for (int x = width / 4; x < 3 * width / 4; ++x) {
                const unsigned char* c = &rgb[3 * ((size_t)y * width + x)];
                n += c[0] > 230 && c[1] > 230 && c[2] > 230;
            }
        return n;
    };
    EXPECT_GT(white_near_centre(idle), 50);
    EXPECT_EQ(white_near_centre(revving), 0);
}

// A final results table with a penalty line, the lapping bar and a red lean ring in one frame,
// kept as rider_panel_table.png: the viewed rider's row is white, the others grey, the bar's
// blue runs across the bottom and the ring is red past 36 degrees.
TEST_F(rider_panel, the_results_table_the_lapping_bar_and_the_lean_ring) {
    std::vector<int> ticks = {100, 200, 300, 400, 500, 600};
    std::vector<table_rider> list(3);
    const char* numbers[3] = {"1", "22", "333"};
    for (int i = 0; i < 3; ++i) {
        list[i].number = numbers[i];
        list[i].gates = list[i].passed = list[i].tick_count = 6;
        list[i].ticks = ticks.data();
        list[i].tick = 600 + 64 * i;
        list[i].finished = 1;
    }
    list[1].viewed = 1;
    list[2].tick += 128; // penalised
    results_table t = results_table_of(list, {6, 5}, 1, 0);
    rider_panel_values v;
    v.has_bike = 1;
    v.number = "22";
    v.seconds_since_reset = 10;
    v.lapping = " 1 (1.0) ";
    v.lean_shown = 1;
    v.lean = 0.8;
    bool drawn = false;
    std::vector<unsigned char> rgb = hud_window::draw(
        [&] {
            rider_panel_draw(v);
            overlay_grid(50);
            drawn = results_table_draw(t, 50);
            overlay_end();
        },
        "rider_panel_table.png");
    ASSERT_EQ(rgb.size(), (size_t)width * height * 3);
    EXPECT_TRUE(drawn);
    auto at = [&](int x, int y_from_top) {
        return &rgb[3 * ((size_t)(height - 1 - y_from_top) * width + x)];
    };
    // Count the pixels of a colour class in a band of rows from the top.
    auto count = [&](int x0, int x1, int y0, int y1, auto is) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += is(at(x, y));
        return n;
    };
    const int row = height / 50; // 12 pixels
    auto white = [](const unsigned char* c) { return c[0] > 230 && c[1] > 230 && c[2] > 230; };
    auto grey = [](const unsigned char* c) {
        return c[0] > 170 && c[0] < 200 && c[1] > 170 && c[1] < 200 && c[2] > 170 && c[2] < 200;
    };
    int table_right = (int)(19.25 * row);
    // The title on row 0; the viewed rider's row (the second, y = -2.5 below the title) white,
    // the leader's row above grey.
    EXPECT_GT(count(0, table_right, 0, row, white), 15) << "the title";
    EXPECT_GT(count(0, table_right, (int)(1.75 * row), (int)(2.75 * row), grey), 20);
    EXPECT_EQ(count(0, table_right, (int)(1.75 * row), (int)(2.75 * row), white), 0);
    EXPECT_GT(count(0, table_right, (int)(2.85 * row), (int)(3.65 * row), white), 20);
    // The red penalty line at half size, two rows below the total line.
    auto red = [](const unsigned char* c) { return c[0] > 200 && c[1] < 60 && c[2] < 60; };
    EXPECT_GT(count(0, table_right, (int)(7.25 * row), (int)(8 * row), red), 10);
    // The bar: half-transparent (0, 0.5, 1) over the bottom 30th of the screen, both ends.
    const unsigned char* left = at(2, height - 3);
    const unsigned char* right = at(width - 3, height - 3);
    for (const unsigned char* c : {left, right}) {
        EXPECT_GT(c[2], 120);
        EXPECT_GT(c[2], c[0] + 60);
    }
    EXPECT_GT(count(width / 2 - 60, width / 2 + 60, height - height / 30, height, white), 20)
        << "the bar's text in the middle";
    // The ring leans 0.8 rad, past the limit: red, from the left horizontal up by the lean, and
    // nothing on the other side. Probed halfway along it, near its outer edge.
    double a = -M_PI / 2 + 0.4, radius = 0.93361 * height / 2 * 0.9;
    const unsigned char* ring =
        at((int)(width / 2 + std::sin(a) * radius), (int)(height / 2 - std::cos(a) * radius));
    const unsigned char* clear =
        at((int)(width / 2 - std::sin(a) * radius), (int)(height / 2 - std::cos(a) * radius));
    EXPECT_GT(ring[0], clear[0] + 30) << "red on the leaning side";
    EXPECT_LT(ring[2], clear[2]);
}

// Another player's name on row 28 of 30, centred: a colour escape in it is drawn as glyphs,
// so the name cannot colour the screen red.
TEST_F(rider_panel, another_players_name_is_drawn_as_it_stands) {
    rider_panel_values v;
    v.has_bike = 1;
    v.number = "7";
    v.seconds_since_reset = 10;
    v.player_name = "\x1b[31mRed";
    std::vector<unsigned char> rgb = draw(v, "rider_panel_name.png");
    ASSERT_EQ(rgb.size(), (size_t)width * height * 3);
    // Between the pit board and the tachometer.
    int white = 0, red = 0, left = width, right = 0;
    for (int y = height * 28 / 30; y < height * 29 / 30; ++y)
        for (int x = width / 4; x < width * 3 / 4; ++x) {
            const unsigned char* c = &rgb[3 * ((size_t)(height - 1 - y) * width + x)];
            if (c[0] > 230 && c[1] > 230 && c[2] > 230) {
                ++white;
                left = std::min(left, x);
                right = std::max(right, x);
            }
            red += c[0] > 150 && c[1] < 60 && c[2] < 60;
        }
    EXPECT_GT(white, 40);
    EXPECT_EQ(red, 0);
    // "[31mRed" is wider than "Red" alone, and the whole sits in the middle.
    EXPECT_GT(right - left, (int)(text_raw_width("Red") * height / 30 * 1.5f));
    EXPECT_NEAR((left + right) / 2, width / 2, height / 30);
}

} // namespace
