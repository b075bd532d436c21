// bench/bike_bench.cpp — ticks per second of bikes hung by their frames (no ground): the world
// step with every bike's post-step pass, and the post-step pass alone, so the two costs can be
// set side by side.
#include "bike/bike.h"
#include "bike/catalogue.h"
#include "bike/physics.h"
#include "core/race_state.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<bike*> hang_bikes(int count) {
    physics_world_create();
    const bike_info& info = bike_info_lookup("450sxf(2013)");
    std::vector<bike*> bikes;
    for (int k = 0; k < count; ++k) {
        bike* b = bike_create(&info, k + 1, "1");
        bike_move(b, k * 10.0, 0, 0);
        dJointID stand = dJointCreateFixed(physics_world(), nullptr);
        dJointAttach(stand, b->body[frame_body], nullptr);
        dJointSetFixed(stand);
        bikes.push_back(b);
    }
    race_state.tick_count = 2;
    return bikes;
}

void free_bikes(std::vector<bike*>& bikes) {
    for (bike* b : bikes) bike_destroy(b);
    physics_world_destroy();
}

void bm_hanging_bikes(benchmark::State& state) {
    std::vector<bike*> bikes = hang_bikes((int)state.range(0));
    for (auto _ : state) {
        for (bike* b : bikes) bike_contacts(b);
        physics_world_step(tick_length);
        for (bike* b : bikes) bike_post_step(b, 0);
        ++race_state.tick_count;
    }
    state.SetItemsProcessed(state.iterations()); // items: ticks
    free_bikes(bikes);
}
BENCHMARK(bm_hanging_bikes)->Arg(1)->Arg(10)->Arg(40);

// Our own per-tick code: the post-step pass and its temporary joints, without the step.
void bm_post_step_only(benchmark::State& state) {
    std::vector<bike*> bikes = hang_bikes((int)state.range(0));
    for (auto _ : state) {
        for (bike* b : bikes) bike_post_step(b, 0);
        physics_contacts_empty();
    }
    state.SetItemsProcessed(state.iterations());
    free_bikes(bikes);
}
BENCHMARK(bm_post_step_only)->Arg(40);

} // namespace
