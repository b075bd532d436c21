// bench/terrain_bench.cpp — the height field's queries that the tyres, the robots and the
// camera ask many times a tick, on a rolling 2^8 grid, and the re-shading of a brush stroke.
#include "track/terrain.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

terrain& rolling_ground() {
    static terrain t;
    if (t.heights.empty()) {
        terrain_set_size(&t, 8, 2.5f);
        t.heights.resize((size_t)t.grid_size * t.grid_size);
        for (int k = 0; k < t.grid_size; ++k)
            for (int i = 0; i < t.grid_size; ++i)
                t.heights[i + (size_t)k * t.grid_size] =
                    10 * std::sin(i * 0.05f) * std::cos(k * 0.07f);
        t.tile_map.assign((size_t)256 * 256, 0);
        t.tiles.tiles.push_back(tile_defaults());
    }
    return t;
}

// Points spread over the field, the same every run.
double spread(int n) {
    return std::fmod(n * 7.31, 1270.0);
}

void terrain_height_query(benchmark::State& state) {
    terrain& t = rolling_ground();
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(terrain_height(&t, spread(n), spread(n + 17)));
        ++n;
    }
}
BENCHMARK(terrain_height_query);

void terrain_face_normal_query(benchmark::State& state) {
    terrain& t = rolling_ground();
    int n = 0;
    vec3 out;
    for (auto _ : state) {
        terrain_face_normal(&t, spread(n), spread(n + 17), &out);
        benchmark::DoNotOptimize(out);
        ++n;
    }
}
BENCHMARK(terrain_face_normal_query);

void tile_friction_lookup(benchmark::State& state) {
    terrain& t = rolling_ground();
    float speed = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tile_friction(&t, terrain_tile_at(&t, 100, 100), speed));
        speed = speed > 900 ? 0 : speed + 3;
    }
}
BENCHMARK(tile_friction_lookup);

// A brush stroke of radius 4 ft re-shades about 8 x 8 samples.
void reshade_brush(benchmark::State& state) {
    terrain& t = rolling_ground();
    terrain_light light{
        normalize(vec3{-0.45, 0.64, 0.47}), {0.85f, 0.82f, 0.74f}, {0.5f, 0.53f, 0.6f}};
    for (auto _ : state) terrain_reshade(&t, light, 100, 100, 107, 107);
}
BENCHMARK(reshade_brush);

} // namespace
