// tests/bike/bike_setup_test.cpp — setup values: the setters' clamps, the player's setup
// written into a bike, the suspension menu's shown values, the Stability preset, shifting.
#include "test_bike.h"

#include "core/bike_setup.h"

#include <cmath>

namespace {

class bike_setup_test : public testing::Test {
  protected:
    // Value-initialised and never passed through the physics world, so it has no bodies or joints;
    // the tests only touch the setup fields and the info copied in SetUp.
    bike b{};
    void SetUp() override {
        // The tests below change the shared bike_setup record, so it is reset before each one to
        // keep them independent. The info is assigned before bike_set_defaults because the
        // defaults are read from it, such as the fork spring at the midpoint of the model's
        // fork_spring_min and fork_spring_max.
        bike_setup_reset();
        b.info = test_bike_info();
        bike_set_defaults(&b);
    }
};

TEST_F(bike_setup_test, shown_values_of_the_suspension_menu) {
    struct row {
        const char* key;
        double value;
        const char* shown;
    };
    const row rows[] = {
        {"fork_spring_rate_adjustment", 50, "0.480 kg/mm"},
        {"shock_spring_rate_adjustment", 50, "5.70 kg/mm"},
        {"fork_preload_adjustment", 50, "12.70 mm"},
        {"fork_oil_level_adjustment", 50, "101.60 mm"},
        {"shock_preload_adjustment", 50, "4.19 mm"},
        {"fork_preload_adjustment", 250, "25.40 mm"}, // the fraction stops at 1
        {"front_sprocket_adjustment", -2, "11.00 teeth"},
        {"rear_sprocket_adjustment", 1, "50.00 teeth"},
        {"fork_compression_adjustment", 50, ""},
    };
    for (const row& r : rows) {
        setting_number item = make_number(r.key, "", r.value, 1, -1000, 1000);
        // The text comes from the value and the bike's info together. The preload rows show the
        // scale: 50 gives 12.70 mm, half of the 25.40 mm that 250 is held to.
        EXPECT_EQ(setup_shown_value(b.info, item), r.shown) << r.key << " " << r.value;
    }
}

// Below 0 and above 100 the values stay at those of the ends, as the -10 and 150 rows match the 0
// and 100 rows. Between the ends they do not follow one straight line: restricted_lock is 7.5 at
// 50, not the 25 halfway between 45 and 5.
TEST_F(bike_setup_test, stability_preset_interpolates_the_rows) {
    struct row {
        double stability;
        double restricted_lock, roll_limit_factor, roll_damping, slow_damping_factor,
            land_damping_factor, direct_steering, roll_limit_angle;
    };
    const row rows[] = {
        {0, 45, 0, 40, 1, 1, 1, 90},      {50, 7.5, 21, 65, 1.75, 2, 1, 42.5},
        {90, 5, 32, 77.5, 2, 2, 0.5, 35}, {100, 5, 32, 80, 2, 2, 0, 35},
        {150, 5, 32, 80, 2, 2, 0, 35},    {-10, 45, 0, 40, 1, 1, 1, 90},
    };
    const bike_setup_record& s = bike_setup;
    for (const row& r : rows) {
        assists_apply_stability(r.stability);
        SCOPED_TRACE(r.stability);
        EXPECT_DOUBLE_EQ(s.restricted_lock.value, r.restricted_lock);
        EXPECT_DOUBLE_EQ(s.roll_limit_factor.value, r.roll_limit_factor);
        EXPECT_DOUBLE_EQ(s.roll_damping.value, r.roll_damping);
        EXPECT_DOUBLE_EQ(s.slow_damping_factor.value, r.slow_damping_factor);
        EXPECT_DOUBLE_EQ(s.land_damping_factor.value, r.land_damping_factor);
        EXPECT_DOUBLE_EQ(s.direct_steering.value, r.direct_steering);
        EXPECT_DOUBLE_EQ(s.roll_limit_angle.value, r.roll_limit_angle);
        // The slow damping speed is 40 for every stability value.
        EXPECT_DOUBLE_EQ(s.slow_damping_speed.value, 40);
    }
}

// A shift needs a zero request between presses. For example, -1 then -2 with no zero between them
// leaves gear 3 where it is.
TEST_F(bike_setup_test, shifting_moves_one_gear_per_press) {
    struct step {
        int request, crash_timer, gear;
    };
    // Held requests shift once; the five-speed box tops out at index 4; a crash holds it.
    const step steps[] = {{1, 0, 1},  {1, 0, 1},  {0, 0, 1},  {1, 0, 2},  {0, 0, 2}, {1, 0, 3},
                          {0, 0, 3},  {1, 0, 4},  {0, 0, 4},  {1, 0, 4},  {0, 0, 4}, {2, 0, 4},
                          {-1, 9, 4}, {-1, 0, 3}, {-1, 0, 3}, {-2, 0, 3}, {0, 0, 3}};
    int n = 0;
    for (const step& s : steps) {
        b.crash_timer = s.crash_timer;
        bike_shift(&b, s.request);
        EXPECT_EQ(b.gear, s.gear) << "step " << n++;
    }
    b.crash_timer = 0;
    // The even values of k ask for a downshift, giving four presses with releases between them.
    // Three presses take the gear from 3 to 0; the fourth finds it at the bottom.
    for (int k = 0; k < 8; ++k) bike_shift(&b, k % 2 ? 0 : -1);
    EXPECT_EQ(b.gear, 0);
    // Direct gear setting is clamped to 0..4 rather than rejected.
    bike_set_gear(&b, 5);
    EXPECT_EQ(b.gear, 4);
    bike_set_gear(&b, -3);
    EXPECT_EQ(b.gear, 0);
    b.info.gear_ratio[3] = -1; // a gap in the box steps down past it
    bike_set_gear(&b, 3);
    EXPECT_EQ(b.gear, 2);
}

// While crash_timer runs, throttle, dab, lean and back_up are zeroed. Clutch and steer still take
// the input, with steer limited to -1.
TEST_F(bike_setup_test, crashed_rider_inputs_are_held_off) {
    b.crash_timer = 10;
    bike_set_throttle(&b, 1);
    bike_set_dab(&b, 1);
    bike_set_lean(&b, -1);
    bike_set_back_up(&b, 1);
    bike_set_clutch(&b, 0.5f);
    bike_set_steer(&b, -3);
    EXPECT_EQ(b.throttle, 0);
    EXPECT_EQ(b.dab, 0);
    EXPECT_EQ(b.lean, 0);
    EXPECT_EQ(b.back_up, 0);
    EXPECT_EQ(b.clutch, 0.5f);
    EXPECT_EQ(b.steer, -1);
}

// The default gearing is 49 rear over 13 front teeth. Each count is held to at least three teeth,
// so (-20, -60) gives 13-20 → 3 and 49-60 → 3, a drive of 1.
TEST_F(bike_setup_test, sprockets_keep_three_teeth) {
    EXPECT_FLOAT_EQ(b.final_drive, 49.0f / 13);
    bike_set_sprockets(&b, 2, -2);
    EXPECT_FLOAT_EQ(b.final_drive, 47.0f / 15);
    bike_set_sprockets(&b, -20, -60);
    EXPECT_FLOAT_EQ(b.final_drive, 1);
    bike_set_sprockets(&b, 0.5f, 0.75f); // whole teeth only
    EXPECT_FLOAT_EQ(b.final_drive, 49.0f / 13);
}

// For the damping rates, the argument multiplies the model's base and is held to 0..2: -1 gives 0,
// 3 gives twice the base, 0.5 gives half. For spring, preload and oil level, the argument is a
// fraction held to 0..1 between the model's min and max.
TEST_F(bike_setup_test, suspension_factors_and_fractions_are_clamped) {
    EXPECT_DOUBLE_EQ(setup_damping_factor(0), 0.5);
    EXPECT_DOUBLE_EQ(setup_damping_factor(50), 1);
    EXPECT_DOUBLE_EQ(setup_damping_factor(100), 2);
    const bike_info& i = b.info;
    bike_set_fork(&b, -1, 3, 2, -1, 0.5f);
    EXPECT_EQ(b.fork_compression, 0);
    EXPECT_FLOAT_EQ(b.fork_rebound, i.fork_rebound_base * 2);
    EXPECT_FLOAT_EQ(b.fork_spring, i.fork_spring_max);
    EXPECT_FLOAT_EQ(b.fork_preload, i.fork_preload_min);
    EXPECT_FLOAT_EQ(b.fork_oil_level, (i.fork_oil_level_min + i.fork_oil_level_max) / 2);
    bike_set_shock(&b, 0.5f, 1, 0, 1);
    EXPECT_FLOAT_EQ(b.shock_compression, i.shock_compression_base / 2);
    EXPECT_FLOAT_EQ(b.shock_spring, i.shock_spring_min);
    EXPECT_FLOAT_EQ(b.shock_preload, i.shock_preload_max);
    bike_set_rider_springs(&b, 2, -1);
    EXPECT_EQ(b.rider_vspring, 1);
    EXPECT_EQ(b.rider_fspring, 0);
}

// These creation values stay in place until bike_apply_setup runs; restricted_lock is 5 degrees,
// stored in radians.
TEST_F(bike_setup_test, creation_defaults_until_a_setup_is_applied) {
    EXPECT_EQ(b.assist_flags, 141);
    EXPECT_EQ(b.arcade_flags, 0);
    EXPECT_EQ(b.max_dab_speed, 30);
    EXPECT_FLOAT_EQ(b.fork_spring, (b.info.fork_spring_min + b.info.fork_spring_max) / 2);
    EXPECT_EQ(b.shock_spring, b.info.shock_spring_min);
    EXPECT_FLOAT_EQ(b.restricted_lock, 5 * M_PI / 180);
}

TEST_F(bike_setup_test, player_setup_goes_through_the_setters) {
    bike_setup.max_dab_speed.value = 5;
    bike_setup.fork_compression_adjustment.value = 0;
    bike_setup.shock_rebound_adjustment.value = 100;
    bike_setup.front_sprocket_adjustment.value = -20;
    bike_apply_setup(&b);
    // The dab speed setting is scaled by 22/15: 5 gives 7.333 here and 20 gives 29.333 below.
    EXPECT_NEAR(b.max_dab_speed, 7.3333, 1e-3);
    EXPECT_FLOAT_EQ(b.fork_compression, b.info.fork_compression_base / 2);
    EXPECT_FLOAT_EQ(b.shock_rebound, b.info.shock_rebound_base * 2);
    // A front sprocket of 13-20 teeth is raised to the three-tooth floor, giving 49/3.
    EXPECT_FLOAT_EQ(b.final_drive, 49.0f / 3);
    EXPECT_FLOAT_EQ(b.restricted_lock, 7.5 * M_PI / 180);
    EXPECT_FLOAT_EQ(b.roll_limit_angle, M_PI / 4);
    EXPECT_FLOAT_EQ(b.fork_preload, b.info.fork_preload_max / 2);
    // The default choices: arcade on, front antilock, no wheelie stop, every assist on.
    EXPECT_EQ(b.arcade_flags, arcade_physics);
    EXPECT_EQ(b.assist_flags, assist_created | assist_front_antilock | assist_auto_shift |
                                  assist_auto_dab | assist_auto_align);
    bike_setup.max_dab_speed.value = 20;
    set_choice(&bike_setup.stop_wheelies, "Front Only");
    set_choice(&bike_setup.rear_brake, "Antilock");
    bike_apply_setup(&b);
    EXPECT_NEAR(b.max_dab_speed, 29.333, 1e-3);
    // Choosing "Front Only" puts the value 2 in the wheelie-stop bit field.
    EXPECT_EQ(b.assist_flags & assist_stop_wheelies_mask, 2u << assist_stop_wheelies_shift);
    EXPECT_TRUE(b.assist_flags & assist_rear_antilock);
}

} // namespace
