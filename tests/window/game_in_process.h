// tests/window/game_in_process.h — the fixture of the window tests that run the game inside
// the test: the built game's data, a user home whose configuration opens a window of the
// given size, the game shut down afterwards, and the screenshots it writes read back.
#pragma once

#include "app/startup.h"
#include "support/game_folders.h"
#include "support/png_file.h"
#include "window/pictures.h"

#include <cstdio>
#include <filesystem>
#include <vector>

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
    // The screenshot the last frame wrote (rows bottom first), also kept as keep_as.
    std::vector<unsigned char> last_screenshot(const char* keep_as) {
        char name[64];
        snprintf(name, sizeof name, "screenshot%03d.png", ++shots);
        std::vector<unsigned char> p = read_picture(home + name);
        if (!p.empty()) write_png_bottom_up(keep_as, window_width, window_height, p.data());
        return p;
    }
};
