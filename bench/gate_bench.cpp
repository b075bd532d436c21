// bench/gate_bench.cpp — a full gate of 40 bikes leaving rabbithill's start together, as the
// runner's gate-rush rides it: every bike a foot down, clutch out and full throttle against the
// flaps, the foot up at the drop. The first 20 s after the reset are stepped as the game's tick
// steps them (the bikes against the ground, the objects and each other; the world step; the
// post-step; the flaps), once, and timed tick by tick: the ticks a second, the worst tick, the
// contact joints a tick and the shares of the collision pass and the world step. The game data
// of the built game is loaded (run from anywhere).
#include "bike/bike.h"
#include "core/bike_setup.h"
#include "core/race_state.h"
#include "core/settings.h"
#include "race/race.h"
#include "resources/files.h"
#include "track/track.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr int gate_bikes = 40;
constexpr int run_ticks = 20 * 128;

// The race reset of the runner: the first bike the default model, robots behind it, every
// bike with the values a bike is created with.
bool reset_gate(std::vector<bike*>* bikes) {
    setenv("QD_HOME", TARVIK_GAME_DIR, 1);
    file_system_reset();
    settings.track = "rabbithill";
    bike_setup_reset();
    race_lineup lineup{};
    for (int n = 0; n < gate_bikes; ++n) lineup.codes[n] = n == 0 ? lineup_human : lineup_robot;
    lineup.laps = 3;
    if (!reset_race(&lineup)) return false;
    bikes->clear();
    for (int n = 0; n < gate_bikes; ++n) {
        bike* b = race_state.slots[n].bike;
        bike_set_defaults(b);
        bike_set_dab(b, 1);
        bike_set_clutch(b, 1);
        bike_set_throttle(b, 1);
        bikes->push_back(b);
    }
    return true;
}

void end_gate() {
    for (rider_slot& slot : race_state.slots) {
        if (slot.bike) bike_destroy(slot.bike);
        slot.bike = nullptr;
    }
    bike_set_terrain(nullptr);
    free_track();
}

// Arg: the second the gate drops, 0 for the time the reset drew (13 to 15 s), as in a race.
// Items are ticks.
void bm_gate_start(benchmark::State& state) {
    using clock = std::chrono::steady_clock;
    for (auto _ : state) {
        state.PauseTiming();
        physics_world_create();
        std::vector<bike*> bikes, colliding;
        if (!reset_gate(&bikes)) {
            state.SkipWithError("can't load rabbithill from the built game's data");
            physics_world_destroy();
            return;
        }
        if (state.range(0) > 0) race_state.start_tick = (int)state.range(0) * 128;
        clock::duration total{}, collide{}, step{}, worst{};
        clock::duration before_drop{};
        long contacts = 0;
        int contacts_most = 0;
        state.ResumeTiming();
        for (int tick = 0; tick < run_ticks; ++tick) {
            clock::time_point t0 = clock::now();
            if (race_state.tick_count == race_state.start_tick)
                for (bike* b : bikes) bike_set_dab(b, 0);
            colliding = bikes;
            bikes_collide(colliding);
            clock::time_point t1 = clock::now();
            contacts += physics_contacts_pending();
            contacts_most = std::max(contacts_most, physics_contacts_pending());
            physics_world_step(tick_length);
            clock::time_point t2 = clock::now();
            for (bike* b : bikes) bike_post_step(b, 0);
            start_gate_animate();
            ++race_state.tick_count;
            clock::duration took = clock::now() - t0;
            total += took;
            worst = std::max(worst, took);
            collide += t1 - t0;
            step += t2 - t1;
            if (race_state.tick_count <= race_state.start_tick) before_drop += took;
        }
        state.PauseTiming();
        auto seconds = [](clock::duration d) { return std::chrono::duration<double>(d).count(); };
        int waited = std::min(race_state.start_tick, run_ticks);
        state.counters["ticks_per_s"] = run_ticks / seconds(total);
        state.counters["ticks_per_s_at_gate"] = waited > 0 ? waited / seconds(before_drop) : 0;
        state.counters["ticks_per_s_leaving"] =
            run_ticks > waited ? (run_ticks - waited) / seconds(total - before_drop) : 0;
        state.counters["worst_tick_ms"] = seconds(worst) * 1000;
        state.counters["contacts_mean"] = (double)contacts / run_ticks;
        state.counters["contacts_max"] = contacts_most;
        state.counters["collide_share"] = seconds(collide) / seconds(total);
        state.counters["step_share"] = seconds(step) / seconds(total);
        state.counters["drop_s"] = race_state.start_tick * tick_length;
        end_gate();
        physics_world_destroy();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * run_ticks);
}
BENCHMARK(bm_gate_start)
    ->ArgName("drop_s")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
