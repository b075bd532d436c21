// tests/window/hud_window.h — a real GL window with the game's fonts and pictures, for tests
// that draw parts of the display over the start colour and look at the pixels.
#pragma once

#include "platform/gl.h"
#include "platform/window.h"
#include "render/render.h"
#include "render/text.h"
#include "resources/textures.h"
#include "support/game_folders.h"
#include "support/png_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

class hud_window : public game_folders {
  public:
    static constexpr int width = 800, height = 600; // 4:3 at 90 degrees: half_height 0.75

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
    // One frame of the drawing over the start colour, kept as the picture; rows bottom first.
    std::vector<unsigned char> draw(const std::function<void()>& drawing, const char* picture) {
        std::vector<unsigned char> rgb((size_t)width * height * 3);
        window_frame* frame = window_begin_frame(w);
        if (!frame) return {};
        gl_initial_state(0);
        set_projection(frame->width, frame->height, 90);
        render_clear_frame();
        drawing();
        read_frame_pixels(width, height, rgb.data());
        window_end_frame(w);
        write_png_bottom_up(picture, width, height, rgb.data());
        return rgb;
    }
};
