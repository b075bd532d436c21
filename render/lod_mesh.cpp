// render/lod_mesh.cpp — which nodes of the ground's quadtree are drawn by themselves this
// frame, and the triangle fans that draw them: full fans, or partial fans over the quadrants
// of children that are not drawn, with edge midpoints only where a finer neighbour needs them.
#include "render/ground_internal.h"
#include "track/terrain.h"

#include <algorithm>
#include <cmath>

namespace {

// Rim directions in half-node steps; even ones are edge midpoints, odd ones corners.
const int rim_dir[8][2] = {{0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}};
// Children from the nearest to the farthest for each camera quadrant.
const int child_order[4][4] = {{0, 1, 2, 3}, {1, 3, 0, 2}, {2, 0, 3, 1}, {3, 2, 1, 0}};
// Quadrants in rim order: the child whose quadrant starts at rim direction 2p.
const int rim_child[4] = {0, 2, 3, 1};

// Rounds toward minus infinity for d > 0: floor_div(-5, 4) = -((5 + 3) / 4) = -2, where plain
// division gives -1.
int floor_div(int v, int d) {
    return v >= 0 ? v / d : -((-v + d - 1) / d);
}

int camera_sample(double v, float spacing) {
    double c = std::floor(v / spacing);
    return (int)clamp(c == c ? c : 0.0, -1e8, 1e8);
}

void mark_window(lod_tree* tree, int d, int lo_x, int hi_x, int lo_z, int hi_z) {
    for (int b = lo_z; b < hi_z; ++b)
        for (int a = lo_x; a < hi_x; ++a) lod_visit(*tree, lod_index(d, a, b));
}

void mark_by_distance(lod_tree* tree, const terrain* t, const lod_camera& cam, int d, int a,
                      int b) {
    int64_t i = lod_index(d, a, b);
    double half = t->spacing * std::ldexp(1.0, tree->n - d);
    double dx = (2 * a + 1) * half - cam.eye.x, dz = (2 * b + 1) * half - cam.eye.z;
    // radius holds squared distances, compared with the squared horizontal distance to the node's
    // centre; the negated form marks nothing on NaN, and children are only tried under a marked
    // node.
    if (!(tree->radius[(size_t)i] > dx * dx + dz * dz)) return;
    lod_visit(*tree, i);
    if (d == tree->n) return;
    for (int c = 0; c < 4; ++c)
        mark_by_distance(tree, t, cam, d + 1, 2 * a + (c & 1), 2 * b + (c >> 1));
}

// Every drawn node's parent, and the parents of its edge neighbours, are drawn too: then
// neighbouring areas differ by at most one depth and every shared edge has the same vertices
// on both sides.
void balance(lod_tree* tree) {
    // Walks from the finest depth up, so parents marked here are balanced in turn on the next pass
    // and one sweep is enough; depth 1 is not walked, as every node there has the root as parent.
    for (int d = tree->n; d >= 2; --d) {
        int side = 1 << d;
        int64_t start = lod_depth_start(d);
        for (int b = 0; b < side; ++b)
            for (int a = 0; a < side; ++a) {
                if (!lod_visited(*tree, start + a + ((int64_t)b << d))) continue;
                lod_visit(*tree, lod_index(d - 1, a >> 1, b >> 1));
                const int around[4][2] = {{a - 1, b}, {a + 1, b}, {a, b - 1}, {a, b + 1}};
                for (const auto& o : around)
                    if (o[0] >= 0 && o[1] >= 0 && o[0] < side && o[1] < side)
                        lod_visit(*tree, lod_index(d - 1, o[0] >> 1, o[1] >> 1));
            }
    }
}

struct mesh_builder {
    const lod_tree& tree;
    const terrain* t;
    const lod_camera& cam;
    const ground_state* g;
    lod_mesh* out;
    int cx, cz;

    // The block texturing a node drawn at depth d.
    void texture(lod_fan* f, int d, int x0, int z0) const {
        int n = tree.n;
        if (g && g->windows_valid) {
            // Levels are tried from max(reduce, n - d) up, level n - d having blocks of 2^(level +
            // 1) samples as wide as the node; the first whose window holds a composed block wins.
            // For n = 10, d = 8, x0 = 40: level 2, column 40 >> 3 = 5, origin 40.
            for (int level = std::max(g->reduce, n - d); level < near_level_count; ++level) {
                const near_level& l = g->levels[level];
                int col = x0 >> (level + 1), row = z0 >> (level + 1);
                int sc = col - l.first_col, sr = row - l.first_row;
                if (sc < 0 || sr < 0 || sc >= near_window || sr >= near_window) continue;
                int slot = sr * near_window + sc;
                if (!l.composed[slot]) continue;
                f->level = level;
                f->block = slot;
                f->side = 1 << (level + 1);
                f->origin_i = col << (level + 1);
                f->origin_k = row << (level + 1);
                return;
            }
        }
        int side = g ? g->whole_side : 1 << (n - 6);
        f->level = whole_level;
        f->block = (x0 >> 7) + (z0 >> 7) * side;
        f->side = whole_block_samples;
        f->origin_i = x0 & ~(whole_block_samples - 1);
        f->origin_k = z0 & ~(whole_block_samples - 1);
    }

    void point(int i, int k) {
        out->points.push_back(i);
        out->points.push_back(k);
    }

    bool midpoint_needed(int d, int a, int b, int dir) const {
        int na = a + rim_dir[dir][0], nb = b + rim_dir[dir][1], side = 1 << d;
        // At the grid's border the midpoint is always kept; inside, only when the same-depth
        // neighbour across that edge is marked, since otherwise its coarser parent spans the edge
        // with no vertex there.
        if (na < 0 || nb < 0 || na >= side || nb >= side) return true;
        return lod_visited(tree, lod_index(d, na, nb));
    }

    // A fan over the rim directions first .. first + steps (mod 8); the run's ends are
    // always emitted.
    void fan(int d, int a, int b, int first, int steps) {
        // h is half the node's side in samples and (ci, ck) its centre; points holds sample pairs,
        // so a vertex's number is half the vector's size.
        int h = 1 << (tree.n - d), ci = (2 * a + 1) * h, ck = (2 * b + 1) * h;
        lod_fan f{};
        f.first = (int)out->points.size() / 2;
        texture(&f, d, ci - h, ck - h);
        point(ci, ck);
        for (int s = 0; s <= steps; ++s) {
            int dir = (first + s) & 7;
            bool end = s == 0 || s == steps;
            // Corners are always emitted; an edge midpoint is dropped unless it ends the run or
            // the neighbour needs it.
            if ((dir & 1) == 0 && !end && !midpoint_needed(d, a, b, dir)) continue;
            point(ci + rim_dir[dir][0] * h, ck + rim_dir[dir][1] * h);
        }
        f.count = (int)out->points.size() / 2 - f.first;
        out->rim_vertices += f.count - 1;
        out->fans.push_back(f);
    }

    bool culled(int d, int a, int b) const {
        double side = t->spacing * std::ldexp(1.0, tree.n - d + 1);
        const vec3& v = cam.view;
        // Takes the node box's corner farthest along the view direction, top or bottom height by
        // v.y; if even that corner is behind the plane through the eye normal to the view, the
        // whole node is.
        double x = (v.x >= 0 ? a + 1 : a) * side, z = (v.z >= 0 ? b + 1 : b) * side;
        double y = v.y >= 0 ? t->max_height : t->min_height;
        return (x - cam.eye.x) * v.x + (y - cam.eye.y) * v.y + (z - cam.eye.z) * v.z < 0;
    }

    void draw(int d, int a, int b) {
        if (culled(d, a, b)) return;
        int children = 0;
        if (d < tree.n)
            for (int c = 0; c < 4; ++c)
                if (lod_visited(tree, lod_index(d + 1, 2 * a + (c & 1), 2 * b + (c >> 1))))
                    children |= 1 << c;
        if (children == 0) {
            fan(d, a, b, 1, 8); // 1, 2, ..., 7, 0, 1
            return;
        }
        if (children != 15) {
            // Runs of uncovered quadrants, starting after a covered one.
            int start = 0;
            while (!(children >> rim_child[start] & 1)) ++start;
            for (int p = 1; p <= 4;) {
                int q = (start + p) & 3;
                if (children >> rim_child[q] & 1) {
                    ++p;
                    continue;
                }
                int length = 0;
                while (p + length <= 4 && !(children >> rim_child[(start + p + length) & 3] & 1))
                    ++length;
                // A run of length quadrants spans 2 * length rim steps from direction 2q, both
                // ends on edge midpoints next to covered quadrants.
                fan(d, a, b, 2 * q, 2 * length);
                p += length;
            }
        }
        int h = 1 << (tree.n - d),
            q = (cx >= (2 * a + 1) * h ? 1 : 0) + (cz >= (2 * b + 1) * h ? 2 : 0);
        // Walking child_order backwards draws the farthest child first, after this node's own
        // fans.
        for (int j = 3; j >= 0; --j) {
            int c = child_order[q][j];
            if (children >> c & 1) draw(d + 1, 2 * a + (c & 1), 2 * b + (c >> 1));
        }
    }
};

} // namespace

int near_window_origin(int n, int level, int camera_sample) {
    // Blocks here are 2^(level + 1) samples wide; the window starts one block before the block of
    // the camera less half a block, clamped to fit the 2^(n - level) blocks: level 0, sample 37
    // gives (36 >> 1) - 1 = 17.
    int first = ((camera_sample - (1 << level)) >> (level + 1)) - 1;
    return clamp(first, 0, std::max(0, (1 << (n - level)) - near_window));
}

void lod_choose_nodes(lod_tree* tree, const terrain* t, const lod_camera& cam) {
    int n = tree->n;
    std::fill(tree->visit.begin(), tree->visit.end(), 0);
    // The first lod_depth_start(n - 5) + 1 nodes in index order are always marked.
    int64_t fixed = lod_depth_start(n - 5) + 1;
    for (int64_t i = 0; i < fixed; ++i) lod_visit(*tree, i);
    int cx = camera_sample(cam.eye.x, t->spacing), cz = camera_sample(cam.eye.z, t->spacing);
    int prev[4] = {0, 0, 0, 0};
    for (int d = n; d >= 1; --d) {
        int step = 1 << (n - d), last = std::max(0, (1 << d) - 4);
        int w[4];
        for (int axis = 0; axis < 2; ++axis) {
            int c = axis ? cz : cx;
            // One node before the camera's less half a node, so four nodes surround it: n = d =
            // 10, c = 37 gives floor_div(36, 2) - 1 = 17, nodes 17 to 20, with node 18 centred on
            // sample 37.
            int first = clamp(floor_div(c - step, 2 * step) - 1, 0, last);
            int lo = first, hi = first + 4;
            // prev is the finer depth's window in its own nodes; where its edge falls exactly on
            // this window's edge, the window grows by one node on that side, so coarser nodes ring
            // the finer window.
            if (d < n && 2 * first == prev[2 * axis]) lo = first - 1;
            if (d < n && 2 * first + 8 == prev[2 * axis + 1]) hi = first + 5;
            w[2 * axis] = std::max(lo, 0);
            w[2 * axis + 1] = std::min(hi, 1 << d);
        }
        mark_window(tree, d, w[0], w[1], w[2], w[3]);
        std::copy(w, w + 4, prev);
    }
    mark_by_distance(tree, t, cam, 0, 0, 0);
    balance(tree);
}

void lod_build_mesh(const lod_tree& tree, const terrain* t, const lod_camera& cam,
                    const ground_state* g, lod_mesh* out) {
    out->points.clear();
    out->fans.clear();
    out->rim_vertices = 0;
    mesh_builder m{tree,
                   t,
                   cam,
                   g,
                   out,
                   camera_sample(cam.eye.x, t->spacing),
                   camera_sample(cam.eye.z, t->spacing)};
    m.draw(0, 0, 0);
}
