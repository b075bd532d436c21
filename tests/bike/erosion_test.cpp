// tests/bike/erosion_test.cpp — the wheels' wear of the ground: which contacts are queued, where
// the dirt goes, the wait until the bike has moved on, and tiles whose values would divide.
#include "bike/erosion.h"

#include "bike/tyre.h"
#include "flat_bikes.h"

#include <ode/ode.h>

#include <cmath>
#include <limits>
#include <map>
#include <utility>

namespace {

// Erosion values of the test tile: depth 1, lower 50, upper 150, displacement 8 ft, radius 1 ft
// (on spacing 2 the brush touches the sample under it alone), max slope 0.25, off 10, on 15.
constexpr float values[erode_field_count] = {1, 50, 150, 8, 1, 0.25f, 10, 15};
constexpr float full = 100.0f / 2048; // erode 100 times depth 1
const double nan = std::numeric_limits<double>::quiet_NaN();

class erosion_test : public bikes_test {
  protected:
    bike* b = nullptr;
    void SetUp() override {
        bikes_test::SetUp();
        set_tile(values);
        b = stand(30, 30, 0, -1);
        tyre_clear(&b->front_tyre);
        tyre_clear(&b->rear_tyre);
    }
    void set_tile(const float* e) {
        tile t = tile_defaults();
        for (int n = 0; n < erode_field_count; ++n) t.erode[n] = e[n];
        ground.tiles.tiles.assign(1, t);
    }
    // The rear tyre touching at (x, z) with the joint's force (fx, fz), its wheel at speed.
    void touch(double x, double z, double fx, double fz, double speed) {
        tyre_contact& t = b->rear_tyre;
        t.depth = 0.05f;
        t.point[0] = (float)x, t.point[1] = 0, t.point[2] = (float)z;
        t.feedback.f1[0] = fx, t.feedback.f1[1] = 300, t.feedback.f1[2] = fz;
        dBodySetLinearVel(t.body, speed, 0, 0);
    }
    // Samples whose height is not 0, by (column, row).
    std::map<std::pair<int, int>, float> changed() const {
        std::map<std::pair<int, int>, float> out;
        for (int k = 0; k < ground.grid_size; ++k)
            for (int i = 0; i < ground.grid_size; ++i)
                if (float h = ground.heights[(size_t)i + (size_t)k * ground.grid_size]; h != 0)
                    out[{i, k}] = h;
        return out;
    }
};

using sample_heights = std::map<std::pair<int, int>, float>;

TEST_F(erosion_test, contacts_cut_the_ground_and_pile_it_against_the_force) {
    struct {
        const char* name;
        float erode;
        double x, z, fx, fz, speed;
        sample_heights expected; // samples 2 ft apart: (150, 150) is sample (75, 75)
    } cases[] = {
        {"erode 0 queues and cuts nothing", 0, 150, 150, 400, 0, 20, {}},
        {"a force below lower is not queued", 100, 150, 150, 49, 0, 20, {}},
        {"a wheel at the off speed is not queued", 100, 150, 150, 400, 0, 10, {}},
        {"at upper the pile lies a full displacement back",
         100,
         150,
         150,
         150,
         0,
         20,
         {{{75, 75}, -full}, {{71, 75}, full}}},
        {"above upper, forward along -z: piled toward +z",
         100,
         150,
         150,
         0,
         -400,
         20,
         {{{75, 75}, -full}, {{75, 79}, full}}},
        // u = 0.5 halves the force to 100: C = 0.5, the pile 4 ft back.
        {"half way between the speeds",
         100,
         150,
         150,
         200,
         0,
         12.5,
         {{{75, 75}, -full}, {{73, 75}, full}}},
        {"half the rate", 50, 150, 150, 400, 0, 20, {{{75, 75}, -full / 2}, {{71, 75}, full / 2}}},
        {"a force that is not a number", 100, 150, 150, nan, 0, 20, {}},
        {"a contact point that is not a number", 100, nan, 150, 400, 0, 20, {}},
    };
    for (const auto& c : cases) {
        std::fill(ground.heights.begin(), ground.heights.end(), 0.0f);
        erosion_clear(&b->erosion_queue);
        touch(c.x, c.z, c.fx, c.fz, c.speed);
        erosion_step(b, &ground, c.erode);
        EXPECT_EQ(changed(), c.expected) << c.name;
        EXPECT_EQ(erosion_queued(b->erosion_queue), 0) << c.name;
    }
}

TEST_F(erosion_test, tiles_whose_values_would_divide_do_not_erode) {
    struct {
        const char* name;
        int field;
        float value;
    } cases[] = {
        {"on speed = off speed", erode_on_speed, 10},
        {"upper = lower", erode_upper, 50},
        {"radius 0", erode_radius, 0},
        {"no depth", erode_depth, 0},
    };
    for (const auto& c : cases) {
        float e[erode_field_count];
        std::copy(values, values + erode_field_count, e);
        e[c.field] = c.value;
        set_tile(e);
        erosion_clear(&b->erosion_queue);
        touch(150, 150, 400, 0, 20);
        EXPECT_EQ(erosion_note(b, &b->rear_tyre, &ground), 0) << c.name;
        // A record already waiting when the tile changed is dropped, not divided by.
        b->erosion_queue.records[0] = {150, 150, 400, 0};
        b->erosion_queue.tail = 1;
        erosion_step(b, &ground, 100);
        EXPECT_EQ(changed(), sample_heights{}) << c.name;
        EXPECT_EQ(erosion_queued(b->erosion_queue), 0) << c.name;
    }
}

TEST_F(erosion_test, ruts_wait_until_the_bike_has_moved_on) {
    const dReal* p = dBodyGetPosition(b->body[frame_body]);
    // On a sample about 8.5 ft from the frame.
    double x = 2 * std::round(p[0] / 2) + 6, z = 2 * std::round(p[2] / 2) + 6;
    ASSERT_LT(std::hypot(x - p[0], z - p[2]), 10);
    touch(x, z, 400, 0, 20);
    while (erosion_note(b, &b->rear_tyre, &ground)) {
    }
    EXPECT_EQ(erosion_queued(b->erosion_queue), erosion_queue_size - 1);
    // Full, and the head within 10 ft: nothing applied, nothing more queued.
    for (int tick = 0; tick < 10; ++tick) erosion_step(b, &ground, 100);
    EXPECT_EQ(changed(), sample_heights{});
    EXPECT_EQ(erosion_queued(b->erosion_queue), erosion_queue_size - 1);
    // Ridden on: four records a step, each cutting and piling the same amount.
    bike_move(b, -20, 0, 0);
    tyre_clear(&b->rear_tyre);
    erosion_step(b, &ground, 100);
    EXPECT_EQ(erosion_queued(b->erosion_queue), erosion_queue_size - 1 - erosion_records_per_step);
    sample_heights worn = changed();
    ASSERT_EQ(worn.size(), 2u);
    EXPECT_FLOAT_EQ(worn.begin()->second + worn.rbegin()->second, 0);
    EXPECT_FLOAT_EQ(std::fabs(worn.begin()->second), 4 * full);
    bike_reset(b);
    EXPECT_EQ(erosion_queued(b->erosion_queue), 0);
}

// Worn ground is shaded again a few steps later, as shading all the ground again would shade it.
TEST_F(erosion_test, worn_ground_is_shaded_again) {
    // Deep, wide strokes: a foot at the centre, 6 ft across.
    float e[erode_field_count];
    std::copy(values, values + erode_field_count, e);
    e[erode_depth] = 20, e[erode_radius] = 6;
    set_tile(e);
    ground.shadows.assign((size_t)ground.grid_size * ground.grid_size, 0);
    terrain_reshade(&ground, ground.light, 0, 0, ground.grid_size - 1, ground.grid_size - 1);
    for (int n = 0; n < 12; ++n) {
        touch(150 + 3.3 * n, 150 - 1.7 * n, 300 - 10 * n, 100 + 20 * n, 20);
        ASSERT_EQ(erosion_note(b, &b->rear_tyre, &ground), 1);
    }
    tyre_clear(&b->rear_tyre);
    for (int step = 0; step < 3 + erosion_shade_steps; ++step) erosion_step(b, &ground, 100);
    ASSERT_EQ(erosion_queued(b->erosion_queue), 0);
    terrain whole = ground;
    terrain_reshade(&whole, whole.light, 0, 0, whole.grid_size - 1, whole.grid_size - 1);
    EXPECT_NE(changed(), sample_heights{});
    EXPECT_EQ(ground.shading, whole.shading);
}

TEST_F(erosion_test, dirt_is_not_pushed_up_a_steep_slope) {
    struct {
        double rise; // ft per ft toward -x, where the pile goes
        bool worn;
    } cases[] = {{0.2, true}, {0.3, false}};
    for (const auto& c : cases) {
        for (int k = 0; k < ground.grid_size; ++k)
            for (int i = 0; i < ground.grid_size; ++i)
                ground.heights[(size_t)i + (size_t)k * ground.grid_size] =
                    (float)(c.rise * (256 - 2 * i));
        std::vector<float> before = ground.heights;
        erosion_clear(&b->erosion_queue);
        touch(150, 150, 400, 0, 20);
        erosion_step(b, &ground, 100);
        EXPECT_EQ(ground.heights != before, c.worn) << c.rise;
    }
}

} // namespace
