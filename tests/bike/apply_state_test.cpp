// tests/bike/apply_state_test.cpp — received states applied to a bike in the physics world:
// each body placed from the frame outward, the joints reading back what the record said, the
// velocity estimate and its guards, the crash form, the older record, and extrapolation.
#include "bike/physics.h"
#include "bike/snapshot.h"
#include "core/race_state.h"
#include "flat_bikes.h"
#include "test_bike.h"

#include <ode/ode.h>

#include <cmath>
#include <cstring>

namespace {

constexpr double pi = 3.14159265358979323846;

vec3 at(const dReal* p) {
    return {p[0], p[1], p[2]};
}
vec3 at(float3 p) {
    return {p.x, p.y, p.z};
}
vec3 position(const bike* b, int body) {
    return at(dBodyGetPosition(b->body[body]));
}
// Where a world point lies in a body's own coordinates.
vec3 in_body(const bike* b, int body, vec3 p) {
    dVector3 out;
    dBodyGetPosRelPoint(b->body[body], p.x, p.y, p.z, out);
    return at(out);
}

class apply_state_test : public physics_test {
  protected:
    void SetUp() override {
        physics_test::SetUp();
        snapshot_set_track_scale(2048, -40);
        race_state.tick_count = 100;
        b = make_bike(info);
    }
    void TearDown() override {
        snapshot_set_track_scale(0, 0);
        physics_test::TearDown();
    }
    // A riding pose away from every stop: turned, steered, both ends half down.
    bike_snapshot pose(vec3 frame = {700.5, 20.25, 300.75}) {
        bike_snapshot s{};
        s.frame_position[0] = frame.x, s.frame_position[1] = frame.y, s.frame_position[2] = frame.z;
        double q[4] = {std::cos(0.4), 0.1 * std::sin(0.4), 0.98 * std::sin(0.4),
                       0.15 * std::sin(0.4)};
        snapshot_quaternion_safe(q, s.frame_orientation);
        memcpy(s.rider_orientation, s.frame_orientation, sizeof s.rider_orientation);
        s.steer_angle = 0.3;
        s.swingarm_fraction = 0.4, s.fork_fraction = 0.6;
        s.rider_offset[0] = 0.2, s.rider_offset[1] = 1.8, s.rider_offset[2] = 0.3;
        s.wheel_angle[0] = 1.1, s.wheel_angle[1] = -2.2;
        s.gear = 2, s.throttle = 0.6, s.engine_speed = 700;
        return s;
    }
    void apply(const bike_snapshot& s, int ticks, int version = snapshot_version) {
        uint8_t bytes[snapshot_size];
        ASSERT_TRUE(snapshot_pack(s, snapshot_track_scale, bytes));
        bike_apply_state(b, bytes, version, ticks);
    }
    void set_velocities(vec3 linear, vec3 angular) {
        for (dBodyID body : b->body) {
            dBodySetLinearVel(body, linear.x, linear.y, linear.z);
            dBodySetAngularVel(body, angular.x, angular.y, angular.z);
        }
    }

    bike_info info = test_bike_info();
    bike* b = nullptr;
};

// The joints measure the pose from the bodies alone: they read back what the record said,
// so the angles' senses match between the writer and the reader.
TEST_F(apply_state_test, the_joints_read_back_the_applied_record) {
    bike_snapshot s = pose(), back;
    apply(s, 0);
    snapshot_from_bike(b, &back);
    EXPECT_NEAR(back.steer_angle, s.steer_angle, pi / 2 / 255);
    EXPECT_NEAR(back.swingarm_fraction, s.swingarm_fraction, 1.5 / 255);
    EXPECT_NEAR(back.fork_fraction, s.fork_fraction, 1.5 / 255);
    EXPECT_NEAR(back.wheel_angle[0], s.wheel_angle[0], 2 * pi / 255);
    EXPECT_NEAR(back.wheel_angle[1], s.wheel_angle[1], 2 * pi / 255);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(back.frame_position[k], s.frame_position[k], 1e-3);
        EXPECT_NEAR(back.rider_offset[k], s.rider_offset[k], 1e-3);
    }
    EXPECT_EQ(b->gear, 2);
    EXPECT_FLOAT_EQ(b->throttle, 9 / 15.0f);
    EXPECT_NEAR(b->engine_speed, 700, 0.1);
}

// A simulated bike's own snapshot puts every body back where it was, within the steps of the
// fields.
TEST_F(apply_state_test, a_bike_given_its_own_snapshot_stays_where_it_was) {
    bike_move(b, 600, 30, 800);
    hang(b);
    bike_set_steer(b, 0.7f);
    bike_set_throttle(b, 1);
    run_ticks(40);
    vec3 before[bike_body_count];
    dMatrix3 turned[bike_body_count];
    for (int k = 0; k < bike_body_count; ++k) {
        before[k] = position(b, k);
        memcpy(turned[k], dBodyGetRotation(b->body[k]), sizeof(dMatrix3));
    }
    uint8_t bytes[snapshot_size];
    ASSERT_TRUE(bike_snapshot_encode(b, bytes));
    bike_apply_state(b, bytes, snapshot_version, 0);
    for (int k = 0; k < bike_body_count; ++k) {
        EXPECT_LT(length(position(b, k) - before[k]), 0.02) << "body " << k;
        const dReal* r = dBodyGetRotation(b->body[k]);
        // The wheels turn by up to a step of their byte, 2 pi / 255.
        double limit = k == front_wheel_body || k == rear_wheel_body ? 0.025 : 0.01;
        for (int e : {0, 1, 2, 4, 5, 6, 8, 9, 10})
            EXPECT_NEAR(r[e], turned[k][e], limit) << "body " << k << " element " << e;
    }
}

TEST_F(apply_state_test, the_fork_byte_slides_the_fork_from_its_build_position_toward_the_head) {
    vec3 build = at(info.fork_position) - at(info.steer_position);
    vec3 up = (at(info.steer_position) - at(info.fork_position)) *
              (1 / length(at(info.steer_position) - at(info.fork_position)));
    const struct {
        double fraction, toward_head;
    } cases[] = {{1, 0}, {0, info.fork_travel}, {0.6, 0.4 * info.fork_travel}};
    for (const auto& c : cases) {
        bike_snapshot s = pose();
        s.fork_fraction = c.fraction;
        apply(s, 0);
        vec3 fork = in_body(b, steer_body, position(b, fork_body));
        vec3 expected = build + up * c.toward_head;
        EXPECT_LT(length(fork - expected), 0.5 / 255 * info.fork_travel + 1e-6) << c.fraction;
    }
}

TEST_F(apply_state_test, an_older_record_with_rider_byte_0_seats_the_rider_at_the_least_travel) {
    bike_snapshot s = pose();
    uint8_t bytes[snapshot_size];
    ASSERT_TRUE(snapshot_pack(s, snapshot_track_scale, bytes));
    uint8_t old[old_snapshot_size];
    memcpy(old, bytes, 20);
    old[20] = 0, old[21] = 128, old[22] = 128, old[23] = 0x21, old[24] = old[25] = 0;
    bike_apply_state(b, old, old_snapshot_version, 0);
    vec3 axis = at(info.rider_axis) * (1 / length(at(info.rider_axis)));
    vec3 expected =
        at(info.rider_position) + axis * info.rider_travel_min - at(info.frame_position);
    vec3 rider = in_body(b, frame_body, position(b, rider_body));
    EXPECT_LT(length(rider - expected), 1e-6);
    EXPECT_EQ(b->gear, 1);
}

TEST_F(apply_state_test, velocities_come_from_the_change_over_the_ticks_between_records) {
    bike_snapshot s = pose({700, 20, 300});
    apply(s, 0);
    s.frame_position[0] += 1; // 1 ft in 2 ticks: 64 ft/s
    apply(s, 2);
    for (int k = 0; k < bike_body_count; ++k) {
        const dReal* v = dBodyGetLinearVel(b->body[k]);
        EXPECT_NEAR(v[0], 64, 0.05) << k;
        EXPECT_NEAR(v[1], 0, 0.05) << k;
        EXPECT_NEAR(v[2], 0, 0.05) << k;
    }
}

// Two records with the same orientation: nothing turns, however the floats round.
TEST_F(apply_state_test, the_same_orientation_twice_gives_no_turn) {
    bike_snapshot s = pose();
    apply(s, 0);
    set_velocities({3, 4, 5}, {6, 7, 8});
    apply(s, 4);
    for (int k = 0; k < bike_body_count; ++k) {
        vec3 w = at(dBodyGetAngularVel(b->body[k])), v = at(dBodyGetLinearVel(b->body[k]));
        EXPECT_EQ(length(w), 0) << k;
        EXPECT_EQ(length(v), 0) << k;
    }
}

TEST_F(apply_state_test, the_velocities_are_kept_when_no_estimate_can_be_made) {
    const struct {
        const char* what;
        int ticks, tick_count;
        double moved; // ft along x between the records
    } cases[] = {
        {"ticks 0", 0, 100, 1},
        {"ticks below 0", -3, 100, 1},
        {"the tick count at 0", 2, 0, 1},
        // A reset, a skip or a rejoin puts the bike elsewhere: the jump is not a speed.
        {"a jump of 60 ft", 1, 100, 60},
        {"a jump of 300 ft", 64, 100, 300},
    };
    for (const auto& c : cases) {
        race_state.tick_count = 100;
        bike_snapshot s = pose({700, 20, 300});
        apply(s, 0);
        race_state.tick_count = c.tick_count;
        set_velocities({3, 4, 5}, {0.5, 0.25, 0.125});
        s.frame_position[0] += c.moved;
        apply(s, c.ticks);
        for (int k = 0; k < bike_body_count; ++k) {
            vec3 v = at(dBodyGetLinearVel(b->body[k])), w = at(dBodyGetAngularVel(b->body[k]));
            EXPECT_EQ(v.x, 3) << c.what;
            EXPECT_EQ(v.z, 5) << c.what;
            EXPECT_EQ(w.y, 0.25) << c.what;
        }
    }
}

TEST_F(apply_state_test, the_first_record_makes_no_estimate) {
    set_velocities({3, 4, 5}, {0, 0, 0});
    apply(pose({10, 0, 10}), 1); // 1 tick from the build pose near the origin: no speed
    EXPECT_EQ(at(dBodyGetLinearVel(b->body[frame_body])).x, 3);
}

TEST_F(apply_state_test, the_crash_form_throws_the_rider_off_and_the_next_riding_record_remounts) {
    bike_snapshot s = pose();
    s.crash_timer = 512;
    apply(s, 0);
    EXPECT_EQ(b->crash_timer, 128);
    EXPECT_FALSE(joint_attached(b->joint[rider_mount]));
    EXPECT_EQ(b->throttle, 0);
    EXPECT_GT(b->dab_level, 0);
    vec3 hip = at(b->crash_point[0]);
    EXPECT_LT(length(hip - position(b, rider_body)), 3); // the rider's own hip

    // The rider is where the record has him, still off; the timer follows the records.
    s.crash_timer = 1;
    apply(s, 1);
    EXPECT_EQ(b->crash_timer, 1);
    EXPECT_FALSE(joint_attached(b->joint[rider_mount]));

    s = pose();
    s.rider_offset[1] = 2.5;
    apply(s, 1);
    EXPECT_EQ(b->crash_timer, 0);
    EXPECT_TRUE(joint_attached(b->joint[rider_mount]));
    EXPECT_NEAR(position(b, rider_body).y, position(b, frame_body).y + 2.5, 1e-3);
    EXPECT_EQ(b->gear, 2);
}

TEST_F(apply_state_test, a_gear_the_model_lacks_selects_the_next_lower_one) {
    // The test model has five gears (index 0..4).
    const struct { int carried, selected; } cases[] = {{0, 0}, {4, 4}, {5, 4}, {6, 4}};
    for (const auto& c : cases) {
        uint8_t bytes[snapshot_size];
        ASSERT_TRUE(snapshot_pack(pose(), snapshot_track_scale, bytes));
        bytes[snapshot_gear] = (uint8_t)(0x30 | c.carried);
        bike_apply_state(b, bytes, snapshot_version, 0);
        EXPECT_EQ(b->gear, c.selected) << c.carried;
    }
}

TEST_F(apply_state_test, the_foot_flag_puts_the_foot_down_and_its_absence_lifts_it) {
    bike_snapshot s = pose();
    s.dab = 1;
    for (int k = 0; k < 3; ++k) apply(s, 1);
    float down = b->dab_level;
    // 8 a second down, less 4 up after the first record.
    EXPECT_NEAR(down, (8 + 2 * 4) * tick_length, 1e-6);
    s.dab = 0;
    apply(s, 1);
    EXPECT_NEAR(b->dab_level, down - 4 * tick_length, 1e-6);
}

TEST_F(apply_state_test, extrapolation_moves_every_body_ahead_at_the_frames_velocity) {
    bike_snapshot s = pose({700, 20, 300});
    apply(s, 0);
    s.frame_position[2] -= 0.5; // 64 ft/s toward -z
    apply(s, 1);
    vec3 applied[bike_body_count];
    for (int k = 0; k < bike_body_count; ++k) applied[k] = position(b, k);
    bike_extrapolate(b, 8);
    for (int k = 0; k < bike_body_count; ++k) {
        vec3 moved = position(b, k) - applied[k];
        EXPECT_NEAR(moved.z, -64 * 8 * tick_length, 1e-3) << k;
        EXPECT_NEAR(moved.x, 0, 1e-3) << k;
    }
    // Again from the last applied positions, not from where the last call left them.
    bike_extrapolate(b, 8);
    EXPECT_NEAR(position(b, frame_body).z - applied[frame_body].z, -4, 1e-3);
}

TEST_F(apply_state_test, extrapolation_keeps_the_rear_tyre_out_of_the_ground) {
    terrain ground = flat_ground(); // height 0, 256 ft a side
    bike_set_terrain(&ground);
    bike_snapshot s = pose({100, 3, 100});
    double upright[4] = {1, 0, 0, 0};
    memcpy(s.frame_orientation, upright, sizeof upright);
    apply(s, 0);
    s.frame_position[1] -= 0.25; // falling at 32 ft/s
    apply(s, 1);
    vec3 rear = position(b, rear_wheel_body);
    double lowest = rear.y - info.rear_wheel.ring_radius;
    bike_extrapolate(b, 64); // 16 ft further down: into the ground
    double now = position(b, rear_wheel_body).y - info.rear_wheel.ring_radius;
    EXPECT_NEAR(now, 0, 1e-3);
    EXPECT_LT(lowest, 3); // it started above the ground
    bike_set_terrain(nullptr);
}

TEST_F(apply_state_test, extrapolation_waits_for_a_first_state) {
    vec3 built = position(b, frame_body);
    dBodySetLinearVel(b->body[frame_body], 50, 0, 0);
    bike_extrapolate(b, 10);
    EXPECT_EQ(length(position(b, frame_body) - built), 0);
}

TEST(angular_velocity_estimate, known_turns_about_each_axis) {
    const struct {
        vec3 axis;
        double angle;
    } cases[] = {{{1, 0, 0}, 0.1},
                 {{0, 1, 0}, 0.1},
                 {{0, 0, 1}, 0.1},
                 {{0, 0, 1}, -0.3},
                 {{0, 1, 0}, 170 * pi / 180},
                 {{1, 0, 0}, 170 * pi / 180},
                 {{0.6, 0, 0.8}, 0.5}};
    for (const auto& c : cases) {
        const double from[4] = {std::cos(0.2), 0, std::sin(0.2), 0}; // a start already turned
        double h = c.angle / 2;
        const double turn[4] = {std::cos(h), c.axis.x * std::sin(h), c.axis.y * std::sin(h),
                                c.axis.z * std::sin(h)};
        // to = turn * from: the turn about a world axis.
        const double to[4] = {
            turn[0] * from[0] - turn[1] * from[1] - turn[2] * from[2] - turn[3] * from[3],
            turn[0] * from[1] + turn[1] * from[0] + turn[2] * from[3] - turn[3] * from[2],
            turn[0] * from[2] - turn[1] * from[3] + turn[2] * from[0] + turn[3] * from[1],
            turn[0] * from[3] + turn[1] * from[2] - turn[2] * from[1] + turn[3] * from[0]};
        vec3 w = angular_velocity_estimate(from, to);
        vec3 expected = c.axis * (c.angle / tick_length);
        EXPECT_LT(length(w - expected), 1e-6 * length(expected))
            << c.axis.x << " " << c.axis.y << " " << c.axis.z << " " << c.angle;
    }
}

// Orientations a rounding step apart: the cosine between the two projections comes out a
// hair above 1, where an unclamped arc cosine gives NaN.
TEST(angular_velocity_estimate, orientations_a_rounding_step_apart_stay_finite) {
    const double pairs[][2][4] = {
        {{-0.75643648030794641, -0.29642608482298421, -0.32127648147589, 0.48653555876864218},
         {-0.75643648030794641, -0.29642608482298427, -0.32127648147589, 0.48653555876864218}},
        {{-0.11334955277281983, -0.54206666275763737, 0.068983211603449043, 0.82979330470296842},
         {-0.11334955277281983, -0.54206666275763737, 0.068983211603449043, 0.8297933047029683}},
        {{0.37837087872398673, -0.64797584805030739, -0.51312232473419594, 0.41673523769474724},
         {0.37837087872398667, -0.64797584805030739, -0.51312232473419594, 0.41673523769474724}},
    };
    for (const auto& p : pairs) {
        vec3 w = angular_velocity_estimate(p[0], p[1]);
        ASSERT_TRUE(std::isfinite(w.x) && std::isfinite(w.y) && std::isfinite(w.z));
        EXPECT_LT(length(w), 1e-3); // rad/s: nothing that moves the bike
    }
}

TEST(angular_velocity_estimate, no_turn_gives_zero) {
    const double q[4] = {0.5, 0.5, -0.5, 0.5};
    vec3 w = angular_velocity_estimate(q, q);
    EXPECT_EQ(length(w), 0);
    const double minus[4] = {-0.5, -0.5, 0.5, -0.5}; // the same rotation
    EXPECT_EQ(length(angular_velocity_estimate(q, minus)), 0);
}

TEST_F(apply_state_test, rotating_a_bike_turns_its_bodies_about_the_world_origin) {
    vec3 built[bike_body_count];
    for (int k = 0; k < bike_body_count; ++k) built[k] = position(b, k);
    bike_rotate(b, {0, 1, 0}, pi / 2);
    for (int k = 0; k < bike_body_count; ++k) {
        vec3 p = position(b, k);
        EXPECT_NEAR(p.x, built[k].z, 1e-9) << k; // a quarter turn about y: z to x
        EXPECT_NEAR(p.z, -built[k].x, 1e-9) << k;
        EXPECT_NEAR(p.y, built[k].y, 1e-9) << k;
        const dReal* r = dBodyGetRotation(b->body[k]);
        EXPECT_NEAR(r[2], 1, 1e-9) << k; // the body's z axis now along world x
    }
}

} // namespace
