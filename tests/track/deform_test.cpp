// tests/track/deform_test.cpp — the brush that raises and lowers the ground, and the re-shading
// of what it changed.
#include "track/terrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The heights and shadows arrays below are sized grid * grid, and every index in these tests is i
// + k * grid, so this value must match the row length that terrain_set_size gives for size 6.
constexpr int grid = 129; // size 6

// Flat ground at height 0, the given spacing, shaded and shadowed everywhere.
terrain flat(float spacing) {
    // A default-built terrain is used, so its light is whatever terrain_set_size and the
    // constructor leave; every shading expectation below rests on that light.
    terrain t;
    terrain_set_size(&t, 6, spacing);
    t.heights.assign(grid * grid, 0);
    t.shadows.assign(grid * grid, 0);
    // Shading the whole grid once gives every test a consistent starting shading, which later
    // tests compare against or copy.
    terrain_reshade(&t, t.light, 0, 0, grid - 1, grid - 1);
    return t;
}

// Samples are stored row by row, with i along x and k choosing the row; the casts make the
// multiply happen in size_t.
float height(const terrain& t, int i, int k) {
    return t.heights[(size_t)i + (size_t)k * grid];
}

TEST(terrain_deform, radius_four_at_spacing_one_changes_eight_by_eight_samples) {
    terrain t = flat(1);
    // Centre 40.05 and radius 4 reach from 36.05 to 44.05, so only columns and rows 37 to 44 lie
    // closer than 4: sample 36 is 4.05 away and sample 44 is 3.95 away.
    terrain_deform(&t, 40.05, 40.05, 4, 1);
    for (int k = 0; k < grid; ++k)
        for (int i = 0; i < grid; ++i) {
            bool block = i >= 37 && i <= 44 && k >= 37 && k <= 44;
            double d = std::hypot(i - 40.05, k - 40.05);
            // Outside the radius, or outside the 8 by 8 block, the ground must stay at exactly 0.
            if (!block || d >= 4) {
                EXPECT_EQ(height(t, i, k), 0) << i << "," << k;
            } else if (d < 3.9) {
                EXPECT_GT(height(t, i, k), 0) << i << "," << k;
            }
        }
    // Sample (40,40) is 0.0707 from the centre, so e is 0.0177 and the height is about 0.9991,
    // just under the full amount of 1.
    EXPECT_GT(height(t, 40, 40), 0.99f);
    EXPECT_LT(height(t, 40, 40), 1);
    // Smooth fall to the rim: 2e³ - 3e² + 1 with e = d / r.
    double e = std::hypot(42 - 40.05, 40 - 40.05) / 4;
    // Here e is 1.9506 / 4 = 0.4877, so the expected height is 0.2319 - 0.7134 + 1 = 0.5185.
    EXPECT_NEAR(height(t, 42, 40), 2 * e * e * e - 3 * e * e + 1, 1e-6);
    EXPECT_EQ(t.heights_changed, 1);
    EXPECT_FLOAT_EQ(t.max_height, height(t, 40, 40));
    // One stroke adds one to change_count.
    EXPECT_EQ(t.change_count, 1);
}

TEST(terrain_deform, strokes_that_change_nothing) {
    const double inf = std::numeric_limits<double>::infinity();
    struct {
        const char* name;
        double x, z;
        float radius, amount;
        bool locked;
        // Only the zero-amount stroke leaves change_count at 0: strokes that land off the grid,
        // have no radius or hit locked ground are still counted.
        int counted; // change_count afterwards
    } cases[] = {
        {"beside the grid", -20, 50, 4, 1, false, 1},
        {"far beyond the grid", 1e30, 1e30, 4, 1, false, 1},
        {"not a position", inf, 50, 4, 1, false, 1},
        {"no amount", 50, 50, 4, 0, false, 0},
        {"no radius", 50, 50, 0, 1, false, 1},
        {"locked ground", 50, 50, 4, 1, true, 1},
    };
    for (const auto& c : cases) {
        terrain t = flat(2);
        t.deform_locked = c.locked;
        terrain_deform(&t, c.x, c.z, c.radius, c.amount);
        // Every sample must stay 0, and min_height and max_height stay 0, so nothing was written
        // even where the stroke was counted.
        for (float h : t.heights) ASSERT_EQ(h, 0) << c.name;
        EXPECT_EQ(t.heights_changed, 0) << c.name;
        EXPECT_EQ(t.change_count, c.counted) << c.name;
        EXPECT_EQ(t.min_height, 0) << c.name;
        EXPECT_EQ(t.max_height, 0) << c.name;
    }
}

TEST(terrain_deform, a_huge_radius_is_held_to_sixteen_samples) {
    terrain t = flat(1);
    // At the centre the full amount of -2 applies, so the height there is close to -2 and becomes
    // the new min_height.
    terrain_deform(&t, 64, 64, 1e6f, -2);
    EXPECT_LT(height(t, 64, 64), -1.99f);
    EXPECT_FLOAT_EQ(t.min_height, height(t, 64, 64));
    // The falloff reaches 0 at e = 1, so sample 15 away is still lowered and sample 16 away is
    // not, as for a radius of 16 at spacing 1.
    EXPECT_LT(height(t, 64 + 15, 64), 0);
    EXPECT_EQ(height(t, 64 + 16, 64), 0);
    EXPECT_EQ(height(t, 64, 64 - 17), 0);
}

// After strokes the shading is what shading the whole ground again gives: the samples next to
// the changed ones, whose normals moved, included.
TEST(terrain_deform, shading_follows_the_changed_ground) {
    terrain t = flat(1);
    // Turning on ground normals makes reshading also fill normal_map, three bytes per sample.
    t.ground_normals = 1;
    t.normal_map.assign(grid * grid * 3, 0);
    terrain_reshade(&t, t.light, 0, 0, grid - 1, grid - 1);
    terrain_deform(&t, 40.9, 40.9, 4, 3);
    terrain_deform(&t, 60.5, 30.2, 2.5f, -2);
    // Shading the copy over the whole grid gives the reference. The strokes' own reshading must
    // match it, which needs it to cover the neighbours whose normals moved.
    terrain whole = t;
    terrain_reshade(&whole, whole.light, 0, 0, grid - 1, grid - 1);
    EXPECT_EQ(t.shading, whole.shading);
    EXPECT_EQ(t.normal_map, whole.normal_map);
}

// A value of -1 left in dirty[0] shows that the hook was never called.
int dirty[4];
void record_dirty(terrain*, int x0, int z0, int x1, int z1) {
    dirty[0] = x0, dirty[1] = z0, dirty[2] = x1, dirty[3] = z1;
}

TEST(terrain_reshade, default_light_on_flat_ground) {
    terrain t = flat(2);
    t.shadows[grid + 1] = 255;
    terrain_reshade(&t, t.light, 0, 0, 3, 3);
    // (sun * 0.57735 + 0.5) * 0.5 * 255 lit; 0.5 * 0.5 * 255 fully shadowed.
    for (int c = 0; c < 3; ++c) {
        // The default sun gives 0.57735 on flat ground, so (0.57735 + 0.5) * 0.5 * 255 = 137.36,
        // stored as 137. A shadow of 255 gives 63.75, stored as 63. Both values are cut down, not
        // rounded.
        EXPECT_EQ(t.shading[c], 137);
        EXPECT_EQ(t.shading[(grid + 1) * 3 + c], 63);
    }
}

TEST(terrain_reshade, normal_map_texel_of_a_slope) {
    terrain t = flat(1);
    t.ground_normals = 1;
    t.normal_map.assign(grid * grid * 3, 0);
    // A plane rising 1 a sample along x: normal (-1, 1, 0) / √2.
    for (int k = 0; k < grid; ++k)
        for (int i = 0; i < grid; ++i) t.heights[(size_t)i + (size_t)k * grid] = (float)i;
    t.shadows[10 + 10 * grid] = 55;
    // Only sample (10,10) is shaded again here.
    terrain_reshade(&t, t.light, 10, 10, 10, 10);
    const uint8_t* texel = &t.normal_map[(10 + 10 * grid) * 3];
    EXPECT_EQ(texel[0], 128 - 89); // trunc(127 × -0.7071) = -89
    EXPECT_EQ(texel[1], 200);      // 255 - shadow
    EXPECT_EQ(texel[2], 128);
}

TEST(terrain_reshade, a_rectangle_beside_the_grid_changes_nothing) {
    struct {
        int x0, z0, x1, z1;
    } cases[] = {{-10, 5, -5, 9}, {5, grid + 2, 9, grid + 40}, {grid, 0, grid + 3, grid - 1}};
    for (const auto& c : cases) {
        terrain t = flat(1);
        // The shading is captured before the slope is written, so any sample shaded again would
        // differ from it.
        std::vector<uint8_t> before = t.shading;
        // A slope everywhere: any sample shaded again would change.
        for (int k = 0; k < grid; ++k)
            for (int i = 0; i < grid; ++i)
                t.heights[(size_t)i + (size_t)k * grid] = 0.5f * i + 0.3f * k;
        dirty[0] = -1;
        // ground_hooks is global, so it is set only around the call and cleared straight after,
        // before any other test can run.
        ground_hooks.mark_dirty = record_dirty;
        terrain_reshade(&t, t.light, c.x0, c.z0, c.x1, c.z1);
        ground_hooks = {};
        EXPECT_EQ(t.shading, before) << c.x0 << "," << c.z0;
        // A rectangle that lies wholly off the grid must not mark any area dirty.
        EXPECT_EQ(dirty[0], -1) << c.x0 << "," << c.z0;
    }
}

} // namespace
