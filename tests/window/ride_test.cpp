// The game riding in its own window on the default track: start-up as the game runs it, a
// race reset with the player alone on gate 1 (a time trial), frames at a locked rate so that
// every frame runs the same ticks, the riding and chase views at a fixed tick compared with
// stored pictures, then throttle held with xdotool until the bike has ridden forward, Tab to
// the chase view, and the pictures of both views kept as ride_*.png to look at.
#include "app/main_loop.h"
#include "app/startup.h"
#include "bike/bike.h"
#include "core/race_state.h"
#include "core/run_settings.h"
#include "platform/window.h"
#include "race/race.h"
#include "support/png_file.h"
#include "track/track.h"
#include "ui/ui.h"
#include "window/game_in_process.h"

#include <gtest/gtest.h>

#include <ode/ode.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

// After the test framework: the X headers define words it uses.
#include "x_display.h"

namespace {

constexpr int width = 480, height = 270;
constexpr int frame_rate = 16; // locked: 8 ticks a frame
const std::string stored = TARVIK_SOURCE_DIR "/tests/window/pictures/";

// Rows bottom first, as the game reads its frames back.
using picture = std::vector<unsigned char>;

// Pixels of the picture that are not the sky's blues nor the clear colour: something drawn.
double share_not_sky(const picture& p) {
    size_t n = 0;
    for (size_t i = 0; i < p.size(); i += 3) n += !(p[i + 2] > p[i] + 30 && p[i + 2] > p[i + 1]);
    return p.empty() ? 0 : (double)n / (p.size() / 3);
}

class ride_window : public game_in_process {
  protected:
    ride_window() : game_in_process(width, height) {}

    void keys(unsigned long id, const std::string& what) {
        std::string command =
            "xdotool windowfocus --sync " + std::to_string(id) + " " + what + " >/dev/null 2>&1";
        ASSERT_EQ(system(command.c_str()), 0) << what;
    }
    void compare_stored(const picture& now, const char* name) {
        if (getenv("TARVIK_STORE_PICTURES"))
            write_png_bottom_up(stored + name, width, height, now.data());
        picture then = read_picture(stored + name);
        ASSERT_FALSE(then.empty()) << "no stored " << name;
        EXPECT_LT(differing(now, then), 0.03) << name;
    }
};

TEST_F(ride_window, a_human_on_gate_1_rides_forward_in_the_riding_and_chase_views) {
    race_lineup trial{};
    trial.time_trial = 1;
    trial.laps = 3;
    start_race(trial);
    if (HasFatalFailure()) return;
    ASSERT_EQ(race_state.viewed_slot, 0);
    bike* b = race_state.slots[0].bike;
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(race_state.slots[0].kind, rider_local);
    int reset_tick = race_state.tick_count;

    // Two seconds standing on the gate: the same ticks every run, so the same pictures.
    frames(2 * frame_rate);
    EXPECT_EQ(race_state.tick_count, reset_tick + 2 * 128 + 0) << "8 ticks a frame";
    ASSERT_EQ(loop_state.view_mode, view_riding);
    picture riding = shot("ride_riding.png");
    ASSERT_FALSE(riding.empty());
    EXPECT_GT(share_not_sky(riding), 0.3) << "ground and bike, not only sky";
    loop_state.view_mode = view_chase;
    picture chase = shot("ride_chase.png");
    loop_state.view_mode = view_riding;
    compare_stored(riding, "ride_riding.png");
    compare_stored(chase, "ride_chase.png");

    // Throttle held with the keyboard: the bike rides forward.
    unsigned long id = find_window("Tarvik");
    ASSERT_NE(id, 0u);
    const dReal* p = dBodyGetPosition(b->body[frame_body]);
    double x0 = p[0], z0 = p[2];
    keys(id, "keydown x");
    frames(3 * frame_rate);
    picture riding_moving = shot("ride_riding_moving.png");
    keys(id, "key Tab");
    frames(frame_rate);
    EXPECT_EQ(loop_state.view_mode, view_chase) << "Tab: the chase view";
    picture chase_moving = shot("ride_chase_moving.png");
    keys(id, "keyup x");
    p = dBodyGetPosition(b->body[frame_body]);
    double ridden = std::hypot(p[0] - x0, p[2] - z0);
    EXPECT_GT(ridden, 10) << "the throttle key drove the bike forward";
    EXPECT_GT(share_not_sky(chase_moving), 0.3);
    EXPECT_GT(differing(riding, riding_moving), 0.05) << "the view moved with the bike";
}

} // namespace
