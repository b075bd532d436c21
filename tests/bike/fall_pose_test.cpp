// tests/bike/fall_pose_test.cpp — where a fallen rider's hands and feet reach, through the
// phases of a crash on flat ground: flung away from the bike while he flies, stepping on the
// ground while he is pulled back, on the low grip and the seat while he lifts a bike lying on
// either side; none once he rides again or the bike is reset.
#include "flat_bikes.h"

#include "bike/catalogue.h"
#include "bike/rider_control.h"
#include "core/race_state.h"
#include "track/terrain.h"

#include <ode/ode.h>

#include <cmath>

namespace {

vec3 v(float3 p) {
    return {p.x, p.y, p.z};
}
vec3 w(const float p[3]) {
    return {p[0], p[1], p[2]};
}

class fall_pose_test : public bikes_test {
  protected:
    bike* b = nullptr;

    void SetUp() override {
        bikes_test::SetUp();
        b = stand(100, 100, 0, -1);
        bike_move(b, 0, 0.05, 0);
    }
    vec3 on(int body, vec3 p) {
        dVector3 out;
        dBodyGetRelPointPos(b->body[body], p.x, p.y, p.z, out);
        return vec3_from(out);
    }
    vec3 axis(int body, int k) {
        const dReal* r = dBodyGetRotation(b->body[body]);
        return {r[k], r[4 + k], r[8 + k]};
    }
    vec3 grip(int side) { return on(steer_body, v(b->info.bar_grip[side])); }
    // Every body turned about the frame's forward axis, right side down for a positive angle,
    // and set down with its lowest wheel on the ground.
    void lay(double angle) {
        turn_about_forward_axis(b, angle, vec3_from(dBodyGetPosition(b->body[frame_body])));
        bike_move(b, 0, 1.2 - dBodyGetPosition(b->body[frame_body])[1], 0);
    }
    // Each foot's target stands on the ground, at most a lifted step above it and never in it,
    // within the leg's reach of the hip; or, with the ground farther, the leg stretches
    // down toward it. Returns how many feet stand.
    int expect_feet_on_ground() {
        EXPECT_TRUE(b->limbs.feet);
        double leg = b->info.thigh + b->info.shin;
        int standing = 0;
        for (int side = 0; side < 2; ++side) {
            vec3 foot = w(b->limbs.foot[side]);
            vec3 hip = on(rider_body, v(b->info.rider_hip[side]));
            EXPECT_GE(foot.y, 0) << side;
            EXPECT_LE(length(foot - hip), leg) << side;
            if (foot.y < 0.6) {
                ++standing;
                continue;
            }
            EXPECT_GT(length(foot - hip), 0.8 * leg) << side << ": the leg stretched";
            EXPECT_LT(foot.y, hip.y - 0.5 * leg) << side << ": down toward the ground";
        }
        return standing;
    }
};

// Thrown up and away: the arms flung out to their sides and up above the shoulders, off the
// grips; the legs below the hips; nothing in the ground.
TEST_F(fall_pose_test, flying_the_arms_are_flung_out_and_the_legs_hang) {
    run_ticks(32);
    EXPECT_EQ(b->limbs.hands | b->limbs.feet, 0) << "riding";
    crash_start(b, 1);
    dBodySetLinearVel(b->body[rider_body], 10, 14, -4);
    for (int tick = 0; tick < 16; ++tick) {
        run_ticks(1);
        ASSERT_EQ(b->crash_timer, 512) << "still flying";
        ASSERT_TRUE(b->limbs.hands && b->limbs.feet);
        vec3 up = axis(rider_body, 1), right = axis(rider_body, 0);
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(testing::Message() << "tick " << tick << " side " << side);
            double out = side == 0 ? -1 : 1;
            vec3 hand = w(b->limbs.hand[side]), foot = w(b->limbs.foot[side]);
            vec3 shoulder = on(rider_body, v(b->info.rider_shoulder[side]));
            vec3 hip = on(rider_body, v(b->info.rider_hip[side]));
            EXPECT_GT(hand.y, shoulder.y + 0.3) << "above the shoulder";
            EXPECT_GT(dot(hand - shoulder, right) * out, 0.25) << "out to its side";
            EXPECT_GT(length(hand - grip(0)), 0.5) << "off the grips";
            EXPECT_GT(length(hand - grip(1)), 0.5) << "off the grips";
            EXPECT_LT(dot(foot - hip, up), -1) << "below the hip";
            EXPECT_GE(hand.y, 0);
            EXPECT_GE(foot.y, 0);
        }
    }
}

// Stopped and pulled back to the bike: the feet step on the ground near him, the hands hang
// below the shoulders, and the distance walked grows as he is pulled; back on the bike, no
// targets.
TEST_F(fall_pose_test, pulled_back_the_feet_step_on_the_ground) {
    run_ticks(32);
    crash_start(b, 1);
    int walking = 0, standing = 0;
    while (b->crash_timer > 0 && race_state.tick_count < 2000) {
        run_ticks(1);
        if (b->crash_timer >= 512 || b->crash_timer < 320) continue;
        ++walking;
        SCOPED_TRACE(testing::Message() << "crash_timer " << b->crash_timer);
        standing += expect_feet_on_ground() == 2;
        ASSERT_TRUE(b->limbs.hands);
        for (int side = 0; side < 2; ++side) {
            vec3 shoulder = on(rider_body, v(b->info.rider_shoulder[side]));
            EXPECT_LT(b->limbs.hand[side][1], shoulder.y + 1e-3) << side;
        }
    }
    EXPECT_GT(walking, 100);
    EXPECT_GT(standing, walking / 2) << "mostly on the ground, once off the seat";
    EXPECT_GT(b->limbs.walk, 0.25) << "ft he was pulled along";
    EXPECT_EQ(b->crash_timer, 0) << "remounted";
    EXPECT_EQ(b->limbs.hands | b->limbs.feet, 0);
}

// Lifting a bike lying on either side: one hand on the grip of the side it lies on, the other
// on the bike behind the bars but not on a grip, the feet on the ground.
TEST_F(fall_pose_test, lifting_one_hand_holds_the_low_grip_and_the_other_the_seat) {
    struct row {
        const char* what;
        double angle; // right side down when positive
        int low;      // the grip on the ground: 0 left, 1 right
    } rows[] = {{"lying on its left", -M_PI / 2 + 0.1, 0},
                {"lying on its right", M_PI / 2 - 0.1, 1}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        bike_reset(b);
        bike_stand(b, &ground, 100, 100, 0, -1, 0.05);
        lay(r.angle);
        run_ticks(16);
        EXPECT_EQ(bike_roll_angle(b) > 0, r.low == 0) << "leaning to its left is positive";
        crash_start(b, 1);
        b->crash_timer = 300;
        run_ticks(1);
        ASSERT_GT(b->crash_timer, 0);
        ASSERT_LE(b->crash_timer, 319);
        ASSERT_TRUE(b->limbs.hands);
        vec3 low = grip(r.low), high = grip(1 - r.low);
        vec3 hands[2] = {w(b->limbs.hand[0]), w(b->limbs.hand[1])};
        int on_grip = length(hands[0] - low) < length(hands[1] - low) ? 0 : 1;
        EXPECT_LT(length(hands[on_grip] - low), 1e-3);
        vec3 other = hands[1 - on_grip];
        EXPECT_GT(length(other - low), 1);
        EXPECT_GT(length(other - high), 1);
        vec3 frame = vec3_from(dBodyGetPosition(b->body[frame_body]));
        EXPECT_LT(length(other - frame), 3) << "on the bike";
        EXPECT_GT(dot(other - frame, axis(frame_body, 2)), 0) << "behind the frame's middle";
        EXPECT_EQ(expect_feet_on_ground(), 2);
    }
}

// A reset puts the rider back on: no targets, whatever the crash left.
TEST_F(fall_pose_test, a_bike_reset_clears_the_targets) {
    run_ticks(8);
    crash_start(b, 1);
    run_ticks(8);
    ASSERT_TRUE(b->limbs.hands && b->limbs.feet);
    bike_reset(b);
    EXPECT_EQ(b->limbs.hands | b->limbs.feet, 0);
    run_ticks(1);
    EXPECT_EQ(b->limbs.hands | b->limbs.feet, 0);
}

} // namespace
