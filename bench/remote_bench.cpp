// bench/remote_bench.cpp — remote riders: a snapshot encoded from a bike, decoded, and applied
// to a bike's bodies, each alone; then a tick's worth of received states for 39 and for 159
// remote riders (every other slot of a full server), each applied, kept in its slot's history
// and marking the slot fresh.
#include "bike/bike.h"
#include "bike/catalogue.h"
#include "bike/snapshot.h"
#include "core/race_state.h"
#include "race/history.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Two records a little apart, as consecutive states of a riding bike.
struct records {
    uint8_t bytes[2][snapshot_size];
};

records riding_records() {
    bike_snapshot s{};
    s.frame_position[0] = 700, s.frame_position[1] = 12, s.frame_position[2] = 1500;
    s.frame_orientation[0] = 0.99, s.frame_orientation[2] = 0.14;
    s.rider_orientation[0] = 1;
    s.steer_angle = 0.1, s.swingarm_fraction = 0.6, s.fork_fraction = 0.5;
    s.rider_offset[1] = 1.9, s.wheel_angle[0] = 1.0, s.wheel_angle[1] = -1.0;
    s.gear = 2, s.throttle = 0.7, s.engine_speed = 900;
    records r;
    snapshot_pack(s, snapshot_track_scale, r.bytes[0]);
    s.frame_position[2] -= 0.3, s.wheel_angle[0] += 0.3, s.wheel_angle[1] += 0.3;
    snapshot_pack(s, snapshot_track_scale, r.bytes[1]);
    return r;
}

std::vector<bike*> make_bikes(int count) {
    physics_world_create();
    snapshot_set_track_scale(2048, -64);
    const bike_info& info = bike_info_lookup("450sxf(2013)");
    std::vector<bike*> bikes;
    for (int k = 0; k < count; ++k) {
        bike* b = bike_create(&info, k + 1, "1");
        bike_disable(b);
        bikes.push_back(b);
    }
    race_state.tick_count = 1;
    return bikes;
}

void free_bikes(std::vector<bike*>& bikes) {
    for (bike* b : bikes) bike_destroy(b);
    snapshot_set_track_scale(0, 0);
    physics_world_destroy();
}

void bm_snapshot_encode(benchmark::State& state) {
    std::vector<bike*> bikes = make_bikes(1);
    uint8_t out[snapshot_size];
    for (auto _ : state) {
        bike_snapshot_encode(bikes[0], out);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
    free_bikes(bikes);
}
BENCHMARK(bm_snapshot_encode);

void bm_snapshot_decode(benchmark::State& state) {
    snapshot_set_track_scale(2048, -64);
    records r = riding_records();
    bike_snapshot s;
    for (auto _ : state) {
        snapshot_unpack(r.bytes[0], snapshot_version, snapshot_track_scale, &s);
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations());
    snapshot_set_track_scale(0, 0);
}
BENCHMARK(bm_snapshot_decode);

// Decoding included, with the velocity estimate (the two records alternate).
void bm_apply_state(benchmark::State& state) {
    std::vector<bike*> bikes = make_bikes(1);
    records r = riding_records();
    int k = 0;
    for (auto _ : state) {
        bike_apply_state(bikes[0], r.bytes[k & 1], snapshot_version, 4);
        ++k;
    }
    state.SetItemsProcessed(state.iterations());
    free_bikes(bikes);
}
BENCHMARK(bm_apply_state);

// One tick of received states: items are ticks.
void bm_remote_riders_tick(benchmark::State& state) {
    const int riders = (int)state.range(0);
    std::vector<bike*> bikes = make_bikes(riders);
    for (int k = 0; k < riders; ++k) {
        race_state.slots[k].bike = bikes[k];
        race_state.slots[k].kind = rider_remote;
        race_state.slots[k].last_update_tick = 0;
    }
    history_clear_all();
    records r = riding_records();
    int tick = 1;
    for (auto _ : state) {
        for (int k = 0; k < riders; ++k) remote_state_receive(k, tick, r.bytes[tick & 1], 1);
        race_state.tick_count = ++tick;
    }
    state.SetItemsProcessed(state.iterations());
    for (int k = 0; k < riders; ++k) race_state.slots[k].bike = nullptr;
    history_clear_all();
    free_bikes(bikes);
}
BENCHMARK(bm_remote_riders_tick)->Arg(39)->Arg(159);

} // namespace
