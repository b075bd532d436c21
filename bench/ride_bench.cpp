// bench/ride_bench.cpp — the cost of riding: one wheel's whole contact (search, joint and
// rolling resistance), one bike's body shapes against the ground, and the physics tick of 1,
// 10 and 40 bikes standing and riding at full throttle on level hard-pack. The bikes carry
// the default collision shapes of the built game data.
#include "bike/bike.h"
#include "bike/body_contacts.h"
#include "bike/catalogue.h"
#include "bike/physics.h"
#include "bike/tyre.h"
#include "core/race_state.h"
#include "resources/files.h"
#include "tools/run_script.h"
#include "track/terrain.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

// The bikes get the game's own shapes (the default data beside the built game), so that their
// body contacts are paid for, unless TARVIK_BENCH_NO_SHAPES is set. Called before the first
// bike of each benchmark here; the shape cache keeps what the first bike loaded.
void use_game_shapes() {
    static bool done = false;
    if (done || getenv("TARVIK_BENCH_NO_SHAPES")) return;
    setenv("QD_HOME", TARVIK_GAME_DIR, 1);
    file_system_reset();
    done = true;
}

const terrain& hardpack() {
    static terrain t;
    if (t.heights.empty()) ride_make_flat_ground(&t);
    return t;
}

// Bikes on the runner's grid near the south edge, facing north.
void line_up(const std::vector<bike*>& bikes) {
    const terrain& t = hardpack();
    for (size_t k = 0; k < bikes.size(); ++k) {
        bike* b = bikes[k];
        float x, z;
        ride_flat_start(t, (int)k, &x, &z);
        bike_stand(b, &t, x, z, 0, -1, 0);
        b->engine_speed = b->clutch_angle = 0;
        b->gear = 0;
    }
}

void tick(const std::vector<bike*>& bikes, bool upright = true) {
    if (upright)
        for (bike* b : bikes) ride_hold_upright(b); // test rig: no balance yet
    for (bike* b : bikes) bike_contacts(b);
    physics_world_step(tick_length);
    for (bike* b : bikes) bike_post_step(b, 0);
    ++race_state.tick_count;
}

// The physics tick of a field on level hard-pack, standing or riding at full throttle with
// automatic shifting: items are ticks. Every 10 s the field lines up again, untimed; riding,
// it has reached about 140 ft/s in fifth gear by then.
void bm_bikes_on_hardpack(benchmark::State& state) {
    use_game_shapes();
    physics_world_create();
    bike_set_terrain(&hardpack());
    std::vector<bike*> bikes;
    for (int k = 0; k < state.range(0); ++k) {
        bike* b = bike_create(&bike_info_lookup("crf450(2013)"), k + 1, "1");
        bike_set_auto_shift(b, 1);
        bike_set_clutch(b, 1);
        bike_set_throttle(b, (float)state.range(1));
        bikes.push_back(b);
    }
    line_up(bikes);
    race_state.tick_count = 0;
    long ticks = 0;
    for (auto _ : state) {
        if (++ticks % (10 * 128) == 0) {
            state.PauseTiming();
            line_up(bikes);
            state.ResumeTiming();
        }
        tick(bikes);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["speed"] = bike_speed(bikes[0]);
    for (bike* b : bikes) bike_destroy(b);
    bike_set_terrain(nullptr);
    physics_world_destroy();
}
BENCHMARK(bm_bikes_on_hardpack)->ArgNames({"bikes", "riding"})->ArgsProduct({{1, 10, 40}, {0, 1}});

// One bike standing, or lying on its right side, on level ground: what the contacts cost.
struct one_bike {
    bike* b;
    one_bike(bool lying) {
        use_game_shapes();
        physics_world_create();
        bike_set_terrain(&hardpack());
        b = bike_create(&bike_info_lookup("crf450(2013)"), 1, "1");
        line_up({b});
        if (lying) {
            dMatrix3 r;
            dRFromAxisAndAngle(r, 0, 0, -1, M_PI / 2);
            vec3 pivot = vec3_from(dBodyGetPosition(b->body[frame_body]));
            for (dBodyID body : b->body) {
                vec3 p = vec3_from(dBodyGetPosition(body)) - pivot;
                dBodySetPosition(body, pivot.x + r[0] * p.x + r[1] * p.y,
                                 pivot.y + r[4] * p.x + r[5] * p.y, pivot.z + p.z);
                dMatrix3 turned;
                dMultiply0_333(turned, r, dBodyGetRotation(body));
                dBodySetRotation(body, turned);
            }
        }
        for (int k = 0; k < 256; ++k) tick({b}, !lying);
    }
    ~one_bike() {
        bike_destroy(b);
        bike_set_terrain(nullptr);
        physics_world_destroy();
    }
};

// One wheel's whole contact: the search, its joint and the rolling resistance.
void bm_wheel_contact_step(benchmark::State& state) {
    one_bike rig(false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tyre_contact_step(&hardpack(), &rig.b->rear_tyre, 1));
        physics_contacts_empty();
    }
}
BENCHMARK(bm_wheel_contact_step);

// The five body shapes of a bike against the ground, standing (nothing touches) and lying.
void bm_body_contacts(benchmark::State& state) {
    one_bike rig(state.range(0) != 0);
    unsigned touching = 0;
    for (auto _ : state) {
        touching = bike_body_contacts(rig.b);
        physics_contacts_empty();
    }
    state.counters["bodies_touching"] = __builtin_popcount(touching);
}
BENCHMARK(bm_body_contacts)->Arg(0)->Arg(1);

} // namespace
