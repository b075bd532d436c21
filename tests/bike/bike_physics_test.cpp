// tests/bike/bike_physics_test.cpp — a bike's bodies and joints in the world: masses, build
// positions, placing and moving, velocities kept over a step, the post-step pass, and the
// suspension and rider mount. Short runs: the sanitizer build steps slowly.
#include "test_bike.h"

#include "bike/catalogue.h"
#include "bike/physics.h"
#include "core/race_state.h"
#include "core/vec3.h"

#include <cmath>

namespace {

vec3 position(const bike* b, int body) {
    return vec3_from(dBodyGetPosition(b->body[body]));
}
vec3 velocity(const bike* b, int body) {
    return vec3_from(dBodyGetLinearVel(b->body[body]));
}

bool state_finite(const bike* b) {
    for (dBodyID body : b->body)
        for (const dReal* v : {dBodyGetPosition(body), dBodyGetLinearVel(body),
                               dBodyGetAngularVel(body), dBodyGetRotation(body)})
            for (int c = 0; c < 3; ++c)
                if (!std::isfinite(v[c])) return false;
    return true;
}

// Where the rider sits against the neutral point, in the frame's axes: (fore-aft, up).
std::pair<double, double> rider_offset(const bike* b) {
    const bike_info& i = b->info;
    dVector3 n;
    dBodyGetRelPointPos(b->body[frame_body], 0, i.rider_position.y - i.frame_position.y,
                        i.rider_position.z - i.frame_position.z, n);
    vec3 d = position(b, rider_body) - vec3_from(n);
    const dReal* r = dBodyGetRotation(b->body[frame_body]);
    return {dot(d, {r[2], r[6], r[10]}), dot(d, {r[1], r[5], r[9]})};
}

using bike_physics_test = physics_test;

TEST_F(bike_physics_test, masses_and_centre_per_weight_group) {
    struct row {
        const char* class_name;
        double total, centre_y, centre_z;
    };
    const row rows[] = {
        {"450f", 13.95875, 2.210305, 3.628187}, {"250", 13.864375, 2.206445, 3.633201},
        {"250f", 12.68625, 2.181487, 3.620751}, {"125", 12.248125, 2.186895, 3.619706},
        {"50", 11.935625, 2.192312, 3.620222},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.class_name);
        bike* b = make_bike(test_bike_info(r.class_name));
        ASSERT_NE(b, nullptr);
        double total = 0;
        vec3 moment{0, 0, 0};
        for (dBodyID body : b->body) {
            dMass m;
            dBodyGetMass(body, &m);
            EXPECT_TRUE(dMassCheck(&m));
            // ODE wants the centre of mass at the body origin.
            EXPECT_NEAR(length(vec3_from(m.c)), 0, 1e-12);
            total += m.mass;
            moment += vec3_from(dBodyGetPosition(body)) * m.mass;
        }
        EXPECT_NEAR(total, r.total, 1e-5);
        EXPECT_NEAR(b->mass, r.total, 1e-5);
        EXPECT_NEAR(moment.x / total, 0, 1e-9);
        EXPECT_NEAR(moment.y / total, r.centre_y, 1e-5);
        EXPECT_NEAR(moment.z / total, r.centre_z, 1e-5);
    }
}

// Every model of the catalogue builds bodies ODE accepts and hangs quietly on its stops.
TEST_F(bike_physics_test, every_catalogue_model_hangs_quietly) {
    for (int k = 0; k < bike_model_count; ++k) {
        const bike_info* info = bike_info_at(k);
        bike* b = make_bike(*info);
        ASSERT_NE(b, nullptr) << info->name;
        bike_move(b, k * 10.0, 0, 0);
        hang(b);
        EXPECT_NEAR(b->mass,
                    info->frame_mass + info->rider_mass + 2 * info->fork_mass +
                        2 * info->swingarm_arm_mass + info->front_wheel.hub_mass +
                        info->front_wheel.ring_mass + info->rear_wheel.hub_mass +
                        info->rear_wheel.ring_mass,
                    1e-5)
            << info->name;
    }
    int messages = physics_messages();
    run_ticks(16);
    EXPECT_EQ(physics_messages(), messages);
    for (const bike* b : bikes) EXPECT_TRUE(state_finite(b)) << b->info.name;
}

// The fork's legs lie along the steering axis on every model, in the steering body and the
// fork alike: of all directions across the bike, the inertia is least about that axis.
// Legs tilted against the rake have it least about the axis mirrored in the vertical.
TEST_F(bike_physics_test, fork_legs_lie_along_the_steering_axis) {
    for (int k = 0; k < bike_model_count; ++k) {
        const bike_info& i = *bike_info_at(k);
        bike* b = make_bike(i);
        ASSERT_NE(b, nullptr) << i.name;
        vec3 axis = vec3{i.steer_position.x, i.steer_position.y, i.steer_position.z} -
                    vec3{i.fork_position.x, i.fork_position.y, i.fork_position.z};
        ASSERT_GT(axis.z, 0.1 * axis.y) << i.name << ": a raked fork";
        axis = normalize(axis);
        for (int body : {steer_body, fork_body}) {
            dMass m;
            dBodyGetMass(b->body[body], &m);
            double yy = m.I[1 * 4 + 1], yz = m.I[1 * 4 + 2], zz = m.I[2 * 4 + 2];
            double least = (yy + zz) / 2 - std::hypot((yy - zz) / 2, yz);
            vec3 along = normalize(vec3{0, yz, least - yy});
            EXPECT_NEAR(std::fabs(along.y * axis.z - along.z * axis.y), 0, 1e-9)
                << i.name << (body == steer_body ? " steering body" : " fork");
        }
        bike_destroy(b);
        bikes.pop_back();
    }
}

TEST_F(bike_physics_test, rider_mass_distribution_moves_mass_to_the_rider) {
    bike* b = make_bike(test_bike_info());
    const bike_info& i = b->info;
    bike_set_rider_mass_distribution(b, 0.5f);
    dMass frame, rider;
    dBodyGetMass(b->body[frame_body], &frame);
    dBodyGetMass(b->body[rider_body], &rider);
    EXPECT_NEAR(rider.mass, i.rider_mass * 0.5, 1e-6);
    EXPECT_NEAR(frame.mass, i.rider_mass * 0.5 + i.frame_mass, 1e-6);
    bike_set_rider_mass_distribution(b, 0); // no body is left without mass
    dBodyGetMass(b->body[rider_body], &rider);
    EXPECT_GT(rider.mass, 0);
}

// A fork straight below the steering head, and a swingarm hanging straight down from its
// pivot: no division by zero, an upright steering axis and an untilted fork mass.
TEST_F(bike_physics_test, vertical_fork_and_swingarm_build_sound_bodies) {
    bike_info i = test_bike_info();
    i.fork_position.z = i.steer_position.z;
    i.rear_wheel.position.z = i.swingarm_pivot.z;
    bike* b = make_bike(i);
    ASSERT_NE(b, nullptr);
    dVector3 axis;
    dJointGetHingeAxis(b->joint[steering_head], axis);
    EXPECT_NEAR(axis[1], 1, 1e-12);
    dMass fork, arm;
    dBodyGetMass(b->body[fork_body], &fork);
    dBodyGetMass(b->body[swingarm_body], &arm);
    EXPECT_NEAR(fork.I[1 * 4 + 2], 0, 1e-12); // no rake: no y-z product of inertia
    EXPECT_TRUE(dMassCheck(&arm));
    run_ticks(4);
    EXPECT_TRUE(state_finite(b));
}

TEST_F(bike_physics_test, speed_order_puts_the_fastest_first) {
    bike* slow = make_bike(test_bike_info());
    bike* fast = make_bike(test_bike_info());
    EXPECT_EQ(bike_speed_order(slow, fast), 0);
    dBodySetLinearVel(fast->body[frame_body], 0, 0, -30);
    dBodySetLinearVel(slow->body[frame_body], 10, 0, 0);
    EXPECT_LT(bike_speed_order(fast, slow), 0);
    EXPECT_GT(bike_speed_order(slow, fast), 0);
    EXPECT_FLOAT_EQ(bike_speed(fast), 30);
}

TEST_F(bike_physics_test, velocities_come_back_after_the_step) {
    bike* b = make_bike(test_bike_info());
    for (int k = 0; k < bike_body_count; ++k) {
        dBodySetLinearVel(b->body[k], k, 1, -k);
        dBodySetAngularVel(b->body[k], 0, k * 0.5, 0);
    }
    bike_save_velocities(b);
    run_ticks(2);
    bike_restore_velocities(b);
    for (int k = 0; k < bike_body_count; ++k) {
        EXPECT_EQ(velocity(b, k).x, k);
        EXPECT_EQ(velocity(b, k).y, 1);
        EXPECT_EQ(vec3_from(dBodyGetAngularVel(b->body[k])).y, k * 0.5);
    }
}

TEST_F(bike_physics_test, move_then_reset_puts_the_bike_back) {
    bike* b = make_bike(test_bike_info());
    vec3 before[bike_body_count];
    for (int k = 0; k < bike_body_count; ++k) before[k] = position(b, k);
    bike_move(b, 100, 20, -300);
    for (int k = 0; k < bike_body_count; ++k) {
        vec3 d = position(b, k) - before[k];
        EXPECT_DOUBLE_EQ(d.x, 100);
        EXPECT_NEAR(d.y, 20, 1e-12);
        EXPECT_NEAR(d.z, -300, 1e-12);
    }
    run_ticks(8);
    dJointAttach(b->joint[rider_mount], nullptr, nullptr); // as a crash leaves it
    b->throttle = 1;
    b->gear = 3;
    b->crash_timer = 100;
    b->stopped = 1;
    bike_reset(b);
    for (int k = 0; k < bike_body_count; ++k) {
        EXPECT_EQ(length(position(b, k) - before[k]), 0) << k;
        EXPECT_EQ(length(velocity(b, k)), 0);
        EXPECT_EQ(dBodyGetRotation(b->body[k])[0], 1);
    }
    EXPECT_TRUE(joint_attached(b->joint[rider_mount]));
    EXPECT_EQ(dJointGetSliderPosition(b->joint[fork_slider]), 0);
    EXPECT_EQ(dJointGetHingeAngle(b->joint[swingarm_pivot]), 0);
    EXPECT_EQ(b->throttle, 0);
    EXPECT_EQ(b->gear, 0);
    EXPECT_EQ(b->crash_timer, 0);
    EXPECT_EQ(b->stopped, 0);
    EXPECT_EQ(b->last_contact_tick, -1);
}

TEST_F(bike_physics_test, remote_post_step_clears_the_forces) {
    bike* b = make_bike(test_bike_info());
    for (dBodyID body : b->body) dBodyAddForce(body, 5, 6, 7);
    bike_post_step(b, 1);
    for (dBodyID body : b->body) EXPECT_EQ(length(vec3_from(dBodyGetForce(body))), 0);
    bike_post_step(b, 0);
    EXPECT_GT(dJointGetSliderParam(b->joint[fork_slider], dParamFMax), -1); // motors set
}

TEST_F(bike_physics_test, stopped_after_two_seconds_at_rest) {
    bike* b = make_bike(test_bike_info());
    race_state.start_tick = 10;
    race_state.tick_count = 10 + 256;
    bike_post_step(b, 0);
    EXPECT_EQ(b->stopped, 0);
    race_state.tick_count = 10 + 257;
    dBodySetLinearVel(b->body[frame_body], 0, 0, -6);
    bike_post_step(b, 0);
    EXPECT_EQ(b->stopped, 0);
    dBodySetLinearVel(b->body[frame_body], 0, 0, -4);
    bike_post_step(b, 1);
    EXPECT_EQ(b->stopped, 1);
}

TEST_F(bike_physics_test, knock_counter_steps_toward_zero) {
    bike* b = make_bike(test_bike_info());
    const float cases[][2] = {{192, 191}, {-640, -639}, {0.5f, 0}, {-1, 0}, {0, 0}};
    for (const auto& c : cases) {
        b->knock = c[0];
        bike_post_step(b, 0);
        EXPECT_EQ(b->knock, c[1]) << c[0];
    }
}

// Falling freely, the bike holds together: every joint keeps its bodies in place, the fork
// and shock stay topped out and the whole falls at 32 ft/s².
TEST_F(bike_physics_test, hanging_bike_falls_as_one) {
    bike* b = make_bike(test_bike_info());
    vec3 build[bike_body_count];
    for (int k = 0; k < bike_body_count; ++k) build[k] = position(b, k) - position(b, frame_body);
    run_ticks(64);
    ASSERT_TRUE(state_finite(b));
    EXPECT_NEAR(velocity(b, frame_body).y, -16, 0.2);
    for (int k = front_wheel_body; k < rider_body; ++k)
        EXPECT_NEAR(length(position(b, k) - position(b, frame_body) - build[k]), 0, 0.02) << k;
    EXPECT_GT(dJointGetSliderPosition(b->joint[fork_slider]), -0.02);
    EXPECT_GT(dJointGetHingeAngle(b->joint[swingarm_pivot]), -0.02);
}

// The front wheel's spin is free; every other turn of it is damped against the frame.
TEST_F(bike_physics_test, wobble_damping_spares_the_spin) {
    bike* b = make_bike(test_bike_info());
    dBodySetAngularVel(b->body[front_wheel_body], 5, 2, -1);
    bike_post_step(b, 0);
    vec3 wheel = vec3_from(dBodyGetTorque(b->body[front_wheel_body]));
    vec3 frame = vec3_from(dBodyGetTorque(b->body[frame_body]));
    EXPECT_DOUBLE_EQ(wheel.x, 0);
    EXPECT_DOUBLE_EQ(wheel.y, -2 * b->steering_damping);
    EXPECT_DOUBLE_EQ(wheel.z, 1 * b->steering_damping);
    EXPECT_EQ(length(frame + wheel), 0);
}

// What the joints' feedback leaves over goes back to the frame, but only while every joint
// holds both its bodies: a detached joint's feedback is stale.
TEST_F(bike_physics_test, force_balance_reads_only_attached_joints) {
    bike* b = make_bike(test_bike_info());
    race_state.tick_count = 5;
    b->joint_feedback[rider_mount].f1[0] = 1000;
    dJointAttach(b->joint[rider_mount], nullptr, nullptr);
    bike_post_step(b, 0);
    EXPECT_EQ(length(vec3_from(dBodyGetForce(b->body[frame_body]))), 0);
    dJointAttach(b->joint[rider_mount], b->body[rider_body], b->body[frame_body]);
    b->joint_feedback[rider_mount].f1[0] = 1000;
    bike_post_step(b, 0);
    EXPECT_EQ(vec3_from(dBodyGetForce(b->body[frame_body])).x, -1000);
    race_state.tick_count = 1; // not in the first ticks of a race
    dBodySetForce(b->body[frame_body], 0, 0, 0);
    bike_post_step(b, 0);
    EXPECT_EQ(length(vec3_from(dBodyGetForce(b->body[frame_body]))), 0);
}

TEST(fork_air, force_near_the_end_of_travel) {
    struct row {
        double compression, column, force;
    };
    const row rows[] = {{1, 1.4166667, 375}, {1, 1.25, 702}, {0, 1.25, 0}, {0.5, 1.25, 86.1}};
    for (const row& r : rows)
        EXPECT_NEAR(fork_air_force(r.compression, r.column), r.force, 1) << r.column;
    EXPECT_TRUE(std::isfinite(fork_air_force(1, 1))); // no air left: large, not infinite
}

TEST_F(bike_physics_test, fork_force_fades_in_over_the_first_32nd) {
    bike* b = make_bike(test_bike_info());
    fork_step(b);
    shock_step(b);
    EXPECT_EQ(dJointGetSliderParam(b->joint[fork_slider], dParamFMax), 0);
    EXPECT_EQ(dJointGetHingeParam(b->joint[swingarm_pivot], dParamFMax), 0);
    // Slide the fork up its axis by a 32nd of the travel.
    vec3 axis = normalize(vec3{0, 2.9 - 1.77, 2.16 - 1.59});
    vec3 p = position(b, fork_body) + axis * (b->info.fork_travel / 32);
    dBodySetPosition(b->body[fork_body], p.x, p.y, p.z);
    double slider = dJointGetSliderPosition(b->joint[fork_slider]);
    ASSERT_NEAR(slider, -1.0 / 32, 1e-9);
    fork_step(b);
    double air = fork_air_force(1.0 / 32, b->info.fork_travel + b->fork_oil_level);
    double expected = air + (b->fork_preload - slider) * b->fork_spring;
    // The push toward extension comes as a pair of forces along the fork, not as a motor row.
    EXPECT_EQ(dJointGetSliderParam(b->joint[fork_slider], dParamFMax), 0);
    EXPECT_NEAR(dot(vec3_from(dBodyGetForce(b->body[steer_body])), axis), expected, 1e-3);
    EXPECT_NEAR(dot(vec3_from(dBodyGetForce(b->body[fork_body])), axis), -expected, 1e-3);
}

// The suspension's push is applied directly, one solver row fewer; it must move the bike
// exactly as the joint's motor, driven toward a speed it never reaches, would. Two bikes
// with the same compressed fork and swingarm, one pushed directly, one by the motors, fall
// through a step alike. A pulling (negative) force stays a holding motor.
TEST_F(bike_physics_test, suspension_push_acts_as_its_motor_would) {
    bike* direct = make_bike(test_bike_info());
    bike* motor = make_bike(test_bike_info());
    bike_move(motor, 20, 0, 0);
    vec3 axis = normalize(vec3{0, 2.9 - 1.77, 2.16 - 1.59});
    for (bike* b : {direct, motor}) {
        vec3 p = position(b, fork_body) + axis * 0.2;
        dBodySetPosition(b->body[fork_body], p.x, p.y, p.z);
        dMatrix3 r;
        dRFromAxisAndAngle(r, 1, 0, 0, -0.2);
        dBodySetRotation(b->body[swingarm_body], r);
        dBodySetLinearVel(b->body[fork_body], 0, 1, 0);
        dBodySetAngularVel(b->body[swingarm_body], -2, 0, 0);
        dBodySetLinearVel(b->body[frame_body], 0, -3, 0.5);
    }
    fork_step(direct);
    shock_step(direct);
    double fork = dot(vec3_from(dBodyGetForce(direct->body[steer_body])), axis);
    double shock = -vec3_from(dBodyGetTorque(direct->body[frame_body])).x;
    ASSERT_GT(fork, 100);
    ASSERT_GT(shock, 10);
    dJointSetSliderParam(motor->joint[fork_slider], dParamVel, 100);
    dJointSetSliderParam(motor->joint[fork_slider], dParamFMax, fork);
    dJointSetHingeParam(motor->joint[swingarm_pivot], dParamVel, 100);
    dJointSetHingeParam(motor->joint[swingarm_pivot], dParamFMax, shock);
    run_ticks(1);
    for (int k = 0; k < bike_body_count; ++k) {
        SCOPED_TRACE(k);
        vec3 v = velocity(direct, k) - velocity(motor, k);
        vec3 w = vec3_from(dBodyGetAngularVel(direct->body[k])) -
                 vec3_from(dBodyGetAngularVel(motor->body[k]));
        EXPECT_LT(length(v), 1e-9 * (1 + length(velocity(motor, k))));
        EXPECT_LT(length(w), 1e-9 * (1 + length(vec3_from(dBodyGetAngularVel(motor->body[k])))));
    }

    // Extending fast: rebound damping outweighs the spring and the motor holds.
    dBodySetLinearVel(direct->body[fork_body], 0, -40, 0);
    dBodySetForce(direct->body[steer_body], 0, 0, 0);
    fork_step(direct);
    EXPECT_EQ(dJointGetSliderParam(direct->joint[fork_slider], dParamVel), 0);
    EXPECT_GT(dJointGetSliderParam(direct->joint[fork_slider], dParamFMax), 0);
    EXPECT_EQ(length(vec3_from(dBodyGetForce(direct->body[steer_body]))), 0);
}

// A bike hung by its frame: the wheels pull fork and swingarm to their stops and the rider
// settles on the mount's springs a quarter foot below their rest (his weight over 233 lbf/ft).
// Leaning moves him 0.75 ft fore or aft; sitting lowers him to the edge of the soft range.
TEST_F(bike_physics_test, hanging_bike_settles_on_its_stops_and_springs) {
    struct row {
        float lean, dab;
        double fore_aft, up; // the rider against the neutral point, ft along the frame's z, y
    };
    const row rows[] = {
        {0, 0, -0.0625, -0.125}, {1, 0, 0.75, -0.125}, {-1, 0, -0.75, -0.125}, {0, 1, -0.5, -0.5}};
    for (const row& r : rows) {
        bike* b = make_bike(test_bike_info());
        hang(b);
        b->lean = r.lean;
        b->dab = r.dab;
    }
    int messages = physics_messages();
    run_ticks(192);
    EXPECT_EQ(physics_messages(), messages);
    for (size_t k = 0; k < bikes.size(); ++k) {
        const bike* b = bikes[k];
        ASSERT_TRUE(state_finite(b));
        auto [fore_aft, up] = rider_offset(b);
        EXPECT_NEAR(fore_aft, rows[k].fore_aft, 0.01) << k;
        EXPECT_NEAR(up, rows[k].up, 0.01) << k;
        EXPECT_LT(length(velocity(b, rider_body)), 0.1) << k;
        EXPECT_NEAR(dJointGetSliderPosition(b->joint[fork_slider]), 0, 1e-3);
        EXPECT_NEAR(dJointGetHingeAngle(b->joint[swingarm_pivot]), 0, 1e-3);
    }
}

} // namespace
