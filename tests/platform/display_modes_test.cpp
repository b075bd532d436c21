// The display mode list, the choice of a fullscreen resolution, and a mode switch the display
// refuses going back to the mode before.
#include "platform/messages.h"
#include "platform/window.h"
#include "platform/window_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A requested 800x600 takes 800x600 when listed, else the nearest larger mode: 1024x768 over
// 1280x720, and 832x624 for 810x600 since 800x600 is too narrow.
TEST(fullscreen_size, the_least_excess_wins_and_the_first_of_equals) {
    const display_mode three[] = {{1024, 768, 32}, {800, 600, 32}, {832, 624, 32}, {0, 0, 0}};
    const display_mode two[] = {{1024, 768, 32}, {1280, 720, 32}, {0, 0, 0}};
    const display_mode small[] = {{640, 480, 32}, {0, 0, 0}};
    // 900x600 and 800x700 each exceed 800x600 by 100 pixels on one side; the first listed wins.
    const display_mode ties[] = {{900, 600, 32}, {800, 700, 32}, {0, 0, 0}};
    const struct {
        const display_mode* modes;
        int width, height, chosen_width, chosen_height;
    } cases[] = {
        {three, 800, 600, 800, 600}, {two, 800, 600, 1024, 768}, {small, 800, 600, 1920, 1080},
        {three, 0, 600, 1920, 1080}, {three, 0, 0, 1920, 1080},  {ties, 800, 600, 900, 600},
        {three, 810, 600, 832, 624},
    };
    for (const auto& c : cases) {
        int w, h;
        // 1920x1080 is what comes back when no mode is large enough or a side is 0.
        choose_fullscreen_size(c.modes, c.width, c.height, 1920, 1080, &w, &h);
        EXPECT_EQ(w, c.chosen_width) << c.width << "x" << c.height;
        EXPECT_EQ(h, c.chosen_height) << c.width << "x" << c.height;
    }
}

// A display with modes that differ only in refresh rate and one of 4 bits.
bool fake_modes(system_mode* desktop, system_mode* modes, int* count, int) {
    *desktop = {1280, 1024, 32, 60};
    // Two pairs differ only in refresh rate, and one mode has 4 bits, so display_modes must merge
    // the pairs and drop that one.
    const system_mode list[] = {
        {1280, 1024, 32, 60}, {1280, 1024, 32, 75}, {1024, 768, 32, 60},
        {1024, 768, 32, 85},  {800, 600, 4, 60},    {800, 600, 16, 60},
    };
    *count = 0;
    for (const system_mode& m : list) modes[(*count)++] = m;
    return true;
}

TEST(display_modes, are_listed_once_with_usable_depths_only) {
    window_system_ops fake = *window_system;
    fake.list_modes = fake_modes;
    const window_system_ops* real = window_system;
    window_system = &fake;
    // The fake is swapped back before the list is read, so the returned list must outlive the
    // call; it ends at an all-zero entry.
    const display_mode* m = display_modes();
    window_system = real;
    std::vector<std::vector<int>> listed;
    for (; m->width || m->height || m->bits; ++m) listed.push_back({m->width, m->height, m->bits});
    EXPECT_EQ(listed,
              (std::vector<std::vector<int>>{{1280, 1024, 32}, {1024, 768, 32}, {800, 600, 16}}));
}

// A display that refuses every fullscreen mode and records the windowed sizes it is given.
std::vector<std::vector<int>> windowed_calls;
bool refuse_fullscreen(game_window*, int, int, bool) {
    return false;
}
// Records the size and takes it, as a display would.
bool record_windowed(game_window* w, int width, int height) {
    windowed_calls.push_back({width, height});
    w->width = width;
    w->height = height;
    return true;
}
void no_events(game_window*) {}

TEST(mode_switch, a_refused_mode_goes_back_to_the_one_before_and_says_so) {
    window_system_ops fake = *window_system;
    fake.set_fullscreen = refuse_fullscreen;
    fake.set_windowed = record_windowed;
    fake.pump = no_events;
    const window_system_ops* real = window_system;
    window_system = &fake;
    game_window w;
    int native = 0;
    // Gives the window a native handle; it points at a local, so it is cleared before the test
    // returns.
    w.native = &native;
    w.width = 800;
    w.height = 600;
    message_ring_clear();
    windowed_calls.clear();
    // Fullscreen at 1024x768 is asked for; the change is applied in window_pump, where the refusal
    // sends the window back to 800x600.
    window_request_mode(&w, 1024, 768, window_fullscreen_flag | 32);
    window_pump(&w);
    EXPECT_FALSE(w.fullscreen_active) << "back in a window";
    EXPECT_EQ(windowed_calls, (std::vector<std::vector<int>>{{800, 600}})) << "of the size before";
    EXPECT_FALSE(w.busy) << "frames are drawn again";
    const char* told = message_visible_line(0);
    ASSERT_NE(told, nullptr) << "the player is told";
    EXPECT_NE(std::string(told).find("Can't set the display mode"), std::string::npos) << told;
    window_request_mode(&w, 640, 480, 32); // a window the display allows
    window_pump(&w);
    EXPECT_EQ(windowed_calls.back(), (std::vector<int>{640, 480}));
    w.native = nullptr;
    // The real window system is put back so later tests do not use the fakes.
    window_system = real;
}

} // namespace
