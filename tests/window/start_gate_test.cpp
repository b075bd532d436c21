// The start gate as the player meets it, in the game's own loop on a real display: a race of 40
// on rabbithill, the player on gate 1, the drop brought forward to half a second after the reset.
// From the riding view the player's flap stands across the way ahead before the drop and lies
// flat on the ground after it; from the gate's side every flap stands taller than the camera
// before the drop and none does after it. The pictures are kept as start_gate_*.png to look at.
#include "app/cameras.h"
#include "app/main_loop.h"
#include "app/startup.h"
#include "bike/bike.h"
#include "core/race_state.h"
#include "core/settings.h"
#include "platform/window.h"
#include "race/race.h"
#include "render/render.h"
#include "render/scene.h"
#include "support/png_file.h"
#include "track/start_flaps.h"
#include "track/terrain.h"
#include "track/track.h"
#include "ui/ui.h"
#include "window/game_in_process.h"

#include <gtest/gtest.h>

#include <ode/ode.h>

#include <cmath>

namespace {

constexpr int width = 480, height = 270;
constexpr int ticks_a_frame = 8; // at the locked 16 frames a second
using picture = std::vector<unsigned char>;

// The flap's lip: hazard yellow, or the black of its stripes next to it is not told apart.
bool hazard_yellow(const unsigned char* p) {
    return p[0] > 150 && p[1] > 110 && p[2] < 60 && p[0] > p[2] + 120;
}

// In the box (fractions of the picture, from the top left): the topmost row with a few lip
// pixels, as a fraction from the top (1 when there are none), and the share of lip pixels.
struct lip_seen {
    double top = 1, share = 0;
};
lip_seen lip_in(const picture& p, double x0, double y0, double x1, double y1) {
    lip_seen s;
    size_t n = 0, all = 0;
    for (int y = (int)(y0 * height); y < (int)(y1 * height); ++y) {
        int in_row = 0;
        for (int x = (int)(x0 * width); x < (int)(x1 * width); ++x, ++all)
            in_row += hazard_yellow(&p[3 * ((size_t)(height - 1 - y) * width + x)]);
        if (in_row >= 3 && s.top == 1) s.top = (double)y / height;
        n += in_row;
    }
    s.share = all ? (double)n / all : 0;
    return s;
}

class start_gate : public game_in_process {
  protected:
    start_gate() : game_in_process(width, height) {}

    void SetUp() override {
        game_in_process::SetUp();
        if (HasFatalFailure()) return;
        race_lineup forty{};
        forty.codes[0] = 1; // the player on gate 1
        for (int g = 1; g < gate_count; ++g) forty.codes[g] = 2;
        forty.laps = 3;
        start_race(forty);
        if (HasFatalFailure()) return;
        ASSERT_EQ(current_track.flaps.size(), (size_t)gate_count);
        race_state.start_tick = race_state.tick_count + 4 * ticks_a_frame;
    }

    // The scene from eye towards target, drawn as the game draws it.
    picture look(vec3 eye, vec3 target, const char* keep_as) {
        view_rotation r = rotation_look_at(eye, target);
        window_frame* frame = window_begin_frame(window);
        EXPECT_NE(frame, nullptr);
        if (!frame) return {};
        set_projection(frame->width, frame->height, settings.fov.value);
        scene_draw(eye, r.m, frame->width, frame->height, race_state.viewed_slot, 0);
        picture rgb((size_t)frame->width * frame->height * 3);
        EXPECT_TRUE(read_frame_pixels(frame->width, frame->height, rgb.data()));
        window_end_frame(window);
        write_png_bottom_up(keep_as, frame->width, frame->height, rgb.data());
        return rgb;
    }
    // Off the end of the row, beside gate 1's flap and a little behind it, 1 ft above the
    // ground: a level view across the standing plate, so that whatever stands taller than the
    // eye shows above the middle of the picture.
    picture from_the_side(const char* keep_as) {
        const start_flap &f0 = current_track.flaps[0], &f1 = current_track.flaps[1];
        vec3 along = normalize(vec3{f0.x - f1.x, 0, f0.z - f1.z});
        vec3 ahead = {-std::sin(f0.heading), 0, -std::cos(f0.heading)};
        // The plate stands a little ahead of the flap's hinge.
        vec3 plate = {f0.x, (double)terrain_height(&current_track.ground_terrain, f0.x, f0.z) + 1,
                      f0.z};
        plate = plate + ahead * 2.5;
        return look(plate + along * 5 - ahead * 3, plate, keep_as);
    }
    // Ahead of the gate, off to gate 1's side and 6 ft up, looking back at the front row.
    picture from_ahead(const char* keep_as) {
        const start_flap &f0 = current_track.flaps[0], &f1 = current_track.flaps[1];
        vec3 along = normalize(vec3{f0.x - f1.x, 0, f0.z - f1.z});
        vec3 ahead = {-std::sin(f0.heading), 0, -std::cos(f0.heading)};
        vec3 at = {f0.x, (double)terrain_height(&current_track.ground_terrain, f0.x, f0.z), f0.z};
        return look(at + along * 9 + ahead * 9 + vec3{0, 6, 0}, at - ahead * 4, keep_as);
    }
};

TEST_F(start_gate, flaps_stand_before_the_drop_and_lie_forward_after_it) {
    ASSERT_EQ(loop_state.view_mode, view_riding);
    frames(2);
    ASSERT_LT(race_state.tick_count, race_state.start_tick);
    picture riding_before = shot("start_gate_riding_before.png");
    picture side_before = from_the_side("start_gate_side_before.png");
    from_ahead("start_gate_ahead_before.png");
    // The drop, and two frames for the flaps to come down (16 ticks at 8 a second).
    frames(2 + 2);
    ASSERT_GT(race_state.tick_count, race_state.start_tick + 16);
    for (const start_flap& f : current_track.flaps) EXPECT_EQ(f.fall, 0);
    picture riding_after = shot("start_gate_riding_after.png");
    picture side_after = from_the_side("start_gate_side_after.png");
    from_ahead("start_gate_ahead_after.png");
    ASSERT_FALSE(riding_before.empty());
    ASSERT_FALSE(riding_after.empty());

    // Ahead of the player, below the horizon: the lip along the top of the standing flap, then
    // lying on the ground nearer the bottom of the picture.
    lip_seen ahead_before = lip_in(riding_before, 0.3, 0.56, 0.7, 0.85),
             ahead_after = lip_in(riding_after, 0.3, 0.56, 0.7, 0.85);
    EXPECT_GT(ahead_before.share, 0.01) << "the flap's lip across the way ahead";
    EXPECT_GT(ahead_after.share, 0.002) << "the lip on the ground";
    EXPECT_GT(ahead_after.top, ahead_before.top + 0.03) << "the flap lies lower after the drop";
    // From the side at 1 ft: the lips (2.4 ft up, standing) show well above the middle, and
    // once down, only below it. (Left of the box stand the riders, right of it the banners.)
    EXPECT_GT(lip_in(side_before, 0.25, 0.1, 0.9, 0.44).share, 0.002)
        << "flaps taller than the eye";
    EXPECT_EQ(lip_in(side_after, 0.25, 0.1, 0.9, 0.44).share, 0) << "no flap taller than the eye";
    EXPECT_GT(lip_in(side_after, 0.25, 0.5, 0.9, 1).share, 0.002) << "the lips on the ground";
}

} // namespace
