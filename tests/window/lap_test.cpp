// A lap of the default track ridden by the player's bike in the game's own loop: the headless
// runner's line follower stands in for the player and works the ride controls as keys would
// (throttle, brakes, left and right), each tick runs through the main loop's tick (controls,
// driving the viewed bike, the game tick), and a frame is drawn now and then. A New Race with
// gate 1 "Human" and one lap, started from the menu page, ends with "@results.txt" in the user
// home; a time trial's lap shows on the pit board. The frames are kept as lap_*.png.
#include "app/frame_ticks.h"
#include "app/main_loop.h"
#include "app/startup.h"
#include "bike/bike.h"
#include "core/bike_setup.h"
#include "core/race_state.h"
#include "core/run_settings.h"
#include "core/settings.h"
#include "platform/window.h"
#include "race/race.h"
#include "race/timing.h"
#include "render/race_display.h"
#include "support/png_file.h"
#include "tools/run_line.h"
#include "track/track.h"
#include "ui/ui.h"
#include "window/game_in_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr int width = 640, height = 360;
constexpr int frame_every = 20 * 128; // ticks between drawn frames
constexpr int longest_ride = 200 * 128;

// Indexes of the ride controls' working table.
enum {
    control_left,
    control_right,
    control_throttle,
    control_front_brake,
    control_rear_brake,
    control_upshift,
    control_downshift,
    control_clutch,
    control_dab
};

class lap_ride : public game_in_process {
  protected:
    lap_ride() : game_in_process(width, height) {}
    void SetUp() override {
        game_in_process::SetUp();
        const char* argv[] = {"tarvik", "--nosound", "--hidden-pause"};
        ASSERT_EQ(startup(3, (char**)argv, &window), startup_run_loop);
    }

    // The line follower's wishes for this tick as the keys' values; the bike itself is left
    // as it was, for the game to drive.
    void keys_from_line(bike* b, line_rider* r) {
        ride_control* keys = loop_state.ride_controls;
        for (int k = 0; k < ride_binding_count; ++k) keys[k].value = 0;
        if (race_state.tick_count < race_state.start_tick) {
            // On the gate: brakes on, the clutch in, a foot down.
            keys[control_front_brake].value = keys[control_rear_brake].value = 1;
            keys[control_clutch].value = keys[control_dab].value = 1;
            return;
        }
        const float steer = b->steer, throttle = b->throttle, clutch = b->clutch;
        const float front = b->front_brake, rear = b->rear_brake;
        const int gear = b->gear, shift = b->shift_request;
        line_ride(b, r, (race_state.tick_count - race_state.start_tick) * tick_length);
        float wanted = b->steer;
        // The bike turns the other way round from the keys while "Reversed Steering" is on.
        if (choice_is(&bike_setup.reverse_steering, "Yes")) wanted = -wanted;
        keys[control_left].value = std::max(wanted, 0.0f);
        keys[control_right].value = std::max(-wanted, 0.0f);
        keys[control_throttle].value = b->throttle;
        keys[control_front_brake].value = b->front_brake;
        keys[control_rear_brake].value = b->rear_brake;
        b->steer = steer, b->throttle = throttle, b->clutch = clutch;
        b->front_brake = front, b->rear_brake = rear;
        b->gear = gear, b->shift_request = shift;
    }
    // One tick as the main loop runs it.
    void tick() {
        loop_state.target_time = loop_state.sim_time + tick_length;
        run_frame_ticks(window);
    }
    // A frame of the game, the ticks held off; kept as a picture.
    std::vector<unsigned char> frame(const char* keep_as) {
        loop_state.paused = 1;
        loop_state.screenshot_pending = 1;
        EXPECT_TRUE(main_loop_frame(window));
        loop_state.paused = 0;
        loop_state.sim_time = loop_state.target_time;
        return last_screenshot(keep_as);
    }
    // Rides until done() or the longest ride; a frame every so often.
    void ride(bool (*done)(), const char* frames_as) {
        bike* b = race_state.slots[0].bike;
        line_rider r;
        for (int k = 0; k < longest_ride && !done(); ++k) {
            keys_from_line(b, &r);
            tick();
            if (k % frame_every == frame_every - 1) frame(frames_as);
        }
        printf("rode %.1f s of game time, %.0f ft of the line%s\n",
               race_state.tick_count * tick_length, r.covered, r.fell ? ", fell" : "");
    }
};

// Writing (greyer than the white board) on the pit board's lower rows, where the lap times go.
int board_writing(const std::vector<unsigned char>& rgb) {
    // Rows bottom first; the board is 0.6227 of half the height on a side, its last-lap and
    // best-lap rows 0.3 to 0.48 of it above the bottom.
    double side = 0.6227179039811686 * height / 2;
    int dark = 0;
    for (int y = (int)(0.3 * side); y < 0.48 * side; ++y)
        for (int x = (int)(0.2 * side); x < 0.9 * side; ++x) {
            const unsigned char* c = &rgb[3 * ((size_t)y * width + x)];
            dark += std::max({c[0], c[1], c[2]}) < 160;
        }
    return dark;
}

bool race_over() {
    return race_timing.results_final != 0;
}

TEST_F(lap_ride, a_new_race_of_one_lap_writes_the_results) {
    settings.slots[0].index = lineup_human;
    for (int g = 1; g < gate_count; ++g) settings.slots[g].index = lineup_empty;
    settings.laps.value = 1;
    settings.minutes.value = 0;
    menu_open(menu_new_race);
    menu_frame_end();
    menu_key(menu_keys.down);
    menu_key(menu_keys.enter); // Start
    ASSERT_EQ(menu_page(), no_menu);
    ASSERT_TRUE(track_loaded());
    ASSERT_EQ(race_state.viewed_slot, 0);
    ASSERT_EQ(race_state.slots[0].kind, rider_local);
    ASSERT_FALSE(race_state.time_trial);

    frame("lap_race_start.png");
    ride(race_over, "lap_race.png");
    std::vector<unsigned char> end = frame("lap_race_end.png");
    bike* b = race_state.slots[0].bike;
    ASSERT_TRUE(race_over()) << "the race ended";
    EXPECT_TRUE(b->finished);
    EXPECT_EQ(completed_laps(b), 1);
    double lap = lap_time(0, 1);
    EXPECT_GT(lap, 60);
    EXPECT_LT(lap, 180);
    // The same frame without the race display: the final results at the top left and the map
    // with the rider's red arrow at the top right are what differ.
    run_settings.show_hud = 0;
    std::vector<unsigned char> bare = frame("lap_race_end_bare.png");
    run_settings.show_hud = 1;
    ASSERT_EQ(bare.size(), end.size());
    auto count = [&](int x0, int x1, int y0, int y1, auto is) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                size_t k = 3 * ((size_t)(height - 1 - y) * width + x);
                n += is(&end[k], &bare[k]);
            }
        return n;
    };
    // The table's title box darkens all of the sky behind it; lines of text alone change only
    // their glyphs.
    auto changed = [](const unsigned char* a, const unsigned char* b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30;
    };
    auto red_arrow = [](const unsigned char* a, const unsigned char* b) {
        return a[0] > 200 && a[1] < 60 && a[2] < 60 && !(b[0] > 200 && b[1] < 60 && b[2] < 60);
    };
    const int row = height / 50, map = (int)(0.46680502547313985 * height / 2);
    const int box_x0 = row, box_x1 = 18 * row, box_y0 = row / 2, box_y1 = 3 * row / 2;
    EXPECT_GT(count(box_x0, box_x1, box_y0, box_y1, changed),
              (box_x1 - box_x0) * (box_y1 - box_y0) * 9 / 10)
        << "the results table's title box";
    EXPECT_GT(count(width - map, width, 0, map, red_arrow), 4) << "the arrow on the map";

    std::ifstream in(home + "results.txt", std::ios::binary);
    ASSERT_TRUE(in) << "@results.txt in the user home";
    std::stringstream text;
    text << in.rdbuf();
    printf("%s", text.str().c_str());
    // The total time in the file carries any penalty for cutting the track.
    ASSERT_EQ(race_timing.final_order.size(), 1u);
    int ms =
        (int)((race_timing.final_order[0].tick - race_state.start_tick) * tick_length * 1000 + 0.5);
    EXPECT_GE(ms, (int)(lap * 1000));
    char total[32];
    snprintf(total, sizeof total, "%d:%02d.%03d", ms / 60000, ms / 1000 % 60, ms % 1000);
    EXPECT_NE(text.str().find("Laps=1|Track=rabbithill|"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find(total), std::string::npos) << "the player's lap " << total;
    EXPECT_NE(text.str().find(bike_setup.number), std::string::npos);
}

bool attempt_done() {
    return race_timing.last_lap > 0;
}

TEST_F(lap_ride, a_time_trial_lap_shows_on_the_pit_board) {
    menu_open(menu_time_trial);
    menu_frame_end();
    menu_key(menu_keys.down);
    menu_key(menu_keys.enter); // Start
    ASSERT_EQ(menu_page(), no_menu);
    ASSERT_TRUE(race_state.time_trial);
    ASSERT_EQ(race_state.slots[0].kind, rider_local);

    std::vector<unsigned char> before = frame("lap_trial_start.png");
    ride(attempt_done, "lap_trial.png");
    ASSERT_TRUE(attempt_done()) << "the attempt's lap ended";
    std::vector<unsigned char> after = frame("lap_trial_end.png");
    double lap = race_timing.last_lap * tick_length;
    EXPECT_GT(lap, 60);
    EXPECT_LT(lap, 180);
    EXPECT_EQ(race_timing.best_lap, race_timing.last_lap);
    rider_panel_values v;
    rider_panel_gather(0, &v);
    EXPECT_EQ(v.last_lap_ticks, race_timing.last_lap);
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(after.empty());
    EXPECT_GT(board_writing(after), board_writing(before) + 80) << "Last and Best on the board";
}

} // namespace
