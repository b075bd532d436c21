// The chat line in the built game on a real X display, typed at with xdotool: the chat key
// opens it over the dimmed view, a command typed into it is answered in the message lines, and
// page up scrolls them back with the "^" line at the bottom. The pictures are kept as chat_*.png
// beside the test to look at.
#include "support/child_process.h"
#include "support/game_folders.h"

#include <gtest/gtest.h>

#include <string>

// After the test framework: the X headers define words it uses.
#include "game_keys.h"

namespace {

constexpr int width = 960, height = 600, chat_rows = 52, caret_row = 49;

double mean_brightness(const screen_picture& p) {
    double sum = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) sum += p.at(x, y)[1];
    return sum / ((double)p.width * p.height);
}

// Groups of lit columns in a text row of the chat grid, apart by more than a letter's gap.
int lit_groups(const screen_picture& p, int row) {
    float unit = (float)p.height / chat_rows;
    int y0 = (int)(row * unit) + 1, y1 = (int)((row + 1) * unit) - 1;
    int groups = 0, dark = 100;
    for (int x = 0; x < p.width / 2; ++x) {
        bool lit = false;
        for (int y = y0; y <= y1 && !lit; ++y) lit = p.at(x, y)[1] > 120;
        if (lit && dark > 4) ++groups;
        dark = lit ? 0 : dark + 1;
    }
    return groups;
}

TEST(game_chat, the_chat_line_takes_a_command_and_scrolls_the_messages) {
    std::string root = make_temp_folder();
    int game = 0;
    unsigned long id = start_game_window(root, width, height, &game);
    ASSERT_NE(id, 0u);
    std::string log = root + "/Tarvik/lastlog.txt";
    ASSERT_TRUE(type_keys(id, "Escape")); // the main menu closes over the title
    screen_picture title = capture_window(id);
    ASSERT_EQ(title.width, width);

    ASSERT_TRUE(type_keys(id, "t"));
    std::string typing =
        "xdotool windowfocus --sync " + std::to_string(id) + " type --delay 120 /togglefps";
    ASSERT_EQ(system(typing.c_str()), 0);
    ASSERT_TRUE(type_keys(id, "Return"));
    ASSERT_TRUE(wait_for_log(log, "FPS display ON"));
    screen_picture chat =
        capture_when(id, [](const screen_picture& p) { return lit_groups(p, caret_row) == 3; });
    save_picture(chat, "chat_answered.png");
    EXPECT_LT(mean_brightness(chat), 0.5 * mean_brightness(title)) << "the view is dimmed";
    // The newest line is the answer: three words.
    EXPECT_EQ(lit_groups(chat, caret_row), 3);

    ASSERT_TRUE(type_keys(id, "Prior"));
    screen_picture back =
        capture_when(id, [](const screen_picture& p) { return lit_groups(p, caret_row) == 5; });
    save_picture(back, "chat_scrolled.png");
    EXPECT_EQ(lit_groups(back, caret_row), 5) << "\"^    ^    ^    ^    ^\"";

    ASSERT_TRUE(type_keys(id, "Next Escape Escape Down Down Down Down Down Down Down Down Return"));
    ASSERT_TRUE(type_keys(id, "q"));
    EXPECT_EQ(wait_program(game, 60000), 0);
}

} // namespace
