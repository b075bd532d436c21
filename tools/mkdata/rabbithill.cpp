// tools/mkdata/rabbithill.cpp — the ground of "rabbithill": rolling grass land with the hill
// in the middle, the lap laid into it along the centreline with its jumps and berms, banks
// beside the track no steeper than a bike climbs, the wooded hills of the venue beyond the
// tape, tiles painted per cell corner, shading and shadows from the sun.
#include "tools/mkdata/rabbithill.h"

#include "core/vec3.h"
#include "resources/images.h"
#include "tools/mkdata/ground_tiles.h"
#include "tools/mkdata/rabbithill_layout.h"
#include "tools/mkdata/rabbithill_venue.h"
#include "tools/mkdata/track_files.h"
#include "tools/mkdata/track_objects.h"
#include "track/lighting.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int grid = (2 << rabbithill_size_log2) + 1;
constexpr int cells = 1 << rabbithill_size_log2;
constexpr float spacing = rabbithill_spacing;
constexpr float track_reach = 6; // ft beyond the track's edge that the nearest sample is found
constexpr int bank_blur_passes = 2;

// The rolling land: the hill in the middle and smooth lumps from a few sines, the same bytes
// on every machine that rounds like IEEE.
float land_height(float x, float z) {
    float dx = x - 430, dz = z - 340, mx = x - 700, mz = z - 640;
    float hill = 40 * std::exp(-(dx * dx + dz * dz) / (2 * 140.0f * 140.0f)) +
                 12 * std::exp(-(mx * mx + mz * mz) / (2 * 160.0f * 160.0f));
    float roll = 3.0f * std::sin(x / 130 + 1) * std::sin(z / 170) +
                 1.5f * std::sin(x / 61 + z / 83 + 2) + 1.0f * std::cos(x / 37 - z / 53);
    return 10 + hill + roll;
}

// The land the lap was laid on, with a bank rising toward the field's edge; beside the track
// the venue's hills have taken the bank's place, but the lap keeps the level it was given.
float natural_height(float x, float z) {
    float edge =
        std::min(std::min(x, z), std::min(rabbithill_world_size - x, rabbithill_world_size - z));
    float bank = 14 * (1 - smoothstep(0, 110, edge));
    return land_height(x, z) + bank;
}

// The track's own level along the lap: the ground under the centreline smoothed over about
// 150 ft, held level along the start and finish straights.
std::vector<float> track_base(const std::vector<centreline_sample>& line) {
    int n = (int)line.size();
    std::vector<float> raw(n), base(n);
    for (int i = 0; i < n; ++i) raw[i] = natural_height(line[i].x, line[i].z);
    auto average = [&](const std::vector<float>& in, int reach) {
        std::vector<float> out(n);
        double sum = 0;
        for (int i = -reach; i <= reach; ++i) sum += in[(i + n) % n];
        for (int i = 0; i < n; ++i) {
            out[i] = (float)(sum / (2 * reach + 1));
            sum += in[(i + reach + 1) % n] - in[(i - reach + n) % n];
        }
        return out;
    };
    base = average(raw, 75);
    for (track_feature level : {track_feature::start, track_feature::finish}) {
        double sum = 0;
        int count = 0;
        for (int i = 0; i < n; ++i)
            if (line[i].feature == level) sum += base[i], ++count;
        for (int i = 0; i < n; ++i)
            if (line[i].feature == level) base[i] = (float)(sum / count);
    }
    return average(base, 20);
}

// The nearest centreline sample to each grid sample within reach of the track.
struct nearest_track {
    std::vector<int> index;      // -1 when the track is out of reach
    std::vector<float> distance; // ft
};

nearest_track find_nearest(const std::vector<centreline_sample>& line) {
    nearest_track near{std::vector<int>((size_t)grid * grid, -1),
                       std::vector<float>((size_t)grid * grid, 1e9f)};
    for (int n = 0; n < (int)line.size(); ++n) {
        const centreline_sample& c = line[n];
        float reach = c.width / 2 + track_reach;
        int i0 = std::max(0, (int)std::floor((c.x - reach) / spacing)),
            i1 = std::min(grid - 1, (int)std::ceil((c.x + reach) / spacing));
        int k0 = std::max(0, (int)std::floor((c.z - reach) / spacing)),
            k1 = std::min(grid - 1, (int)std::ceil((c.z + reach) / spacing));
        for (int k = k0; k <= k1; ++k)
            for (int i = i0; i <= i1; ++i) {
                float dx = i * spacing - c.x, dz = k * spacing - c.z;
                float d = std::sqrt(dx * dx + dz * dz);
                size_t at = (size_t)i + (size_t)k * grid;
                if (d < near.distance[at]) near.distance[at] = d, near.index[at] = n;
            }
    }
    return near;
}

// Sideways offset of a point from a centreline sample, positive to the left of travel.
float side_offset(const centreline_sample& c, float x, float z) {
    return (x - c.x) * c.dir_z - (z - c.z) * c.dir_x;
}

ground_surface corner_surface(const std::vector<centreline_sample>& line, const nearest_track& near,
                              int i, int k) {
    size_t at = (size_t)i + (size_t)k * grid;
    int n = near.index[at];
    if (n < 0) return surface_grass;
    const centreline_sample& c = line[n];
    float d = near.distance[at], half = c.width / 2;
    if (d < half - 4) return c.surface == track_surface::sand ? surface_sand : surface_hardpack;
    if (d < half + 4) return surface_dirt;
    return surface_grass;
}

// The ground beside the track held within bank_slope of the track's surface: every other
// sample kept between the two cones of that slope standing on the fixed samples. The cones
// spread over the grid by passes forward and back with a 5 x 5 chamfer until nothing
// changes; where the cones of two stretches cross, the ground takes their middle.
void limit_banks(std::vector<float>& heights, const std::vector<uint8_t>& fixed) {
    constexpr float huge = 1e9f;
    std::vector<float> low(heights.size()), high(heights.size());
    for (size_t n = 0; n < heights.size(); ++n) {
        low[n] = fixed[n] ? heights[n] : -huge;
        high[n] = fixed[n] ? heights[n] : huge;
    }
    struct step {
        int di, dk;
        float rise; // the most the ground may change over the step, ft
    };
    std::vector<step> behind; // the neighbours already passed in a forward pass
    for (int dk = -2; dk <= 0; ++dk)
        for (int di = -2; di <= 2; ++di) {
            if (dk == 0 && di >= 0) continue;
            if (std::abs(di) == 2 && std::abs(dk) == 2) continue; // the same line as (1, 1)
            if ((di == 0 || dk == 0) && (std::abs(di) == 2 || std::abs(dk) == 2)) continue;
            behind.push_back({di, dk, bank_slope * spacing * std::hypot((float)di, (float)dk)});
        }
    for (bool changed = true; changed;) {
        changed = false;
        for (int pass = 0; pass < 2; ++pass) {
            int sign = pass == 0 ? 1 : -1;
            for (int kk = 0; kk < grid; ++kk)
                for (int ii = 0; ii < grid; ++ii) {
                    int i = pass == 0 ? ii : grid - 1 - ii, k = pass == 0 ? kk : grid - 1 - kk;
                    size_t at = (size_t)i + (size_t)k * grid;
                    if (fixed[at]) continue;
                    for (const step& s : behind) {
                        int ni = i + sign * s.di, nk = k + sign * s.dk;
                        if (ni < 0 || nk < 0 || ni >= grid || nk >= grid) continue;
                        size_t from = (size_t)ni + (size_t)nk * grid;
                        if (low[from] - s.rise > low[at])
                            low[at] = low[from] - s.rise, changed = true;
                        if (high[from] + s.rise < high[at])
                            high[at] = high[from] + s.rise, changed = true;
                    }
                }
        }
    }
    for (size_t n = 0; n < heights.size(); ++n) {
        if (fixed[n]) continue;
        heights[n] =
            low[n] <= high[n] ? clamp(heights[n], low[n], high[n]) : (low[n] + high[n]) / 2;
    }
    // Where cones from two sides meet, a triangle across the crease is steeper than either;
    // a light blur of the free samples rounds the creases off.
    for (int pass = 0; pass < bank_blur_passes; ++pass) {
        std::vector<float> was = heights;
        for (int k = 1; k + 1 < grid; ++k)
            for (int i = 1; i + 1 < grid; ++i) {
                size_t at = (size_t)i + (size_t)k * grid;
                if (fixed[at]) continue;
                float sum = 0;
                for (int dk = -1; dk <= 1; ++dk)
                    for (int di = -1; di <= 1; ++di)
                        sum += was[at + di + dk * grid] * (2 - std::abs(di)) * (2 - std::abs(dk));
                heights[at] = sum / 16;
            }
    }
}

// Soft shadow from marching toward the sun over the ground.
std::vector<uint8_t> cast_shadows(const terrain& t, vec3 sun) {
    std::vector<uint8_t> shadows((size_t)grid * grid, 0);
    double horizontal = std::sqrt(sun.x * sun.x + sun.z * sun.z);
    if (horizontal < 1e-6) return shadows;
    double step = spacing, rise = sun.y / horizontal * step;
    double sx = sun.x / horizontal * step, sz = sun.z / horizontal * step;
    for (int k = 0; k < grid; ++k)
        for (int i = 0; i < grid; ++i) {
            double x = i * spacing, z = k * spacing, y = terrain_sample(&t, i, k) + 0.1;
            float amount = 0;
            while (y < t.max_height && amount < 1) {
                x += sx, z += sz, y += rise;
                if (x < 0 || z < 0 || x > t.world_size || z > t.world_size) break;
                double above = (double)terrain_height(&t, x, z) - y;
                amount = std::max(amount, (float)clamp01(above / 1.5));
            }
            shadows[(size_t)i + (size_t)k * grid] = (uint8_t)std::lround(amount * 255);
        }
    return shadows;
}

} // namespace

terrain_light rabbithill_light() {
    // Mid-afternoon: the sun 40 degrees up in the south-west, warm, with a cool sky.
    return {normalize(vec3{-0.45, 0.64, 0.47}), {0.85f, 0.82f, 0.74f}, {0.50f, 0.53f, 0.60f}};
}

rabbithill_ground make_rabbithill_ground() {
    rabbithill_ground g;
    g.line = rabbithill_centreline(1);
    std::vector<float> base = track_base(g.line);
    nearest_track near = find_nearest(g.line);

    // The land, the track's surface on it, the banks between them, then the hills beyond the
    // tape.
    std::vector<float> heights((size_t)grid * grid);
    std::vector<uint8_t> on_track(heights.size(), 0);
    for (int k = 0; k < grid; ++k)
        for (int i = 0; i < grid; ++i) {
            size_t at = (size_t)i + (size_t)k * grid;
            float x = i * spacing, z = k * spacing;
            heights[at] = land_height(x, z);
            int n = near.index[at];
            if (n >= 0 && near.distance[at] <= g.line[n].width / 2) {
                const centreline_sample& c = g.line[n];
                heights[at] = base[n] + track_profile_height(c, side_offset(c, x, z));
                on_track[at] = 1;
            }
        }
    limit_banks(heights, on_track);
    for (int k = 0; k < grid; ++k)
        for (int i = 0; i < grid; ++i) {
            float& h = heights[(size_t)i + (size_t)k * grid];
            h = venue_ground(i * spacing, k * spacing, h);
        }
    float low = *std::min_element(heights.begin(), heights.end());
    float high = *std::max_element(heights.begin(), heights.end());
    g.min_height = std::floor(low), g.max_height = std::ceil(high);

    // The ground as the game will load it: heights through their 16-bit samples.
    terrain& t = g.ground;
    terrain_set_size(&t, rabbithill_size_log2, spacing);
    t.min_height = g.min_height, t.max_height = g.max_height;
    g.samples.resize(heights.size());
    t.heights.resize(heights.size());
    for (size_t n = 0; n < heights.size(); ++n) {
        g.samples[n] = height_sample(heights[n], g.min_height, g.max_height);
        t.heights[n] =
            (float)(t.min_height +
                    g.samples[n] * ((long double)t.max_height - t.min_height) * (1.0L / 65535));
    }
    terrain_light light = rabbithill_light();
    t.shadows = cast_shadows(t, light.sun_direction);
    terrain_reshade(&t, light, 0, 0, grid - 1, grid - 1);
    // The woods beyond the tape: the ground darker under the crowns, deep green.
    for (int k = 0; k < grid; ++k)
        for (int i = 0; i < grid; ++i) {
            float canopy = venue_canopy(i * spacing, k * spacing);
            if (canopy >= 1) continue;
            uint8_t* s = &t.shading[3 * ((size_t)i + (size_t)k * grid)];
            const float tint[3] = {0.8f, 1, 0.75f};
            float deep = clamp01((1 - canopy) / 0.55f);
            for (int c = 0; c < 3; ++c)
                s[c] = (uint8_t)std::lround(s[c] * canopy * mix(1.0f, tint[c], deep));
        }

    t.tile_map.resize((size_t)cells * cells);
    for (int ck = 0; ck < cells; ++ck)
        for (int ci = 0; ci < cells; ++ci) {
            ground_surface corners[4] = {corner_surface(g.line, near, 2 * ci, 2 * ck),
                                         corner_surface(g.line, near, 2 * ci + 2, 2 * ck),
                                         corner_surface(g.line, near, 2 * ci, 2 * ck + 2),
                                         corner_surface(g.line, near, 2 * ci + 2, 2 * ck + 2)};
            t.tile_map[(size_t)ci + (size_t)ck * cells] = (uint8_t)ground_tile_for_corners(corners);
        }
    return g;
}

std::vector<data_file> make_rabbithill_files() {
    rabbithill_ground g = make_rabbithill_ground();
    const terrain& t = g.ground;
    std::string tilemap(t.tile_map.begin(), t.tile_map.end());
    std::vector<data_file> files = {
        {"rabbithill/desc", "Rabbit Hill\n"},
        {"rabbithill/terrain.hf",
         heightfield_encode(rabbithill_size_log2, spacing, g.min_height, g.max_height, g.samples)},
        {"rabbithill/shadingx2.ppm", shading_encode(grid, t.shading)},
        {"rabbithill/shadows.pgm", shadows_encode(grid, t.shadows)},
        {"rabbithill/tileinfo", ground_tileinfo()},
        {"rabbithill/tilemap", tilemap},
        {"ground.saf", make_ground_archive()},
    };
    for (data_file& f : make_rabbithill_objects(g)) files.push_back(std::move(f));
    return files;
}
