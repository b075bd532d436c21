// The track map and the television overlay on a real GL context: the map picture in the top
// right corner with the leader's green dot, a finished rider's grey one and the viewed
// rider's arrow pointing the way the bike faces; the ticker's number cells, names and gaps and
// the lap box turning into the checkered flag. The pictures are kept as tv_map_*.png.
#include "render/track_map.h"
#include "render/tv_overlay.h"
#include "window/hud_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace {

constexpr int width = hud_window::width, height = hud_window::height;
constexpr unsigned char map_colour[3] = {40, 60, 160};

class tv_map : public hud_window {
  protected:
    unsigned plain_map() {
        std::vector<uint8_t> pixels(64 * 64 * 3);
        for (size_t k = 0; k < pixels.size(); ++k) pixels[k] = map_colour[k % 3];
        uint32_t memory = 0;
        return texture_upload(pixels.data(), 64, 64, 3, false, 0, 0, &memory);
    }
};

// The pixel at x from the left and y from the top.
const unsigned char* at(const std::vector<unsigned char>& rgb, int x, int y) {
    return &rgb[3 * ((size_t)(height - 1 - y) * width + x)];
}
bool near(const unsigned char* c, int r, int g, int b) {
    return std::abs(c[0] - r) < 24 && std::abs(c[1] - g) < 24 && std::abs(c[2] - b) < 24;
}
bool map_coloured(const unsigned char* c) {
    return near(c, map_colour[0], map_colour[1], map_colour[2]);
}
bool dark(const unsigned char* c) {
    return c[0] < 60 && c[1] < 60 && c[2] < 60;
}
bool arrow(const unsigned char* c) {
    return dark(c) || near(c, 255, 0, 0);
}

TEST_F(tv_map, the_map_shows_the_riders_and_where_the_viewed_one_faces) {
    // The map's side is 0.4668 of half the screen height: 140 pixels, its top-right corner the
    // screen's. A world of 1000 ft puts (x, z) at (660 + 0.14 x, 0.14 z).
    track_map_values v;
    v.texture = plain_map();
    ASSERT_NE(v.texture, 0u);
    v.world_size = 1000;
    v.order = {{500, 500, 0}, {250, 250, 1}, {750, 250, 0}}; // leader, finished, riding
    v.has_arrow = 1;
    v.arrow_x = 750;
    v.arrow_z = 750;
    v.forward[0] = 1; // east: to the right
    v.forward[1] = 0;
    v.forward[2] = 0;
    std::vector<unsigned char> east = draw([&] { track_map_draw(v); }, "tv_map_east.png");
    ASSERT_FALSE(east.empty());
    EXPECT_TRUE(map_coloured(at(east, 670, 130))) << "the picture in the corner";
    EXPECT_FALSE(map_coloured(at(east, 650, 70))) << "and not left of it";
    EXPECT_TRUE(near(at(east, 730, 70), 0, 255, 0)) << "the leader green";
    EXPECT_TRUE(near(at(east, 695, 35), 64, 64, 64)) << "the finished rider grey";
    EXPECT_TRUE(near(at(east, 765, 35), 255, 255, 255)) << "the one riding white";
    int black = 0;
    for (int y = 31; y < 40; ++y)
        for (int x = 761; x < 770; ++x) black += dark(at(east, x, y));
    EXPECT_GT(black, 4) << "on a black square";
    // The arrow is wide behind its tip: 3 pixels ahead and to the side is open ground, 3
    // behind and to the side is arrow.
    EXPECT_TRUE(near(at(east, 765, 105), 255, 0, 0)) << "red in the middle";
    EXPECT_TRUE(map_coloured(at(east, 768, 102))) << "ahead (east)";
    EXPECT_TRUE(arrow(at(east, 762, 102))) << "behind (west)";

    v.forward[0] = 0;
    v.forward[2] = -1; // north: up
    std::vector<unsigned char> north = draw([&] { track_map_draw(v); }, "tv_map_north.png");
    ASSERT_FALSE(north.empty());
    EXPECT_TRUE(map_coloured(at(north, 768, 102))) << "ahead (north)";
    EXPECT_TRUE(arrow(at(north, 768, 108))) << "behind (south)";

    v.forward[0] = 0;
    v.forward[1] = 1; // straight up: no arrow, the rest as before
    v.forward[2] = 0;
    std::vector<unsigned char> up = draw([&] { track_map_draw(v); }, "tv_map_up.png");
    ASSERT_FALSE(up.empty());
    EXPECT_TRUE(map_coloured(at(up, 765, 105))) << "no arrow";
    EXPECT_TRUE(near(at(up, 730, 70), 0, 255, 0));

    v.world_size = 0; // no terrain: no map at all
    std::vector<unsigned char> none = draw([&] { track_map_draw(v); }, "tv_map_none.png");
    ASSERT_FALSE(none.empty());
    EXPECT_FALSE(map_coloured(at(none, 670, 130)));
    EXPECT_FALSE(near(at(none, 730, 70), 0, 255, 0));
}

TEST_F(tv_map, the_ticker_and_the_lap_box) {
    // 40 rows of 15 pixels on a grid 53.3 rows wide; the ticker's rows 3.75 pixels below the
    // top, its entries 21.5 rows (322.5 pixels) wide.
    tv_overlay_values v;
    v.entries = {{"7", "Sam", 0}, {"12", "", 1.5}, {"3", "", 0}};
    v.leader_laps = 2;
    v.race_laps = 5;
    v.game_clock = 0;
    std::vector<unsigned char> racing = draw([&] { tv_overlay_draw(v); }, "tv_map_racing.png");
    ASSERT_FALSE(racing.empty());
    EXPECT_TRUE(near(at(racing, 47, 5), 255, 255, 255)) << "the number's white cell";
    EXPECT_TRUE(near(at(racing, 315, 5), 255, 255, 255)) << "a name's field";
    EXPECT_TRUE(dark(at(racing, 322 + 315, 5))) << "no name, no field";
    auto count = [&](const std::vector<unsigned char>& rgb, int x0, int x1, int y0, int y1,
                     bool (*test)(const unsigned char*)) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(at(rgb, x, y));
        return n;
    };
    auto white = [](const unsigned char* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; };
    EXPECT_GT(count(racing, 47, 89, 5, 18, dark), 4) << "the number in black on its cell";
    EXPECT_GT(count(racing, 100, 200, 5, 18, dark), 10) << "the name in black";
    EXPECT_GT(count(racing, 322 + 97, 322 + 200, 20, 33, white), 10) << "the second's gap";
    EXPECT_EQ(count(racing, 97, 200, 20, 33, white), 0) << "the leader shows no gap";
    EXPECT_EQ(count(racing, 645 + 97, 645 + 155, 20, 33, white), 0) << "nor one not behind";
    EXPECT_TRUE(near(at(racing, 728, 36), 0, 255, 0)) << "a green lap box";
    EXPECT_GT(count(racing, 726, 799, 35, 48, dark), 10) << "with its lap";

    v.leader_laps = 5; // the leader has completed the race
    std::vector<unsigned char> flag = draw([&] { tv_overlay_draw(v); }, "tv_map_flag.png");
    ASSERT_FALSE(flag.empty());
    EXPECT_TRUE(dark(at(flag, 734, 37)));
    EXPECT_TRUE(white(at(flag, 734, 45)));
    EXPECT_TRUE(white(at(flag, 752, 37)));
    EXPECT_TRUE(dark(at(flag, 752, 45)));
    EXPECT_TRUE(dark(at(flag, 790, 45)));

    v.leader_laps = 0;
    v.race_laps = 0; // no lap count: green from the start, not the flag
    std::vector<unsigned char> open = draw([&] { tv_overlay_draw(v); }, "tv_map_no_laps.png");
    ASSERT_FALSE(open.empty());
    EXPECT_TRUE(near(at(open, 734, 45), 0, 255, 0));
    EXPECT_TRUE(near(at(open, 752, 37), 0, 255, 0));
}

} // namespace
