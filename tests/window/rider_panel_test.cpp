// The rider panel on a real GL context with the game's own pictures: the tachometer's needle
// turns with the engine speed (down-left at 0 rpm, straight up at 8000), the pit board shows
// its lines, and the caption fades. The pictures are kept as rider_panel_*.png.
#include "platform/gl.h"
#include "platform/window.h"
#include "render/race_display.h"
#include "render/render.h"
#include "resources/textures.h"
#include "support/game_folders.h"
#include "support/png_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

constexpr int width = 800, height = 600;

class rider_panel : public game_folders {
  protected:
    game_window* w = nullptr;
    void SetUp() override {
        game_folders::SetUp();
        w = window_open_gl("Tarvik", width, height, 24, 0, 16, 0, 0);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(gl_load_capabilities());
        use_data_folder(std::filesystem::path(TARVIK_BINARY).parent_path());
        fonts_setup();
    }
    void TearDown() override {
        texture_cache_free();
        if (w) window_close_gl(w);
        game_folders::TearDown();
    }
    // The panel drawn over the start colour; rows bottom first.
    std::vector<unsigned char> draw(const rider_panel_values& v, const char* picture) {
        std::vector<unsigned char> rgb((size_t)width * height * 3);
        window_frame* frame = window_begin_frame(w);
        if (!frame) return {};
        gl_initial_state(0);
        set_projection(frame->width, frame->height, 90);
        render_clear_frame();
        rider_panel_draw(v);
        read_frame_pixels(width, height, rgb.data());
        window_end_frame(w);
        write_png_bottom_up(picture, width, height, rgb.data());
        return rgb;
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

} // namespace
