// tests/bike/ride_test.cpp — rides of a catalogue bike on level hard-pack: full throttle with
// automatic shifting changes up where the gearing puts the upshift speeds and levels off at
// the rev limit, and both brakes stop it from 60 ft/s no shorter than full grip allows.
// Riding straight on level ground the symmetric bike stays upright by itself. Bikes whose
// gear steps are wider than the shift band change up without hunting. A track whose tiles ask
// for an endless rolling resistance is still ridden.
#include "test_bike.h"

#include "bike/catalogue.h"
#include "bike/drivetrain.h"
#include "bike/physics.h"
#include "core/race_state.h"
#include "resources/stream.h"
#include "tools/mkdata/flat_ground.h"
#include "track/terrain.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double gravity = 32; // ft/s²

class ride_test : public physics_test {
  protected:
    terrain ground;
    bike* b = nullptr;

    void SetUp() override {
        physics_test::SetUp();
        // 5120 ft a side: room for 20 s at full throttle.
        ASSERT_EQ(make_flat_ground(&ground, surface_hardpack, 10, 2.5f), 1);
        bike_set_terrain(&ground);
        ride("crf450(2013)");
    }
    // A bike of the model at the south edge facing north, clutch out, shifting by itself.
    void ride(const char* model) {
        for (bike* old : bikes) bike_destroy(old);
        bikes.clear();
        b = make_bike(bike_info_lookup(model));
        ASSERT_NE(b, nullptr);
        bike_stand(b, &ground, ground.world_size / 2, ground.world_size - 40, 0, -1, 0);
        bike_set_auto_shift(b, 1);
        b->clutch = 1;
    }
    void TearDown() override {
        bike_set_terrain(nullptr);
        physics_test::TearDown();
        terrain_free(&ground);
    }
    void tick() {
        run_ticks(1);
        ASSERT_TRUE(bike_state_finite(b));
    }
    // The speed at which the engine reaches rpm in the gear with the rear tyre rolling.
    double road_speed(float rpm, int gear) {
        double ratio = b->info.primary_ratio * b->info.gear_ratio[gear] * b->final_drive;
        return rpm / rpm_per_rad_s / ratio * wheel_outer_radius(b->info.rear_wheel);
    }
};

// Full throttle from rest: each upshift a little above the speed where the rear wheel
// turns the engine at the upshift rpm (the shifter looks four times a second and the tyre
// slips under power), one gear at a time, then the speed levels off at the rev limit in top.
TEST_F(ride_test, full_throttle_shifts_through_the_gears_and_levels_off) {
    EXPECT_NEAR(road_speed(b->info.upshift_rpm, 0), 65, 2) << "the model's gearing";
    b->throttle = 1;
    std::vector<double> shifts; // speed at the change into gear index k + 1
    double speed_at_16 = 0;
    for (int t = 1; t <= 20 * 128; ++t) {
        int gear = b->gear;
        tick();
        if (b->gear != gear) {
            EXPECT_EQ(b->gear, gear + 1) << "at " << bike_speed(b) << " ft/s";
            shifts.push_back(bike_speed(b));
        }
        if (t == 16 * 128) speed_at_16 = bike_speed(b);
    }
    ASSERT_EQ(shifts.size(), 4u) << "into second to fifth";
    for (size_t k = 0; k < shifts.size(); ++k) {
        double implied = road_speed(b->info.upshift_rpm, (int)k);
        EXPECT_GT(shifts[k], implied * 0.97) << "into gear " << k + 2;
        EXPECT_LT(shifts[k], implied * 1.10) << "into gear " << k + 2;
    }
    // Torque runs out at 12000 rpm: the top speed in fifth, less the rolling resistance.
    double top = bike_speed(b);
    EXPECT_LT(top, road_speed(12000, 4));
    EXPECT_GT(top, road_speed(11000, 4));
    EXPECT_LT(top - speed_at_16, 1) << "levelled off";
}

// Where a gear step is wider than the shifter's band (rs50cr's first two, 1.55 and 1.33,
// against 12000 / 9400 = 1.28), the speed just after an upshift lies below the downshift
// speed; kx125's first step (1.28) is at the edge. Neither changes down under full throttle.
TEST_F(ride_test, full_throttle_never_changes_down_where_a_step_is_wide) {
    for (const char* model : {"rs50cr", "kx125"}) {
        SCOPED_TRACE(model);
        ride(model);
        b->throttle = 1;
        int changes = 0;
        for (int t = 0; t < 10 * 128; ++t) {
            int gear = b->gear;
            tick();
            if (b->gear == gear) continue;
            ++changes;
            EXPECT_EQ(b->gear, gear + 1) << "at " << t << " ticks, " << bike_speed(b) << " ft/s";
        }
        EXPECT_GE(changes, 2);
    }
}

// 60 ft/s and full grip (mu 1) need 56.25 ft at least; the antilock front and the locking
// rear take a little more.
TEST_F(ride_test, both_brakes_from_60_ft_s_stop_beyond_the_full_grip_distance) {
    b->throttle = 1;
    for (int t = 0; t < 8 * 128 && bike_speed(b) < 60; ++t) tick();
    ASSERT_GE(bike_speed(b), 60);
    double v0 = bike_speed(b);
    vec3 start = vec3_from(dBodyGetPosition(b->body[frame_body]));
    b->throttle = 0;
    b->clutch = 0;
    b->front_brake = b->rear_brake = 1;
    int ticks = 0;
    for (; ticks < 6 * 128 && bike_speed(b) > 0.5; ++ticks) tick();
    vec3 end = vec3_from(dBodyGetPosition(b->body[frame_body]));
    double distance = std::hypot(end.x - start.x, end.z - start.z);
    double full_grip = v0 * v0 / (2 * gravity);
    EXPECT_GE(distance, full_grip) << v0 << " ft/s, " << ticks << " ticks";
    EXPECT_LT(distance, 1.6 * full_grip) << v0 << " ft/s, " << ticks << " ticks";
    EXPECT_LT(bike_speed(b), 0.5) << "stopped";
    EXPECT_LT(std::fabs(end.x - start.x), 3) << "straight on";
}

} // namespace

namespace {

// The tiles of a "tileinfo" text in place of the ground's own, every cell the first of them.
void read_tileinfo(terrain* t, const std::string& text) {
    stream* s = stream_open_text(text.data(), (int)text.size());
    ASSERT_NE(s, nullptr);
    tileinfo_read(t, s);
    stream_close(s);
    std::fill(t->tile_map.begin(), t->tile_map.end(), 0);
}

// Rolling resistance of a million pounds, or more, or endless: the loader holds it to what
// any surface could ask, and two seconds at full throttle keep every body finite.
TEST_F(ride_test, full_throttle_on_an_endless_rolling_resistance_stays_finite) {
    const char* const values[] = {"1e6", "1e30", "inf"};
    for (const char* value : values) {
        SCOPED_TRACE(value);
        if (value != values[0]) TearDown(), SetUp();
        read_tileinfo(&ground, std::string("roll_resist ") + value + " " + value + " 1\n" +
                                   "friction " + value + " 1\naddtile\n");
        b->throttle = 1;
        for (int t = 0; t < 2 * 128; ++t) {
            run_ticks(1);
            ASSERT_TRUE(bike_state_finite(b)) << "tick " << t;
        }
    }
}

} // namespace
