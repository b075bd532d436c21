// tests/race/start_test.cpp — the false start in a network race, the start gate's flaps, the
// time trial's attempts, and --warp's next race.
#include "race_fixture.h"

#include "app/game_tick.h"
#include "app/main_loop.h"
#include "bike/test_model.h"
#include "core/settings.h"
#include "platform/messages.h"
#include "track/start_flaps.h"

#include <gtest/gtest.h>
#include <ode/ode.h>

#include <cmath>
#include <cstring>

namespace {

int connected_now;
int session_on() {
    return connected_now;
}
int warmup_off() {
    return 0;
}

class physics_race_test : public race_test {
  protected:
    void SetUp() override {
        race_test::SetUp();
        ASSERT_TRUE(physics_world_create());
        connected_now = 0;
        message_ring.clock = &race_state.game_clock;
    }
    void TearDown() override {
        race_test::TearDown();
        physics_world_destroy();
    }
    bike* add_player() {
        bike_info info = test_bike_info();
        bike* b = bike_create(&info, 1, "7");
        race_state.slots[0].bike = b;
        race_state.slots[0].kind = rider_local;
        return b;
    }
    static double frame_position(bike* b, int axis) {
        return dBodyGetPosition(b->body[frame_body])[axis];
    }
    // Moves the bike so that its front wheel lies 1 ft past the checkpoint.
    static void wheel_through(bike* b, const checkpoint& c) {
        const dReal* p = dBodyGetPosition(b->body[front_wheel_body]);
        bike_move(b, c.center[0] - p[0], 0, c.center[2] + 1 - p[2]);
    }
};

TEST_F(physics_race_test, FalseStartHoldsTheRiderConnectedOnly) {
    bike* b = add_player();
    race_timing.session = {session_on, warmup_off};
    race_remember_start(0);
    race_state.tick_count = 100;
    // Offline nothing holds the rider, however far it rolls.
    bike_move(b, 0, 0, 5);
    false_start_check(0);
    EXPECT_EQ(race_timing.hold_ticks, 0);
    connected_now = 1;
    bike_move(b, 0, 0, -5 + 2.9);
    false_start_check(0);
    EXPECT_EQ(race_timing.hold_ticks, 0);
    bike_move(b, 0, 0, 0.1);
    bike_set_throttle(b, 1);
    bike_set_clutch(b, 1);
    false_start_check(0);
    // Held until 15 s after the drop; this tick's share is already counted down.
    EXPECT_EQ(race_timing.hold_ticks, test_start_tick + false_start_hold_ticks - 100 - 1);
    EXPECT_STREQ(
        message_ring.lines[(message_ring.next + message_ring_size - 1) % message_ring_size],
        "15 second false start penalty");
    EXPECT_EQ(b->throttle, 0);
    EXPECT_EQ(b->clutch, 0);
    EXPECT_EQ(b->front_brake, 1);
    EXPECT_EQ(b->rear_brake, 1);
    EXPECT_EQ(b->dab, 1);
    EXPECT_EQ(b->back_up, 0);
    // The hold runs out exactly 15 s after the drop.
    while (race_timing.hold_ticks > 0) {
        ++race_state.tick_count;
        bike_set_throttle(b, 1);
        false_start_check(0);
        EXPECT_EQ(b->throttle, 0);
    }
    EXPECT_EQ(race_state.tick_count, test_start_tick + false_start_hold_ticks - 1);
    ++race_state.tick_count;
    bike_set_throttle(b, 1);
    false_start_check(0);
    EXPECT_EQ(b->throttle, 1);
}

// The tick counts gates after each rider's post-step, at the tick it runs in.
TEST_F(physics_race_test, GameTickCountsGates) {
    bike* b = add_player();
    race_timing_begin(0, 3);
    race_state.tick_count = 10;
    for (int c = 0; c < 6; ++c) {
        wheel_through(b, gates.checkpoints[c]);
        int tick = race_state.tick_count;
        game_tick();
        EXPECT_EQ(b->gates_passed, c + 1);
        EXPECT_EQ(b->gate_ticks[c], tick);
    }
    EXPECT_EQ(completed_laps(b), 1);
    EXPECT_EQ(race_order_slot(0), 0);
}

TEST(StartFlaps, FallAfterTheDropUnlessTouched) {
    std::vector<start_flap> flaps(3);
    for (start_flap& f : flaps) f = {1, 10, 20, 0, 1, -1, {}};
    flaps[1].has_model = 0;
    ground_view flat{};
    start_flaps_animate(flaps, flat, 100, 100);
    EXPECT_EQ(flaps[0].fall, 1); // not before the drop
    // Raised flaps are tilted by the full angle about their x axis.
    EXPECT_NEAR(flaps[0].orientation.columns[1].y, std::cos(flap_tilt), 1e-9);
    EXPECT_NEAR(flaps[0].orientation.columns[1].z, std::sin(flap_tilt), 1e-9);
    for (int tick = 101; tick <= 116; ++tick) {
        flaps[2].touch_tick = tick == 110 ? tick : -1;
        start_flaps_animate(flaps, flat, tick, 100);
    }
    EXPECT_EQ(flaps[0].fall, 0); // 16 ticks at 8 a second
    EXPECT_NEAR(flaps[0].orientation.columns[1].y, 1, 1e-9);
    EXPECT_EQ(flaps[1].fall, 1); // no model: never animated
    EXPECT_NEAR(flaps[2].fall, 1.0 / 16, 1e-6);
}

// The reset raises the flaps at once when the drop is ahead, and leaves them as placed (down)
// when the clock starts past it, as a time trial's does: they are never animated then.
TEST(StartFlaps, ResetRaisesThemOnlyWhenTheDropIsAhead) {
    struct {
        int tick_count, start_tick;
        double up_y; // the model's up axis, its height
    } cases[] = {
        {0, 1700, std::cos(flap_tilt)}, {1700, 1700, std::cos(flap_tilt)}, {38400, 1700, 1}};
    ground_view flat{};
    for (const auto& c : cases) {
        std::vector<start_flap> flaps(1);
        flaps[0] = {1, 10, 20, 0.5, 0, 7, {}};
        start_flaps_reset(flaps, flat, c.tick_count, c.start_tick);
        EXPECT_EQ(flaps[0].fall, 1) << c.tick_count;
        EXPECT_EQ(flaps[0].touch_tick, -1);
        EXPECT_NEAR(flaps[0].orientation.columns[1].y, c.up_y, 1e-9) << c.tick_count;
    }
}

int touches_left;
int touches_ground(bike*) {
    return touches_left-- > 0;
}

TEST_F(physics_race_test, TimeTrialAttempts) {
    bike* b = add_player();
    add_rider(5); // removed by the attempt
    race_state.time_trial = 1;
    race_timing_begin(0, 1000);
    gates.checkpoints[4].normal[0] = 1; // the run-up gate faces +x
    gates.checkpoints[4].normal[2] = 0;
    touches_left = 3;
    race_timing.touches_ground = touches_ground;
    restart_attempt();
    EXPECT_EQ(race_state.slots[5].bike, nullptr);
    // On the last gate but one of the first lap, raised three times, facing along its normal.
    EXPECT_EQ(b->gates_passed, 4);
    // Where the frame of a bike at the origin stands, turned to face +x and moved onto the
    // gate: x' = -z, z' = 80 + x.
    bike_info info = test_bike_info();
    bike* level = bike_create(&info, 2, "1");
    bike_place(level);
    const dReal* at = dBodyGetPosition(level->body[frame_body]);
    EXPECT_NEAR(frame_position(b, 0), -at[2], 1e-6);
    EXPECT_NEAR(frame_position(b, 1), at[1] + 0.75, 1e-9);
    EXPECT_NEAR(frame_position(b, 2), 80 + at[0], 1e-6);
    bike_destroy(level);
    // The frame's z axis points to the rear: away from the normal.
    const dReal* r = dBodyGetRotation(b->body[frame_body]);
    EXPECT_NEAR(r[2], -1, 1e-9);

    // The run-up, then the first attempt lap and two more.
    auto tick_through = [&](int checkpoint, int tick) {
        race_state.tick_count = tick;
        time_trial_note_gates();
        wheel_through(b, gates.checkpoints[checkpoint]);
        pass_gates(0);
        time_trial_tick();
    };
    tick_through(4, 100);
    EXPECT_FALSE(demo_fast_lap_exists());
    tick_through(5, 200); // the line: the attempt starts
    EXPECT_EQ(race_timing.last_lap, 0);
    EXPECT_EQ(b->gates_passed, first_lap_gates());
    EXPECT_TRUE(demo_fast_lap_exists()); // the first lap ridden with no fast lap yet
    const int lap_ticks[] = {300, 250, 400};
    int tick = 200, best = 0;
    for (int lap : lap_ticks) {
        for (int c = 1; c <= 5; ++c) tick_through(c, tick + lap * c / 5);
        tick += lap;
        best = best ? std::min(best, lap) : lap;
        EXPECT_EQ(race_timing.last_lap, lap);
        EXPECT_EQ(race_timing.best_lap, best);
        EXPECT_EQ(b->gates_passed, first_lap_gates());
    }
}

TEST_F(race_test, WarpStartsTheNextRaceOnceTheLeaderFinished) {
    settings_reset();
    settings.minutes.value = 0;
    settings.laps.value = 4;
    for (int g = 0; g < gate_count; ++g) race_state.lineup[g] = g % 3;
    race_state.lineup[gate_count - 1] = 2;
    add_rider(0);
    begin(1);
    ride_gates(0, 0, 4, 100, 100);
    warp_next_race();
    EXPECT_EQ(race_state.lineup[0], 0); // not finished yet: nothing turns
    EXPECT_EQ(race_timing.laps_setting, 1);
    ride(0, 5, 600);
    ASSERT_TRUE(race_leader_finished());
    warp_next_race();
    EXPECT_EQ(race_state.lineup[0], 2);
    EXPECT_EQ(race_state.lineup[1], 0);
    EXPECT_EQ(race_state.lineup[2], 1);
    EXPECT_EQ(race_timing.laps_setting, 4);
    EXPECT_EQ(race_timing.race_laps, 4);
    EXPECT_FALSE(race_timing.results_final);
}

TEST_F(race_test, WarpWithoutTimingWaits) {
    race_timing.gates = nullptr;
    race_state.lineup[0] = 1;
    add_rider(0);
    begin(1);
    warp_next_race();
    EXPECT_EQ(race_state.lineup[0], 1);
}

} // namespace
