// tools/mkdata/rabbithill_venue.cpp — the venue round rabbithill's lap: the tape's line from the
// convex outline of the track's edges, the hills beyond it from the distances to the tape and
// to the field's edge, and the trees from a jittered grid thinned by a fixed hash, so that
// every run places them alike.
#include "tools/mkdata/rabbithill_venue.h"

#include "core/vec3.h"
#include "tools/mkdata/lattice_hash.h"
#include "tools/mkdata/rabbithill_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The trees: a row along the crest, where they stand against the sky; a few on the steep faces
// of the ridge, in front of the woods baked into the ground there, and on the foot. Each one
// drawn costs its area on the screen in blending, so the crest has one row, its trees just
// touching.
constexpr float crest_row_inset = 7;    // ft from the field's edge
constexpr float crest_row_spacing = 22; // ft between trees along the row, about
constexpr float tree_cell = 12;         // ft: one tree at most in each square of the grid below
constexpr float tree_clearance = 8;     // ft between the tape and a tree's widest branches
constexpr float foot_tree_share = 0.01f, steep_tree_share = 0.03f; // of the grid's squares
constexpr float wooded_slope = 0.6f, wooded_slope_full = 1.1f;     // where the woods thicken
constexpr float crown_size = 9;                                    // ft, the canopy's clumps

// Small integers to a fraction 0..1, the same on every machine.
float hash01(int a, int b, uint32_t salt) {
    return (lattice_hash(a, b, salt) & 0xFFFFFF) / 16777216.0f;
}

float cross(venue_point o, venue_point a, venue_point b) {
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
}

// The convex hull of the track's edges, counter-clockwise (monotone chain).
const std::vector<venue_point>& track_hull() {
    static const std::vector<venue_point> hull = [] {
        std::vector<venue_point> p;
        for (const centreline_sample& c : rabbithill_centreline(2)) {
            float half = c.width / 2;
            p.push_back({c.x + c.dir_z * half, c.z - c.dir_x * half});
            p.push_back({c.x - c.dir_z * half, c.z + c.dir_x * half});
        }
        std::sort(p.begin(), p.end(), [](venue_point a, venue_point b) {
            return a.x < b.x || (a.x == b.x && a.z < b.z);
        });
        std::vector<venue_point> h(2 * p.size());
        size_t k = 0;
        for (size_t i = 0; i < p.size(); ++i) {
            while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
            h[k++] = p[i];
        }
        for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
            while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
            h[k++] = p[i - 1];
        }
        h.resize(k - 1); // the last point repeats the first
        return h;
    }();
    return hull;
}

// Smooth lattice noise, 0..1, at a point in lattice units.
float value_noise(float x, float z, uint32_t salt) {
    int i = (int)std::floor(x), k = (int)std::floor(z);
    float fx = x - i, fz = z - k;
    fx = fx * fx * (3 - 2 * fx), fz = fz * fz * (3 - 2 * fz);
    return mix(mix(hash01(i, k, salt), hash01(i + 1, k, salt), fx),
               mix(hash01(i, k + 1, salt), hash01(i + 1, k + 1, salt), fx), fz);
}

float segment_distance(venue_point p, venue_point a, venue_point b) {
    float dx = b.x - a.x, dz = b.z - a.z;
    float t = clamp01(((p.x - a.x) * dx + (p.z - a.z) * dz) / (dx * dx + dz * dz));
    return std::hypot(p.x - (a.x + t * dx), p.z - (a.z + t * dz));
}

// Distance to the hull, 0 inside it.
float hull_distance(float x, float z) {
    const std::vector<venue_point>& h = track_hull();
    venue_point p{x, z};
    bool inside = true;
    float best = 1e9f;
    for (size_t i = 0; i < h.size(); ++i) {
        const venue_point &a = h[i], &b = h[(i + 1) % h.size()];
        if (cross(a, b, p) < 0) inside = false;
        best = std::min(best, segment_distance(p, a, b));
    }
    return inside ? 0 : best;
}

// The hull widened by the runoff, as a dense closed line: straight along the hull's sides and
// round about its corners.
std::vector<venue_point> widened_outline() {
    const std::vector<venue_point>& h = track_hull();
    size_t n = h.size();
    auto normal = [&](size_t i) { // outward, of the side from corner i to i + 1
        const venue_point &a = h[i % n], &b = h[(i + 1) % n];
        float l = std::hypot(b.x - a.x, b.z - a.z);
        return venue_point{(b.z - a.z) / l, -(b.x - a.x) / l};
    };
    std::vector<venue_point> line;
    for (size_t i = 0; i < n; ++i) {
        venue_point in = normal(i + n - 1), out = normal(i);
        float a0 = std::atan2(in.z, in.x), a1 = std::atan2(out.z, out.x);
        while (a1 < a0) a1 += 2 * (float)M_PI;
        int steps = std::max(1, (int)std::ceil((a1 - a0) * fence_runoff));
        for (int s = 0; s <= steps; ++s) {
            float a = mix(a0, a1, (float)s / steps);
            line.push_back(
                {h[i].x + fence_runoff * std::cos(a), h[i].z + fence_runoff * std::sin(a)});
        }
    }
    return line;
}

} // namespace

const std::vector<venue_point>& venue_fence() {
    static const std::vector<venue_point> stakes = [] {
        std::vector<venue_point> line = widened_outline();
        std::vector<float> along(line.size() + 1, 0);
        for (size_t i = 0; i < line.size(); ++i) {
            const venue_point &a = line[i], &b = line[(i + 1) % line.size()];
            along[i + 1] = along[i] + std::hypot(b.x - a.x, b.z - a.z);
        }
        // Evenly round the whole line, so that the last span is as long as the others.
        int count = (int)std::lround(along.back() / fence_stake_spacing);
        float step = along.back() / count;
        std::vector<venue_point> out;
        size_t i = 0;
        for (int k = 0; k < count; ++k) {
            float d = k * step;
            while (along[i + 1] < d) ++i;
            const venue_point &a = line[i], &b = line[(i + 1) % line.size()];
            float t = (d - along[i]) / std::max(along[i + 1] - along[i], 1e-6f);
            out.push_back({mix(a.x, b.x, t), mix(a.z, b.z, t)});
        }
        return out;
    }();
    return stakes;
}

float venue_outside(float x, float z) {
    // The distances at the height field's samples, worked out once: the ground, the woods and
    // the trees ask for them hundreds of thousands of times. Between samples, the straight
    // blend of the four round the point.
    constexpr int side = (2 << rabbithill_size_log2) + 1;
    static const std::vector<float> table = [] {
        std::vector<float> t((size_t)side * side);
        for (int k = 0; k < side; ++k)
            for (int i = 0; i < side; ++i)
                t[(size_t)i + (size_t)k * side] =
                    hull_distance(i * rabbithill_spacing, k * rabbithill_spacing);
        return t;
    }();
    float fx = clamp(x / rabbithill_spacing, 0.0f, side - 1.001f);
    float fz = clamp(z / rabbithill_spacing, 0.0f, side - 1.001f);
    int i = (int)fx, k = (int)fz;
    float a = fx - i, b = fz - k;
    const float* row = &table[(size_t)i + (size_t)k * side];
    float d = mix(mix(row[0], row[1], a), mix(row[side], row[side + 1], a), b);
    return std::max(0.0f, d - fence_runoff);
}

float venue_edge_distance(float x, float z) {
    return std::min(std::min(x, z), std::min(rabbithill_world_size - x, rabbithill_world_size - z));
}

float venue_ground(float x, float z, float land) {
    float e = venue_outside(x, z);
    if (e <= 0) return land;
    float g = std::max(0.0f, venue_edge_distance(x, z));
    // Higher and lower stretches of the crest round the field.
    float a = std::atan2(z - rabbithill_world_size / 2, x - rabbithill_world_size / 2);
    float crest = hill_rim_height + 5 * std::sin(3 * a + 0.6f) + 3 * std::sin(7 * a + 2.1f) +
                  2 * std::sin(13 * a + 0.3f);
    float ridge_width = clamp(hill_ridge_share * (e + g), hill_ridge_narrowest, hill_ridge_widest);
    float foot = hill_foot_share * smoothstep(0, 1, e / (e + g));
    float ridge = (1 - hill_foot_share) * (1 - smoothstep(0, ridge_width, g)) * smoothstep(0, 8, e);
    return mix(land, crest, foot + ridge);
}

namespace {

// A tree at a point, its kind and size from two fractions: two in three are spruces, tall and
// narrow, the others broadleaves, lower and round.
venue_tree tree_at(float x, float z, float kind, float size) {
    int k = kind < 0.66f ? (kind < 0.33f ? 0 : 1) : (kind < 0.83f ? 2 : 3);
    float height = k < 2 ? 30 + 12 * size : 24 + 10 * size;
    return {x, z, height * (k < 2 ? 0.45f : 0.8f), height, k};
}

} // namespace

float venue_woods(float x, float z) {
    if (venue_outside(x, z) <= 0) return 0;
    float slope = std::hypot(venue_ground(x + 1, z, 0) - venue_ground(x - 1, z, 0),
                             venue_ground(x, z + 1, 0) - venue_ground(x, z - 1, 0)) /
                  2;
    float crest = 1 - smoothstep(crest_row_inset, crest_row_inset + 10, venue_edge_distance(x, z));
    return std::max(crest, smoothstep(wooded_slope, wooded_slope_full, slope));
}

float venue_canopy(float x, float z) {
    float woods = venue_woods(x, z);
    if (woods <= 0) return 1;
    // Crowns lit on top, gaps and the undersides of the crowns dark.
    float crowns = value_noise(x / crown_size, z / crown_size, 11);
    float fine = value_noise(x / (crown_size / 3), z / (crown_size / 3), 12);
    float lit = smoothstep(0.35f, 0.75f, 0.75f * crowns + 0.25f * fine);
    return mix(1.0f, 0.45f + 0.4f * lit, woods);
}

const std::vector<venue_tree>& venue_trees() {
    static const std::vector<venue_tree> trees = [] {
        std::vector<venue_tree> list;
        // The crest: round the square just inside the field's edge.
        const float side = rabbithill_world_size - 2 * crest_row_inset;
        int per_side = (int)std::lround(side / crest_row_spacing);
        for (int edge = 0; edge < 4; ++edge)
            for (int k = 0; k < per_side; ++k) {
                float along = (k + 0.5f + 0.4f * (hash01(edge, k, 6) - 0.5f)) * side / per_side;
                float in = crest_row_inset + 4 * (hash01(edge, k, 7) - 0.5f);
                float x = edge == 0   ? crest_row_inset + along
                          : edge == 1 ? rabbithill_world_size - in
                          : edge == 2 ? rabbithill_world_size - crest_row_inset - along
                                      : in;
                float z = edge == 0   ? in
                          : edge == 1 ? crest_row_inset + along
                          : edge == 2 ? rabbithill_world_size - in
                                      : rabbithill_world_size - crest_row_inset - along;
                list.push_back(tree_at(x, z, hash01(edge, k, 8), hash01(edge, k, 9)));
            }
        // Down the ridge and on the foot, from a jittered grid.
        int cells = (int)std::ceil(rabbithill_world_size / tree_cell);
        for (int ck = 0; ck < cells; ++ck)
            for (int ci = 0; ci < cells; ++ci) {
                float x = (ci + 0.1f + 0.8f * hash01(ci, ck, 1)) * tree_cell;
                float z = (ck + 0.1f + 0.8f * hash01(ci, ck, 2)) * tree_cell;
                float e = venue_outside(x, z), g = venue_edge_distance(x, z);
                if (e <= 0 || g < crest_row_inset + 6) continue;
                float share = mix(foot_tree_share, steep_tree_share, venue_woods(x, z));
                if (hash01(ci, ck, 3) >= share) continue;
                venue_tree t = tree_at(x, z, hash01(ci, ck, 4), hash01(ci, ck, 5));
                if (e >= t.width / 2 + tree_clearance) list.push_back(t);
            }
        return list;
    }();
    return trees;
}
