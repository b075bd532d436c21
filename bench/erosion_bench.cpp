// bench/erosion_bench.cpp — what wearing the ground costs: forty bikes riding at full throttle
// on level dirt, the physics tick with erosion off (erode 0) and at its fastest (erode 100),
// with erosion's own share of the tick as a counter.
#include "bike/bike.h"
#include "bike/catalogue.h"
#include "bike/physics.h"
#include "core/race_state.h"
#include "resources/files.h"
#include "tools/run_script.h"
#include "track/terrain.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

// Rabbithill's loose dirt: depth, lower, upper, displacement, radius, max slope, off, on.
constexpr float dirt[erode_field_count] = {0.07f, 50, 150, 2, 4, 0.25f, 10, 15};

void bm_riding_bikes_wearing_the_ground(benchmark::State& state) {
    if (!getenv("TARVIK_BENCH_NO_SHAPES")) {
        setenv("QD_HOME", TARVIK_GAME_DIR, 1);
        file_system_reset();
    }
    terrain ground;
    ride_make_flat_ground(&ground);
    if (ground.tiles.tiles.empty()) ground.tiles.tiles.push_back(tile_defaults());
    for (tile& t : ground.tiles.tiles)
        for (int n = 0; n < erode_field_count; ++n) t.erode[n] = dirt[n];
    physics_world_create();
    bike_set_terrain(&ground);
    const float erode = (float)state.range(1);
    std::vector<bike*> bikes;
    for (int k = 0; k < state.range(0); ++k) {
        bike* b = bike_create(&bike_info_lookup("crf450(2013)"), k + 1, "1");
        bike_set_auto_shift(b, 1);
        bike_set_clutch(b, 1);
        bike_set_throttle(b, 1);
        bikes.push_back(b);
    }
    auto line_up = [&] {
        for (size_t k = 0; k < bikes.size(); ++k) {
            float x, z;
            ride_flat_start(ground, (int)k, &x, &z);
            bike_stand(bikes[k], &ground, x, z, 0, -1, 0);
            bikes[k]->engine_speed = bikes[k]->clutch_angle = 0;
            bikes[k]->gear = 0;
        }
    };
    line_up();
    std::vector<float> level = ground.heights;
    double eroding = 0, total = 0;
    long ticks = 0;
    for (auto _ : state) {
        // Every 6 s the field lines up again on level ground, untimed.
        if (++ticks % (6 * 128) == 0) {
            state.PauseTiming();
            ground.heights = level;
            line_up();
            state.ResumeTiming();
        }
        auto start = std::chrono::steady_clock::now();
        for (bike* b : bikes) ride_hold_upright(b);
        for (bike* b : bikes) bike_contacts(b);
        physics_world_step(tick_length);
        auto stepped = std::chrono::steady_clock::now();
        for (bike* b : bikes) erosion_step(b, &ground, erode);
        auto eroded = std::chrono::steady_clock::now();
        for (bike* b : bikes) bike_post_step(b, 0);
        ++race_state.tick_count;
        auto end = std::chrono::steady_clock::now();
        eroding += std::chrono::duration<double>(eroded - stepped).count();
        total += std::chrono::duration<double>(end - start).count();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["erosion_share"] = total > 0 ? eroding / total : 0;
    state.counters["changes"] = ground.change_count;
    for (bike* b : bikes) bike_destroy(b);
    bike_set_terrain(nullptr);
    physics_world_destroy();
}
BENCHMARK(bm_riding_bikes_wearing_the_ground)
    ->ArgNames({"bikes", "erode"})
    ->ArgsProduct({{40}, {0, 100}})
    ->MinTime(3);

} // namespace
