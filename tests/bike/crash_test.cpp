// tests/bike/crash_test.cpp — the rider coming off: the four triggers at their limits, the
// velocity ring refilled wherever a bike is put, the ropes that keep a sliding rider with the
// bike, the countdown once he stops, and the remount that gives the player the bike back.
#include "flat_bikes.h"

#include "bike/collisions.h"
#include "bike/physics.h"
#include "bike/shapes.h"
#include "core/race_state.h"
#include "track/object_orientation.h"
#include "track/statues.h"
#include "track/track.h"

#include <cmath>

namespace {

class crash_test : public bikes_test {
  protected:
    bike* b = nullptr;
    void SetUp() override {
        bikes_test::SetUp();
        b = stand(100, 100, 0, -1);
        bike_move(b, 0, -0.05, 0);
    }
    vec3 rider_velocity() const { return vec3_from(dBodyGetLinearVel(b->body[rider_body])); }
    vec3 rider_position() const { return vec3_from(dBodyGetPosition(b->body[rider_body])); }
    // The rider's build position on the frame, in the world.
    vec3 seat() const {
        const bike_info& i = b->info;
        dVector3 at;
        dBodyGetRelPointPos(b->body[frame_body], i.rider_position.x - i.frame_position.x,
                            i.rider_position.y - i.frame_position.y,
                            i.rider_position.z - i.frame_position.z, at);
        return vec3_from(at);
    }
};

// The rider against the frame under him, and his velocity against four ticks ago, each
// just under and just over its limit.
TEST_F(crash_test, thrown_and_jolted_at_their_limits) {
    struct row {
        const char* what;
        vec3 bike, rider, before;
        int trigger;
    } const rows[] = {
        {"30 ft/s against the frame stays on", {0, 0, -40}, {30, 0, -40}, {30, 0, -40}, 0},
        {"32 ft/s against the frame comes off", {0, 0, -40}, {32, 0, -40}, {32, 0, -40}, 1},
        {"42 ft/s gained in four ticks stays on", {0, 0, -42}, {0, 0, -42}, {0, 0, 0}, 0},
        {"45 ft/s gained in four ticks comes off", {0, 0, -45}, {0, 0, -45}, {0, 0, 0}, 2},
        {"a free fall is no jolt", {0, -10, 0}, {0, -10, 0}, {0, -9, 0}, 0},
    };
    for (const row& r : rows) {
        set_velocity(b, r.bike);
        dBodySetLinearVel(b->body[rider_body], r.rider.x, r.rider.y, r.rider.z);
        for (dVector3& v : b->rider_velocity) vec3_store(r.before, v);
        b->crash_timer = 0;
        b->crash_trigger = 0;
        crash_check(b);
        EXPECT_EQ(b->crash_trigger, r.trigger) << r.what;
        EXPECT_EQ(b->crash_timer, r.trigger ? 512 : 0) << r.what;
        bike_place(b);
    }
}

// A bike put somewhere new must not carry its old speed in the ring: riding at 60 ft/s and
// then reset, placed by a remount, it stays on.
TEST_F(crash_test, the_velocity_ring_is_refilled_when_the_bike_is_put_down) {
    set_velocity(b, {0, 0, -60});
    EXPECT_EQ(b->rider_velocity[3][2], -60);
    bike_place(b);
    for (const dVector3& v : b->rider_velocity) EXPECT_EQ(v[2], 0);
    crash_check(b);
    EXPECT_EQ(b->crash_timer, 0);

    // Thrown off while the bike slides on at 20 ft/s; remounted, he moves with the bike.
    bike_stand(b, &ground, 100, 100, 0, -1, -0.05);
    set_velocity(b, {0, 0, -20});
    crash_start(b, 1);
    dBodySetLinearVel(b->body[rider_body], 0, 0, 0);
    for (dVector3& v : b->rider_velocity) vec3_store({0, 0, 0}, v);
    rider_remount(b);
    EXPECT_NEAR(rider_velocity().z, -20, 1e-9);
    for (const dVector3& v : b->rider_velocity) EXPECT_NEAR(v[2], -20, 1e-9);
    crash_check(b);
    EXPECT_EQ(b->crash_timer, 0);
}

// Head first into the ground: upside down and moving faster than 5 ft/s.
TEST_F(crash_test, head_first_into_the_ground) {
    struct row {
        double speed;
        bool upside_down;
        int trigger;
    } const rows[] = {{6, true, 3}, {4, true, 0}, {6, false, 0}};
    for (const row& r : rows) {
        bike_place(b);
        b->crash_timer = 0;
        b->crash_trigger = 0;
        dBodyID rider = b->body[rider_body];
        dMatrix3 turn;
        dRFromAxisAndAngle(turn, 0, 0, 1, r.upside_down ? M_PI : 0);
        dBodySetRotation(rider, turn);
        // The shape's head sphere half a foot into the ground.
        const dReal* p = dBodyGetPosition(rider);
        dBodySetPosition(rider, p[0], 1.2, p[2]);
        dBodySetLinearVel(rider, r.speed, 0, 0);
        bike_contacts(b);
        physics_contacts_empty();
        EXPECT_EQ(b->crash_trigger, r.trigger) << r.speed << " " << r.upside_down;
    }
}

// The rider's shape running into a solid object: faster than 20 ft/s he comes off.
TEST_F(crash_test, hitting_an_object_with_the_rider) {
    shape ball;
    ball.name = "ball";
    ball.source = nullptr;
    ball.spheres = {{{0, 0, 0}, 1.0f, 1, 2500, 250}};
    ball.sphere_count = 1;
    ball.bound = 1;
    statue_object o{};
    o.shape = &ball;
    object_matrix identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    vec3 head = rider_position() + vec3{0, 0, -1.5}; // just ahead of his chest
    o.entry.position[0] = (float)head.x;
    o.entry.position[2] = (float)head.z;
    o.world_y = head.y;
    for (double speed : {19.0, 21.0}) {
        b->crash_timer = 0;
        b->crash_trigger = 0;
        dBodySetLinearVel(b->body[rider_body], 0, 0, -speed);
        EXPECT_EQ(bike_object_contacts(b, o, identity), 1) << speed;
        EXPECT_EQ(b->crash_trigger, speed > 20 ? 4 : 0) << speed;
        physics_contacts_empty();
    }
}

// While moving he is tied to the bars and the timer stands; stopped, it counts down one a
// tick, and 512 ticks after he stopped he is back on the seat with the controls working.
TEST_F(crash_test, sliding_holds_the_timer_stopping_counts_down_to_the_remount) {
    crash_start(b, 1);
    EXPECT_FALSE(joint_attached(b->joint[rider_mount]));
    bike_set_throttle(b, 1);
    EXPECT_EQ(b->throttle, 0) << "the controls wait";
    // Thrown three feet aside, sliding at 3 ft/s: the arms are taut.
    const dReal* p = dBodyGetPosition(b->body[rider_body]);
    dBodySetPosition(b->body[rider_body], p[0] + 3, p[1], p[2]);
    dBodySetLinearVel(b->body[rider_body], 3, 0, 0);
    crash_step(b);
    EXPECT_EQ(b->crash_timer, 512);
    EXPECT_GE(physics_contacts_pending(), 2) << "both hands to the bars";
    physics_contacts_empty();

    // Under 2 ft/s the count starts, and runs on however fast the ropes then pull him.
    for (int tick = 1; tick <= 512; ++tick) {
        dBodySetLinearVel(b->body[rider_body], tick == 1 ? 1.9 : 6, 0, 0);
        crash_step(b);
        physics_contacts_empty();
        if (tick < 512) {
            ASSERT_EQ(b->crash_timer, 512 - tick);
        }
    }
    EXPECT_EQ(b->crash_timer, 0);
    EXPECT_TRUE(joint_attached(b->joint[rider_mount]));
    EXPECT_LT(length(rider_position() - seat()), 1e-9) << "put on the seat";
    bike_set_throttle(b, 1);
    EXPECT_EQ(b->throttle, 1);
}

// Thrown off beside a standing bike, he is pulled back and rides on: the whole way back in
// the world, not much longer than the four seconds.
TEST_F(crash_test, a_thrown_rider_is_pulled_back_and_stays_on) {
    crash_start(b, 1);
    const dReal* p = dBodyGetPosition(b->body[rider_body]);
    dBodySetPosition(b->body[rider_body], p[0] + 3, p[1], p[2]);
    dBodySetLinearVel(b->body[rider_body], 0, 0, 0);
    int ticks = 0;
    while (b->crash_timer > 0 && ticks < 1024) {
        run_ticks(1);
        ++ticks;
    }
    EXPECT_GE(ticks, 512);
    EXPECT_LT(ticks, 560);
    EXPECT_EQ(b->crash_timer, 0);
    run_ticks(128);
    EXPECT_EQ(b->crash_timer, 0) << "and stays on";
    EXPECT_LT(length(rider_position() - seat()), 1);
}

// A rope stretched ten feet beyond its length, handed over unnormalised, pulls the two
// together and keeps every number finite.
TEST_F(crash_test, a_rope_stretched_ten_feet_stays_finite) {
    crash_start(b, 1);
    const dReal* p = dBodyGetPosition(b->body[rider_body]);
    dBodySetPosition(b->body[rider_body], p[0] + 10 + 3, p[1] + 2, p[2]);
    double start = length(rider_position() - seat());
    for (int tick = 0; tick < 64; ++tick) {
        const bike_info& i = b->info;
        rope(b->body[rider_body], {0, 0, 0}, b->body[frame_body],
             vec3{i.rider_position.x, i.rider_position.y, i.rider_position.z} -
                 vec3{i.frame_position.x, i.frame_position.y, i.frame_position.z},
             1);
        physics_world_step(tick_length);
        ASSERT_TRUE(bike_state_sound(b)) << tick;
    }
    EXPECT_LT(length(rider_position() - seat()), start - 3);
}

} // namespace
