// How often the loop draws, counted on the fake clock: a still scene (the title, a paused game,
// a game standing behind an offline menu) waits for input between frames; a moving one draws
// no more frames than the display shows, unless the swap waits for the display itself, the
// configuration says otherwise or --lock-fps sets the pace. The game's ticks stay 128 a second
// whatever the pace.
#include "app/time_step.h"
#include "app/views.h"
#include "loop_fixture.h"
#include "sound/sound.h"

namespace {

constexpr uint32_t key_x = 0x1000 + 0x2D;
constexpr int idle_frame_ms = 100;
constexpr int frames_for_the_ticks = 125; // one frame a tick: 8 ms on a millisecond clock

// The scenes of the cases, each set up from a fresh loop.
enum scene {
    title,
    paused_riding,
    paused_chase,
    menu_over_own_ride,
    paused_free_camera_at_rest,
    riding,
    paused_flying_free_camera,
    paused_free_camera_gliding,
    paused_turning_around_someone,
    menu_over_someone_elses_ride,
};

const char* const scene_names[] = {
    "the title",
    "paused in the riding view",
    "paused in the chase view",
    "the menu over the player's own ride",
    "paused, the free camera at rest",
    "riding",
    "paused, flying the free camera",
    "paused, the free camera still gliding",
    "paused, turning the chase view around someone else",
    "the menu over someone else's ride",
};

class frame_pacing : public loop_test {
  protected:
    void SetUp() override {
        stop_voices();
        loop_test::SetUp();
        view_state = view_state_record{};
        window.swap_waits = false; // a display of unknown rate
        window.refresh_rate = 0;
    }
    void TearDown() override {
        stop_voices();
        loop_test::TearDown();
    }
    // The frames give the riding slots their engine voices.
    static void stop_voices() {
        for (int s = 0; s < slot_count; ++s) sound_voice_stop(s);
    }
    void enter(scene s) {
        SetUp();
        if (s == title) return;
        ride();
        // Someone else's ride on screen, as in a replay; the free camera looks at the track
        // with nobody in the viewed slot.
        if (s == paused_turning_around_someone || s == menu_over_someone_elses_ride)
            race_state.slots[0].kind = rider_remote;
        if (s == paused_free_camera_at_rest || s == paused_flying_free_camera ||
            s == paused_free_camera_gliding)
            race_state.slots[0].bike = nullptr;
        loop_state.paused =
            s != riding && s != menu_over_own_ride && s != menu_over_someone_elses_ride;
        if (s == paused_chase || s == paused_turning_around_someone ||
            s == menu_over_someone_elses_ride)
            loop_state.view_mode = view_chase;
        if (s == paused_free_camera_at_rest || s == paused_flying_free_camera ||
            s == paused_free_camera_gliding)
            loop_state.view_mode = view_free;
        if (s == menu_over_own_ride || s == menu_over_someone_elses_ride) menu_set_page(menu_main);
        if (s == paused_free_camera_gliding) view_state.free_speed = 100; // ft/s
        if (s == paused_flying_free_camera || s == paused_turning_around_someone) {
            bind_key(bind_throttle, key_x);
            queue(key_x, 1, fake_clock.now_ms / 1000.0); // held
        }
    }
    // Runs frames for a second of the clock; returns how many.
    int frames_in_a_second() {
        uint64_t end = fake_clock.now_ms + 1000;
        int frames = 0;
        while (fake_clock.now_ms < end && frames < 2000) {
            EXPECT_TRUE(main_loop_frame(&window));
            ++frames;
        }
        return frames;
    }
};

TEST_F(frame_pacing, a_still_scene_waits_for_input_between_frames) {
    for (scene s :
         {title, paused_riding, paused_chase, menu_over_own_ride, paused_free_camera_at_rest}) {
        enter(s);
        EXPECT_EQ(frames_in_a_second(), 1000 / idle_frame_ms) << scene_names[s];
        EXPECT_EQ(race_state.tick_count, 0) << scene_names[s] << ": the game stands";
    }
}

TEST_F(frame_pacing, input_ends_the_wait_at_once) {
    for (scene s : {title, paused_riding}) {
        enter(s);
        ASSERT_TRUE(main_loop_frame(&window));
        queue(key_x, 1, fake_clock.now_ms / 1000.0);
        uint64_t before = fake_clock.now_ms;
        ASSERT_TRUE(main_loop_frame(&window));
        EXPECT_EQ(loop_state.frame_input, 1) << scene_names[s];
        EXPECT_LT(fake_clock.now_ms - before, (uint64_t)idle_frame_ms) << scene_names[s];
    }
}

// Scenes that change without input: the loop keeps drawing, at the display's pace.
TEST_F(frame_pacing, a_moving_scene_does_not_wait_for_input) {
    for (scene s : {riding, paused_flying_free_camera, paused_free_camera_gliding,
                    paused_turning_around_someone, menu_over_someone_elses_ride}) {
        enter(s);
        int frames = frames_in_a_second();
        EXPECT_GE(frames, 55) << scene_names[s];
        EXPECT_LE(frames, 60) << scene_names[s];
    }
}

TEST_F(frame_pacing, frames_are_capped_at_the_display_rate_without_vsync) {
    const struct {
        bool swap_waits;
        int refresh_rate, max_fps;
        float lock_fps;
        int most, fewest; // frames in a second
    } cases[] = {
        {false, 0, 0, 0, 60, 55},  // the rate unknown: 60
        {false, 60, 0, 0, 60, 55}, //
        {false, 75, 0, 0, 75, 70}, //
        {false, 144, 0, 0, frames_for_the_ticks, 120},
        {true, 60, 0, 0, frames_for_the_ticks, 120},   // the swap waits for the display itself
        {false, 60, 30, 0, 30, 28},                    // the configuration's own limit
        {true, 60, 30, 0, 30, 28},                     //
        {false, 60, -1, 0, frames_for_the_ticks, 120}, // no limit
        {false, 60, 0, 20, 20, 20},                    // --lock-fps sets the pace
        {false, 60, 30, 50, 50, 50},                   //
    };
    for (const auto& c : cases) {
        enter(riding);
        window.swap_waits = c.swap_waits;
        window.refresh_rate = c.refresh_rate;
        settings.max_fps = c.max_fps;
        run_settings.lock_fps = c.lock_fps;
        int frames = frames_in_a_second();
        std::string name = std::to_string(c.refresh_rate) + " Hz" + (c.swap_waits ? " vsync" : "") +
                           " max_fps " + std::to_string(c.max_fps) + " lock_fps " +
                           std::to_string(c.lock_fps);
        EXPECT_LE(frames, c.most) << name;
        EXPECT_GE(frames, c.fewest) << name;
        EXPECT_NEAR(race_state.tick_count, 128, 4) << name << ": a second of ticks";
    }
}

TEST(frame_rate_limit, from_the_configuration_and_the_display) {
    const struct {
        int max_fps;
        bool swap_waits;
        int refresh_rate;
        double limit; // frames a second, 0 for none
    } cases[] = {
        {0, false, 0, 60},   {0, false, 75, 75}, {0, true, 75, 0},      {-1, false, 75, 0},
        {40, false, 75, 40}, {40, true, 75, 40}, {200, false, 75, 200},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frame_rate_limit(c.max_fps, c.swap_waits, c.refresh_rate), c.limit)
            << c.max_fps << " " << c.swap_waits << " " << c.refresh_rate;
}

} // namespace
