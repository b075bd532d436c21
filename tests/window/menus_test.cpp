// The built game's menus on a real X display, typed at with xdotool: the main menu shows at
// start, the keys reach the Time Trial page and start a time trial, Escape brings the main
// menu back, a click on the New Race page's Laps bar sets its middle, the track list and Bike
// Setup open, and Quit ends the game with status 0. The pictures are kept as menu_*.png
// beside the test to look at.
#include "support/child_process.h"
#include "support/game_folders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

// After the test framework: the X headers define words it uses.
#include "game_keys.h"

namespace {

constexpr int width = 640, height = 480, rows = 32; // the menus' text grid

TEST(game_menus, keys_walk_the_pages_and_quit_ends_the_game) {
    std::string home = make_temp_folder();
    int game = 0;
    unsigned long id = start_game_window(home, width, height, &game);
    ASSERT_NE(id, 0u);

    screen_picture main_menu = capture_window(id);
    ASSERT_EQ(main_menu.width, width);
    save_picture(main_menu, "menu_main.png");
    EXPECT_TRUE(row_selected(main_menu, 10)) << "New Race selected";
    EXPECT_FALSE(row_selected(main_menu, 11));

    ASSERT_TRUE(type_keys(id, "Down Down Down Return"));
    screen_picture trial = capture_window(id);
    save_picture(trial, "menu_time_trial.png");
    EXPECT_TRUE(row_selected(trial, 3)) << "Back to Main Menu selected";
    ASSERT_TRUE(type_keys(id, "Down Return")); // Start: the menu closes
    // The track loads and the first frames of the ride load the bikes' and the track's
    // pictures: slow in this build, and keys typed meanwhile land late.
    std::this_thread::sleep_for(std::chrono::milliseconds(4000));
    ASSERT_TRUE(wait_for_log(home + "/Tarvik/lastlog.txt", "MB texture memory used"));
    save_picture(capture_window(id), "menu_closed.png");
    ASSERT_TRUE(type_keys(id, "Escape Return")); // the main menu again, then New Race
    // A click in the middle of the Laps bar (row 9; the bar spans 1 to 8 grid units right of
    // the centre) sets the middle of 0..50.
    float unit = (float)height / rows;
    std::string click = "xdotool mousemove --window " + std::to_string(id) + " " +
                        std::to_string((int)(width / 2 + 4.5f * unit)) + " " +
                        std::to_string((int)(9.5f * unit)) + " sleep 0.3 click 1";
    ASSERT_EQ(system(click.c_str()), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    screen_picture race = capture_window(id);
    save_picture(race, "menu_new_race.png");
    EXPECT_TRUE(row_selected(race, 9)) << "the clicked item is selected";
    ASSERT_TRUE(type_keys(id, "Up Up Up Up Return")); // Track: the list of tracks
    screen_picture tracks = capture_window(id);
    save_picture(tracks, "menu_tracks.png");
    EXPECT_TRUE(row_selected(tracks, 3)) << "Cancel selected";
    ASSERT_TRUE(type_keys(id, "Escape Escape Down Down Down Down Down Return")); // Bike Setup
    screen_picture setup = capture_window(id);
    save_picture(setup, "menu_bike_setup.png");
    EXPECT_TRUE(row_selected(setup, 3));
    ASSERT_TRUE(
        type_keys(id, "Escape Escape Down Down Down Down Down Down Down Down Down Down Return"));
    screen_picture quit = capture_window(id);
    save_picture(quit, "menu_quit.png");
    ASSERT_TRUE(type_keys(id, "q"));
    EXPECT_EQ(wait_program(game, 10000), 0) << "Quit ends the game cleanly";

    std::string log = read_file(home + "/Tarvik/lastlog.txt");
    size_t at = 0;
    for (const char* page :
         {"Menu page 0\n", "Menu page 6\n", "Menu page -1\n", "Menu page 0\n", "Menu page 1\n",
          "Menu page 2\n", "Menu page -1\n", "Menu page 0\n", "Menu page 7\n", "Menu page -1\n",
          "Menu page 0\n", "Menu page 18\n"}) {
        at = log.find(page, at);
        ASSERT_NE(at, std::string::npos) << page << log;
        ++at;
    }
    std::string written = read_file(home + "/Tarvik/config");
    EXPECT_NE(written.find("\nlaps=25"), std::string::npos) << written;
    std::filesystem::remove_all(home);
}

} // namespace
