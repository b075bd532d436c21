// render/lod_radii.cpp — the refinement radius of every node of the ground's quadtree: the
// distance within which the node's own two triangles miss the heights by a visible amount,
// widened so that neighbouring areas never differ by more than one depth. Rebuilt in the
// background within a budget of work units whenever the heights change.
#include "core/run_settings.h"
#include "render/ground_internal.h"
#include "track/terrain.h"

#include <algorithm>
#include <cmath>

namespace {

// Work units: one a sample visited, plus this for each sample row of a node.
constexpr long row_overhead = 10;
// The farthest neighbour of a child sits about sqrt(10) / 2 node sides away.
constexpr double neighbour_reach = 3.1622777 * 0.50048828125;
const int neighbour_offsets[8][2] = {{0, -1}, {1, -1}, {2, 0},  {2, 1},
                                     {1, 2},  {0, 2},  {-1, 1}, {-1, 0}};

// The largest miss of the node's two triangles along one sample row of the node.
float row_error(const terrain* t, int n, int d, int a, int b, int row) {
    int s = 1 << (n - d + 1);
    int x0 = a * s, z0 = b * s, g = t->grid_size;
    const float* h = t->heights.data();
    float h00 = h[x0 + (size_t)z0 * g], h10 = h[x0 + s + (size_t)z0 * g];
    float h01 = h[x0 + (size_t)(z0 + s) * g], h11 = h[x0 + s + (size_t)(z0 + s) * g];
    bool rising = ((a + b) & 1) == 0; // diagonal from the low corner to the high one
    float v = (float)row / s, worst = 0;
    const float* line = h + (size_t)(z0 + row) * g + x0;
    for (int c = 0; c <= s; ++c) {
        float u = (float)c / s, plane;
        if (rising)
            plane = u >= v ? h00 + u * (h10 - h00) + v * (h11 - h10)
                           : h00 + v * (h01 - h00) + u * (h11 - h01);
        else
            plane = u + v <= 1 ? h00 + u * (h10 - h00) + v * (h01 - h00)
                               : h11 + (1 - u) * (h01 - h11) + (1 - v) * (h10 - h11);
        worst = std::max(worst, std::fabs(line[c] - plane));
    }
    return worst;
}

void finish_node(lod_tree* tree, const terrain* t, int d, int a, int b, float error) {
    int n = tree->n;
    double detail = run_settings.terrain_detail > 0 ? run_settings.terrain_detail : 1e-6;
    double scale = t->world_size * std::ldexp(1.0, -d);
    double r0 = error / detail + scale * std::sqrt(0.5);
    double sq = r0 * r0;
    if (d < n) {
        int side = 1 << (d + 1);
        double m = 0;
        for (const auto& o : neighbour_offsets) {
            int na = 2 * a + o[0], nb = 2 * b + o[1];
            if (na < 0 || nb < 0 || na >= side || nb >= side) continue;
            m = std::max(m, (double)tree->building[(size_t)lod_index(d + 1, na, nb)]);
        }
        double p = std::sqrt(m) + scale * neighbour_reach;
        sq = std::max(sq, p * p);
        for (int c = 0; c < 4; ++c)
            sq = std::max(sq, (double)tree->building[(size_t)lod_index(d + 1, 2 * a + (c & 1),
                                                                       2 * b + (c >> 1))]);
    }
    tree->building[(size_t)lod_index(d, a, b)] = (float)sq;
}

void start_pass(lod_tree* tree, const terrain* t) {
    tree->building_active = true;
    tree->building_change = t->change_count;
    tree->depth = tree->n;
    tree->node = 0;
    tree->row = 0;
    tree->node_error = 0;
}

} // namespace

void lod_create_tree(lod_tree* tree, int n) {
    *tree = lod_tree{};
    tree->n = n;
    size_t count = (size_t)lod_node_count(n);
    tree->radius.assign(count, 0);
    tree->building.assign(count, 0);
    tree->visit.assign((count + 63) / 64, 0);
}

float lod_node_error(const terrain* t, int n, int d, int a, int b) {
    float e = 0;
    for (int row = 0; row <= 1 << (n - d + 1); ++row)
        e = std::max(e, row_error(t, n, d, a, b, row));
    return e;
}

long lod_prepare(lod_tree* tree, const terrain* t, long budget) {
    if (tree->radius.empty() || t->heights.empty()) return 0;
    if (!tree->building_active) {
        if (tree->done_change == t->change_count) return 0;
        start_pass(tree, t);
    } else if (tree->building_change != t->change_count) {
        start_pass(tree, t);
    }
    int n = tree->n;
    long spent = 0;
    while (tree->depth >= 0) {
        int d = tree->depth, s = 1 << (n - d + 1);
        int64_t nodes = int64_t(1) << (2 * d);
        long row_cost = s + 1 + row_overhead;
        while (tree->node < nodes) {
            int a = (int)(tree->node & ((1 << d) - 1)), b = (int)(tree->node >> d);
            while (tree->row <= s) {
                if (budget >= 0 && spent > 0 && spent + row_cost > budget) return spent;
                tree->node_error = std::max(tree->node_error, row_error(t, n, d, a, b, tree->row));
                ++tree->row;
                spent += row_cost;
            }
            finish_node(tree, t, d, a, b, tree->node_error);
            ++tree->node;
            tree->row = 0;
            tree->node_error = 0;
        }
        --tree->depth;
        tree->node = 0;
    }
    tree->radius.swap(tree->building);
    tree->done_change = tree->building_change;
    tree->building_active = false;
    return spent;
}
