// track/terrain.cpp — the height field's geometry: cell triangles, heights, normals and the
// tile under a point. Cells split along alternating diagonals, so the triangles form diamonds
// around the samples whose indices are both even or both odd.
#include "track/terrain.h"

#include <cmath>

ground_hooks_record ground_hooks;

namespace {

// A coordinate in samples, held where the answer stops changing (indices clamp beyond the
// grid) so that huge values convert to integers safely; NaN reads as 0.
long double to_samples(const terrain* t, double v) {
    long double f = (long double)v * (1.0L / t->spacing);
    if (!(f == f)) return 0;
    return clamp(f, -2.0L, (long double)t->grid_size + 1);
}

// The triangle of the cell under a point, with its right-angle corner A, the corner B that
// neighbours A in x and C that neighbours it in z, and the point's weights toward B and C.
struct surface_point {
    int ai, ak, bi, ck;
    float s, t;
};

surface_point locate(const terrain* t, double x, double z) {
    long double fx = to_samples(t, x), fz = to_samples(t, z);
    int i = (int)std::floor(fx), k = (int)std::floor((float)fz);
    float a = (float)fx - (float)i, b = (float)fz - (float)k;
    bool same = ((i ^ k) & 1) == 0;
    float m = same ? 1 - a : a;
    bool low = m + b <= 1;
    cell_triangle tris[2];
    terrain_cell_triangles(i, k, tris);
    // In both splits the right-angle corner is T1 of same-parity cells and T0 of the others;
    // the lower triangle (m + b <= 1) is the second of same-parity cells and the first else.
    const cell_triangle& tri = tris[same == low ? 1 : 0];
    int corner = same ? 1 : 0;
    surface_point p;
    p.ai = tri.i[corner];
    p.ak = tri.k[corner];
    p.bi = p.ai, p.ck = p.ak;
    for (int v = 0; v < 3; ++v) {
        if (v == corner) continue;
        if (tri.k[v] == p.ak) p.bi = tri.i[v];
        if (tri.i[v] == p.ai) p.ck = tri.k[v];
    }
    p.s = low ? m : 1 - m;
    p.t = low ? b : 1 - b;
    return p;
}

} // namespace

int terrain_set_size(terrain* t, int size_log2, float spacing) {
    if (size_log2 < terrain_min_size_log2 || size_log2 > terrain_max_size_log2) return 0;
    if (!(spacing > 0) || !std::isfinite(spacing)) return 0;
    int r = 1 << size_log2;
    t->size_log2 = size_log2;
    t->grid_size = 2 * r + 1;
    t->spacing = spacing;
    t->tile_size = 2 * spacing;
    t->world_size = 2.0f * r * spacing;
    return 1;
}

float terrain_sample(const terrain* t, int i, int k) {
    if (t->heights.empty()) return 0;
    int last = t->grid_size - 1;
    i = clamp(i, 0, last);
    k = clamp(k, 0, last);
    return t->heights[(size_t)i + (size_t)k * t->grid_size];
}

void terrain_cell_triangles(int i, int k, cell_triangle out[2]) {
    int s = ((i ^ k) & 1) == 0 ? 1 : 0;
    out[0] = {{i, i, i + 1}, {k, k + 1, k + s}};
    out[1] = {{i + 1, i + 1, i}, {k + 1, k, k + 1 - s}};
}

void terrain_triangle_points(const terrain* t, const cell_triangle& tri, vec3 out[3]) {
    for (int v = 0; v < 3; ++v)
        out[v] = {(double)tri.i[v] * t->spacing, terrain_sample(t, tri.i[v], tri.k[v]),
                  (double)tri.k[v] * t->spacing};
}

long double terrain_height(const terrain* t, double x, double z) {
    if (t->heights.empty()) return 0;
    surface_point p = locate(t, x, z);
    long double ha = terrain_sample(t, p.ai, p.ak);
    long double hb = terrain_sample(t, p.bi, p.ak);
    long double hc = terrain_sample(t, p.ai, p.ck);
    return ha + (long double)p.s * (hb - ha) + (long double)p.t * (hc - ha);
}

namespace {
double terrain_ground(const void* t, double x, double z) {
    return (double)terrain_height((const terrain*)t, x, z);
}
} // namespace

ground_view terrain_ground_view(const terrain* t) {
    return {terrain_ground, t};
}

void terrain_face_normal(const terrain* t, double x, double z, vec3* out) {
    if (t->heights.empty()) {
        *out = {0, 1, 0};
        return;
    }
    surface_point p = locate(t, x, z);
    double ha = terrain_sample(t, p.ai, p.ak);
    double dx = ((double)terrain_sample(t, p.bi, p.ak) - ha) * (p.bi - p.ai);
    double dz = ((double)terrain_sample(t, p.ai, p.ck) - ha) * (p.ck - p.ak);
    double sp = t->spacing;
    *out = {-sp * dx, sp * sp, -sp * dz};
}

void terrain_grid_normal(const terrain* t, int i, int k, vec3* out) {
    static const int offsets[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0},
                                      {1, 1},   {0, 1},  {-1, 1}, {-1, 0}};
    double sp = t->spacing;
    auto position = [&](int di, int dk) {
        return vec3{(double)(i + di) * sp, terrain_sample(t, i + di, k + dk),
                    (double)(k + dk) * sp};
    };
    vec3 p0 = position(0, 0), sum{0, 0, 0};
    for (int j = 0; j < 8; ++j) {
        vec3 pj = position(offsets[j][0], offsets[j][1]);
        vec3 pn = position(offsets[(j + 1) % 8][0], offsets[(j + 1) % 8][1]);
        sum += normalize(cross(pn - p0, pj - p0));
    }
    vec3 n = normalize(sum);
    *out = length(n) > 0 ? n : vec3{0, 1, 0};
}

int terrain_tile_at(const terrain* t, double x, double z) {
    if (t->tile_map.empty()) return 0;
    int r = 1 << t->size_log2;
    auto cell = [&](double v) {
        double c = v * (1.0 / (2.0 * t->spacing));
        if (!(c > 0)) return 0;
        return (int)clamp(c, 0.0, (double)(r - 1));
    };
    return t->tile_map[(size_t)cell(z) * r + cell(x)];
}
