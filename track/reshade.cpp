// track/reshade.cpp — the ground's baked light: each sample lit by the sun along its normal,
// dimmed by its shadow, plus the ambient light, on the shading scale where 128 is full.
#include "track/terrain.h"

#include <algorithm>
#include <cmath>

void terrain_shade_sample(const terrain_light& light, vec3 normal, int shadow, uint8_t out[3]) {
    float k = clamp01((float)dot(light.sun_direction, normal));
    float c = k * (1 - shadow * (1.0f / 255));
    for (int ch = 0; ch < 3; ++ch) {
        float v = std::trunc((light.sun[ch] * c + light.ambient[ch]) * 0.5f * 255);
        out[ch] = (uint8_t)(v == v ? clamp(v, 0.0f, 255.0f) : 0.0f);
    }
}

void terrain_reshade(terrain* t, const terrain_light& light, int x0, int z0, int x1, int z1) {
    if (t->heights.empty()) return;
    // The part of the rectangle on the grid; one wholly beside it has none.
    int last = t->grid_size - 1;
    x0 = std::max(x0, 0), x1 = std::min(x1, last);
    z0 = std::max(z0, 0), z1 = std::min(z1, last);
    if (x0 > x1 || z0 > z1) return;
    size_t count = (size_t)t->grid_size * t->grid_size;
    if (t->shading.size() != count * 3) t->shading.assign(count * 3, 0);
    if (t->shadows.size() != count) t->shadows.assign(count, 0);
    bool normals = t->ground_normals && t->normal_map.size() == count * 3;
    for (int k = z0; k <= z1; ++k)
        for (int i = x0; i <= x1; ++i) {
            size_t n = (size_t)i + (size_t)k * t->grid_size;
            vec3 normal;
            terrain_grid_normal(t, i, k, &normal);
            terrain_shade_sample(light, normal, t->shadows[n], &t->shading[n * 3]);
            if (!normals) continue;
            double parts[3] = {normal.x, normal.y, normal.z};
            for (int c = 0; c < 3; ++c)
                t->normal_map[n * 3 + c] =
                    (uint8_t)(clamp((int)std::trunc(127 * parts[c]), -127, 127) + 128);
            t->normal_map[n * 3 + 1] = (uint8_t)(255 - t->shadows[n]);
        }
    if (ground_hooks.mark_dirty) ground_hooks.mark_dirty(t, x0, z0, x1, z1);
}
