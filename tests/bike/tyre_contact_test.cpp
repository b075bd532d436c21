// tests/bike/tyre_contact_test.cpp — the tyre against the ground: the torus test's cases, the
// contact spring, the search's guards, and bikes dropped onto flat ground and onto the start
// straight of the default track settling on their own suspension.
#include "test_bike.h"

#include "bike/physics.h"
#include "bike/tyre.h"
#include "core/race_state.h"
#include "tools/mkdata/rabbithill.h"
#include "track/terrain.h"

#include <cmath>
#include <limits>

namespace {

constexpr double ring = 0.8, section = 0.3;

// A large triangle in the plane y = 0, normal up; its long edge runs along x + z = 0.
const vec3 ground_tri[3] = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, -5}};
// A wall in the plane x = 0 facing -x, and a ceiling at y = 2 facing down.
const vec3 wall_tri[3] = {{0, -5, -5}, {0, -5, 5}, {0, 5, -5}};
const vec3 ceiling_tri[3] = {{-5, 2, -5}, {5, 2, -5}, {-5, 2, 5}};

TEST(tyre_torus_triangle, cases) {
    const double r3 = 1 / std::sqrt(3.0);
    const double edge_d = section - std::sqrt(0.02);
    struct row {
        const char* name;
        const vec3* tri;
        vec3 centre, axle;
        double depth;
        vec3 normal;
    };
    const row rows[] = {
        {"face", ground_tri, {-2, 1.0, -2}, {1, 0, 0}, 0.1, {0, 1, 0}},
        {"above", ground_tri, {-2, 1.2, -2}, {1, 0, 0}, -0.1, {0, 1, 0}},
        {"crossing", ground_tri, {-2, 0.5, -2}, {1, 0, 0}, 0.6, {0, 1, 0}},
        {"rim over edge",
         ground_tri,
         {1, 0.5, -0.5},
         {1, 0, 0},
         section - 1.0 / (1 << 20),
         {r3, r3, r3}},
        {"buried", ground_tri, {-2, -2, -2}, {1, 0, 0}, 2 * ring, {0, 1, 0}},
        {"edge", ground_tri, {-5.1, 0.9, 0}, {1, 0, 0}, edge_d, {-M_SQRT1_2, M_SQRT1_2, 0}},
        {"corner",
         ground_tri,
         {-5.1, 0.9, -5.1},
         {1, 0, 0},
         0.15460956737799675,
         {-0.6878031669386871, 0.7214574602292669, -0.08016194002547673}},
        {"flat", ground_tri, {-2, 0.2, -2}, {0, 1, 0}, 0.1, {0, 1, 0}},
        {"wall", wall_tri, {-1, -1, -1}, {0, 0, 1}, 0.1, {-1, 0, 0}},
        {"overhang", ceiling_tri, {-2, 1, -2}, {1, 0, 0}, 0.1, {0, -1, 0}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        vec3 point{}, normal{};
        double depth = tyre_torus_triangle(&point, &normal, r.centre, r.axle, ring, section, r.tri);
        EXPECT_NEAR(depth, r.depth, 2e-4);
        if (depth <= 0) continue;
        // A search already holding a shallower contact gets the same answer; one holding a
        // contact as deep or deeper gets nothing that could replace it.
        vec3 p2{}, n2{};
        EXPECT_EQ(
            tyre_torus_triangle(&p2, &n2, r.centre, r.axle, ring, section, r.tri, depth - 1e-3),
            depth);
        EXPECT_EQ(length(p2 - point), 0);
        for (double held : {depth, depth + 0.05})
            EXPECT_LE(tyre_torus_triangle(&p2, &n2, r.centre, r.axle, ring, section, r.tri, held),
                      held);
        if (r.depth == 2 * ring) continue; // buried: pushed up from the rim's lowest point
        EXPECT_NEAR(normal.x, r.normal.x, 2e-3);
        EXPECT_NEAR(normal.y, r.normal.y, 2e-3);
        EXPECT_NEAR(normal.z, r.normal.z, 2e-3);
        // The contact point lies on the tyre's surface, one section below the rim.
        vec3 v = point + normal * section - r.centre;
        double h = dot(v, r.axle);
        EXPECT_NEAR(length(v - r.axle * h), ring, 1e-3);
        EXPECT_NEAR(h, 0, 1e-3);
    }
}

// Normals that point into the ground: steep ones are laid flat, nearly vertical ones go up.
TEST(tyre_ground_normal, corrects_downward_normals) {
    struct row {
        vec3 in, out;
    };
    const row rows[] = {
        {{0, 1, 0}, {0, 1, 0}},
        {{-1, 0, 0}, {-1, 0, 0}},
        {{0.6, -0.8, 0}, {1, 0, 0}},
        {{0.01, -1, 0}, {0, 1, 0}},
    };
    for (const row& r : rows) {
        vec3 n = tyre_ground_normal(r.in);
        EXPECT_NEAR(n.x, r.out.x, 1e-12);
        EXPECT_NEAR(n.y, r.out.y, 1e-12);
        EXPECT_NEAR(n.z, r.out.z, 1e-12);
    }
}

TEST(tyre_contact_spring, stiffens_with_sinkage_up_to_the_full_section) {
    tyre_spring half = tyre_contact_spring(0.15, 0.3, tick_length);
    EXPECT_DOUBLE_EQ(half.k, 0.125);
    EXPECT_DOUBLE_EQ(half.kp, 4000);
    EXPECT_DOUBLE_EQ(half.kd, 487.5);
    EXPECT_DOUBLE_EQ(half.erp, tick_length * 4000 / (tick_length * 4000 + 487.5));
    EXPECT_DOUBLE_EQ(half.cfm, 1 / (tick_length * 4000 + 487.5));
    tyre_spring deep = tyre_contact_spring(0.9, 0.3, tick_length);
    EXPECT_DOUBLE_EQ(deep.kp, 25000);
    EXPECT_DOUBLE_EQ(deep.kd, 2500);
}

// Flat ground at height 0 (spacing 2 ft, 256 ft a side).
terrain flat_ground() {
    terrain t;
    terrain_set_size(&t, 6, 2);
    t.heights.assign((size_t)t.grid_size * t.grid_size, 0.0f);
    return t;
}

// The lowest tyre point of a bike above the ground under each wheel.
double clearance(const bike* b, const terrain& t) {
    double lowest = 1e9;
    for (const tyre_contact* c : {&b->front_tyre, &b->rear_tyre}) {
        const dReal* p = dBodyGetPosition(c->body);
        lowest = std::min(lowest, p[1] - c->ring_radius - c->section_radius -
                                      (double)terrain_height(&t, p[0], p[2]));
    }
    return lowest;
}

class tyre_contact_test : public physics_test {
  protected:
    void TearDown() override {
        bike_set_terrain(nullptr);
        physics_test::TearDown();
    }
    // A bike stood level at (x, z) with its lower tyre the height above the ground.
    bike* stand(const terrain& t, double x, double z, double height, vec3 dir = {0, 0, -1}) {
        bike* b = make_bike(test_bike_info("450f"));
        bike_stand(b, &t, x, z, dir.x, dir.z, height);
        EXPECT_NEAR(clearance(b, t), height, 1e-9);
        return b;
    }
};

TEST_F(tyre_contact_test, wheel_at_its_outer_radius_does_not_touch) {
    terrain t = flat_ground();
    bike* b = stand(t, 100, 100, 0);
    tyre_contact* front = &b->front_tyre;
    const dReal* p = dBodyGetPosition(front->body);
    // Exactly at the outer radius.
    dBodySetPosition(front->body, p[0], front->ring_radius + front->section_radius, p[2]);
    EXPECT_EQ(tyre_contact_step(&t, front, 1), 0);
    EXPECT_EQ(front->depth, 0);
    EXPECT_EQ(dBodyGetNumJoints(front->body), 1); // its axle only: no contact joint
    // Half the section into the ground.
    dBodySetPosition(front->body, p[0], front->ring_radius + front->section_radius * 0.5, p[2]);
    ASSERT_EQ(tyre_contact_step(&t, front, 1), 1);
    EXPECT_EQ(dBodyGetNumJoints(front->body), 2);
    EXPECT_NEAR(front->depth, front->section_radius * 0.5, 1e-6);
    EXPECT_NEAR(front->normal[1], 1, 1e-12);
    EXPECT_EQ(front->tile, 0);
}

TEST_F(tyre_contact_test, broken_wheel_coordinates_never_search) {
    terrain t = flat_ground();
    bike* b = stand(t, 100, 100, 0);
    tyre_contact* front = &b->front_tyre;
    vec3 point, normal;
    double depth;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (vec3 at : {vec3{nan, 0, 0}, vec3{0, nan, 0}, vec3{1e300, 0, 1e300}, vec3{-1e12, 0, 5}}) {
        dBodySetPosition(front->body, at.x, at.y, at.z);
        EXPECT_EQ(tyre_find_contact(&t, front, &point, &normal, &depth), 0);
        EXPECT_EQ(tyre_probe_contact(&t, front, &point, &normal, &depth), 0);
    }
    // A wheel far outside the ground still finds the clamped edge heights.
    dBodySetPosition(front->body, -5000, 1, 7000);
    EXPECT_EQ(tyre_find_contact(&t, front, &point, &normal, &depth), 1);
    EXPECT_EQ(tyre_probe_contact(&t, front, &point, &normal, &depth), 1);
}

// The probe answers wherever the full search does: over every part of a cell, the wheel sunk
// half its section into flat ground (2 ft cells, so the search spans two or three a side).
TEST_F(tyre_contact_test, probe_touches_wherever_the_search_does) {
    terrain t = flat_ground();
    bike* b = stand(t, 100, 100, 0);
    tyre_contact* front = &b->front_tyre;
    double y = front->ring_radius + front->section_radius * 0.5;
    for (int u = 0; u < 8; ++u)
        for (int w = 0; w < 8; ++w) {
            double x = 100 + u * 0.25, z = 100 + w * 0.25;
            SCOPED_TRACE(testing::Message() << "wheel at x " << x << ", z " << z);
            dBodySetPosition(front->body, x, y, z);
            vec3 point, normal;
            double depth = 0;
            ASSERT_EQ(tyre_find_contact(&t, front, &point, &normal, &depth), 1);
            EXPECT_EQ(tyre_probe_contact(&t, front, &point, &normal, &depth), 1);
            EXPECT_GT(depth, 0);
            EXPECT_LE(std::fabs(point.x - x), front->section_radius);
        }
}

// The probe starts in the middle of its range, the upper of two middle rows. The wheel
// stands just short of the border between rows 50 and 51 (z = 102), its footprint in both:
// the first contact found is row 51's, at its border, not the face just under the wheel.
TEST_F(tyre_contact_test, probe_starts_in_the_middle_row) {
    terrain t = flat_ground();
    bike* b = stand(t, 100, 100, 0);
    tyre_contact* front = &b->front_tyre;
    dBodySetPosition(front->body, 101, front->ring_radius + front->section_radius * 0.5, 101.9);
    vec3 point, normal;
    double depth;
    ASSERT_EQ(tyre_probe_contact(&t, front, &point, &normal, &depth), 1);
    EXPECT_GE(point.z, 102);
    EXPECT_LT(point.z, 102.1);
    EXPECT_LT(depth, front->section_radius * 0.5);
}

// Settled: the wheels on the ground, the suspension sagged into its working range, still.
void expect_settled(const bike* b) {
    EXPECT_GT(b->front_tyre.depth, 0);
    EXPECT_GT(b->rear_tyre.depth, 0);
    double fork = dJointGetSliderPosition(b->joint[fork_slider]);
    double swingarm = dJointGetHingeAngle(b->joint[swingarm_pivot]);
    EXPECT_LT(fork, -0.15);
    EXPECT_GT(fork, -0.4);
    EXPECT_LT(swingarm, -0.08);
    EXPECT_GT(swingarm, -0.3);
    for (dBodyID body : b->body) {
        EXPECT_LT(length(vec3_from(dBodyGetLinearVel(body))), 0.05);
    }
}

TEST_F(tyre_contact_test, dropped_bike_settles_on_flat_ground) {
    terrain t = flat_ground();
    bike_set_terrain(&t);
    bike* b = stand(t, 100, 100, 0.5);
    int messages = physics_messages();
    run_ticks(256);
    expect_settled(b);
    EXPECT_EQ(physics_messages(), messages);
}

TEST_F(tyre_contact_test, dropped_bike_settles_on_the_start_straight) {
    rabbithill_ground g = make_rabbithill_ground();
    bike_set_terrain(&g.ground);
    start_spot spot = rabbithill_start_spot(0);
    bike* b = stand(g.ground, spot.x, spot.z, 0.5, {spot.dir_x, 0, spot.dir_z});
    // Facing along the lap.
    const dReal* r = dBodyGetRotation(b->body[frame_body]);
    EXPECT_NEAR(-r[2] * spot.dir_x - r[10] * spot.dir_z, 1, 1e-6);
    run_ticks(256);
    expect_settled(b);
}

// Two fields dropped the same way end in the same bytes.
TEST_F(tyre_contact_test, same_run_gives_the_same_state) {
    terrain t = flat_ground();
    bike_set_terrain(&t);
    std::string digests[2];
    for (std::string& digest : digests) {
        for (int n = 0; n < 3; ++n) stand(t, 60 + 10 * n, 100, 0.25 * n, {0.6, 0, 0.8});
        run_ticks(64);
        digest = bike_state_sha1(bikes.data(), (int)bikes.size());
        for (bike* b : bikes) EXPECT_TRUE(bike_state_finite(b));
        // The least change of one body shows.
        bike_move(bikes[2], 0, 1e-12, 0);
        EXPECT_NE(bike_state_sha1(bikes.data(), (int)bikes.size()), digest);
        TearDown();
        SetUp();
        bike_set_terrain(&t);
    }
    EXPECT_EQ(digests[0].size(), 40u);
    EXPECT_EQ(digests[0], digests[1]);
}

} // namespace
