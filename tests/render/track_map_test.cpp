// The track map's placing: the terrain's corners land on the picture's corners, a terrain of
// no size places nothing, and a bike pointing straight up or down has no arrow.
#include "render/track_map.h"

#include <gtest/gtest.h>

namespace {

// The rows are consistent with u = x / size and v = z / size on a square terrain: x 256 and z 768
// on 1024 give 0.25 and 0.75, so +x runs right and +z runs down the picture.
TEST(track_map, the_terrain_corners_land_on_the_picture_corners) {
    const double size = 1024;
    struct {
        const char* what;
        double x, z, u, v;
    } cases[] = {
        {"north-west, the top-left", 0, 0, 0, 0},
        {"north-east, the top-right", size, 0, 1, 0},
        {"south-west, the bottom-left", 0, size, 0, 1},
        {"south-east, the bottom-right", size, size, 1, 1},
        {"the middle", 256, 768, 0.25, 0.75},
    };
    for (const auto& c : cases) {
        // Starting at -1, -1, which no row expects, makes a call that reports success without
        // writing the point fail the checks.
        map_point p{-1, -1};
        ASSERT_TRUE(track_map_place(c.x, c.z, size, &p)) << c.what;
        EXPECT_DOUBLE_EQ(p.u, c.u) << c.what;
        EXPECT_DOUBLE_EQ(p.v, c.v) << c.what;
    }
}

TEST(track_map, a_terrain_of_no_size_places_nothing) {
    map_point p{-1, -1};
    EXPECT_FALSE(track_map_place(10, 10, 0, &p));
    EXPECT_FALSE(track_map_place(0, 0, 0, &p));
    EXPECT_FALSE(track_map_place(10, 10, -8, &p));
}

TEST(track_map, the_arrow_points_the_way_the_bike_faces_on_the_ground) {
    struct {
        const char* what;
        double forward[3];
        int shown;
        double u, v;
    } cases[] = {
        {"north (-z): up the map", {0, 0, -1}, 1, 0, -1},
        {"east (+x): right", {1, 0, 0}, 1, 1, 0},
        {"climbing east: the slope is flattened", {0.6, 0.8, 0}, 1, 1, 0},
        {"diving south-west", {-0.3, -0.8, 0.3}, 1, -0.70710678118654752, 0.70710678118654752},
        {"straight up: no way on the ground", {0, 1, 0}, 0, 0, 0},
        {"straight down", {0, -1, 0}, 0, 0, 0},
        {"up but for rounding", {1e-12, 1, -1e-12}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        map_point p{0, 0};
        ASSERT_EQ(track_map_heading(c.forward, &p), c.shown) << c.what;
        // When no arrow is shown the point's contents are not checked, so only shown rows compare
        // u and v.
        if (!c.shown) continue;
        EXPECT_NEAR(p.u, c.u, 1e-12) << c.what;
        EXPECT_NEAR(p.v, c.v, 1e-12) << c.what;
    }
}

} // namespace
