// The views on real bikes: leaving the editor lifts a bike sunk into the ground in steps of
// 0.25 ft until clear and lets it down by 0.125; Tab walks the views; the free camera's
// controls fly it and a rise of sit/dab switches following; the chase view's controls orbit
// someone else's rider only.
#include "app/main_loop.h"
#include "app/views.h"
#include "bike/physics.h"
#include "bike/test_bike.h"
#include "core/race_state.h"
#include "core/run_settings.h"
#include "race/timing.h"
#include "track/terrain.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class views_test : public physics_test {
  protected:
    terrain ground;
    void SetUp() override {
        physics_test::SetUp();
        run_settings_reset();
        settings_reset();
        loop_state = loop_state_record{};
        race_slots_clear();
        race_timing.touches_ground = nullptr;
        camera_keyframes_create();
        terrain_set_size(&ground, 6, 2);
        ground.heights.assign((size_t)ground.grid_size * ground.grid_size, 0);
        bike_set_terrain(&ground);
    }
    void TearDown() override {
        race_slots_clear();
        bike_set_terrain(nullptr);
        physics_test::TearDown();
    }
    bike* rider(int slot, int kind) {
        bike* b = make_bike(test_bike_info());
        race_state.slots[slot].bike = b;
        race_state.slots[slot].kind = kind;
        race_state.viewed_slot = slot;
        return b;
    }
    void tick(int view) {
        view_controls(view);
        memset(loop_state.control_outputs, 0, sizeof loop_state.control_outputs);
    }
};

TEST_F(views_test, leaving_the_editor_lifts_a_sunken_bike_clear_in_quarter_steps) {
    bike* b = rider(0, rider_local);
    ASSERT_NE(b, nullptr);
    // The lower tyre 0.6 ft into the ground: +0.125, two quarters, -0.125 = 0.5 up.
    bike_stand(b, &ground, 60, 60, 0, -1, -0.6);
    double before = dBodyGetPosition(b->body[frame_body])[1];
    loop_state.view_mode = view_editor;
    view_change();
    EXPECT_EQ(loop_state.view_mode, view_chase);
    EXPECT_NEAR(dBodyGetPosition(b->body[frame_body])[1] - before, 0.5, 1e-9);
    // A bike standing clear goes up by the first step and down again: it stays.
    bike_stand(b, &ground, 60, 60, 0, -1, 0.5);
    before = dBodyGetPosition(b->body[frame_body])[1];
    loop_state.view_mode = view_editor;
    view_change();
    EXPECT_NEAR(dBodyGetPosition(b->body[frame_body])[1] - before, 0, 1e-9);
}

TEST_F(views_test, tab_without_the_editor_skips_it) {
    rider(0, rider_local);
    int seen[4];
    loop_state.view_mode = view_riding;
    for (int& v : seen) {
        view_change();
        v = loop_state.view_mode;
    }
    EXPECT_EQ(seen[0], view_chase);
    EXPECT_EQ(seen[1], view_free);
    EXPECT_EQ(seen[2], view_riding);
    EXPECT_EQ(seen[3], view_chase);
    run_settings.editor_enabled = 1;
    loop_state.view_mode = view_riding;
    view_change();
    EXPECT_EQ(loop_state.view_mode, view_editor);
}

TEST_F(views_test, free_camera_controls_fly_and_sit_dab_switches_following) {
    bike* b = rider(0, rider_robot);
    bike_stand(b, &ground, 60, 60, 0, -1, 0.1);
    camera& c = view_state.free_camera;
    c.x = 60;
    c.y = 20;
    c.z = 20; // behind the rider, looking along +z towards it
    for (int k = 0; k < 64; ++k) {
        loop_state.control_outputs[out_throttle] = 1;
        tick(view_free);
    }
    EXPECT_GT(c.z, 20) << "flown forward";
    EXPECT_FLOAT_EQ(c.fov, (float)settings.fov.value);
    EXPECT_EQ(view_state.follow_cameras, 0);
    loop_state.control_outputs[out_dab] = 1;
    tick(view_free);
    EXPECT_EQ(view_state.follow_cameras, 1);
    loop_state.control_outputs[out_dab] = 1; // held: no second switch
    tick(view_free);
    EXPECT_EQ(view_state.follow_cameras, 1);
    // Following with the camera 20 ft above: it pitches down towards the rider.
    c.y = 40;
    for (int k = 0; k < 256; ++k) tick(view_free);
    EXPECT_LT(c.pitch, -0.3f);
}

TEST_F(views_test, chase_controls_orbit_only_someone_elses_rider) {
    rider(0, rider_local);
    loop_state.control_outputs[out_steer] = 1;
    loop_state.control_outputs[out_throttle] = 1;
    tick(view_chase);
    EXPECT_EQ(view_state.orbit_angle, 0) << "the player's own bike is ridden, not orbited";
    race_state.slots[0].kind = rider_robot;
    run_settings.chase_distance = 10;
    float distance = run_settings.chase_distance;
    loop_state.control_outputs[out_steer] = 1;
    loop_state.control_outputs[out_throttle] = 1;
    tick(view_chase);
    EXPECT_NEAR(view_state.orbit_angle, 2 * M_PI / 1024, 1e-6);
    EXPECT_FLOAT_EQ(run_settings.chase_distance, distance - 1.0f / 64);
}

TEST_F(views_test, print_orientation_gives_the_riding_eye_each_frame) {
    bike* b = rider(0, rider_local);
    bike_stand(b, &ground, 60, 60, 1, 0, 0.1); // facing +x
    race_state.tick_count = 256;
    run_settings.print_orientation = 1;
    settings.first_person_height.value = 1;
    testing::internal::CaptureStdout();
    view_draw(view_riding, 640, 480);
    std::string line = testing::internal::GetCapturedStdout();
    double t, p[3], x[3], z[3];
    ASSERT_EQ(sscanf(line.c_str(),
                     "t=%lf p0=%lf p1=%lf p2=%lf x0=%lf x1=%lf x2=%lf z0=%lf z1=%lf z2=%lf\n", &t,
                     &p[0], &p[1], &p[2], &x[0], &x[1], &x[2], &z[0], &z[1], &z[2]),
              10)
        << line;
    EXPECT_DOUBLE_EQ(t, 2);
    dVector3 eye;
    dBodyGetRelPointPos(b->body[rider_body], 0, 1.0583830, -1.1933695, eye);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], eye[k], 1e-5) << k;
    // The head faces +x with the bike: its backward axis points to -x, its right axis to +z.
    EXPECT_NEAR(z[0], -1, 0.05);
    EXPECT_NEAR(x[2], 1, 0.05);
    EXPECT_GT(p[0], dBodyGetPosition(b->body[frame_body])[0]) << "the eye is ahead of the frame";
}

} // namespace
