// tests/bike/body_contacts_test.cpp — the body shapes against the ground: one sphere against
// a triangle and against the height field (with broken centres that must never search), a
// shape's contact joints, and whole bikes with the default shapes: standing on their wheels
// they touch with nothing else, laid on their side they rest on their shapes.
#include "flat_bikes.h"
#include "test_bike.h"

#include "bike/body_contacts.h"
#include "bike/catalogue.h"
#include "bike/physics.h"
#include "bike/shapes.h"
#include "core/race_state.h"
#include "support/game_folders.h"
#include "tools/mkdata/mkdata.h"
#include "track/terrain.h"

#include <cmath>
#include <limits>

namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

TEST(sphere_triangle, depth_normal_and_point) {
    // A triangle in the plane y = 0, its normal (T1 - T0) x (T2 - T0) up.
    const vec3 tri[3] = {{0, 0, 0}, {0, 0, 4}, {4, 0, 0}};
    struct row {
        const char* what;
        vec3 centre;
        double radius, depth;
        vec3 normal;
    };
    const row rows[] = {
        {"clear above the face", {1, 1.5, 1}, 1, -0.5, {}},
        {"just resting", {1, 1, 1}, 1, 0, {}},
        {"into the face", {1, 0.75, 1}, 1, 0.25, {0, 1, 0}},
        {"centre under the face", {1, -0.5, 1}, 1, 1.5, {0, 1, 0}},
        {"sunk far below: no harder than buried", {1, -50, 1}, 1, 2, {0, 1, 0}},
        {"over the corner",
         {-0.6, 0.8, -0.6},
         1.2,
         1.2 - std::sqrt(1.36),
         {-0.6 / std::sqrt(1.36), 0.8 / std::sqrt(1.36), -0.6 / std::sqrt(1.36)}},
        {"beside the long edge", {3, 0, 3}, 1, 1 - std::sqrt(2.0), {}},
        {"touching the long edge", {2.5, 0, 2.5}, 1, 1 - std::sqrt(0.5), {0.7071, 0, 0.7071}},
    };
    for (const row& r : rows) {
        vec3 point{}, normal{};
        double depth = sphere_triangle(&point, &normal, r.centre, r.radius, tri);
        EXPECT_NEAR(depth, r.depth, 1e-9) << r.what;
        if (depth <= 0) continue;
        EXPECT_NEAR(normal.x, r.normal.x, 1e-4) << r.what;
        EXPECT_NEAR(normal.y, r.normal.y, 1e-4) << r.what;
        EXPECT_NEAR(normal.z, r.normal.z, 1e-4) << r.what;
        // The deepest point of the sphere along the normal.
        vec3 expected = r.centre - normal * r.radius;
        EXPECT_NEAR(length(point - expected), 0, 1e-9) << r.what;
    }
    const vec3 flat[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    vec3 point, normal;
    EXPECT_EQ(sphere_triangle(&point, &normal, {1, 0, 0}, 1, flat), 0) << "no area, no side";
}

TEST(sphere_terrain, deepest_contact_on_the_height_field) {
    terrain t = flat_ground();
    vec3 point, normal;
    double depth = 0;
    EXPECT_EQ(sphere_terrain(&t, {100, 0.6, 100}, 0.5, &point, &normal, &depth), 0);
    ASSERT_EQ(sphere_terrain(&t, {100.3, 0.4, 101}, 0.5, &point, &normal, &depth), 1);
    EXPECT_NEAR(depth, 0.1, 1e-6);
    EXPECT_NEAR(normal.y, 1, 1e-12);
    EXPECT_NEAR(point.y, -0.1, 1e-6);
    // On a sample, on a cell border, and on a ridge: still the one plane under it.
    for (vec3 c : {vec3{100, 0.25, 100}, vec3{101, 0.25, 104}}) {
        ASSERT_EQ(sphere_terrain(&t, c, 0.5, &point, &normal, &depth), 1);
        EXPECT_NEAR(depth, 0.25, 1e-6);
    }
    // A ridge along x = 100: the sphere above it finds the crest; beside it, the slope.
    for (int k = 0; k < t.grid_size; ++k) t.heights[50 + (size_t)k * t.grid_size] = 1;
    ASSERT_EQ(sphere_terrain(&t, {100, 1.3, 60}, 0.5, &point, &normal, &depth), 1);
    EXPECT_NEAR(depth, 0.2, 1e-6);
    ASSERT_EQ(sphere_terrain(&t, {101.2, 0.9, 60}, 0.5, &point, &normal, &depth), 1);
    EXPECT_GT(normal.x, 0.3); // off the ridge's east slope
    EXPECT_GT(normal.y, 0.3);
}

// A broken state never reaches the cell loops (a NaN would take the ranges anywhere).
TEST(sphere_terrain, broken_centres_and_radii_never_search) {
    terrain t = flat_ground();
    vec3 point, normal;
    double depth = 0;
    struct row {
        vec3 centre;
        double radius;
    };
    const row rows[] = {{{nan, 0, 0}, 1},    {{0, nan, 0}, 1},     {{0, 0, nan}, 1},
                        {{inf, 0, 0}, 1},    {{0, -inf, 0}, 1},    {{1e300, 0, 1e300}, 1},
                        {{-1e12, 0, 5}, 1},  {{100, 0, 100}, nan}, {{100, 0, 100}, inf},
                        {{100, 0, 100}, -1}, {{100, 0, 100}, 0},   {{100, 0, 100}, 1e30}};
    for (const row& r : rows)
        EXPECT_EQ(sphere_terrain(&t, r.centre, r.radius, &point, &normal, &depth), 0)
            << r.centre.x << " " << r.centre.y << " " << r.centre.z << " r " << r.radius;
    // Far outside the ground it still meets the clamped edge heights; no ground, no contact.
    EXPECT_EQ(sphere_terrain(&t, {-5000, 0.5, 7000}, 1, &point, &normal, &depth), 1);
    EXPECT_EQ(sphere_terrain(nullptr, {100, 0, 100}, 1, &point, &normal, &depth), 0);
}

// The look over the ground under a whole shape: the highest sample within reach, or no
// answer for a reach too wide or broken numbers.
TEST(sphere_terrain, highest_ground_within_reach) {
    terrain t = flat_ground();
    t.heights[50 + (size_t)50 * t.grid_size] = 3; // the sample at (100, 100)
    EXPECT_EQ(terrain_top_near(&t, {103, 9, 100}, 3.5), 3);
    EXPECT_EQ(terrain_top_near(&t, {106, 9, 100}, 3.5), 0);
    EXPECT_EQ(terrain_top_near(&t, {100, 9, 100}, 100), INFINITY);
    EXPECT_EQ(terrain_top_near(&t, {nan, 9, 100}, 1), INFINITY);
    EXPECT_EQ(terrain_top_near(&t, {100, 9, 100}, nan), INFINITY);
    EXPECT_EQ(terrain_top_near(nullptr, {100, 9, 100}, 1), INFINITY);
}

class shape_contacts_test : public physics_test {};

// Every touching sphere makes one joint with the world, with the sphere's friction and the
// ground's spring; a body whose position broke makes none.
TEST_F(shape_contacts_test, one_joint_per_touching_sphere) {
    terrain t = flat_ground();
    shape s;
    s.name = "three";
    s.source = nullptr;
    s.spheres = {{{0, 0, 0}, 0.5f, 0.7f, 9999, 9999},
                 {{2, 0, 0}, 0.5f, 0.7f, 9999, 9999},
                 {{0, 3, 0}, 0.5f, 0.7f, 9999, 9999}};
    s.sphere_count = 3;
    s.bound = 3.5f;
    dBodyID body = dBodyCreate(physics_world());
    dBodySetPosition(body, 100, 0.4, 100);
    EXPECT_EQ(shape_terrain_contacts(&s, body, dBodyGetPosition(body), dBodyGetRotation(body), &t),
              1);
    EXPECT_EQ(dBodyGetNumJoints(body), 2);
    // Turned upside down the third sphere goes under ground too.
    dMatrix3 r;
    dRFromAxisAndAngle(r, 0, 0, 1, M_PI);
    dBodySetRotation(body, r);
    dBodySetPosition(body, 100, 2.9, 100);
    physics_contacts_empty();
    EXPECT_EQ(shape_terrain_contacts(&s, body, dBodyGetPosition(body), dBodyGetRotation(body), &t),
              1);
    EXPECT_EQ(dBodyGetNumJoints(body), 1);
    physics_contacts_empty();
    const dReal broken[3] = {nan, 0, 0};
    EXPECT_EQ(shape_terrain_contacts(&s, body, broken, dBodyGetRotation(body), &t), 0);
    EXPECT_EQ(shape_terrain_contacts(nullptr, body, dBodyGetPosition(body), r, &t), 0);
    EXPECT_EQ(dBodyGetNumJoints(body), 0);
    dBodyDestroy(body);
}

// Bikes with the default shapes, on flat ground.
class lying_bike_test : public game_folders {
  protected:
    terrain ground = flat_ground();
    bike* b = nullptr;

    void SetUp() override {
        game_folders::SetUp();
        for (const archive_member& m : make_shapes()) put_data(m.name, m.data);
        race_state = race_state_record{};
        ASSERT_TRUE(physics_world_create());
        bike_set_terrain(&ground);
        b = bike_create(&bike_info_lookup("450sxf(2013)"), 1, "1");
        ASSERT_NE(b, nullptr);
        for (int k : {frame_shape, fork_upper_shape, fork_lower_shape, swingarm_shape, rider_shape})
            ASSERT_NE(b->assets.shapes[k], nullptr);
        bike_stand(b, &ground, 100, 100, 0, -1, 0.05);
    }
    void TearDown() override {
        bike_destroy(b);
        bike_set_terrain(nullptr);
        physics_world_destroy();
        game_folders::TearDown();
    }
    void run_ticks(int ticks) {
        for (int k = 0; k < ticks; ++k) {
            bike_contacts(b);
            physics_world_step(tick_length);
            bike_post_step(b, 0);
            ++race_state.tick_count;
        }
    }
    void roll(double angle) {
        turn_about_forward_axis(b, angle, vec3_from(dBodyGetPosition(b->body[frame_body])));
    }
    // The lowest point of every body shape's spheres, ft above the ground.
    double lowest_sphere() {
        const int shapes[] = {frame_shape, fork_upper_shape, fork_lower_shape, swingarm_shape,
                              rider_shape};
        const int bodies[] = {frame_body, steer_body, fork_body, swingarm_body, rider_body};
        double lowest = INFINITY;
        for (int k = 0; k < 5; ++k) {
            dBodyID body = b->body[bodies[k]];
            for (const shape_sphere& s : b->assets.shapes[shapes[k]]->spheres) {
                dVector3 w;
                dBodyGetRelPointPos(body, s.centre.x, s.centre.y, s.centre.z, w);
                lowest = std::min(lowest, w[1] - s.radius);
            }
        }
        return lowest;
    }
};

TEST_F(lying_bike_test, standing_on_its_wheels_only_the_tyres_touch) {
    run_ticks(192);
    EXPECT_EQ(bike_contacts(b), 3u);
    EXPECT_EQ(bike_body_contacts(b), 0u);
    EXPECT_GT(lowest_sphere(), 0.1);
}

// Laid on either side and dropped from a foot up, the bike comes to rest on its shapes: no
// sphere sinks more than a little into the ground, and it stays lying down.
TEST_F(lying_bike_test, laid_on_its_side_it_rests_on_its_shapes) {
    for (double side : {1.0, -1.0}) {
        bike_stand(b, &ground, 100, 100, 0, -1, 0);
        roll(side * M_PI / 2);
        bike_move(b, 0, 1 - lowest_sphere(), 0);
        double deepest = INFINITY;
        unsigned touched = 0;
        for (int tick = 0; tick < 384; ++tick) {
            run_ticks(1);
            deepest = std::min(deepest, lowest_sphere());
            touched |= bike_body_contacts(b);
            physics_contacts_empty();
        }
        // The contacts are soft: a dropped bike sinks in a little before it rests.
        EXPECT_GT(deepest, -0.2) << "side " << side;
        EXPECT_LT(lowest_sphere(), 0.05) << "lies on the ground";
        EXPECT_TRUE(touched & (1u << frame_body)) << "side " << side;
        EXPECT_TRUE(touched & (1u << steer_body)) << "the bar";
        const dReal* r = dBodyGetRotation(b->body[frame_body]);
        EXPECT_LT(std::fabs(r[5]), 0.5) << "still on its side: its up axis lies flat";
        EXPECT_GT(dBodyGetPosition(b->body[frame_body])[1], 0.5);
        EXPECT_LT(length(vec3_from(dBodyGetLinearVel(b->body[frame_body]))), 1);
        EXPECT_TRUE(bike_state_finite(b));
    }
}

} // namespace
