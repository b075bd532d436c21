// track/deform.cpp — the brush that raises or lowers the height field smoothly around a point:
// the wheels' ruts and piles, and the editor's sculpting. The arithmetic is rounded to single
// precision step by step, so the same strokes give the same ground on every run.
#include "track/terrain.h"

#include <algorithm>
#include <climits>
#include <cmath>

void terrain_deform_unshaded(terrain* t, double x, double z, float radius, float amount,
                             int shade[4]) {
    if (amount == 0) return;
    ++t->change_count;
    if (t->deform_locked || t->heights.empty() || !(t->spacing > 0)) return;
    if (!std::isfinite(amount) || !std::isfinite(x) || !std::isfinite(z)) return;
    float inverse = 1 / t->spacing;
    float r = std::fmin(radius * inverse, (float)terrain_brush_max_samples);
    if (!(r > 0)) return;
    int m = (int)std::ceil(r);
    float fx = (float)(inverse * x), fz = (float)(inverse * z);
    // Far outside the grid (and before the conversion to int can overflow): no sample.
    float reach = (float)(t->grid_size + m + 1);
    if (!(fx > -reach && fx < reach && fz > -reach && fz < reach)) return;
    int w = (int)std::floor(fx), v = (int)std::floor(fz);
    float inverse_r = 1 / r;
    int last = t->grid_size - 1;
    bool changed = false;
    for (int row = v - m + 1; row <= v + m; ++row) {
        if (row < 0 || row > last) continue;
        for (int column = w - m + 1; column <= w + m; ++column) {
            if (column < 0 || column > last) continue;
            float dz = fz - (float)row, dx = fx - (float)column;
            float d = std::sqrt(dz * dz + dx * dx);
            if (d > r) continue;
            float e = d * inverse_r;
            float weight = 2 * e * e * e - 3 * e * e + 1;
            float& h = t->heights[(size_t)column + (size_t)row * t->grid_size];
            h += amount * weight;
            if (h > t->max_height) t->max_height = h;
            if (h < t->min_height) t->min_height = h;
            changed = true;
        }
    }
    if (!changed) return;
    t->heights_changed = 1;
    // The samples one beyond the changed ones lean toward them too: their normals moved.
    if (shade[0] > shade[2]) shade[0] = shade[1] = INT_MAX, shade[2] = shade[3] = INT_MIN;
    shade[0] = std::min(shade[0], w - m), shade[1] = std::min(shade[1], v - m);
    shade[2] = std::max(shade[2], w + m + 1), shade[3] = std::max(shade[3], v + m + 1);
}

void terrain_deform(terrain* t, double x, double z, float radius, float amount) {
    int shade[4] = {1, 1, 0, 0};
    terrain_deform_unshaded(t, x, z, radius, amount, shade);
    if (shade[0] <= shade[2]) terrain_reshade(t, t->light, shade[0], shade[1], shade[2], shade[3]);
}
