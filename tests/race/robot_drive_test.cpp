// tests/race/robot_drive_test.cpp — robots riding: the speed controller, the pursuit radius,
// following a rider ahead and the footprint test as tables; the start routine, the empty plan,
// the hairpin wait and a front slide on a real bike; and a ride on flat ground whose every
// control stays finite and in range.
#include "bike/flat_bikes.h"

#include "bike/bike.h"
#include "bike/physics.h"
#include "core/race_state.h"
#include "race/lines.h"
#include "race/race.h"
#include "race/robot_control.h"
#include "race/timing.h"

#include <gtest/gtest.h>

#include <ode/ode.h>

#include <cmath>

TEST(robot_control, the_speed_controller) {
    struct row {
        const char* name;
        speed_state in;
        speed_command want;
    } rows[] = {
        {"well under the goal", {10, 20, true, 2, 8000, 6000, 0, 0}, {1, 0, 0, 1}},
        {"easing off in the last foot a second",
         {19.25, 20, true, 2, 8000, 6000, 0, 0},
         {0.75, 0, 0, 1}},
        {"over the goal: braking", {20.5, 20, true, 2, 8000, 6000, 0, 0}, {0, 0.5, 0.5, 1}},
        {"far over: full brakes", {30, 20, true, 2, 8000, 6000, 0, 0}, {0, 1, 1, 1}},
        {"first gear: the clutch slips", {2, 20, true, 0, 5500, 6000, 0, 0}, {1, 0, 0, 0.5}},
        {"first gear, engine low", {2, 20, true, 0, 4000, 6000, 0, 0}, {1, 0, 0, 0}},
        {"air, nose dropping fast", {30, 20, false, 2, 8000, 6000, -1, -0.5}, {1, 0, 0, 0.125}},
        {"air, rear high and nose dropping",
         {30, 20, false, 2, 8000, 6000, -0.1, 0.5},
         {1, 0, 0, 0.125}},
        {"air, nose high", {30, 20, false, 2, 8000, 6000, 0, -1.5}, {0, 0, 1, 0}},
        {"air, level", {30, 20, false, 2, 8000, 6000, 0, -0.5}, {0, 0, 0, 0.125}},
    };
    for (const row& r : rows) {
        speed_command c = speed_control(r.in);
        EXPECT_NEAR(c.throttle, r.want.throttle, 1e-12) << r.name;
        EXPECT_NEAR(c.front_brake, r.want.front_brake, 1e-12) << r.name;
        EXPECT_NEAR(c.rear_brake, r.want.rear_brake, 1e-12) << r.name;
        EXPECT_NEAR(c.clutch, r.want.clutch, 1e-12) << r.name;
    }
}

TEST(robot_control, the_pursuit_radius) {
    double a = 60 * M_PI / 180;
    struct row {
        const char* name;
        double x, y, r0, want, tolerance;
    } rows[] = {
        {"behind, to the right", 5, -1, 100, 10, 0},
        {"behind, to the left", -5, 0, 100, -10, 0},
        {"on the present turn", 20 - 20 * std::cos(a), 20 * std::sin(a), 20, 20, 1e-9},
        {"on the present left turn", -(20 - 20 * std::cos(a)), 20 * std::sin(a), -20, -20, 1e-9},
        // Riding straight, an aim 10 right and 10 ahead is pushed out to 30 right.
        {"off a straight", 10, 10, 1e6, (30.0 * 30 + 10 * 10) / 60, 1e-3},
        {"straight ahead on a straight", 0, 10, 1e6, 0, 0},
    };
    for (const row& r : rows) {
        double got = pursuit_radius(r.x, r.y, r.r0);
        if (r.want == 0)
            EXPECT_GT(std::fabs(got), 1e5) << r.name;
        else
            EXPECT_NEAR(got, r.want, r.tolerance) << r.name;
        EXPECT_TRUE(std::isfinite(got)) << r.name;
    }
}

TEST(robot_control, following_a_rider_ahead) {
    struct row {
        const char* name;
        double goal, since_start, d, other, speed, want;
        bool slowed;
    } rows[] = {
        // Just after the start the gap is 12 ft; close behind, the other's speed.
        {"close behind at the start", 40, 1, 10, 30, 35, 30, false},
        // 50 s in: k = 0.7, a gap of 17.6 ft, a quarter of k off the other's speed.
        {"close behind, racing", 40, 50, 15, 30, 35, 30 * (1 - 0.25 * 0.7), false},
        {"far behind and slower than it", 25, 50, 40, 30, 35, 25, false},
        {"far enough to brake in time", 40, 50, 200, 30, 35, 40, false},
        // 20 ft gap, closing 10 ft/s: two seconds of braking run 10 ft past it.
        {"closing fast", 40, 50, 20, 25, 35, 25, true},
    };
    for (const row& r : rows) {
        bool slowed = false;
        EXPECT_NEAR(follow_limit(r.goal, r.since_start, r.d, r.other, r.speed, &slowed), r.want,
                    1e-9)
            << r.name;
        EXPECT_EQ(slowed, r.slowed) << r.name;
    }
}

TEST(robot_control, footprints) {
    footprint a{0, 0, 0, -1, 10}; // facing -z at 10 ft/s: from z 4 to z -14, x -2..2
    struct row {
        const char* name;
        footprint b;
        bool meet;
    } rows[] = {
        {"side by side, 3 ft apart", {3, 0, 0, -1, 10}, true},
        {"side by side, 4.5 ft apart", {4.5, 0, 0, -1, 10}, false},
        {"13 ft ahead", {0, -13, 0, -1, 0}, true},
        {"19 ft ahead", {0, -19, 0, -1, 0}, false},
        {"7 ft behind", {0, 7, 0, -1, 0}, true},
        {"9 ft behind, standing", {0, 9, 0, -1, 0}, false},
        {"9 ft behind, its own reach over it", {0, 9, 0, -1, 5}, true},
        {"crossing ahead", {-10, -10, 1, 0, 20}, true},
        {"crossing off the corner", {5, 6.5, 0.7071, -0.7071, 0}, false},
    };
    for (const row& r : rows) {
        EXPECT_EQ(footprints_overlap(a, r.b), r.meet) << r.name;
        EXPECT_EQ(footprints_overlap(r.b, a), r.meet) << r.name;
    }
}

namespace {

// A robot on flat ground, alone in slot 0, facing -z, with no line store.
class robot_test : public bikes_test {
  protected:
    bike* robot = nullptr;
    void SetUp() override {
        bikes_test::SetUp();
        lines_free();
        race_state = race_state_record{};
        race_slots_clear();
        race_state.start_tick = 13 * 128;
        race_random.seed(7);
        robot = stand(128, 200, 0, -1);
        robot->autopilot = 1;
        race_state.slots[0].bike = robot;
        race_state.slots[0].kind = rider_robot;
    }
    void TearDown() override {
        race_state.slots[0].bike = nullptr;
        bikes_test::TearDown();
    }
    // A straight path ahead of the robot, a point every 8 ft at the speed.
    void straight_plan(double speed = 30, int points = 60) {
        robot->plan.clear();
        for (int i = 0; i < points; ++i)
            robot->plan.push_back({128.0f, 0.5f, (float)(200 - 8 * i), (float)speed, 0});
        robot->target_index = 1;
        robot->last_advance_tick = race_state.tick_count;
    }
    // Clutch in, both brakes on, a foot down.
    void expect_held() {
        EXPECT_EQ(robot->clutch, 0);
        EXPECT_EQ(robot->front_brake, 1);
        EXPECT_EQ(robot->rear_brake, 1);
        EXPECT_EQ(robot->dab, 1);
    }
    // The robot's controls at the tick, the bike standing still.
    void drive_at(int tick) {
        race_state.tick_count = tick;
        robot_drive_bike(robot);
    }
};

} // namespace

TEST_F(robot_test, an_empty_plan_stands_still) {
    drive_at(20 * 128);
    expect_held();
    EXPECT_EQ(robot->throttle, 0);
    EXPECT_EQ(robot->steer, 0);
    EXPECT_TRUE(robot->assist_flags & assist_auto_shift);
}

// Before the board: bursts of throttle of 0.25..0.75 s with pauses of 2..2.5 s, clutch in,
// brakes on, a foot down, in second gear.
TEST_F(robot_test, blips_on_the_gate_before_the_board) {
    straight_plan();
    int run = 0, pause = 0, bursts = 0;
    bool first_pause = true;
    for (int tick = 0; tick < 5 * 128; ++tick) {
        drive_at(tick);
        expect_held();
        ASSERT_FALSE(HasFailure()) << tick;
        ASSERT_EQ(robot->gear, 1);
        ASSERT_FALSE(robot->assist_flags & assist_auto_shift);
        if (robot->throttle > 0) {
            if (pause > 0 && !first_pause) {
                EXPECT_GE(pause, 2 * 128 - 1) << tick;
                EXPECT_LE(pause, 2.5 * 128 + 1) << tick;
            }
            if (pause > 0) first_pause = false;
            pause = 0;
            ++run;
        } else {
            if (run > 0) {
                ++bursts;
                EXPECT_GE(run, 0.25 * 128 - 1) << tick;
                EXPECT_LE(run, 0.75 * 128 + 1) << tick;
            }
            run = 0;
            ++pause;
        }
    }
    EXPECT_GE(bursts, 1);
}

// From the board the robot holds still, revs up before the drop, reacts within its reaction
// time after it, lets the clutch out over a quarter second and shifts for itself again at
// three quarters of it.
TEST_F(robot_test, the_launch_after_the_drop) {
    straight_plan();
    for (int tick = 0; tick < 5 * 128; ++tick) drive_at(tick);
    int start = race_state.start_tick, reacted = -1, shifting = -1;
    for (int tick = 5 * 128; tick < start + 3 * 128; ++tick) {
        drive_at(tick);
        if (tick <= start) {
            ASSERT_EQ(robot->clutch, 0) << tick;
            ASSERT_EQ(robot->front_brake, 1) << tick;
        }
        if (reacted < 0 && robot->clutch > 0) reacted = tick;
        if (shifting < 0 && (robot->assist_flags & assist_auto_shift)) shifting = tick;
        if (reacted >= 0 && tick < reacted + 32) {
            EXPECT_NEAR(robot->clutch, std::min(4.0 * (tick - reacted + 1) / 128, 1.0), 0.05)
                << tick;
            EXPECT_EQ(robot->throttle, 1);
            EXPECT_EQ(robot->front_brake, 0);
        }
    }
    // bram reacts in 0.2..0.4 s.
    EXPECT_GE(reacted, start + 0.2 * 128 - 1);
    EXPECT_LE(reacted, start + 0.4 * 128 + 1);
    EXPECT_NEAR(shifting - reacted, 0.1875 * 128, 2);
}

// The target waits at a point where the path turns back until the bike is within 4 ft.
TEST_F(robot_test, the_hairpin_wait) {
    struct row {
        double distance;
        bool waits;
    } rows[] = {{10, true}, {5, true}, {3.5, false}};
    for (const row& r : rows) {
        robot->plan = {{128, 0.5f, 150, 20, 0},
                       {128, 0.5f, (float)(200 - r.distance), 20, 0},
                       {128, 0.5f, 150, 20, 0}};
        robot->plan.resize(20, robot->plan[2]);
        robot->target_index = 1;
        robot->last_advance_tick = 0;
        drive_at(30 * 128);
        EXPECT_EQ(robot->target_index, r.waits ? 1 : 2) << r.distance;
    }
}

TEST_F(robot_test, a_front_slide_cuts_the_throttle) {
    straight_plan();
    set_velocity(robot, {0, 0, -20});
    int tick = race_state.start_tick + 6 * 128;
    robot->last_throttle = 1;
    // Riding at 20 ft/s for 40 ticks with the front tyre sliding at the speed.
    auto slide = [&](float slip) {
        for (int k = 0; k < 40; ++k) {
            robot->front_tyre.depth = robot->rear_tyre.depth = 0.1f;
            robot->front_tyre.slip_velocity[0] = slip;
            robot->last_advance_tick = tick;
            drive_at(tick++);
        }
    };
    slide(16);
    EXPECT_EQ(robot->throttle, 0);
    slide(0);
    EXPECT_EQ(robot->throttle, 1);
}

// A robot that starts on its line rides it: every control finite and in range every tick, the
// plan bounded, and the bike well along the path.
TEST_F(robot_test, a_ride_keeps_every_control_in_range) {
    straight_plan(25, 200);
    race_state.start_tick = 0;
    race_state.tick_count = 6 * 128;
    robot->last_advance_tick = race_state.tick_count;
    for (int k = 0; k < 6 * 128; ++k) {
        bike_contacts(robot);
        physics_world_step(tick_length);
        robot_drive_bike(robot);
        bike_post_step(robot, 0);
        ++race_state.tick_count;
        for (float v :
             {robot->throttle, robot->clutch, robot->front_brake, robot->rear_brake, robot->dab}) {
            ASSERT_TRUE(std::isfinite(v) && v >= 0 && v <= 1) << k;
        }
        ASSERT_TRUE(std::isfinite(robot->steer) && std::fabs(robot->steer) <= 1) << k;
        ASSERT_LE(robot->plan.size(), 200u);
    }
    const dReal* p = dBodyGetPosition(bike_frame_body(robot));
    EXPECT_LT(p[2], 200 - 80); // six seconds at up to 25 ft/s
    EXPECT_NEAR(p[0], 128, 4);
    EXPECT_EQ(robot->crash_timer, 0);
}
