// tests/window/game_in_process.h — the fixture of the window tests that run the game inside
// the test: the built game's data, a user home whose configuration opens a window of the
// given size, the game shut down afterwards, and the screenshots it writes read back.
#pragma once

#include "app/main_loop.h"
#include "app/startup.h"
#include "race/race.h"
#include "support/game_folders.h"
#include "support/png_file.h"
#include "track/track.h"
#include "ui/ui.h"
#include "window/pictures.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

class game_in_process : public game_folders {
  protected:
    game_window* window = nullptr;
    int shots = 0;
    const int window_width, window_height;

    game_in_process(int width, int height) : window_width(width), window_height(height) {}
    void SetUp() override {
        game_folders::SetUp();
        use_data_folder(std::filesystem::path(TARVIK_BINARY).parent_path());
        ASSERT_TRUE(write_windowed_config(home, window_width, window_height));
    }
    void TearDown() override {
        if (window) shutdown(window);
        game_folders::TearDown();
    }
    // The game started in a window, without sound or race display, a frame every 1/16 s of
    // game time, with the race of the line-up reset and no menu open.
    void start_race(const race_lineup& lineup) {
        const char* argv[] = {"tarvik", "--nosound", "--hidden-hud", "--lock-fps", "16"};
        ASSERT_EQ(startup(5, (char**)argv, &window), startup_run_loop);
        race_reset(&lineup);
        menu_set_page(no_menu);
        ASSERT_TRUE(track_loaded());
    }
    // Frames of the game's own loop.
    void frames(int count) {
        for (int k = 0; k < count; ++k) ASSERT_TRUE(main_loop_frame(window));
    }
    // The next frame as the screenshot key writes it (rows bottom first), kept as keep_as.
    std::vector<unsigned char> shot(const char* keep_as) {
        loop_state.screenshot_pending = 1;
        frames(1);
        return last_screenshot(keep_as);
    }
    // The screenshot the last frame wrote (rows bottom first), also kept as keep_as.
    std::vector<unsigned char> last_screenshot(const char* keep_as) {
        char name[64];
        snprintf(name, sizeof name, "screenshot%03d.png", ++shots);
        std::vector<unsigned char> p = read_picture(home + name);
        if (!p.empty()) write_png_bottom_up(keep_as, window_width, window_height, p.data());
        return p;
    }
};
