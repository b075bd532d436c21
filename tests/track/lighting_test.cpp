// tests/track/lighting_test.cpp — the "lighting" file: start values, each keyword, the clip
// plane limits, flares, the refused sun vector and the messages for bad lines; written and
// read back.
#include "track/lighting.h"

#include "track_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// The fog colour is set to 1 first because reading leaves the fog colour alone unless a fog line
// sets it. The messages that read_text collected are handed back through the optional pointer.
lighting_record read_lighting(const char* text, std::vector<std::string>* messages = nullptr) {
    lighting_record l{};
    for (float& c : l.fog_color) c = 1;
    auto printed = read_text(text, [&](stream* s) { lighting_read(s, &l); });
    if (messages) *messages = printed;
    return l;
}

void expect3(const float* v, float a, float b, float c) {
    EXPECT_FLOAT_EQ(v[0], a);
    EXPECT_FLOAT_EQ(v[1], b);
    EXPECT_FLOAT_EQ(v[2], c);
}

TEST(Lighting, LinesGoodAndBad) {
    // The default sun points along (1,1,1) scaled to length 1, so each component is 1/√3.
    const float third = 1 / std::sqrt(3.0f);
    struct row {
        const char* text;
        std::vector<std::string> messages;
        std::function<void(const lighting_record&)> check;
    };
    const row rows[] = {
        {nullptr,
         {},
         [&](auto& l) {
             expect3(l.sun_vector, third, third, third);
             expect3(l.sun_color, 1, 1, 1);
             expect3(l.ambient, 0.5f, 0.5f, 0.5f);
             expect3(l.global_ambient, 0.2f, 0.2f, 0.2f);
             EXPECT_EQ(l.near_plane, 0.25f);
             EXPECT_EQ(l.far_plane, 5000);
             EXPECT_EQ(l.sky[0], "@sky-n.ppm");
             EXPECT_EQ(l.sky[4], "@sky-u.ppm");
             EXPECT_EQ(l.sky_env, "@sky-env.ppm");
             EXPECT_EQ(l.fog_density, 0);
         }},
        {"sun_vector [ 0 2 0 ]\nsun_color [0.9 0.8 0.7]\n",
         {},
         [](auto& l) {
             // A sun vector of length 2 is scaled to length 1.
             expect3(l.sun_vector, 0, 1, 0);
             expect3(l.sun_color, 0.9f, 0.8f, 0.7f);
         }},
        {"\n   \t\n  ambient\t[ .1 .2 .3 ]\r\nglobal_ambient [ 0 0 1 ]",
         {},
         [](auto& l) {
             expect3(l.ambient, 0.1f, 0.2f, 0.3f);
             expect3(l.global_ambient, 0, 0, 1);
         }},
        // A sun without a direction keeps the one before it.
        {"sun_vector [ 0 0 3 ]\nsun_vector [ 0 0 0 ]\nsun_vector [ 1e999 0 0 ]\n",
         {"Error reading lighting: Bad value for 'sun_vector'\n",
          "Error reading lighting: Bad value for 'sun_vector'\n"},
         [](auto& l) { expect3(l.sun_vector, 0, 0, 1); }},
        {"near_plane 0.0001\nfar_plane 2e6\n",
         {},
         [](auto& l) {
             // A near plane that is too small is raised to 2^-10, and a far plane that is too
             // large is lowered to 2^20.
             EXPECT_EQ(l.near_plane, 0.0009765625f);
             EXPECT_EQ(l.far_plane, 1048576);
         }},
        {"near_plane 5\nfar_plane 0.5\n",
         {},
         [](auto& l) {
             // When near 5 comes before far 0.5, both come out as 0.875. The next row reads the
             // same planes in the other order and gets both at 0.75, so the order of the lines
             // changes the result.
             EXPECT_EQ(l.near_plane, 0.875f);
             EXPECT_EQ(l.far_plane, 0.875f);
         }},
        {"far_plane 0.5\nnear_plane 0.75\n",
         {},
         [](auto& l) {
             EXPECT_EQ(l.near_plane, 0.75f);
             EXPECT_EQ(l.far_plane, 0.75f);
         }},
        {"sky_n @north.png  \nsky_u @up-repeat.png\nsky_env @env.ppm\n",
         {},
         [](auto& l) {
             // Trailing spaces after a name are dropped. sky[1] was not named, so it keeps its
             // start value.
             EXPECT_EQ(l.sky[0], "@north.png");
             EXPECT_EQ(l.sky[1], "@sky-e.ppm");
             EXPECT_EQ(l.sky[4], "@up-repeat.png");
             EXPECT_EQ(l.sky_env, "@env.ppm");
         }},
        {"fog [ 0.5 0.6 0.7 ] 0.01\ndynamic_lighting 2\n",
         {},
         [](auto& l) {
             expect3(l.fog_color, 0.5f, 0.6f, 0.7f);
             // The fog line sets only three colour components, and the fourth stays 1.
             EXPECT_EQ(l.fog_color[3], 1);
             EXPECT_FLOAT_EQ(l.fog_density, 0.01f);
             // dynamic_lighting is held to 0 or 1: 2 becomes 1, and -1 in the next row becomes 0.
             EXPECT_EQ(l.dynamic_lighting, 1);
         }},
        {"dynamic_lighting -1\n", {}, [](auto& l) { EXPECT_EQ(l.dynamic_lighting, 0); }},
        {"sunshine [ 1 1 1 ]\nfog\nnear_plane far\n",
         {"Error reading lighting: Unknown identifier 'sunshine'\n",
          "Error reading lighting: Bad value for 'fog'\n",
          "Error reading lighting: Bad value for 'near_plane'\n"},
         [](auto& l) { EXPECT_EQ(l.near_plane, 0.25f); }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text ? r.text : "(missing file)");
        std::vector<std::string> messages;
        lighting_record l = read_lighting(r.text, &messages);
        EXPECT_EQ(messages, r.messages);
        r.check(l);
    }
}

TEST(Lighting, FlaresKeepEightElementsAndTheirKind) {
    std::string text;
    // Nine elements are given to one flare, but only the first eight are kept, with place[0]
    // holding each element's index.
    for (int i = 0; i < 9; ++i)
        text += "flare_element [ " + std::to_string(i) + " 0.5 ] [ 1 0.9 0.8 ] 2 @flare" +
                std::to_string(i) + ".png\n";
    // flare_point closes the first flare as non-directional. The next element opens a second
    // flare, which flare_vector closes as directional. The element after that is never closed and
    // is not kept.
    text += "flare_point [ 10 20 30 ]\nflare_element [ 0 1 ] [ 1 1 1 ] 4 @sun.png\n"
            "flare_vector [ 0 1 0 ]\nflare_element [ 0 1 ] [ 1 1 1 ] 4 @lost.png\n";
    lighting_record l = read_lighting(text.c_str());
    ASSERT_EQ(l.flares.size(), 2u);
    ASSERT_EQ(l.flares[0].elements.size(), 8u);
    EXPECT_EQ(l.flares[0].elements[7].texture, "@flare7.png");
    EXPECT_EQ(l.flares[0].elements[3].place[0], 3);
    EXPECT_EQ(l.flares[0].directional, 0);
    expect3(l.flares[0].where, 10, 20, 30);
    ASSERT_EQ(l.flares[1].elements.size(), 1u);
    EXPECT_EQ(l.flares[1].elements[0].size, 4);
    EXPECT_EQ(l.flares[1].directional, 1);
}

TEST(Lighting, FogColourOutlivesALoadAndTheDensityDoesNot) {
    lighting_record l{};
    read_text("fog [ 0.25 0.5 0.75 ] 0.02\n", [&](stream* s) { lighting_read(s, &l); });
    // A second load with empty text keeps the fog colour from before, but sets the density back to
    // 0.
    read_text("", [&](stream* s) { lighting_read(s, &l); });
    expect3(l.fog_color, 0.25f, 0.5f, 0.75f);
    EXPECT_EQ(l.fog_density, 0);
}

TEST(Lighting, StartValuesOfTheLoadedTrack) {
    // far_plane is spoiled first so the test can see that lighting_set_defaults writes the global
    // track_lighting again.
    track_lighting.far_plane = 1;
    lighting_set_defaults();
    EXPECT_EQ(track_lighting.far_plane, 5000);
    EXPECT_EQ(track_lighting.fog_color[3], 1);
}

TEST(Lighting, WrittenFileReadsBack) {
    lighting_record l = read_lighting(
        "sun_vector [ 0.6 0.8 0 ]\nsun_color [ 1 0.9 0.8 ]\nambient [ 0.4 0.4 0.5 ]\n"
        "sky_w @west.png\nflare_element [ 0.5 -1 ] [ 1 1 0.5 ] 3 @ring.png\n"
        "flare_vector [ 0.6 0.8 0 ]\nfog [ 0.7 0.75 0.8 ] 0.0005\ndynamic_lighting 1\n"
        "near_plane 0.5\nfar_plane 3000\n");
    std::string written = lighting_format(l);
    lighting_record back = read_lighting(written.c_str());
    // Formatting what was read back gives the same text, so writing and reading lose nothing for
    // these values.
    EXPECT_EQ(lighting_format(back), written);
    expect3(back.sun_vector, 0.6f, 0.8f, 0);
    EXPECT_EQ(back.sky[3], "@west.png");
    ASSERT_EQ(back.flares.size(), 1u);
    EXPECT_EQ(back.flares[0].elements[0].texture, "@ring.png");
    EXPECT_EQ(back.near_plane, 0.5f);
}

} // namespace
