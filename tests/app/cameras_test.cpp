// The views' camera arithmetic: the Tab cycle, the chase camera's place at rest and in
// motion, the following camera's cut and turning limit, the automatic field of view, the free
// camera's floor over the smoothed ground, the orbit controls and keyframe playback.
#include "app/cameras.h"
#include "app/main_loop.h"
#include "core/race_state.h"
#include "track/terrain.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double pi = M_PI;

// A square terrain of 129 samples a side, 2 ft apart, every sample at the height.
terrain flat_terrain(float height) {
    terrain t;
    terrain_set_size(&t, 6, 2);
    t.heights.assign((size_t)t.grid_size * t.grid_size, height);
    return t;
}

void expect_near(vec3 a, vec3 b, double tolerance = 1e-6) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(cameras, tab_cycles_the_views) {
    struct row {
        int from, editor, to;
    } rows[] = {
        {view_riding, 0, view_chase},  {view_chase, 0, view_free},   {view_free, 0, view_riding},
        {view_riding, 1, view_editor}, {view_editor, 1, view_chase}, {view_title, 0, view_title},
        {view_title, 1, view_title},
    };
    for (const row& r : rows) EXPECT_EQ(next_view(r.from, r.editor), r.to) << r.from;
}

// The bike faces -z at the target (100, 20, 100) on ground at 0; the camera 10 ft off, 5 up.
TEST(cameras, chase_camera_sits_behind_the_facing_at_rest_and_behind_the_travel_at_speed) {
    vec3 target{100, 20, 100}, facing{0, 0, -1};
    terrain ground = flat_terrain(0);
    struct row {
        const char* name;
        vec3 velocity;
        int rigid;
        vec3 eye;
    } rows[] = {
        {"at rest", {0, 0, 0}, 0, {100, 25, 110}},
        {"slow, below the blend", {0, 0, 8}, 0, {100, 25, 110}},
        {"sliding sideways at 30 ft/s", {30, 0, 0}, 0, {90, 25, 100}},
        {"falling fast: only the horizontal travel counts", {0, -40, -31}, 0, {100, 25, 110}},
        {"rigid ignores the travel", {30, 0, 0}, 1, {100, 25, 110}},
    };
    for (const row& r : rows) {
        vec3 d = chase_direction(facing, r.velocity, r.rigid);
        expect_near(chase_eye(target, d, 10, 5, &ground), r.eye);
        SCOPED_TRACE(r.name);
    }
    // Half way through the blend (20 ft/s across): the direction is half facing, half travel.
    vec3 d = chase_direction(facing, {20, 0, 0}, 0);
    expect_near(d, {10, 0, -0.5});
    // The ground lifts the eye: 5 ft above a hill at 30 ft, not 5 ft above the target.
    terrain hill = flat_terrain(30);
    EXPECT_NEAR(chase_eye(target, facing, 10, 5, &hill).y, 35, 1e-6);
    // A bike standing on its tail in the rigid view has no direction but still a camera.
    vec3 eye = chase_eye(target, chase_direction({0, 1, 0}, {0, 0, 0}, 1), 10, 5, &ground);
    EXPECT_TRUE(std::isfinite(eye.x) && std::isfinite(eye.y) && std::isfinite(eye.z));
}

TEST(cameras, look_at_and_yaw_pitch_rotations_look_where_they_should) {
    vec3 eye{1, 2, 3}, target{4, -2, 15};
    view_rotation r = rotation_look_at(eye, target);
    expect_near(-rotation_column(r, 2), normalize(target - eye), 1e-6);
    EXPECT_NEAR(rotation_column(r, 0).y, 0, 1e-6) << "the horizon stays level";
    EXPECT_GT(rotation_column(r, 1).y, 0);
    expect_near(cross(rotation_column(r, 0), rotation_column(r, 1)), rotation_column(r, 2), 1e-6);
    // Straight down still gives a rotation.
    view_rotation down = rotation_look_at({0, 10, 0}, {0, 0, 0});
    expect_near(rotation_column(down, 2), {0, 1, 0});
    expect_near(rotation_column(down, 0), {1, 0, 0});

    float yaw = 0.7f, pitch = -0.3f;
    view_rotation yp = rotation_from_yaw_pitch(yaw, pitch);
    expect_near(-rotation_column(yp, 2),
                {std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)},
                1e-6);
    expect_near(cross(rotation_column(yp, 0), rotation_column(yp, 1)), rotation_column(yp, 2),
                1e-6);
    // The yaw-pitch camera looking at a point agrees with the look-at rotation.
    view_rotation at = rotation_look_at({0, 0, 0}, -rotation_column(yp, 2));
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(at.m[k], yp.m[k], 1e-6) << k;

    // Tilting down by 30 degrees lowers the view by that much.
    view_rotation tilted = rotation_tilt_down(rotation_from_yaw_pitch(0, 0), pi / 6);
    EXPECT_NEAR(-rotation_column(tilted, 2).y, -0.5, 1e-6);
}

TEST(cameras, automatic_field_of_view_follows_the_distance) {
    camera c{0, 0, 0, 0, 0, 0, 0, 90, 10};
    vec3 rider{0, 0, 20};
    update_camera(&c, 0, 0, 1, &rider, {0, 0, 0}, 1, tick_length);
    EXPECT_NEAR(c.fov, 53.13, 0.01) << "a cut takes it at once";
    // Without a cut it moves at most d × (2 × difference + 1) a tick.
    c.fov = 90;
    update_camera(&c, 0, 0, 1, &rider, {0, 0, 0}, 0, tick_length);
    EXPECT_NEAR(c.fov, 90 - tick_length * (2 * (90 - 53.130102) + 1), 1e-3);
    // Without a rider nothing is followed and the field of view stays.
    camera alone{0, 0, 0, 0, 0, 0, 0, 70, 10};
    update_camera(&alone, 0, 0, 1, nullptr, {0, 0, 0}, 0, tick_length);
    EXPECT_EQ(alone.fov, 70);
}

TEST(cameras, a_cut_snaps_to_the_rider_and_following_turns_at_most_pi_per_second_squared) {
    vec3 rider{10, 5, 10};
    double h0 = std::atan2(10.0, 10.0), e0 = std::atan2(5.0, std::hypot(10.0, 10.0));
    camera cut{0, 0, 0, -2, 0.4f, 0, 0, 90, 0};
    update_camera(&cut, 0, 0, 1, &rider, {0, 0, 0}, 1, tick_length);
    EXPECT_NEAR(cut.yaw, h0, 1e-5);
    EXPECT_NEAR(cut.pitch, e0, 1e-5);
    // Once snapped, a still rider keeps the camera still: no swing past the rider.
    for (int k = 0; k < 128; ++k) update_camera(&cut, 0, 0, 1, &rider, {0, 0, 0}, 0, tick_length);
    EXPECT_NEAR(cut.yaw, h0, 1e-4);
    EXPECT_NEAR(cut.pitch, e0, 1e-4);

    camera smooth{0, 0, 0, -2, 0.4f, 0, 0, 90, 0};
    float rate = 0;
    for (int k = 0; k < 64; ++k) {
        update_camera(&smooth, 0, 0, 1, &rider, {3, 0, -4}, 0, tick_length);
        EXPECT_LE(std::fabs(smooth.yaw_rate - rate), pi * tick_length + 1e-6) << k;
        rate = smooth.yaw_rate;
    }
    EXPECT_GT(smooth.yaw, -2) << "turning towards the rider";
    // Steered, not following: full steer winds up to 3π/8 rad/s and no more.
    camera steered{0, 0, 0, 0, 0, 0, 0, 90, 0};
    for (int k = 0; k < 256; ++k)
        update_camera(&steered, 1, -1, 0, &rider, {0, 0, 0}, 0, tick_length);
    EXPECT_NEAR(steered.yaw_rate, 3 * pi / 8, 1e-5);
    EXPECT_NEAR(steered.pitch_rate, -pi / 4, 1e-5);
    EXPECT_GE(steered.pitch, -pi / 2 - 1e-6);
    EXPECT_LE(std::fabs(steered.yaw), pi);
}

TEST(cameras, the_free_camera_cannot_fly_below_the_ground) {
    terrain ground = flat_terrain(50);
    camera c{60, 53, 60, 0.5f, (float)(-pi / 2), 0, 0, 90, 0}; // looking straight down
    float speed = 0;
    for (int k = 0; k < 256; ++k) free_camera_fly(&c, &speed, 1, 0, tick_length, &ground);
    EXPECT_NEAR(c.y, 52, 1e-4) << "2 ft above the smoothed ground";
    EXPECT_NEAR(speed, 256 * 20 * tick_length, 1e-3) << "80 ft/s² up, 60 ft/s² decay";
    // Reversing climbs; letting go stops it.
    for (int k = 0; k < 512; ++k) free_camera_fly(&c, &speed, 0, 1, tick_length, &ground);
    EXPECT_GT(c.y, 53);
    EXPECT_GE(speed, -100);
    for (int k = 0; k < 512; ++k) free_camera_fly(&c, &speed, 0, 0, tick_length, &ground);
    EXPECT_EQ(speed, 0);
}

TEST(cameras, ground_height_near_smooths_the_samples) {
    terrain t = flat_terrain(7);
    EXPECT_NEAR(ground_height_near(&t, 60, 60, 10), 7, 1e-9);
    EXPECT_NEAR(ground_height_near(&t, -5000, 90000, 10), 7, 1e-9) << "outside: the edge";
    EXPECT_EQ(ground_height_near(nullptr, 1, 2, 10), 0);
    // One raised sample in the middle of the circle: weighted in by 1 among its neighbours.
    t.heights[30 + 30 * t.grid_size] = 7 + 100;
    double h = ground_height_near(&t, 60, 60, 10);
    EXPECT_GT(h, 7);
    EXPECT_LT(h, 7 + 100.0 / 50);
    // Radius 0 between samples: the nearest samples fade in over one spacing.
    EXPECT_NEAR(ground_height_near(&t, 59, 60, 0), (7 + 107) / 2.0, 1e-9);
}

TEST(cameras, orbit_controls_turn_zoom_and_raise) {
    orbit_state o{(float)pi - 0.001f, 0.26f, 5};
    orbit_controls(&o, 1, 1, 0, 2, tick_length);
    EXPECT_LT(o.angle, 0) << "wrapped into -pi..pi";
    EXPECT_FLOAT_EQ(o.distance, 0.25f) << "not below 0.25";
    EXPECT_FLOAT_EQ(o.height, 5 + 2 * tick_length);
    orbit_controls(&o, 0, 0, 1, 0, tick_length);
    EXPECT_FLOAT_EQ(o.distance, 0.25f + 1.0f / 64);
}

TEST(cameras, keyframes_play_between_their_ticks) {
    std::vector<camera_keyframe> list;
    camera_keyframe k;
    EXPECT_FALSE(keyframe_at(list, 10, &k)) << "an empty list plays nothing";
    list.push_back({{0, 0, 0}, {1, 0, 0, 0}, 60, 100});
    list.push_back({{10, 20, 30}, {-0.70710678f, 0, -0.70710678f, 0}, 90, 200});
    struct row {
        int tick;
        float x, fov;
    } rows[] = {{0, 0, 60}, {100, 0, 60}, {150, 5, 75}, {200, 10, 90}, {900, 10, 90}};
    for (const row& r : rows) {
        ASSERT_TRUE(keyframe_at(list, r.tick, &k));
        EXPECT_NEAR(k.position[0], r.x, 1e-5) << r.tick;
        EXPECT_NEAR(k.fov, r.fov, 1e-5) << r.tick;
    }
    // Half way the shorter way round: the second quaternion is the negated 90° turn about y,
    // so the blend is a 45° turn about y, not a flip through the long way.
    keyframe_at(list, 150, &k);
    EXPECT_NEAR(std::fabs(k.orientation[0]), std::cos(pi / 8), 1e-5);
    EXPECT_NEAR(std::fabs(k.orientation[2]), std::sin(pi / 8), 1e-5);
    EXPECT_GT(k.orientation[0] * k.orientation[2], 0) << "turning the way of the second";
    // Two keyframes at the same tick: the earlier one.
    list[1].tick = 100;
    list.push_back({{5, 5, 5}, {1, 0, 0, 0}, 30, 300});
    ASSERT_TRUE(keyframe_at(list, 100, &k));
    EXPECT_NEAR(k.position[0], 10, 1e-5) << "past both keyframes of tick 100";
}

} // namespace
