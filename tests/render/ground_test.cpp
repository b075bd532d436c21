// The ground renderer without GL: the software compositor's pixel operations, the choice of
// mesh nodes and their fans, the order blocks are composed in, and the background budget.
#include "core/run_settings.h"
#include "render/ground_internal.h"
#include "track/terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>

namespace {

soft_picture uniform_picture(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::vector<uint8_t> px((size_t)w * h * 4);
    for (size_t i = 0; i < px.size(); i += 4)
        px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = a;
    soft_picture p;
    soft_picture_make(&p, px.data(), w, h, 4);
    return p;
}

TEST(ground_compositor, alpha_blends_over_the_destination) {
    soft_picture p = uniform_picture(2, 2, 200, 100, 51, 128);
    std::vector<uint8_t> rgb(8 * 8 * 3, 0);
    soft_target dst{rgb.data(), 8, 8};
    const float q[8] = {0, 0, 8, 0, 8, 8, 0, 8}, st[4] = {0, 0, 2, 2};
    blit_quad(dst, q, soft_picture_level(p, 0), st, false);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        ASSERT_EQ(rgb[i], 200 * 128 / 255);
        ASSERT_EQ(rgb[i + 1], 100 * 128 / 255);
        ASSERT_EQ(rgb[i + 2], 51 * 128 / 255);
    }
    EXPECT_EQ(blend_plain(77, 9, 255), 77);
    EXPECT_EQ(blend_plain(77, 9, 0), 9);
    EXPECT_EQ(blend_plain(255, 0, 1), 1);
}

TEST(ground_compositor, shading_multiplies_with_128_as_full_and_saturates) {
    const int cases[][3] = {{200, 128, 200}, {200, 64, 100}, {200, 255, 255},
                            {100, 255, 199}, {0, 255, 0},    {255, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(shade_plain(c[0], c[1]), c[2]) << c[0] << " " << c[1];
        EXPECT_LE(std::abs(shade_vector(c[0], c[1]) - c[2]), 1) << c[0] << " " << c[1];
    }
    // Samples of 64 everywhere halve the picture, at every pixel.
    std::vector<uint8_t> shading(5 * 5 * 3, 64), rgb(4 * 4 * 3, 180);
    soft_shade({rgb.data(), 4, 4}, shading.data(), 5, 0, 0, 1, false);
    for (uint8_t v : rgb) ASSERT_EQ(v, 90);
}

TEST(ground_compositor, magnification_is_bilinear_and_minification_nearest) {
    // A black texel beside a white one stretched over 16 pixels: a ramp, not two halves.
    std::vector<uint8_t> px = {0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255};
    soft_picture p;
    soft_picture_make(&p, px.data(), 2, 2, 4);
    std::vector<uint8_t> rgb(16 * 1 * 3, 7);
    const float q[8] = {0, 0, 16, 0, 16, 1, 0, 1}, st[4] = {0, 0, 2, 1};
    blit_quad({rgb.data(), 16, 1}, q, soft_picture_level(p, 0), st, false);
    EXPECT_EQ(rgb[0], 0);
    EXPECT_GE(rgb[15 * 3], 254);
    std::set<int> values;
    for (int x = 1; x < 16; ++x) {
        EXPECT_GE(rgb[3 * x], rgb[3 * (x - 1)]);
        values.insert(rgb[3 * x]);
    }
    EXPECT_GE(values.size(), 8u) << "a smooth ramp";
    // Eight texels into two pixels: each pixel takes one texel as it is.
    std::vector<uint8_t> wide(8 * 4);
    for (int x = 0; x < 8; ++x) wide[4 * x] = (uint8_t)(x * 30), wide[4 * x + 3] = 255;
    soft_picture w;
    soft_picture_make(&w, wide.data(), 8, 1, 4);
    std::vector<uint8_t> two(2 * 3, 0);
    const float q2[8] = {0, 0, 2, 0, 2, 1, 0, 1}, st2[4] = {0, 0, 8, 1};
    blit_quad({two.data(), 2, 1}, q2, soft_picture_level(w, 0), st2, false);
    EXPECT_EQ(two[0] % 30, 0);
    EXPECT_EQ(two[3] % 30, 0);
}

TEST(ground_compositor, vector_and_plain_paths_differ_by_at_most_one) {
    std::mt19937 random(5);
    for (int round = 0; round < 40; ++round) {
        int w = 2 + (int)(random() % 30), h = 2 + (int)(random() % 30);
        std::vector<uint8_t> px((size_t)w * h * 4);
        for (uint8_t& b : px) b = (uint8_t)random();
        if (round % 3 == 0)
            for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
        soft_picture p;
        soft_picture_make(&p, px.data(), w, h, 4);
        std::vector<uint8_t> base(32 * 32 * 3);
        for (uint8_t& b : base) b = (uint8_t)random();
        std::vector<uint8_t> plain = base, vector = base;
        std::vector<uint8_t> shading(9 * 9 * 3);
        for (uint8_t& b : shading) b = (uint8_t)random();
        // A turned parallelogram, magnified or minified by turns.
        float cx = 16, cy = 16, r = round % 2 ? 20.0f : 6.0f, a = (float)(random() % 628) / 100;
        float c = std::cos(a) * r, s = std::sin(a) * r;
        const float q[8] = {cx - c + s, cy - s - c, cx + c + s, cy + s - c,
                            cx + c - s, cy + s + c, cx - c - s, cy - s + c};
        const float st[4] = {0, 0, (float)w, (float)h};
        blit_quad({plain.data(), 32, 32}, q, soft_picture_level(p, 0), st, false);
        blit_quad({vector.data(), 32, 32}, q, soft_picture_level(p, 0), st, true);
        for (size_t i = 0; i < plain.size(); ++i)
            ASSERT_LE(std::abs(plain[i] - vector[i]), 1) << "round " << round << " byte " << i;
        // The shading multiply on the same picture.
        vector = plain;
        soft_shade({plain.data(), 32, 32}, shading.data(), 9, 0, 0, 0.25f, false);
        soft_shade({vector.data(), 32, 32}, shading.data(), 9, 0, 0, 0.25f, true);
        for (size_t i = 0; i < plain.size(); ++i)
            ASSERT_LE(std::abs(plain[i] - vector[i]), 1) << "round " << round << " byte " << i;
    }
}

// A flat 64 x 64 cell terrain, 2 units between samples, heights 0 .. 10.
struct flat_terrain {
    terrain t;
    flat_terrain() {
        terrain_set_size(&t, 6, 2);
        t.min_height = 0;
        t.max_height = 10;
        t.heights.assign((size_t)t.grid_size * t.grid_size, 0);
    }
};

class ground_mesh : public ::testing::Test {
  protected:
    flat_terrain flat;
    lod_tree tree;
    void SetUp() override {
        run_settings_reset();
        lod_create_tree(&tree, flat.t.size_log2);
        lod_prepare(&tree, &flat.t, -1);
    }
    void TearDown() override { run_settings_reset(); }

    const lod_fan* fan_at(const lod_mesh& m, int ci, int ck) {
        for (const lod_fan& f : m.fans)
            if (m.points[2 * (size_t)f.first] == ci && m.points[2 * (size_t)f.first + 1] == ck)
                return &f;
        return nullptr;
    }
};

TEST_F(ground_mesh, flat_terrain_splits_by_distance_alone) {
    int n = tree.n;
    // Every node of a depth has the same radius, and the finest one its half diagonal.
    for (int d = 0; d <= n; ++d) {
        float first = tree.radius[(size_t)lod_depth_start(d)];
        for (int64_t i = lod_depth_start(d); i < lod_depth_start(d + 1); ++i)
            ASSERT_EQ(tree.radius[(size_t)i], first) << d;
    }
    double half = flat.t.world_size * std::ldexp(1.0, -n) * std::sqrt(0.5);
    EXPECT_NEAR(tree.radius[(size_t)lod_depth_start(n)], half * half, 1e-3);
    // The camera's height and direction do not change which nodes are drawn.
    lod_camera low{{37, 1, 91}, {0, 0, 1}}, high{{37, 400, 91}, {1, 0, 0}};
    lod_choose_nodes(&tree, &flat.t, low);
    std::vector<uint64_t> first = tree.visit;
    lod_choose_nodes(&tree, &flat.t, high);
    EXPECT_EQ(first, tree.visit);
    // Outside the camera's windows a node is drawn by itself exactly when it is near enough.
    int tested = 0, cx = 37 / 2, cz = 91 / 2;
    for (int d = 2; d <= n; ++d)
        for (int b = 0; b < 1 << d; ++b)
            for (int a = 0; a < 1 << d; ++a) {
                int side = 1 << (n - d + 1);
                if (std::abs((2 * a + 1) * side / 2 - cx) < 4 * side &&
                    std::abs((2 * b + 1) * side / 2 - cz) < 4 * side)
                    continue; // near the windows
                int64_t i = lod_index(d, a, b);
                double dx = (2 * a + 1) * side / 2.0 * 2 - 37,
                       dz = (2 * b + 1) * side / 2.0 * 2 - 91;
                bool parent = lod_visited(tree, lod_index(d - 1, a / 2, b / 2));
                if (!parent) continue;
                EXPECT_EQ(lod_visited(tree, i), tree.radius[(size_t)i] > dx * dx + dz * dz)
                    << d << " " << a << " " << b;
                tested += 1;
            }
    EXPECT_GT(tested, 20);
}

TEST_F(ground_mesh, midpoints_only_toward_visited_or_outer_neighbours) {
    // By hand: the root, one node of depth 1 and two of depth 2, one inside, one on the edge.
    std::fill(tree.visit.begin(), tree.visit.end(), 0);
    lod_visit(tree, 0);
    lod_visit(tree, lod_index(1, 0, 0));
    lod_visit(tree, lod_index(2, 1, 1));
    lod_visit(tree, lod_index(2, 0, 0));
    lod_camera above{{64, 200, 64}, {0, -1, 0}};
    lod_mesh m;
    lod_build_mesh(tree, &flat.t, above, nullptr, &m);
    // Depth 2 nodes are 32 samples a side; (1, 1) has its centre at (48, 48).
    const lod_fan* inner = fan_at(m, 48, 48);
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->count, 6) << "centre and the corners 1, 3, 5, 7, 1";
    const int corners[5][2] = {{32, 32}, {32, 64}, {64, 64}, {64, 32}, {32, 32}};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(m.points[2 * (size_t)(inner->first + 1 + c)], corners[c][0]);
        EXPECT_EQ(m.points[2 * (size_t)(inner->first + 1 + c) + 1], corners[c][1]);
    }
    // (0, 0) touches the outer edge on two sides: both midpoints are there.
    const lod_fan* edge = fan_at(m, 16, 16);
    ASSERT_NE(edge, nullptr);
    std::set<std::pair<int, int>> rim;
    for (int v = edge->first + 1; v < edge->first + edge->count; ++v)
        rim.insert({m.points[2 * (size_t)v], m.points[2 * (size_t)v + 1]});
    EXPECT_TRUE(rim.count({16, 0})) << "the low-z edge";
    EXPECT_TRUE(rim.count({0, 16})) << "the low-x edge";
    EXPECT_FALSE(rim.count({32, 16})) << "toward (1, 0), not drawn by itself";
    EXPECT_FALSE(rim.count({16, 32})) << "toward (0, 1), not drawn by itself";
    // Texture coordinates of every fan span its block, the far edge at 1.
    bool far_edge = false;
    for (const lod_fan& f : m.fans)
        for (int v = f.first; v < f.first + f.count; ++v) {
            double s = (double)(m.points[2 * (size_t)v] - f.origin_i) / f.side;
            ASSERT_GE(s, 0);
            ASSERT_LE(s, 1);
            far_edge |= s == 1;
        }
    EXPECT_TRUE(far_edge);
}

TEST_F(ground_mesh, nodes_behind_the_camera_are_not_drawn) {
    lod_camera looking_up_x{{2, 5, 64}, {1, 0, 0}};
    lod_choose_nodes(&tree, &flat.t, looking_up_x);
    lod_mesh m;
    lod_build_mesh(tree, &flat.t, looking_up_x, nullptr, &m);
    ASSERT_FALSE(m.fans.empty());
    for (int v = 0; v < (int)m.points.size() / 2; ++v) EXPECT_GE(m.points[2 * (size_t)v], 0);
    // Nothing lies wholly behind x = 2 (sample 1): the fans there would start below it.
    for (const lod_fan& f : m.fans) {
        int hi = 0;
        for (int v = f.first; v < f.first + f.count; ++v)
            hi = std::max(hi, m.points[2 * (size_t)v]);
        EXPECT_GE(hi * 2, 2);
    }
}

// Blocks composed by a recorder instead of GL.
std::vector<std::pair<int, int>> composed;
std::vector<int32_t> stamps; // each composed block's stamp as it was composed
void record(ground_state* g, int level, int block) {
    composed.push_back({level, block});
    stamps.push_back(level == whole_level ? g->whole_state[(size_t)block]
                                          : g->levels[level].stamp[block]);
}

// Ground state of the 64-cell terrain, one whole-terrain block, the camera over the middle.
void recorded_state(ground_state* g, terrain* t, int32_t whole_state) {
    g->t = t;
    g->n = 6;
    g->whole_side = 1;
    g->whole.resize(1);
    g->whole_state.assign(1, whole_state);
    g->compose = record;
    g->camera = {{64, 20, 64}, {0, 0, 1}};
}

TEST(ground_blocks, changed_blocks_are_composed_oldest_first_one_a_frame) {
    flat_terrain flat;
    ground_state g;
    recorded_state(&g, &flat.t, -1);
    composed.clear();
    ground_update_blocks(&g);
    ASSERT_EQ(composed.size(), 2u) << "the whole-terrain block, then one near block";
    EXPECT_EQ(composed[0], std::make_pair(whole_level, 0));
    EXPECT_EQ(composed[1].first, 5) << "the coarsest level first";
    for (int frame = 0; frame < 200; ++frame) ground_update_blocks(&g);
    EXPECT_EQ(composed.size(), 2u + 6 * 16 - 1) << "every near block once, one a frame";

    composed.clear();
    stamps.clear();
    g.frame = 10;
    ground_stamp_rect(&g, 64, 64, 64, 64); // under the camera: blocks of every level
    g.frame = 12;
    ground_stamp_rect(&g, 0, 0, 0, 0);
    g.frame = 13;
    ground_stamp_rect(&g, 64, 64, 64, 64); // again: keeps its older stamp
    for (int frame = 0; frame < 100; ++frame) {
        size_t before = composed.size();
        ground_update_blocks(&g);
        ASSERT_LE(composed.size(), before + 1);
    }
    ASSERT_GT(composed.size(), 4u);
    EXPECT_EQ(stamps.front(), 10);
    EXPECT_EQ(stamps.back(), 12);
    EXPECT_TRUE(std::is_sorted(stamps.begin(), stamps.end()));
    EXPECT_EQ(std::count(stamps.begin(), stamps.end(), 13), 0);
    size_t once = std::set<std::pair<int, int>>(composed.begin(), composed.end()).size();
    EXPECT_EQ(once, composed.size()) << "each block once";
}

TEST(ground_blocks, windows_follow_the_camera_and_keep_blocks_that_stay) {
    EXPECT_EQ(near_window_origin(6, 5, 64), 0) << "the coarsest level spans the terrain";
    EXPECT_EQ(near_window_origin(6, 0, 64), 30);
    EXPECT_EQ(near_window_origin(6, 0, -500), 0);
    EXPECT_EQ(near_window_origin(6, 0, 5000), 60);
    flat_terrain flat;
    ground_state g;
    recorded_state(&g, &flat.t, 0);
    for (int frame = 0; frame < 120; ++frame) ground_update_blocks(&g);
    composed.clear();
    g.camera.eye.x += 4 * 2; // two level-0 blocks along x
    ground_update_blocks(&g);
    ground_update_blocks(&g);
    ground_update_blocks(&g);
    ASSERT_EQ(composed.size(), 3u);
    int fresh = 0;
    for (int slot = 0; slot < 16; ++slot) fresh += !g.levels[0].composed[slot];
    EXPECT_EQ(fresh, 8) << "two columns new, coarser levels first";
    EXPECT_NE(composed[0].first, 0);
}

TEST(ground_radii, the_budget_holds_after_a_change) {
    flat_terrain flat;
    run_settings_reset();
    lod_tree tree;
    lod_create_tree(&tree, 6);
    lod_prepare(&tree, &flat.t, -1);
    float before = tree.radius[(size_t)lod_index(6, 8, 8)];
    for (int k = 18; k <= 24; ++k)
        for (int i = 18; i <= 24; ++i) flat.t.heights[(size_t)i + (size_t)k * flat.t.grid_size] = 3;
    ++flat.t.change_count;
    int frames = 0;
    while (true) {
        long spent = lod_prepare(&tree, &flat.t, 8000);
        ASSERT_LE(spent, 8000);
        ++frames;
        if (tree.done_change == flat.t.change_count) break;
        ASSERT_LT(frames, 1000);
        EXPECT_EQ(tree.radius[(size_t)lod_index(6, 8, 8)], before) << "old radii until done";
    }
    EXPECT_GT(frames, 3);
    EXPECT_GT(tree.radius[(size_t)lod_index(6, 8, 8)], before);
    EXPECT_GT(tree.radius[0], tree.radius[(size_t)lod_index(6, 8, 8)]);
    EXPECT_EQ(lod_prepare(&tree, &flat.t, 8000), 0) << "nothing more to do";
}

} // namespace

namespace {

TEST(ground_method, choices_ask_for_methods_and_sizes_follow_the_method) {
    const int asked[5] = {1, 2, 3, 2, 3};
    for (int choice = 0; choice < 5; ++choice)
        EXPECT_EQ(ground_requested_method(choice), asked[choice]);
    EXPECT_EQ(ground_requested_method(5), 0);
    EXPECT_EQ(ground_block_size(1, 512), 256);
    EXPECT_EQ(ground_block_size(2, 1024), 256);
    EXPECT_EQ(ground_block_size(3, 512), 512);
    EXPECT_EQ(ground_block_size(3, 100), 128) << "a power of two";
    EXPECT_EQ(ground_block_size(3, 5000), 1024);
}

} // namespace

namespace {

// The eye 5 above flat ground looking along +x, 336 pixels a unit at distance 1, 6.4 texels a
// unit (a 64-texel block over 10 units).
TEST(ground_magnified, near_ground_seen_head_on_is_magnified_far_or_grazing_is_not) {
    ground_sight sight = {{0, 5, 0}, {1, 0, 0}, 336, 6.4f};
    struct row {
        float x0, size, ground_y; // a right triangle on the ground from x0
        bool magnified;
    };
    const row rows[] = {
        {2, 1, 0, true},   // below the eye: one texel spans several pixels
        {40, 1, 0, false}, // far ahead the pixels, foreshortened, span many texels
        {2, 1, 5, false},  // ground level with the eye: seen edge on
        {-20, 1, 0, true}, // behind the eye: never drawn, never minified
        {2, 30, 0, false}, // its far corner is far away
    };
    for (const row& r : rows) {
        const float a[3] = {r.x0, r.ground_y, 0}, b[3] = {r.x0, r.ground_y, r.size},
                    c[3] = {r.x0 + r.size, r.ground_y, 0};
        EXPECT_EQ(ground_triangle_magnified(a, b, c, sight), r.magnified) << r.x0 << " " << r.size;
        EXPECT_EQ(ground_triangle_magnified(a, c, b, sight), r.magnified) << "either winding";
    }
    // Coarser texels stay magnified farther away; no screen scale, nothing is.
    const float a[3] = {14, 0, 0}, b[3] = {14, 0, 1}, c[3] = {15, 0, 0};
    EXPECT_FALSE(ground_triangle_magnified(a, b, c, sight));
    sight.texels_per_unit = 0.4f;
    EXPECT_TRUE(ground_triangle_magnified(a, b, c, sight));
    sight.focal = 0;
    EXPECT_FALSE(ground_triangle_magnified(a, b, c, sight));
}

} // namespace
