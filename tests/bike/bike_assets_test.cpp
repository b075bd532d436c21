// tests/bike/bike_assets_test.cpp — a paint scheme's own models and where they are looked
// for, the number picture's colours and clear edges, and a headless bike: shapes but no
// drawing handles.
#include "bike/bike.h"
#include "bike/bike_assets.h"
#include "bike/catalogue.h"
#include "bike/physics.h"
#include "core/race_state.h"
#include "platform/messages.h"
#include "resources/files.h"
#include "resources/model.h"
#include "support/game_folders.h"
#include "tools/mkdata/mkdata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

// Fixture: the message ring is emptied first so messages() sees only this test's warnings. The
// model cache is freed on teardown so loaded models don't outlive their data folder.
class painted_models : public game_folders {
  protected:
    void SetUp() override {
        game_folders::SetUp();
        message_ring_clear();
    }
    void TearDown() override {
        model_cache_free();
        game_folders::TearDown();
    }
    // A one-triangle model file.
    void put_model(const std::string& name) {
        rw_mesh m{20, 1, 1, 1, 1, {}, {0, 1, 2}};
        // Vertices (0,0,0), (1,1,0) and (2,0,0), all with normal +z, for the single triangle
        // 0,1,2.
        for (int i = 0; i < 3; i++)
            m.vertices.push_back({{(float)i, (float)(i == 1), 0}, {0, 0, 1}, {0, 0}, {}});
        rw_model model;
        model.meshes = {m};
        put_data(name, rw_encode(model));
    }
    // Joins every non-empty ring line with a newline; an empty ring gives "", which is what the
    // silent cases expect.
    std::string messages() {
        std::string all;
        for (int i = 0; i < message_ring_size; i++)
            if (message_ring.lines[i][0]) all += std::string(message_ring.lines[i]) + "\n";
        return all;
    }
};

// From the table: a texture with no dash or one dash suffix loads the plain model. "-red-team"
// asks for "_frame-red", the text between the first two dashes, and never falls back to the plain
// model. A folder in the texture name adds a second place to look, after the plain model's own
// folder. Passing warn as false keeps a failure silent.
TEST_F(painted_models, are_looked_for_beside_the_plain_model_then_in_the_paint_folder) {
    struct case_row {
        const char* texture;
        std::vector<std::string> files; // besides the plain model
        bool warn;
        const char* loaded; // null: none
        const char* message;
    } cases[] = {
        {nullptr, {}, true, "@crf450v2013_frame.rw", ""},
        {"@crf450v2013.png", {}, true, "@crf450v2013_frame.rw", ""},
        {"@crf450v2013-white.png", {}, true, "@crf450v2013_frame.rw", ""},
        {"@crf450v2013-red-team.png",
         {"crf450v2013_frame-red.rw"},
         true,
         "@crf450v2013_frame-red.rw",
         ""},
        {"@paints/crf450v2013-blue-x.png",
         {"paints/crf450v2013_frame-blue.rw"},
         true,
         "@paints/crf450v2013_frame-blue.rw",
         ""},
        {"@paints/crf450v2013-blue-x.png",
         {},
         true,
         nullptr,
         "Warning: Can't load @crf450v2013_frame-blue.rw or @paints/crf450v2013_frame-blue.rw\n"},
        // Two dashes and no folder: the plain model is never taken instead.
        {"@crf450v2013-red-team.png",
         {},
         true,
         nullptr,
         "Warning: Can't load @crf450v2013_frame-red.rw\n"},
        {"@crf450v2013-red-team.png", {}, false, nullptr, ""},
        // A folder's dashes name nothing.
        {"@my-red-paints/crf450v2013.png", {}, true, "@crf450v2013_frame.rw", ""},
    };
    for (const case_row& c : cases) {
        SCOPED_TRACE(c.texture ? c.texture : "(none)");
        // Cache freed, data folder removed and file system reset for each case, so a model found
        // or cached in an earlier case can't satisfy a later one.
        model_cache_free();
        std::filesystem::remove_all(data);
        file_system_reset();
        put_model("crf450v2013_frame.rw");
        for (const std::string& f : c.files) put_model(f);
        message_ring_clear();
        model* m = model_load_painted("@crf450v2013_frame.rw", c.texture, c.warn);
        if (c.loaded) {
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->name, c.loaded);
        } else {
            EXPECT_EQ(m, nullptr);
        }
        EXPECT_EQ(messages(), c.message);
    }
    model_cache_free();
    message_ring_clear();
    // With no texture, a missing plain model gives null and a warning naming that model alone.
    EXPECT_EQ(model_load_painted("@missing.rw", nullptr, true), nullptr);
    EXPECT_EQ(messages(), "Warning: Can't load @missing.rw\n");
}

// Ink where the test drawer paints: black, opaque, a block in the middle.
void block_drawer(const char* text, uint8_t* rgba, int size) {
    EXPECT_STREQ(text, "1234567");
    // Covers x 40..87 and y 48..79, so pixel (64,64) is ink and (10,10) stays clear.
    for (int y = 48; y < 80; y++)
        for (int x = 40; x < 88; x++) {
            uint8_t* p = rgba + ((size_t)y * size + x) * 4;
            p[0] = p[1] = p[2] = 0;
            p[3] = 255;
        }
}

// Tag components outside 0..1 are clamped. Background 2, 0.5, -1 becomes 255, 127, 0; foreground
// 0, 0, 1 becomes 0, 0, 255. Clear pixels keep the background colour with alpha 0.
TEST(number_image, takes_the_plate_colours_and_keeps_every_level_edge_clear) {
    // The drawer hook is set only around number_image and cleared after it, so no other test draws
    // through block_drawer.
    plate_number_drawer = block_drawer;
    plate_colours colours = plate_colours_from_info("[numberbackground:2,0.5,-1]"
                                                    "[numberforeground:0,0,1]");
    image img = number_image("1234567", colours);
    plate_number_drawer = nullptr;
    ASSERT_EQ(img.width, number_texture_size);
    ASSERT_TRUE(img.has_mips);
    int w, h;
    const uint8_t* level0 = image_level(img, 0, &w, &h);
    auto pixel = [&](const uint8_t* p, int width, int x, int y) {
        const uint8_t* q = p + ((size_t)y * width + x) * 4;
        return std::vector<int>{q[0], q[1], q[2], q[3]};
    };
    EXPECT_EQ(pixel(level0, w, 64, 64), (std::vector<int>{0, 0, 255, 255})) << "ink: foreground";
    EXPECT_EQ(pixel(level0, w, 10, 10), (std::vector<int>{255, 127, 0, 0}))
        << "clear: the background colour, still transparent";
    int levels = 0;
    // Walks the mip levels until image_level returns null. For each level it checks the top and
    // bottom rows and the left and right columns; i*h/w spreads the side samples when height
    // differs from width. Halving 128 down to 1 gives the 8 levels.
    for (const uint8_t* p; (p = image_level(img, levels, &w, &h)); levels++)
        for (int i = 0; i < w; i++)
            for (auto [x, y] : {std::pair{i, 0}, {i, h - 1}, {0, i * h / w}, {w - 1, i * h / w}})
                ASSERT_EQ(pixel(p, w, x, y), (std::vector<int>{255, 255, 255, 0}))
                    << "level " << levels << " at " << x << "," << y;
    EXPECT_EQ(levels, 8); // 128 down to 1
}

class headless_bike : public game_folders {};

TEST_F(headless_bike, loads_its_shapes_and_keeps_the_drawing_handles_empty) {
    for (const archive_member& m : make_shapes()) put_data(m.name, m.data);
    race_state = race_state_record{};
    // The physics world must exist before bike_create and is destroyed only after bike_destroy.
    ASSERT_TRUE(physics_world_create());
    bike_textures paint = {"@rider_body-blue.png", nullptr, "@yz125-white.png", ""};
    // A nine-digit number is passed in; the bike keeps only its first seven characters, "1234567".
    bike* b = bike_create(bike_info_find("yz125"), 1, "123456789", &paint);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->number_text, "1234567");
    const bike_assets& a = b->assets;
    for (const shape* s : a.shapes) EXPECT_NE(s, nullptr);
    EXPECT_EQ(a.frame, nullptr);
    EXPECT_EQ(a.rider_body, nullptr);
    EXPECT_EQ(a.bike_paint.texture, 0u);
    EXPECT_EQ(a.number_texture, 0u);
    bike_destroy(b);
    physics_world_destroy();
}

} // namespace
