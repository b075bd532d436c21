// tests/bike/collisions_test.cpp — bikes against each other and against solid objects: the
// numbers of a sphere pair, a tyre on a shape and a rope; the knock rules for head-ons and
// rams; the one-sided forces of a remote rider; the tick's contact count and its limit.
#include "flat_bikes.h"

#include "bike/collisions.h"
#include "bike/physics.h"
#include "bike/rider_control.h"
#include "bike/shapes.h"
#include "core/race_state.h"

#include <algorithm>
#include <cmath>

namespace {

shape_sphere sphere(vec3 c, float r, float mu, float kp, float kd) {
    return {{(float)c.x, (float)c.y, (float)c.z}, r, mu, kp, kd};
}

TEST(sphere_pair_contact, depth_normal_point_and_the_softer_surface) {
    sphere_pair c;
    shape_sphere a = sphere({0, 0, 0}, 1, 0.5f, 5000, 250);
    shape_sphere b = sphere({1.5, 0, 0}, 1, 0.9f, 2500, 300);
    ASSERT_EQ(sphere_pair_contact(a, b, &c), 1);
    EXPECT_NEAR(c.depth, 0.5, 1e-6);
    EXPECT_NEAR(length(c.normal - vec3{1, 0, 0}), 0, 1e-9);
    EXPECT_NEAR(length(c.point - vec3{0.75, 0, 0}), 0, 1e-6); // halfway into the overlap
    EXPECT_FLOAT_EQ(c.mu, 0.5f);
    EXPECT_FLOAT_EQ(c.kp, 2500);
    EXPECT_FLOAT_EQ(c.kd, 250);
    b.centre = {2, 0, 0};
    EXPECT_EQ(sphere_pair_contact(a, b, &c), 0) << "just touching is apart";
    // Two centres in one place: no division by zero, b is pushed up.
    b.centre = {0, 0, 0};
    ASSERT_EQ(sphere_pair_contact(a, b, &c), 1);
    EXPECT_EQ(c.depth, 2);
    EXPECT_EQ(c.normal.y, 1);
    EXPECT_TRUE(std::isfinite(c.point.x) && std::isfinite(c.point.y));
}

// The soft contact's error reduction and mixing from its spring and damper over one tick.
TEST(soft_contact_record, erp_and_cfm_of_the_shapes_and_the_ropes) {
    struct row {
        double kp, kd, erp, cfm;
    } const rows[] = {{2500, 250, 0.0724638, 0.003710145}, {5000, 500, 0.0724638, 0.001855072}};
    for (const row& r : rows) {
        dContact c = soft_contact_record({0, 0, 0}, {0, 1, 0}, 0.1, 1, r.kp, r.kd);
        EXPECT_NEAR(c.surface.soft_erp, r.erp, 1e-7) << r.kp;
        EXPECT_NEAR(c.surface.soft_cfm, r.cfm, 1e-9) << r.kp;
    }
    dContact c;
    EXPECT_EQ(rope_contact({0, 0, 0}, {0, 3, 4}, 5, &c), 0) << "slack";
    ASSERT_EQ(rope_contact({0, 0, 0}, {0, 6, 8}, 5, &c), 1);
    EXPECT_NEAR(c.geom.depth, 5, 1e-12);
    // The normal is the difference itself, as long as the distance.
    EXPECT_NEAR(c.geom.normal[1], 6, 1e-12);
    EXPECT_NEAR(c.geom.normal[2], 8, 1e-12);
    EXPECT_NEAR(c.surface.soft_cfm, 0.001855072, 1e-9);
}

TEST(recovery_rope, shrinks_from_five_feet_over_three_seconds) {
    struct row {
        int timer;
        double length;
    } const rows[] = {{511, 5 * 383.0 / 384}, {320, 2.5}, {128, 0}, {1, 0}, {512, 5}};
    for (const row& r : rows) EXPECT_NEAR(recovery_rope_length(r.timer), r.length, 1e-9) << r.timer;
}

TEST(torus_sphere, a_sphere_on_the_tread_and_beside_the_hub) {
    // A wheel at the origin turning about x, ring 1, section 0.3 (1.3 ft outer radius).
    vec3 point, normal;
    double depth = torus_sphere({0, 0, 0}, {1, 0, 0}, 1, 0.3, {0, 1.7, 0}, 0.5, &point, &normal);
    EXPECT_NEAR(depth, 0.1, 1e-9);
    EXPECT_NEAR(length(normal - vec3{0, -1, 0}), 0, 1e-9) << "out of the sphere, to the tyre";
    EXPECT_NEAR(point.y, 1.25, 1e-9);
    EXPECT_EQ(torus_sphere({0, 0, 0}, {1, 0, 0}, 1, 0.3, {0, 1.9, 0}, 0.5, &point, &normal), 0);
    // Beside the wheel, level with the ring: only the side of the tyre reaches it.
    depth = torus_sphere({0, 0, 0}, {1, 0, 0}, 1, 0.3, {0.7, 0, 1}, 0.5, &point, &normal);
    EXPECT_NEAR(depth, 0.1, 1e-9);
    EXPECT_NEAR(length(normal - vec3{-1, 0, 0}), 0, 1e-9);
    // On the axle: every point of the ring is as near; finite all the same.
    depth = torus_sphere({0, 0, 0}, {1, 0, 0}, 1, 0.3, {0, 0, 0}, 0.8, &point, &normal);
    EXPECT_NEAR(depth, 0.1, 1e-9);
    EXPECT_TRUE(std::isfinite(normal.x) && std::isfinite(normal.y) && std::isfinite(normal.z));
}

// Who is knocked when two bikes meet, by where each was hit and how fast each went. a is the
// first of the pair (the faster, in the tick's order).
TEST_F(bikes_test, the_knock_rules) {
    enum layout { head_on, from_behind, b_from_behind, into_the_side };
    struct row {
        const char* what;
        layout how;
        double va, vb;
        int b_crashed;
        float knock_a, knock_b;
    } const rows[] = {
        {"head-on, both fast", head_on, 10, 10, 0, 192, 192},
        {"head-on, b too slow to be knocked", head_on, 10, 9.5, 0, 192, 0},
        {"a rams b from behind", from_behind, 10, 5, 0, 256, 0},
        {"a rams a nearly standing b", from_behind, 10, 4.5, 0, 0, 0},
        {"a rams b lying on the ground", from_behind, 10, 5, 1, 0, 0},
        {"b rams a from behind", b_from_behind, 5, 10, 0, 0, 256},
        {"a runs into b's side", into_the_side, 12, 6, 0, 256, 0},
    };
    for (const row& r : rows) {
        bike* a = stand(100, 100, 0, -1);
        bike* b = nullptr;
        unsigned hit = 0;
        switch (r.how) {
        case head_on:
            b = stand(100, 90, 0, 1);
            hit = approach(a, b, {0, 0, 0.05});
            break;
        case from_behind: // b ahead of a, both facing -z
            b = stand(100, 90, 0, -1);
            hit = approach(a, b, {0, 0, 0.05});
            break;
        case b_from_behind: // b behind a
            b = stand(100, 110, 0, -1);
            hit = approach(a, b, {0, 0, -0.05});
            break;
        case into_the_side: // b across a's way, its middle ahead of a's front wheel
            b = stand(100, 94, 1, 0);
            hit = approach(a, b, {0, 0, 0.05});
            break;
        }
        ASSERT_NE(hit, 0u) << r.what;
        set_velocity(a, {0, 0, -r.va});
        set_velocity(b, {0, 0, r.how == head_on ? r.vb : -r.vb});
        b->crash_timer = r.b_crashed;
        race_state.tick_count = 77;
        EXPECT_NE(bike_collide(a, b, pair_joined), 0u) << r.what;
        physics_contacts_empty();
        EXPECT_EQ(a->knock, r.knock_a) << r.what;
        EXPECT_EQ(b->knock, r.knock_b) << r.what;
        EXPECT_EQ(a->last_contact_tick, 77) << r.what;
        EXPECT_EQ(b->last_contact_tick, 77) << r.what;
        for (bike* k : bikes) bike_destroy(k);
        bikes.clear();
    }
}

// The counter steps toward 0 and stops there: no rule leaves it negative. From 192 the
// balance torque is held to 0 and grows back to 200 over 1.5 s.
TEST_F(bikes_test, the_knock_wears_off_in_a_second_and_a_half) {
    bike* b = stand(100, 100, 0, -1);
    b->knock = 192;
    EXPECT_EQ(knock_influence(b, 500), 0);
    EXPECT_EQ(knock_influence(b, -500), 0);
    run_ticks(96);
    EXPECT_EQ(b->knock, 96);
    EXPECT_NEAR(knock_influence(b, 500), 100, 1e-9);
    run_ticks(96);
    EXPECT_EQ(b->knock, 0);
    EXPECT_EQ(knock_influence(b, 500), 500);
    run_ticks(4);
    EXPECT_EQ(b->knock, 0);
    b->knock = 256;
    EXPECT_EQ(knock_influence(b, 500), -500) << "above 192 the balance pushes the bike over";
    b->knock = 224;
    EXPECT_EQ(knock_influence(b, 500), -250);
}

// Joined, the contact pushes both bikes; one-sided, a remote rider's disabled bodies stay put
// while the local bike is pushed; no bike collides with itself; a body without a shape is
// left out.
TEST_F(bikes_test, one_sided_pushes_only_the_enabled_bike) {
    bike* a = stand(100, 100, 0, -1);
    bike* b = stand(100, 90, 0, 1);
    ASSERT_NE(approach(a, b, {0, 0, 0.05}), 0u);
    bike_move(b, 0, 0, 0.1); // well into each other
    bike_disable(b);
    ASSERT_NE(bike_pair_contacts(a, b, pair_one_sided), 0u);
    EXPECT_EQ(physics_contacts_pending(), 0) << "forces only";
    const dReal* fa = dBodyGetForce(a->body[front_wheel_body]);
    const dReal* fb = dBodyGetForce(b->body[front_wheel_body]);
    EXPECT_GT(fa[2], 0) << "a pushed back, away from b";
    EXPECT_EQ(fb[2], 0);
    EXPECT_LE(std::fabs(fa[2]), 1000 * 16 + 1e-9);

    EXPECT_EQ(bike_pair_contacts(a, a, pair_joined), 0u);
    EXPECT_EQ(physics_contacts_pending(), 0);
    a->assets.shapes[front_wheel_shape] = nullptr;
    a->assets.shapes[fork_lower_shape] = nullptr;
    a->assets.shapes[frame_shape] = nullptr;
    bike_enable(b);
    unsigned hit = bike_pair_contacts(a, b, pair_joined);
    // Only a's front tyre can still reach b.
    EXPECT_EQ(hit & ~(1u << front_wheel_body | 1u << fork_body | 1u << frame_body), 0u);
    physics_contacts_empty();
}

// A bike rammed from behind stays up; the rammer goes over.
TEST_F(bikes_test, a_rammer_falls_over) {
    bike* a = stand(100, 100, 0, -1);
    bike* b = stand(100, 90, 0, -1);
    ASSERT_NE(approach(a, b, {0, 0, 0.05}), 0u);
    bike_move(b, 0, 0, -0.3);
    set_velocity(a, {0, 0, -10});
    set_velocity(b, {0, 0, -5});
    // Nothing is ever quite upright: both lean a little to the right.
    for (bike* k : bikes) {
        const dReal* f = dBodyGetPosition(k->body[frame_body]);
        turn_about_forward_axis(k, 0.05, {f[0], 0, f[2]});
    }
    // Going over within the first half second, down within the second: the rammer's lean
    // grows from the start; the rammed bike leans far less.
    double half = 0, most_a = 0, most_b = 0;
    for (int tick = 0; tick < 128; ++tick) {
        run_ticks(1);
        if (tick == 63) half = std::fabs(bike_roll_angle(a));
        most_a = std::max(most_a, std::fabs(bike_roll_angle(a)));
        most_b = std::max(most_b, std::fabs(bike_roll_angle(b)));
    }
    EXPECT_GT(a->knock, 0);
    EXPECT_EQ(b->knock, 0);
    EXPECT_GT(half, 0.1);
    EXPECT_GT(most_a, 0.5);
    EXPECT_LT(most_b, 0.5 * most_a);
}

// A tyre standing on a shape with no ground under it takes the shape as its ground; with
// ground under it, the record stays the ground's.
TEST_F(bikes_test, a_tyre_on_a_shape_counts_as_touching) {
    bike* b = stand(100, 100, 0, -1);
    bike_move(b, 0, 2, 0);
    bike_contacts(b);
    physics_contacts_empty();
    ASSERT_FALSE(tyre_touches(b->front_tyre));
    const dReal* w = dBodyGetPosition(b->body[front_wheel_body]);
    double outer = b->front_tyre.ring_radius + b->front_tyre.section_radius;
    shape box;
    box.source = nullptr;
    box.spheres = {sphere({w[0], w[1] - outer - 0.4, w[2]}, 0.5f, 1, 2500, 250)};
    box.sphere_count = 1;
    box.bound = 0.5f;
    vec3 origin = vec3_from(&box.spheres[0].centre.x);
    ASSERT_EQ(tyre_shape_contact(&box, origin, nullptr, &b->front_tyre), 1);
    EXPECT_TRUE(tyre_touches(b->front_tyre));
    EXPECT_NEAR(b->front_tyre.depth, 0.1, 1e-4);
    EXPECT_NEAR(b->front_tyre.normal[1], 1, 1e-6);
    EXPECT_EQ(b->front_tyre.tile, -1);
    EXPECT_EQ(physics_contacts_pending(), 1);
    physics_contacts_empty();
    // On the ground the ground's record stays.
    bike_move(b, 0, -2.05, 0);
    bike_contacts(b);
    ASSERT_TRUE(tyre_touches(b->front_tyre));
    float ground_depth = b->front_tyre.depth;
    box.spheres[0].centre.y -= 2.05f;
    tyre_shape_contact(&box, origin - vec3{0, 2.05, 0}, nullptr, &b->front_tyre);
    EXPECT_EQ(b->front_tyre.depth, ground_depth);
    physics_contacts_empty();
}

// The contact joints of a tick are counted, and a heap beyond the limit drops the rest.
TEST_F(bikes_test, contact_joints_are_counted_and_limited) {
    bike* b = stand(100, 100, 0, -1);
    bike_move(b, 0, -0.05, 0);
    bike_contacts(b);
    int one = physics_contacts_pending();
    EXPECT_EQ(one, 2) << "two tyres";
    physics_world_step(tick_length);
    EXPECT_EQ(physics_contacts_last_step(), one);
    EXPECT_EQ(physics_contacts_pending(), 0);
    long dropped = physics_contacts_dropped();
    for (int k = 0; k < physics_max_contacts + 10; ++k)
        soft_contact(b->body[frame_body], nullptr, {0, 0, 0}, {0, 1, 0}, 0, 1, 2500, 250);
    EXPECT_EQ(physics_contacts_pending(), physics_max_contacts);
    EXPECT_EQ(physics_contacts_dropped() - dropped, 10);
    physics_contacts_empty();
}

} // namespace
