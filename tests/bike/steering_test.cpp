// The rider's control of the bike: the lean and lock arithmetic, the steering torque, the
// landing damping, steady turns in each way of steering, arcade leaning, walking the bike
// backwards and holding a stopped bike with the foot down.
#include "test_bike.h"

#include "bike/physics.h"
#include "bike/rider_control.h"
#include "core/bike_setup.h"
#include "core/race_state.h"
#include "core/vec3.h"
#include "track/terrain.h"

#include <cmath>

namespace {

constexpr double degree = M_PI / 180;

class steering_test : public physics_test {
  protected:
    void SetUp() override {
        physics_test::SetUp();
        terrain_set_size(&ground, 8, 4);
        ground.heights.assign((size_t)ground.grid_size * ground.grid_size, 0.0f);
        middle = ground.world_size * 0.5;
    }
    void TearDown() override {
        bike_set_terrain(nullptr);
        physics_test::TearDown();
        terrain_free(&ground);
        rider_race = {};
    }
    // A bike on the flat ground facing -z, settled for a moment.
    bike* stand(double height = 0) {
        bike_set_terrain(&ground);
        bike* b = make_bike(test_bike_info("450f"));
        bike_stand(b, &ground, middle, middle, 0, -1, height);
        return b;
    }
    // Rolling forward (toward -z) at the speed, the wheels turning with it.
    static void launch(bike* b, double speed) {
        for (dBodyID body : b->body) dBodySetLinearVel(body, 0, 0, -speed);
        for (const tyre_contact* t : {&b->front_tyre, &b->rear_tyre})
            dBodySetAngularVel(t->body, -speed / (t->ring_radius + t->section_radius), 0, 0);
    }
    // The game's start-up setup: the player's defaults with the Stability preset applied.
    static void startup_setup(bike* b) {
        bike_setup_reset();
        assists_apply_stability(bike_setup.stability.value);
        bike_apply_setup(b);
    }
    static double yaw_rate(const bike* b) { return dBodyGetAngularVel(b->body[frame_body])[1]; }

    terrain ground;
    double middle = 0;
};

TEST(lean_allowance, by_speed) {
    bike b{};
    b.max_dab_speed = 30;
    b.roll_limit_angle = (float)(M_PI / 4);
    const struct {
        double speed;
        int exponent;
        double lean;
    } cases[] = {
        {0, 4, 0},         {10, 4, 0.295075}, {15, 4, 0.536893},  {20, 4, 2.210756},
        {30, 4, 2 * M_PI}, {45, 4, 2 * M_PI}, {10, 32, 0.767276}, {-10, 4, 0.295075},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(lean_allowance(&b, c.speed, c.exponent), c.lean, 1e-5)
            << c.speed << " ft/s, exponent " << c.exponent;
    b.max_dab_speed = 0;
    EXPECT_EQ(lean_allowance(&b, 0, 4), 0);
    EXPECT_EQ(lean_allowance(&b, 5, 4), 2 * M_PI);
}

TEST(steering_lock, narrows_in_one_over_speed) {
    bike b{};
    b.full_lock_speed = 10;
    b.restricted_lock_speed = 50;
    b.restricted_lock = (float)(5 * degree);
    const double cases[][2] = {{0, M_PI / 4},  {10, M_PI / 4},   {20, 0.349066},
                               {30, 0.203622}, {50, 5 * degree}, {80, 5 * degree}};
    for (const auto& c : cases) EXPECT_NEAR(steering_lock(&b, c[0]), c[1], 1e-5) << c[0];
    b.full_lock_speed = 0; // never divides: the restricted lock everywhere
    EXPECT_NEAR(steering_lock(&b, 30), 5 * degree, 1e-6);
}

TEST_F(steering_test, roll_angle_is_defined_in_every_pose) {
    bike* b = stand();
    dBodyID frame = b->body[frame_body];
    const struct {
        vec3 axis;
        double angle, roll;
    } cases[] = {
        {{0, 0, 1}, 0.3, 0.3},     // leaning left
        {{0, 0, 1}, -0.5, -0.5},   // leaning right
        {{1, 0, 0}, M_PI / 2, 0},  // nose straight up
        {{1, 0, 0}, -M_PI / 2, 0}, // nose straight down
        {{0, 1, 0}, 2.0, 0},       // turned round, upright
    };
    for (const auto& c : cases) {
        dMatrix3 r;
        dRFromAxisAndAngle(r, c.axis.x, c.axis.y, c.axis.z, c.angle);
        dBodySetRotation(frame, r);
        double roll = bike_roll_angle(b);
        ASSERT_TRUE(std::isfinite(roll));
        EXPECT_NEAR(roll, c.roll, 1e-6) << c.axis.x << c.axis.y << c.axis.z << " " << c.angle;
    }
}

// The bars' torque of one steering pass, about the steering axis.
double bar_torque(bike* b) {
    for (dBodyID body : b->body) dBodySetTorque(body, 0, 0, 0);
    steering_step(b);
    const dReal* t = dBodyGetTorque(b->body[front_wheel_body]);
    const float3 &s = b->info.steer_position, &f = b->info.fork_position;
    vec3 a = normalize(vec3{s.x - f.x, s.y - f.y, s.z - f.z});
    return t[0] * a.x + t[1] * a.y + t[2] * a.z;
}

TEST_F(steering_test, full_steer_at_standstill_is_one_and_a_half_strengths) {
    bike* b = stand(0.5);
    bike_set_steer(b, 1);
    EXPECT_NEAR(bar_torque(b), 112.5, 1e-9);
    bike_set_max_steering_force(b, 100);
    EXPECT_NEAR(bar_torque(b), 100, 1e-9) << "held to the maximum force";
}

TEST_F(steering_test, a_lifted_front_wheel_gets_full_lock) {
    bike* b = stand();
    launch(b, 60);
    EXPECT_NEAR(front_lock(b), b->restricted_lock, 1e-3) << "on the ground, fast";
    bike_move(b, 0, 0.25, 0);
    EXPECT_NEAR(front_lock(b), (b->restricted_lock + M_PI / 4) / 2, 1e-3);
    bike_move(b, 0, 0.25, 0);
    EXPECT_NEAR(front_lock(b), M_PI / 4, 1e-9);
}

TEST_F(steering_test, landing_damping_falls_back_over_the_falloff) {
    bike* b = stand(0.4);
    launch(b, 30);
    run_ticks(1);
    EXPECT_EQ(b->land_timer, 2) << "in the air";
    int ticks = 0;
    while (b->land_timer >= 2 && ticks < 64) run_ticks(1), ++ticks;
    ASSERT_LT(ticks, 64) << "never landed";
    // (2 - 1) over 0.25 s: one 32nd a tick.
    EXPECT_NEAR(b->land_timer, 2 - 1.0 / 32, 1e-5);
    run_ticks(31);
    EXPECT_NEAR(b->land_timer, 1, 1e-5);
}

enum steering_way { creation_defaults, startup, startup_indirect };

class steady_turn : public steering_test, public testing::WithParamInterface<steering_way> {};

// Steady steering leans the bike and turns it as its lean allows; letting go straightens it.
// With the steer as a torque (the creation defaults) nothing levels a leaning bike but a little
// leveling against the front wheel's damping, so there the rider straightens it by steering
// out of the turn until it is upright.
TEST_P(steady_turn, leans_turns_and_straightens) {
    bike* b = stand();
    bool torque = GetParam() == creation_defaults;
    if (!torque) startup_setup(b);
    if (GetParam() == startup_indirect) bike_set_arcade(b, 0);
    launch(b, 40);
    run_ticks(64);
    // Steering left: negative.
    // About 15 degrees: a torque, 45 degrees a full steer, or a lean rate toward 2 pi a full
    // steer.
    const float steer[] = {-0.05f, -0.3f, -0.04f};
    bike_set_steer(b, steer[GetParam()]);
    run_ticks(256);
    double lean = bike_roll_angle(b), v = bike_speed(b), yaw = yaw_rate(b);
    EXPECT_GT(lean, 8 * degree) << "leans left";
    EXPECT_LT(lean, 30 * degree);
    EXPECT_GT(yaw, 0) << "turns left";
    EXPECT_NEAR(yaw, 32 * std::tan(lean) / v, 0.25 * 32 * std::tan(lean) / v)
        << "lean " << lean << " speed " << v;
    bike_set_steer(b, 0);
    for (int t = 0; t < 384; ++t) {
        if (torque) bike_set_steer(b, bike_roll_angle(b) > 2 * degree ? 0.1f : 0.0f);
        run_ticks(1);
    }
    EXPECT_LT(std::fabs(bike_roll_angle(b)), 4 * degree);
    EXPECT_LT(std::fabs(yaw_rate(b)), 0.1);
    EXPECT_TRUE(bike_state_finite(b));
}

INSTANTIATE_TEST_SUITE_P(setups, steady_turn,
                         testing::Values(creation_defaults, startup, startup_indirect));

// Dropping, the front wheel's travel looks like rolling backwards through the rake: no lock
// or servo may swing the bars for it.
TEST_F(steering_test, a_dropped_bike_keeps_its_bars_straight) {
    for (int setup = 0; setup < 2; ++setup) {
        bike* b = stand(1);
        bike_move(b, setup * 20.0, 0, 0); // apart from the first
        if (setup) startup_setup(b);
        double widest = 0;
        for (int t = 0; t < 128; ++t) {
            run_ticks(1);
            widest = std::max(widest, std::fabs(dJointGetHingeAngle(b->joint[steering_head])));
        }
        EXPECT_LT(widest, 0.02) << setup;
        EXPECT_LT(bike_speed(b), 0.5) << setup;
    }
}

TEST_F(steering_test, arcade_full_steer_settles_at_45_degrees) {
    bike* b = stand();
    startup_setup(b);
    ASSERT_TRUE(b->arcade_flags & arcade_physics);
    launch(b, 40);
    bike_set_steer(b, 1);
    run_ticks(384);
    EXPECT_NEAR(bike_roll_angle(b), -M_PI / 4, 3 * degree) << "leans right";
}

TEST_F(steering_test, back_up_walks_the_bike_backwards_in_pulses_and_turns_it) {
    bike* b = stand();
    run_ticks(128);
    bike_set_back_up(b, 1);
    bike_set_steer(b, 1);
    double start_z = dBodyGetPosition(b->body[frame_body])[2];
    double fastest = 0, slowest = 1e9;
    for (int t = 0; t < 3 * 128; ++t) {
        run_ticks(1);
        if (t >= 128) {
            double v = dBodyGetLinearVel(b->body[frame_body])[2];
            fastest = std::max(fastest, v), slowest = std::min(slowest, v);
        }
    }
    const dReal* p = dBodyGetPosition(b->body[frame_body]);
    EXPECT_GT(p[2] - start_z, 2) << "moved toward the rear";
    EXPECT_GT(fastest, 2) << "pushes";
    EXPECT_LT(slowest, 1) << "between pushes";
    const dReal* r = dBodyGetRotation(b->body[frame_body]);
    EXPECT_GT(std::fabs(std::atan2(-r[2], -r[10])), 10 * degree) << "turned with the steer";
    EXPECT_LT(std::fabs(bike_roll_angle(b)), 20 * degree) << "held up by the foot";
}

TEST_F(steering_test, auto_dab_holds_a_stopped_bike_and_leaves_the_brakes) {
    bike* b = stand();
    bike_set_auto_dab(b, 1);
    bike_set_rear_brake(b, 0.25f);
    dBodySetAngularVel(b->body[frame_body], 0, 0, 0.3); // a nudge to one side
    run_ticks(4 * 128);
    EXPECT_LT(std::fabs(bike_roll_angle(b)), 5 * degree);
    EXPECT_LT(bike_speed(b), 0.5);
    EXPECT_GT(b->dab_level, 0.9f) << "foot down";
    EXPECT_EQ(b->front_brake, 0);
    EXPECT_EQ(b->rear_brake, 0.25f);
}

TEST_F(steering_test, without_the_foot_a_stopped_bike_falls_over) {
    bike* b = stand();
    bike_set_auto_dab(b, 0);
    dBodySetAngularVel(b->body[frame_body], 0, 0, 0.3);
    run_ticks(4 * 128);
    EXPECT_GT(std::fabs(bike_roll_angle(b)), 45 * degree);
    EXPECT_EQ(b->dab_level, 0);
}

TEST_F(steering_test, the_foot_comes_up_after_the_dab) {
    bike* b = stand();
    bike_set_auto_dab(b, 0);
    bike_set_dab(b, 1);
    // Down at 8 a second, up at 4 after every pass: at most 1 less one tick's lift.
    run_ticks(40);
    EXPECT_FLOAT_EQ(b->dab_level, 1 - 1.0f / 32);
    bike_set_dab(b, 0);
    run_ticks(16);
    EXPECT_FLOAT_EQ(b->dab_level, 0.5f - 1.0f / 32);
    run_ticks(32);
    EXPECT_EQ(b->dab_level, 0);
}

// The foot reaches for the ground within a sphere of the seat height and a foot more around
// the rider; on a side slope the ground lies nearer than straight down. The bike hangs with
// both wheels clear, the rider at a height above the ground straight below him.
TEST_F(steering_test, the_foot_reaches_the_nearest_ground_not_the_ground_below) {
    struct row {
        double slope;        // degrees, across the bike
        double rider_height; // ft above the ground below him, in reaches (seat height + 1)
        bool reaches;
    };
    const row rows[] = {
        {0, 0.9, true},
        {0, 1.1, false},
        {45, 1.3, true}, // 0.92 reaches from the slope
        {45, 1.5, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.slope << " degrees, " << r.rider_height);
        double rise = std::tan(r.slope * degree);
        for (int k = 0; k < ground.grid_size; ++k)
            for (int i = 0; i < ground.grid_size; ++i)
                ground.heights[(size_t)i + (size_t)k * ground.grid_size] =
                    (float)((i * ground.spacing - middle) * rise);
        bike_set_terrain(&ground);
        bike* b = make_bike(test_bike_info("450f"));
        double reach = b->info.rider_position.y + 1;
        const dReal* p = dBodyGetPosition(b->body[rider_body]);
        bike_move(b, middle - p[0], r.rider_height * reach - p[1], middle - p[2]);
        hang(b);
        bike_set_auto_dab(b, 0);
        bike_set_dab(b, 1);
        run_ticks(4);
        ASSERT_FALSE(tyre_touches(b->front_tyre) || tyre_touches(b->rear_tyre));
        EXPECT_EQ(b->dab_level > 0, r.reaches);
        bike_destroy(b);
        bikes.pop_back();
    }
}

} // namespace

namespace {

// A race under way with the next checkpoint off to the bike's right (+x), far away.
int race_on() {
    return 1;
}
int leader_not_finished() {
    return -1;
}
int checkpoint_to_the_right(const bike* b, double out[3]) {
    const dReal* p = dBodyGetPosition(b->body[frame_body]);
    out[0] = p[0] + 200, out[1] = p[1], out[2] = p[2];
    return 1;
}

// Degrees between the bike's heading and the direction to the point (+x from where it is).
double off_target(const bike* b) {
    const dReal* r = dBodyGetRotation(b->body[frame_body]);
    double hx = -r[2], hz = -r[10]; // forward is -z of the frame
    return std::fabs(std::atan2(hz, hx)) / degree;
}

} // namespace

// The bike falls with the foot up; once it leans past 30 degrees the foot goes down. In a race
// the dab swings the fallen bike round toward the next checkpoint; with no race it does not.
TEST_F(steering_test, realign_turns_a_fallen_bike_toward_the_next_checkpoint) {
    for (int racing = 0; racing < 2; ++racing) {
        rider_race = racing
                         ? rider_race_hooks{race_on, leader_not_finished, checkpoint_to_the_right}
                         : rider_race_hooks{};
        bike* b = stand();
        bike_move(b, racing * 20.0, 0, 0);
        b->gates_passed = 1;
        ASSERT_TRUE(b->assist_flags & assist_auto_align);
        bike_set_auto_dab(b, 0);
        double before = off_target(b);
        EXPECT_NEAR(before, 90, 2);
        dBodySetAngularVel(b->body[frame_body], 0, 0, 0.3);
        for (int t = 0; t < 3 * 128; ++t) {
            if (std::fabs(bike_roll_angle(b)) > 30 * degree) bike_set_dab(b, 1);
            run_ticks(1);
        }
        double after = off_target(b);
        if (racing)
            EXPECT_LT(after, before - 30) << "turned toward the checkpoint";
        else
            EXPECT_NEAR(after, before, 10) << "no race: no turn";
    }
}
