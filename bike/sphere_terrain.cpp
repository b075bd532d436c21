// bike/sphere_terrain.cpp — one collision sphere against the height field: the deepest of
// its contacts with the triangles of the cells it spans, searched like a tyre's. No
// allocation; runs for every sphere of a bike's body shapes each tick.
#include "bike/body_contacts.h"

#include "bike/tyre.h"
#include "track/terrain.h"

#include <algorithm>
#include <cmath>

namespace {

// A sphere spans a few cells a side; a wider range means a broken state or shape.
constexpr int max_cells_a_side = 16;
// Centres beyond this (ft) are no place on any track, and no sphere is this large.
constexpr double max_coordinate = 1 << 24;

bool finite(vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

vec3 nearest_on_segment(vec3 x, vec3 a, vec3 b) {
    vec3 e = b - a;
    double len2 = dot(e, e);
    double s = len2 > 0 ? clamp(dot(x - a, e) / len2, 0.0, 1.0) : 0;
    return a + e * s;
}

} // namespace

double sphere_triangle(vec3* point, vec3* normal, vec3 c, double r, const vec3 t[3]) {
    vec3 n = cross(t[1] - t[0], t[2] - t[0]);
    double n_length = length(n);
    if (!(n_length > 0)) return 0; // a triangle of no area has no upper side
    vec3 nh = n * (1 / n_length);
    double above = dot(c - t[0], nh);
    if (above >= r) return r - above;

    bool over = true;
    for (int i = 0; i < 3 && over; ++i) over = dot(c - t[i], cross(t[(i + 1) % 3] - t[i], n)) <= 0;
    if (over) {
        // Straight down onto the face. A sphere sunk wholly below it is pushed out no harder
        // than one just buried, as a buried tyre is.
        *normal = nh;
        *point = c - nh * r;
        return std::min(r - above, 2 * r);
    }
    // Beside the face: the nearest point of its border.
    vec3 best = nearest_on_segment(c, t[0], t[1]);
    for (int i = 1; i < 3; ++i) {
        vec3 q = nearest_on_segment(c, t[i], t[(i + 1) % 3]);
        if (dot(c - q, c - q) < dot(c - best, c - best)) best = q;
    }
    vec3 d = c - best;
    double distance = length(d);
    if (distance >= r) return r - distance;
    *normal = distance > 1e-12 ? d * (1 / distance) : nh;
    *point = c - *normal * r;
    return r - distance;
}

namespace {

struct cell_span {
    int i0, i1, k0, k1; // i0 <= i < i1, k0 <= k < k1
    bool cut;           // wider than a search may go: the far cells are left out
};

// The cells within reach of c across the ground; false when there is no ground or the
// numbers are broken, which would take the ranges anywhere.
bool cells_within(const terrain* t, vec3 c, double reach, cell_span* r) {
    if (!t || !(t->spacing > 0) || t->heights.empty()) return false;
    if (!finite(c) || !(reach > 0) || !(reach < max_coordinate)) return false;
    if (std::fabs(c.x) > max_coordinate || std::fabs(c.z) > max_coordinate) return false;
    double s = t->spacing;
    r->i0 = (int)std::floor((c.x - reach) / s), r->k0 = (int)std::floor((c.z - reach) / s);
    int i1 = (int)std::ceil((c.x + reach) / s), k1 = (int)std::ceil((c.z + reach) / s);
    r->i1 = std::min(i1, r->i0 + max_cells_a_side);
    r->k1 = std::min(k1, r->k0 + max_cells_a_side);
    r->cut = r->i1 < i1 || r->k1 < k1;
    return true;
}

// No triangle of the cells rises above their highest corner.
float highest_corner(const terrain* t, const cell_span& r) {
    float highest = -INFINITY;
    for (int k = r.k0; k <= r.k1; ++k)
        for (int i = r.i0; i <= r.i1; ++i) highest = std::max(highest, terrain_sample(t, i, k));
    return highest;
}

} // namespace

double terrain_top_near(const terrain* t, vec3 c, double reach) {
    cell_span r;
    if (!cells_within(t, c, reach, &r) || r.cut) return INFINITY;
    return highest_corner(t, r);
}

int sphere_terrain(const terrain* t, vec3 c, double r, vec3* point, vec3* normal, double* depth) {
    cell_span span;
    if (!cells_within(t, c, r, &span)) return 0;
    // Most spheres ride well above the ground.
    if (c.y - r >= highest_corner(t, span)) return 0;

    double best = 0;
    for (int k = span.k0; k < span.k1; ++k)
        for (int i = span.i0; i < span.i1; ++i) {
            cell_triangle tris[2];
            terrain_cell_triangles(i, k, tris);
            for (const cell_triangle& tri : tris) {
                vec3 corners[3], p, n;
                terrain_triangle_points(t, tri, corners);
                double d = sphere_triangle(&p, &n, c, r, corners);
                if (d > best) best = d, *point = p, *normal = n;
            }
        }
    if (!(best > 0)) return 0;
    *normal = tyre_ground_normal(*normal);
    *depth = best;
    return 1;
}
