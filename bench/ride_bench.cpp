// bench/ride_bench.cpp — the cost of riding: one wheel's whole contact (search, joint and
// rolling resistance), one bike's body shapes against the ground, and the physics tick of 1,
// 10 and 40 bikes riding at full throttle on level hard-pack (beside bm_standing_bikes). The
// bikes carry the default collision shapes of the built game data.
#include "bike/bike.h"
#include "bike/body_contacts.h"
#include "bike/catalogue.h"
#include "bike/physics.h"
#include "bike/tyre.h"
#include "core/race_state.h"
#include "resources/files.h"
#include "tools/mkdata/flat_ground.h"
#include "track/terrain.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

// Every bike of the benchmarks gets the game's own shapes, unless asked to go without
// (TARVIK_BENCH_NO_SHAPES=1) for the cost of the wheels alone.
const bool shapes_from_game_data = [] {
    if (!getenv("TARVIK_BENCH_NO_SHAPES")) {
        setenv("QD_HOME", TARVIK_GAME_DIR, 1);
        file_system_reset();
    }
    return true;
}();

const terrain& hardpack() {
    static terrain t;
    if (t.heights.empty()) make_flat_ground(&t, surface_hardpack, 9, 4);
    return t;
}

// Test rig: a roll spring holds each frame upright, standing in for the rider's balance.
void hold_upright(bike* b) {
    dBodyID frame = b->body[frame_body];
    const dReal* r = dBodyGetRotation(frame);
    vec3 up = {r[1], r[5], r[9]}, forward = {-r[2], -r[6], -r[10]};
    double lean = dot(cross(up, {0, 1, 0}), forward);
    double rate = dot(vec3_from(dBodyGetAngularVel(frame)), forward);
    vec3 torque = forward * (4000 * lean - 800 * rate);
    dBodyAddTorque(frame, torque.x, torque.y, torque.z);
}

// Bikes in rows of ten near the south edge, facing north, with automatic shifting.
void line_up(const std::vector<bike*>& bikes) {
    const terrain& t = hardpack();
    for (size_t k = 0; k < bikes.size(); ++k) {
        bike* b = bikes[k];
        bike_stand(b, &t, t.world_size / 2 + (double)(k % 10) * 6 - 27,
                   t.world_size - 60 - (double)(k / 10) * 12, 0, -1, 0);
        b->engine_speed = b->clutch_angle = 0;
        b->gear = 0;
    }
}

void tick(const std::vector<bike*>& bikes) {
    for (bike* b : bikes) hold_upright(b);
    for (bike* b : bikes) bike_contacts(b);
    physics_world_step(tick_length);
    for (bike* b : bikes) bike_post_step(b, 0);
    ++race_state.tick_count;
}

// The physics tick of bikes riding at full throttle: items are ticks. Every 10 s of riding
// (up to about 95 ft/s, in third or fourth gear) the field lines up again, untimed.
void bm_riding_bikes(benchmark::State& state) {
    physics_world_create();
    bike_set_terrain(&hardpack());
    std::vector<bike*> bikes;
    for (int k = 0; k < state.range(0); ++k) {
        bike* b = bike_create(&bike_info_lookup("crf450(2013)"), k + 1, "1");
        bike_set_auto_shift(b, 1);
        bike_set_throttle(b, 1);
        bikes.push_back(b);
    }
    line_up(bikes);
    race_state.tick_count = 0;
    long ridden = 0;
    for (auto _ : state) {
        if (++ridden % (10 * 128) == 0) {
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
BENCHMARK(bm_riding_bikes)->Arg(1)->Arg(10)->Arg(40);

// One bike standing, or lying on its right side, on level ground: what the contacts cost.
struct one_bike {
    bike* b;
    one_bike(bool lying) {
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
        for (int k = 0; k < 256; ++k) tick({b});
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
