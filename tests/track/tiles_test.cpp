// tests/track/tiles_test.cpp — the tile table's two formats, transition codes and curves.
#include "platform/messages.h"
#include "resources/internal.h"
#include "resources/stream.h"
#include "track/terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Wraps the string's own bytes with fmemopen in read-only mode, so the string must outlive the
// stream; read_tiles passes its local copy and closes the stream before that copy goes away.
stream* text_stream(std::string* text) {
    return stream_wrap_file(fmemopen(text->data(), text->size(), "rb"));
}

// Reads the text as "tileinfo" (or "texturelist") and returns the messages it printed.
std::string read_tiles(terrain* t, std::string text, bool texturelist = false) {
    // Clearing the ring and noting its next slot lets the loop below collect only this read's
    // lines, walking modulo the ring size so a wrap past the end still reads in order.
    message_ring_clear();
    int first = message_ring.next;
    stream* s = text_stream(&text);
    if (texturelist)
        texturelist_read(t, s);
    else
        tileinfo_read(t, s);
    stream_close(s);
    std::string printed;
    for (int i = first; i != message_ring.next; i = (i + 1) % message_ring_size)
        printed += message_ring.lines[i];
    return printed;
}

// Names handed to the texture hook, in call order; a texture's id is its 1-based place in this
// list, so a test can tell which name produced a given texture.
std::vector<std::string> texture_names;
int record_texture(terrain*, const char* name, ground_texture* out) {
    texture_names.push_back(name);
    out->id = (unsigned)texture_names.size();
    return 1;
}

// Points are written as grip then speed and stored sorted by speed: 1.2 at 5 comes first, 0.8 at
// 20 second, and a speed of 0 in the third entry ends the list.
TEST(tileinfo, friction_points_sort_and_interpolate_in_squared_speed) {
    terrain t;
    EXPECT_EQ(read_tiles(&t, "friction 0.8 20\nfriction 1.2 5\naddtile\nfriction -1 0\naddtile\n"),
              "");
    ASSERT_EQ(t.tiles.count(), 2);
    const tile& a = t.tiles.tiles[0];
    EXPECT_FLOAT_EQ(a.friction[0][0], 1.2f);
    EXPECT_FLOAT_EQ(a.friction[1][1], 20);
    EXPECT_FLOAT_EQ(a.friction[2][1], 0); // the list ends
    struct {
        float speed, grip;
    } cases[] = {{10, 1.12f}, {0, 1.2f}, {5, 1.2f}, {20, 0.8f}, {100, 0.8f}};
    for (const auto& c : cases)
        EXPECT_NEAR(tile_friction(&t, 0, c.speed * c.speed), c.grip, 1e-6) << c.speed;
    // The second tile's "friction -1 0" is expected to be stored as grip 0 at tile_min_speed, not
    // as a speed of 0 that would end the list.
    EXPECT_FLOAT_EQ(t.tiles.tiles[1].friction[0][0], 0);
    EXPECT_FLOAT_EQ(t.tiles.tiles[1].friction[0][1], tile_min_speed);
    EXPECT_FLOAT_EQ(tile_friction(&t, 7, 3), 1.0f); // no such tile: the defaults
}

// Each point is low, high, speed. Interpolation is linear in speed, then linear in sinkage between
// low and high. At speed 20, halfway from 10 to 30, low is 4 and high 8, so sinkage 0.5 gives 6.
// Speeds outside the points are held at the nearest point.
TEST(tileinfo, roll_resist_interpolates_in_speed_and_sinkage) {
    terrain t;
    read_tiles(&t, "roll_resist 2 4 10\nroll_resist 6 12 30\naddtile\naddtile\n");
    EXPECT_FLOAT_EQ(tile_roll_resist(&t, 0, 20, 0), 4); // halfway: low 4, high 8
    EXPECT_FLOAT_EQ(tile_roll_resist(&t, 0, 20, 0.5f), 6);
    EXPECT_FLOAT_EQ(tile_roll_resist(&t, 0, 50, 1), 12);
    EXPECT_FLOAT_EQ(tile_roll_resist(&t, 0, 1, 1), 4);
    // The second tile sets no points, so its defaults low 5 and high 15 apply: 5 + 0.25 * 10 =
    // 7.5.
    EXPECT_FLOAT_EQ(tile_roll_resist(&t, 1, 3, 0.25f), 7.5f); // defaults (5, 15)
}

// Each bad line is followed by a CR LF and a good friction line. The one expected warning, and the
// 0.5 grip still stored, show that a bad line is skipped and reading goes on. Identifiers are
// matched with case, and "splash=1" is taken without a warning.
TEST(tileinfo, bad_lines_warn_and_reading_goes_on) {
    struct {
        const char* line;
        const char* warning;
    } cases[] = {
        {"friction 1", "tileinfo warning: bad friction parameters\n"},
        {"roll_resist 1 2", "tileinfo warning: bad roll_resist parameters\n"},
        {"erode_radius x", "tileinfo warning: bad erode_radius\n"},
        {"erode_on_speed", "tileinfo warning: bad erode_on_speed\n"},
        {"Friction 1 2", "tileinfo warning: Unknown identifier 'Friction'\n"},
        {"erode_speed 1", "tileinfo warning: Unknown identifier 'erode_speed'\n"},
        {"roost count=x", "tileinfo warning: bad count\n"},
        {"roost fade_g=", "tileinfo warning: bad fade_g\n"},
        {"roost r=z", "tileinfo warning: bad r\n"},
        {"roost colour=1", "tileinfo warning: unknown roost parameter 'colour=1'\n"},
        {"roost splashy", "tileinfo warning: unknown roost parameter 'splashy'\n"},
        {"roost splash=1", ""},
    };
    for (const auto& c : cases) {
        terrain t;
        EXPECT_EQ(read_tiles(&t, std::string(c.line) + "\r\nfriction 0.5 3\naddtile\n"), c.warning)
            << c.line;
        ASSERT_EQ(t.tiles.count(), 1) << c.line;
        EXPECT_FLOAT_EQ(t.tiles.tiles[0].friction[0][0], 0.5f) << c.line;
    }
}

// Nine friction and nine roll_resist points, and five roost lines. Only the ninth point and the
// fifth roost go over, so each limit warns exactly once. The eighth friction point, at speed 8,
// and the fourth roost, with count 4, are the last ones kept.
TEST(tileinfo, limits_on_points_roost_types_and_tiles) {
    terrain t;
    std::string text;
    for (int i = 0; i < 9; ++i)
        text += "friction 1 " + std::to_string(i + 1) + "\nroll_resist 1 1 1\n";
    for (int i = 0; i < 5; ++i) text += "roost count=" + std::to_string(i + 1) + "\n";
    EXPECT_EQ(read_tiles(&t, text + "addtile\n"), "tileinfo warning: too many friction points\n"
                                                  "tileinfo warning: too many roll_resist points\n"
                                                  "tileinfo warning: too many roost types\n");
    EXPECT_FLOAT_EQ(t.tiles.tiles[0].friction[7][1], 8);
    EXPECT_FLOAT_EQ(t.tiles.tiles[0].roost[3].count, 4);

    // The same terrain already holds one tile; 260 more addtile lines stop the count at
    // tile_limit.
    std::string many;
    for (int i = 0; i < 260; ++i) many += "addtile\n";
    read_tiles(&t, many);
    EXPECT_EQ(t.tiles.count(), tile_limit);
}

// A quoted word keeps its space. Byte fields are clamped and truncated: r 300 becomes 255, g -4
// becomes 0, b 17.9 becomes 17, a nan becomes 0, fade_r becomes 127 and fade_b becomes -128. The
// "fade_a=1" line after addtile belongs to no tile and adds none.
TEST(tileinfo, roost_words_quotes_kinds_and_byte_fields) {
    terrain t;
    ground_hooks.load_texture = record_texture;
    texture_names.clear();
    read_tiles(&t, "roost splash=0 count=5\nroost splash=1 \"texture=@my roost.png\" fade_a=-256\n"
                   "roost r=300 g=-4 b=17.9 a=nan fade_r=100000 fade_b=-1e9 slow_angle=1e-3\r\n"
                   "texture @ground/mud.png\r\naddtile\nfade_a=1\n");
    // The hook is cleared right after the read, so later tests never call record_texture.
    ground_hooks = {};
    ASSERT_EQ(t.tiles.count(), 1);
    const tile& tl = t.tiles.tiles[0];
    EXPECT_EQ(tl.roost[0].kind, roost_dirt);
    EXPECT_FLOAT_EQ(tl.roost[0].count, 5);
    EXPECT_EQ(tl.roost[1].kind, roost_splash);
    EXPECT_EQ(tl.roost[1].fade_a, -2);
    // The roost texture is loaded once, and its id matches that name's 1-based place in
    // texture_names.
    EXPECT_EQ(std::count(texture_names.begin(), texture_names.end(), "@my roost.png"), 1);
    EXPECT_EQ(tl.roost[1].texture.id,
              (unsigned)(std::find(texture_names.begin(), texture_names.end(), "@my roost.png") -
                         texture_names.begin() + 1));
    EXPECT_EQ(tl.roost[2].r, 255);
    EXPECT_EQ(tl.roost[2].g, 0);
    EXPECT_EQ(tl.roost[2].b, 17);
    EXPECT_EQ(tl.roost[2].a, 0);
    EXPECT_EQ(tl.roost[2].fade_r, 127);
    EXPECT_EQ(tl.roost[2].fade_b, -128);
    EXPECT_EQ(tl.roost[2].fade_a, -2);
    EXPECT_FLOAT_EQ(tl.roost[2].slow_angle, 1e-3f);
    EXPECT_EQ(tl.roost[3].kind, roost_empty);
    EXPECT_EQ(tl.texture_name, "@ground/mud.png"); // no "\r" from a CR LF file
    EXPECT_EQ(texture_names.back(), "@ground/mud.png");
}

// Each value named here is a divisor later on. Setting one side equal to the fresh tile's other
// side (on speed 10, upper 50, fast_speed 0), or a radius not above 0, warns at addtile with the
// tile's index.
TEST(tileinfo, values_that_later_divide_are_warned_at_load) {
    struct {
        const char* lines;
        const char* warning;
    } cases[] = {
        {"erode_on_speed 10", "tileinfo warning: tile 0: erode_on_speed equals erode_off_speed\n"},
        {"erode_upper 50", "tileinfo warning: tile 0: erode_upper equals erode_lower\n"},
        {"erode_radius 0", "tileinfo warning: tile 0: erode_radius is not above 0\n"},
        {"erode_radius -2", "tileinfo warning: tile 0: erode_radius is not above 0\n"},
        {"roost fast_speed=0", "tileinfo warning: tile 0: roost fast_speed equals slow_speed\n"},
        {"roost splash=1 fast_speed=0", ""}, // a splash has no speed curve
        {"erode_on_speed 20", ""},
    };
    for (const auto& c : cases) {
        terrain t;
        EXPECT_EQ(read_tiles(&t, std::string(c.lines) + "\naddtile\n"), c.warning) << c.lines;
    }
}

// Every number that reaches the tyre forces: one that is not finite is refused with the
// line's warning, a huge one held to its limit with a warning naming it.
TEST(tileinfo, numbers_not_finite_are_refused_and_huge_ones_held) {
    // Each case gives the line, the exact warnings, an accessor for the stored slot and the value
    // that slot must hold. A refused line stores nothing, so the slot keeps its default, or takes
    // the following "friction 0.5 3" line's values.
    struct {
        const char* line;
        const char* warning;
        float (*stored)(const tile&);
        float value;
    } cases[] = {
        {"friction 1e6 5", "tileinfo warning: friction 1e+06 held at 10\n",
         [](const tile& t) { return t.friction[1][0]; }, tile_max_grip},
        {"friction inf 5", "tileinfo warning: bad friction parameters\n",
         [](const tile& t) { return t.friction[0][0]; }, 0.5f},
        {"friction nan 5", "tileinfo warning: bad friction parameters\n",
         [](const tile& t) { return t.friction[0][0]; }, 0.5f},
        {"friction 2 1e39", "tileinfo warning: bad friction parameters\n",
         [](const tile& t) { return t.friction[0][0]; }, 0.5f},
        {"friction 2 1e30", "tileinfo warning: friction speed 1e+30 held at 65536\n",
         [](const tile& t) { return t.friction[1][1]; }, tile_max_speed},
        {"roll_resist 1e6 1e30 1",
         "tileinfo warning: roll_resist 1e+06 held at 1000\n"
         "tileinfo warning: roll_resist 1e+30 held at 1000\n",
         [](const tile& t) { return t.roll_resist[0][0] + t.roll_resist[0][1]; },
         2 * tile_max_roll_resist},
        {"roll_resist 1 inf 1", "tileinfo warning: bad roll_resist parameters\n",
         [](const tile& t) { return t.roll_resist[0][1]; }, 15},
        {"roll_resist -inf 1 1", "tileinfo warning: bad roll_resist parameters\n",
         [](const tile& t) { return t.roll_resist[0][0]; }, 5},
        {"roll_resist 1 2 nan", "tileinfo warning: bad roll_resist parameters\n",
         [](const tile& t) { return t.roll_resist[0][2]; }, 1},
        {"erode_depth inf", "tileinfo warning: bad erode_depth\n",
         [](const tile& t) { return t.erode[erode_depth]; }, 1},
        {"roost count=nan", "tileinfo warning: bad count\n",
         [](const tile& t) { return t.roost[0].count; }, 10},
        {"roost vscale=1e39", "tileinfo warning: bad vscale\n",
         [](const tile& t) { return t.roost[0].vscale; }, 1},
    };
    for (const auto& c : cases) {
        terrain t;
        EXPECT_EQ(read_tiles(&t, std::string(c.line) + "\nfriction 0.5 3\naddtile\n"), c.warning)
            << c.line;
        ASSERT_EQ(t.tiles.count(), 1) << c.line;
        EXPECT_FLOAT_EQ(c.stored(t.tiles.tiles[0]), c.value) << c.line;
    }
}

// Each line is one tile. Leading spaces and a CR are dropped, the blank line adds no tile, and the
// name gets an "@" in front. Three leading numbers are grip, low roll resistance and high roll
// resistance, and the rest of the line is the name, spaces included.
TEST(texturelist, one_tile_a_line) {
    terrain t;
    EXPECT_EQ(read_tiles(&t, "  grass.png\r\n\n0.7 3 9 mud bath.png\n1 2\n", true), "");
    ASSERT_EQ(t.tiles.count(), 3);
    const tile& g = t.tiles.tiles[0];
    EXPECT_EQ(g.texture_name, "@grass.png");
    // A bare name is expected to give a single grip-1 point at speed 1, ended by speed 0 at the
    // next entry, with roll resistance 5 and 15 through entry 7.
    EXPECT_FLOAT_EQ(g.friction[5][0], 1);
    EXPECT_FLOAT_EQ(g.friction[0][1], 1);
    EXPECT_FLOAT_EQ(g.friction[1][1], 0);
    EXPECT_FLOAT_EQ(g.roll_resist[7][0], 5);
    EXPECT_FLOAT_EQ(g.roll_resist[7][1], 15);
    EXPECT_EQ(g.roost[0].kind, roost_dirt);
    EXPECT_EQ(g.roost[1].kind, roost_empty);
    EXPECT_FLOAT_EQ(g.erode[erode_max_slope], 0.25f);
    const tile& m = t.tiles.tiles[1];
    EXPECT_EQ(m.texture_name, "@mud bath.png");
    EXPECT_FLOAT_EQ(tile_friction(&t, 1, 1e6f), 0.7f);
    // Grip 0.7 holds at any speed, and sinkage 0.5 is the midpoint of 3 and 9.
    EXPECT_FLOAT_EQ(tile_roll_resist(&t, 1, 4, 0.5f), 6);
    EXPECT_EQ(t.tiles.tiles[2].texture_name, "@1 2"); // not three numbers: all of it names
}

TEST(texturelist, negative_or_unreadable_values_count_as_none) {
    terrain t;
    read_tiles(&t, "-0.5 -3 nan ice.png\n", true);
    ASSERT_EQ(t.tiles.count(), 1);
    const tile& ice = t.tiles.tiles[0];
    EXPECT_EQ(ice.texture_name, "@ice.png");
    EXPECT_FLOAT_EQ(ice.friction[0][0], 0);
    EXPECT_FLOAT_EQ(ice.roll_resist[0][0], 0);
    EXPECT_FLOAT_EQ(ice.roll_resist[0][1], 0);
    EXPECT_FLOAT_EQ(tile_friction(&t, 0, 3), 0);
}

// A non-finite number gives one "bad texturelist numbers" warning for its line, ahead of any hold
// warnings, and counts as 0. So mud's low roll resistance, inf, is 0, and its high one, 2000, is
// held at the limit.
TEST(texturelist, numbers_not_finite_count_as_none_and_huge_ones_are_held) {
    terrain t;
    EXPECT_EQ(read_tiles(&t, "1e6 inf 2e3 mud.png\nnan 1 2 ice.png\n", true),
              "tileinfo warning: bad texturelist numbers\n"
              "tileinfo warning: friction 1e+06 held at 10\n"
              "tileinfo warning: roll_resist 2000 held at 1000\n"
              "tileinfo warning: bad texturelist numbers\n");
    ASSERT_EQ(t.tiles.count(), 2);
    EXPECT_FLOAT_EQ(tile_friction(&t, 0, 1), tile_max_grip);
    EXPECT_FLOAT_EQ(tile_roll_resist(&t, 0, 1, 0), 0);
    EXPECT_FLOAT_EQ(tile_roll_resist(&t, 0, 1, 1), tile_max_roll_resist);
    EXPECT_FLOAT_EQ(tile_friction(&t, 1, 1), 0);
    EXPECT_EQ(t.tiles.tiles[1].texture_name, "@ice.png");
}

// In these cases a plain name such as grass, tile 1, gives 1 * 65536 + 1 * 256. "dirt-grass-0110"
// gives dirt 0, grass 1 and the four-digit mask 0110, that is 256 + 6. An unknown second name
// (sand) gives -256. An unknown first name (mud) puts the tile's own index, 6, in both fields. A
// mask that is not four binary digits adds 0.
TEST(transitions, codes_from_texture_names) {
    std::vector<std::string> names = {
        "dirt.png",           "grass.png",         "dirt-grass-0110.png", "dirt-alt2.png",
        "dirt-sand-1000.png", "grass-dirt-11.png", "mud-grass-0001.png",  "dirt-grass-1x10.png"};
    for (std::string& n : names) n = tile_base_name("@" + n);
    struct {
        int tile;
        int32_t code;
    } cases[] = {{0, 0},     {1, 65536 + 256},         {2, 256 + 6}, {3, 0}, {4, -256},
                 {5, 65536}, {6, 6 * 65536 + 6 * 256}, {7, 256}};
    for (const auto& c : cases)
        EXPECT_EQ(tile_transition_code(names, c.tile), c.code) << names[c.tile];

    EXPECT_EQ(tile_base_name("@tracks/x/dirt.png"), "/dirt.png");
    std::vector<std::string> folders = {tile_base_name("@x/dirt.png"),
                                        tile_base_name("@x/grass.png"),
                                        tile_base_name("@x/dirt-grass-0110.png")};
    EXPECT_EQ(tile_transition_code(folders, 2), -256); // a folder's "/" stays in the base name
}

} // namespace
