// The setup pages in the game's own window, typed at with xdotool: Throttle rebound to "t"
// rides the bike and is written to the configuration, new riding gear, helmet and bike
// graphics show on the rider in the chase view, and the graphics page switches to a window of
// 800 x 600 and back. The pictures are kept as setup_*.png beside the test to look at.
#include "app/config.h"
#include "bike/bike.h"
#include "core/bike_setup.h"
#include "core/gear_choices.h"
#include "core/race_state.h"
#include "core/run_settings.h"
#include "core/settings.h"
#include "platform/window.h"
#include "support/child_process.h"
#include "window/game_in_process.h"

#include <gtest/gtest.h>

#include <ode/ode.h>

#include <cmath>
#include <string>

// After the test framework: the X headers define words it uses.
#include "x_display.h"

namespace {

constexpr int width = 480, height = 270;
constexpr int frame_rate = 16; // locked: 8 ticks a frame

class setup_window : public game_in_process {
  protected:
    setup_window() : game_in_process(width, height) {}
    unsigned long id = 0;

    void start_trial() {
        race_lineup trial{};
        trial.time_trial = 1;
        trial.laps = 3;
        start_race(trial);
        if (HasFatalFailure()) return;
        id = find_window("Tarvik");
        ASSERT_NE(id, 0u);
    }
    // Keys through the X server, then frames enough for them to arrive and be handled.
    void keys(const std::string& what, int frame_count = 4) {
        std::string command =
            "xdotool windowfocus --sync " + std::to_string(id) + " " + what + " >/dev/null 2>&1";
        ASSERT_EQ(system(command.c_str()), 0) << what;
        frames(frame_count);
    }
    void select(int page, int item) {
        menu_open(page);
        frames(1);
        menu_state.menu_item = item;
    }
    // Waits for the binding's wait to end, a frame at a time.
    void settle_capture() {
        for (int k = 0; k < 40 && control_capture.active; ++k) frames(1);
    }
};

TEST_F(setup_window, throttle_rebound_to_t_rides_and_is_kept) {
    start_trial();
    if (HasFatalFailure()) return;
    // Chat sits on "t" at first: it goes to "y" so that "t" is free to ride with.
    select(menu_controls, 1 + bind_chat);
    keys("key Return");
    ASSERT_EQ(control_capture.active, 1) << "Return starts the wait";
    keys("key y");
    settle_capture();
    select(menu_controls, 1 + bind_throttle);
    keys("key Return");
    keys("key t");
    settle_capture();
    ASSERT_EQ(control_capture.active, 0);
    const control_binding& throttle = settings.bindings[bind_throttle];
    ASSERT_NE(throttle.key_name, nullptr);
    EXPECT_STRCASEEQ(throttle.key_name, "t");
    EXPECT_STRCASEEQ(settings.bindings[bind_chat].key_name, "y");
    std::vector<unsigned char> page = shot("setup_controls.png");
    ASSERT_FALSE(page.empty());

    keys("key Escape");
    ASSERT_EQ(menu_page(), no_menu);
    bike* b = race_state.slots[race_state.viewed_slot].bike;
    ASSERT_NE(b, nullptr);
    const dReal* p = dBodyGetPosition(b->body[frame_body]);
    double x0 = p[0], z0 = p[2];
    keys("keydown t", 3 * frame_rate);
    keys("keyup t", 1);
    p = dBodyGetPosition(b->body[frame_body]);
    EXPECT_GT(std::hypot(p[0] - x0, p[2] - z0), 10) << "the new throttle key rode the bike";
    EXPECT_EQ(menu_page(), no_menu) << "t no longer opens the chat";

    write_config();
    std::string config = read_file(home + "config");
    EXPECT_NE(config.find("\nthrottle_key=(k)" + std::string(throttle.key_name) + "\n"),
              std::string::npos)
        << config;
}

TEST_F(setup_window, new_gear_helmet_and_paint_show_in_the_chase_view) {
    start_trial();
    if (HasFatalFailure()) return;
    ASSERT_GT(gear_choices.helmet.labels.size(), 1u) << "the game's data has helmets to pick";
    loop_state.view_mode = view_chase;
    frames(frame_rate); // the camera comes round behind the rider
    std::vector<unsigned char> before = shot("setup_chase_before.png");
    ASSERT_FALSE(before.empty());
    std::string helmet = bike_setup.head_texture;
    for (int item : {6, 7, 8}) { // Riding Gear, Helmet, Bike Graphics: the next of each
        select(menu_bike_setup, item);
        keys("key Right");
    }
    EXPECT_NE(bike_setup.head_texture, helmet);
    menu_set_page(no_menu);
    std::vector<unsigned char> after = shot("setup_chase_after.png");
    ASSERT_FALSE(after.empty());
    // The game stood still behind the menu: only the paint differs.
    EXPECT_GT(differing(before, after), 0.002) << "the rider and bike look different";
    bike* b = race_state.slots[race_state.viewed_slot].bike;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->assets.helmet.name, bike_setup.head_texture) << "the ridden bike wears it";
}

// The size of the last frame's screenshot, kept as keep_as to look at.
TEST_F(setup_window, the_graphics_page_switches_to_800_by_600_and_back) {
    start_trial();
    if (HasFatalFailure()) return;
    auto frame_size = [&](const char* keep_as, int w, int h) {
        loop_state.screenshot_pending = 1;
        frames(1);
        char name[64];
        snprintf(name, sizeof name, "screenshot%03d.png", ++shots);
        std::vector<unsigned char> p = read_picture(home + name);
        if (p.size() == (size_t)w * h * 3) write_png_bottom_up(keep_as, w, h, p.data());
        return p.size();
    };
    const display_mode& desktop = display_modes()[0];
    // Fullscreen at the desktop's size, with a window of 800 x 600 configured.
    run_settings.window_width = 800;
    run_settings.window_height = 600;
    ASSERT_TRUE(set_choice(&settings.video_mode, "Default Fullscreen"));
    select(menu_graphics, 7); // Switch To Selected Mode Now
    keys("key Return", 8);
    EXPECT_EQ(frame_size("setup_graphics_fullscreen.png", desktop.width, desktop.height),
              (size_t)desktop.width * desktop.height * 3);
    // "Windowed": the configured window.
    select(menu_graphics, 6); // Video Mode: from "Default Fullscreen" to "Windowed"
    keys("key Right");
    EXPECT_STREQ(choice_name(&settings.video_mode), "Windowed");
    menu_state.menu_item = 7;
    keys("key Return", 8);
    EXPECT_EQ(frame_size("setup_graphics_800x600.png", 800, 600), 800u * 600 * 3)
        << "the frame fills the new window";
    // And back to fullscreen.
    menu_state.menu_item = 6;
    keys("key Left");
    menu_state.menu_item = 7;
    keys("key Return", 8);
    EXPECT_EQ(frame_size("setup_graphics_back.png", desktop.width, desktop.height),
              (size_t)desktop.width * desktop.height * 3);
    EXPECT_EQ(run_settings.window_width, 800) << "the window's size is kept for the next start";
}

} // namespace
