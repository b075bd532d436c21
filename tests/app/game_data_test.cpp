// tests/app/game_data_test.cpp — the built game's own data folder as start-up finds it: the
// default shapes are the stock ones, and both digit fonts cut into ten glyphs.
#include "bike/bike.h"
#include "bike/catalogue.h"
#include "bike/shapes.h"
#include "render/text.h"
#include "support/game_folders.h"

#include "game_data_digest.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Points the data folder at the built binary's folder, after the base SetUp has run.
class built_game_data : public game_folders {
  protected:
    void SetUp() override {
        game_folders::SetUp();
        use_data_folder(std::filesystem::path(TARVIK_BINARY).parent_path());
    }
};

TEST_F(built_game_data, has_the_stock_shapes_for_every_model) {
    // Set to 1 beforehand; it must still be 1 after the check against the digest, meaning the
    // shipped shapes match the expected digest.
    stock_shapes = 1;
    check_stock_shapes(stock_shapes_expected_digest);
    EXPECT_EQ(stock_shapes, 1);
    // All seven shapes of every catalogue model must load, and the start gate too.
    for (int i = 0; i < bike_model_count; i++) {
        const bike_info* b = bike_info_at(i);
        for (const std::string* name :
             {&b->frame_shape, &b->fork_upper_shape, &b->fork_lower_shape, &b->swingarm_shape,
              &b->front_wheel_shape, &b->rear_wheel_shape, &b->rider_shape})
            EXPECT_NE(shape_load(name->c_str()), nullptr) << b->name << " " << *name;
    }
    EXPECT_NE(shape_load("@startgate.shp"), nullptr);
}

TEST_F(built_game_data, has_both_digit_fonts) {
    for (const char* picture : {"@numbers.png", "@numbers-condensed.png"}) {
        font_record f{};
        load_font(&f, picture, "0123456789", true);
        ASSERT_GT(f.width, 0) << picture;
        // For each digit the glyph box's left edge (index 0) must lie left of its right edge
        // (index 2), and its advance must exceed 0.2.
        for (char d = '0'; d <= '9'; d++) {
            EXPECT_LT(f.box[(int)d][0], f.box[(int)d][2]) << picture << " " << d;
            EXPECT_GT(f.advance[(int)d], 0.2f) << picture << " " << d;
        }
    }
}

} // namespace
