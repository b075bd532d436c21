// bench/tick_bench.cpp — the cost of the frame's tick loop and of one game tick with a full
// field of riders standing on flat ground, so that the 128 ticks a second keep their headroom
// as the game grows: the physics tick of 1, 10 and 40 bikes with the share of the world step,
// and one wheel's contact search.
#include "app/frame_ticks.h"
#include "app/game_tick.h"
#include "app/main_loop.h"
#include "bike/bike.h"
#include "bike/catalogue.h"
#include "bike/tyre.h"
#include "core/race_state.h"
#include "core/run_settings.h"
#include "platform/window.h"
#include "track/terrain.h"
#include "track/track.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

// Level ground at height 0, 2.5 ft between samples, 1280 ft a side, one tile.
const terrain& flat_ground() {
    static terrain t;
    if (t.heights.empty()) {
        terrain_set_size(&t, 8, 2.5f);
        t.heights.assign((size_t)t.grid_size * t.grid_size, 0.0f);
        t.tile_map.assign((size_t)256 * 256, 0);
        t.tiles.tiles.push_back(tile_defaults());
    }
    return t;
}

// A real bike standing settled on the flat ground, in rows of ten 6 ft apart.
bike* standing_bike(int index) {
    const terrain& t = flat_ground();
    bike_set_terrain(&t);
    bike* b = bike_create(&bike_info_lookup("450sxf(2013)"), index + 1, "1");
    bike_stand(b, &t, 600 + (index % 10) * 6.0, 600 + (index / 10) * 12.0, 0, -1, 0);
    return b;
}

// Lets the bikes sag onto their suspension so that the timed ticks are the standing ones.
void settle(const std::vector<bike*>& bikes) {
    for (int tick = 0; tick < 256; ++tick) {
        for (bike* b : bikes) bike_contacts(b);
        physics_world_step(tick_length);
        for (bike* b : bikes) bike_post_step(b, 0);
        ++race_state.tick_count;
    }
}

void fill_field(int riders) {
    race_slots_clear();
    std::vector<bike*> bikes;
    for (int s = 0; s < riders; ++s) {
        race_state.slots[s].bike = standing_bike(s);
        race_state.slots[s].kind = s == 0 ? rider_local : rider_robot;
        bikes.push_back(race_state.slots[s].bike);
    }
    settle(bikes);
}

void empty_field() {
    for (rider_slot& s : race_state.slots) {
        bike_destroy(s.bike);
        s.bike = nullptr;
    }
    bike_set_terrain(nullptr);
}

// The physics tick of standing bikes (contacts, world step, post-step): items are ticks; the
// counter world_step_share is the part of the time spent in the world step.
void bm_standing_bikes(benchmark::State& state) {
    physics_world_create();
    std::vector<bike*> bikes;
    for (int k = 0; k < state.range(0); ++k) bikes.push_back(standing_bike(k));
    settle(bikes);
    using clock = std::chrono::steady_clock;
    clock::duration stepping{}, total{};
    for (auto _ : state) {
        clock::time_point t0 = clock::now();
        for (bike* b : bikes) bike_contacts(b);
        clock::time_point t1 = clock::now();
        physics_world_step(tick_length);
        clock::time_point t2 = clock::now();
        for (bike* b : bikes) bike_post_step(b, 0);
        ++race_state.tick_count;
        stepping += t2 - t1;
        total += clock::now() - t0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["world_step_share"] =
        total.count() ? (double)stepping.count() / total.count() : 0;
    for (bike* b : bikes) bike_destroy(b);
    bike_set_terrain(nullptr);
    physics_world_destroy();
}
BENCHMARK(bm_standing_bikes)->Arg(1)->Arg(10)->Arg(40);

// One wheel's search for its deepest contact with the ground.
void bm_wheel_contact_search(benchmark::State& state) {
    physics_world_create();
    bike* b = standing_bike(0);
    settle({b});
    vec3 point, normal;
    double depth = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            tyre_find_contact(&flat_ground(), &b->rear_tyre, &point, &normal, &depth));
    }
    bike_destroy(b);
    bike_set_terrain(nullptr);
    physics_world_destroy();
}
BENCHMARK(bm_wheel_contact_search);

void bm_game_tick(benchmark::State& state) {
    physics_world_create();
    fill_field((int)state.range(0));
    for (auto _ : state) game_tick();
    empty_field();
    physics_world_destroy();
}
BENCHMARK(bm_game_tick)->Arg(1)->Arg(40);

// One frame's worth of ticks (16, the longest step) with queued input to hand out.
void bm_frame_ticks(benchmark::State& state) {
    settings_reset();
    ride_controls_init();
    current_track.loaded = 1;
    fill_field(1);
    race_state.viewed_slot = 0;
    game_window window{};
    window.open = true;
    for (auto _ : state) {
        for (int i = 0; i < 8; ++i) input_queue_event(&window, 0x1000 + 0x2D, i & 1, 0, i * 1000);
        loop_state.last_frame_time = 1;
        loop_state.target_time = loop_state.sim_time + 0.125;
        run_frame_ticks(&window);
    }
    empty_field();
    current_track.loaded = 0;
}
BENCHMARK(bm_frame_ticks);

} // namespace
