// app/game_tick.cpp — one tick of 1/128 s in its fixed order: remote riders, rider
// collisions, roost, the physics step (with the bikes whose state ran away taken out on both
// sides of it), erosion, every bike's post-step, particles, the start gate, the tick count,
// demos and the time trial. Deterministic: slot order throughout, no clock, no unordered
// containers. Main thread only.
#include "app/game_tick.h"

#include "app/main_loop.h"
#include "core/race_state.h"

#include "bike/bike.h"
#include "core/run_settings.h"
#include "net/net.h"
#include "race/lines.h"
#include "race/race.h"
#include "race/timing.h"
#include "track/track.h"

#include <algorithm>
#include <vector>

tick_scratch_record tick_scratch;

namespace {

constexpr int max_extrapolate_ticks = 64;
constexpr int history_delay_ticks = 127; // warm-up shows remote riders this far back
constexpr int results_interval_ticks = 512;

bool has_bike(int slot) {
    return race_state.slots[slot].bike != nullptr;
}
bool is_remote(int slot) {
    return race_state.slots[slot].kind == rider_remote;
}

void advance_remote_riders() {
    for (int s = 0; s < slot_count; ++s) {
        if (!has_bike(s) || !is_remote(s)) continue;
        if (session_warmup()) {
            remote_history_apply(s, history_delay_ticks);
        } else {
            int behind = race_state.tick_count - race_state.slots[s].last_update_tick;
            if (behind > 0)
                bike_extrapolate(race_state.slots[s].bike, std::min(behind, max_extrapolate_ticks));
        }
    }
}

// Fastest first; equal speeds in slot order so the pairs come out the same every run.
void sort_by_speed(std::vector<int>& riders) {
    std::stable_sort(riders.begin(), riders.end(), [](int a, int b) {
        return bike_speed_order(race_state.slots[a].bike, race_state.slots[b].bike) < 0;
    });
}

// A remote rider takes part while its state is fresh, unless it straggles behind a player
// who does not.
bool remote_collides(int slot, int own) {
    if (remote_state_stale(slot)) return false;
    return !straggler_apart(slot, own);
}

void collide_riders(bool connected) {
    std::vector<int>& riders = tick_scratch.riders;
    riders.clear();
    if (!connected) {
        std::vector<bike*>& bikes = tick_scratch.bikes;
        bikes.clear();
        for (int s = 0; s < slot_count; ++s)
            if (has_bike(s) && !is_remote(s)) bikes.push_back(race_state.slots[s].bike);
        bikes_collide(bikes);
        return;
    }
    int own = session_own_slot();
    if (own >= slot_count || !has_bike(own)) return;
    bike* own_bike = race_state.slots[own].bike;
    bike_object_pass(own_bike);
    if (session_warmup()) return;
    for (int s = 0; s < slot_count; ++s)
        if (has_bike(s) && is_remote(s) && remote_collides(s, own)) riders.push_back(s);
    sort_by_speed(riders);
    for (int s : riders) bike_collide(own_bike, race_state.slots[s].bike, 1);
}

// A rotating start so that no slot always throws its roost first.
void emit_roost() {
    std::vector<int>& occupied = tick_scratch.occupied;
    occupied.clear();
    for (int s = 0; s < slot_count; ++s)
        if (has_bike(s)) occupied.push_back(s);
    if (occupied.empty()) return;
    size_t first = (size_t)race_state.tick_count % occupied.size();
    for (size_t k = 0; k < occupied.size(); ++k) {
        int s = occupied[(first + k) % occupied.size()];
        bike_roost(race_state.slots[s].bike, is_remote(s));
    }
}

void for_remote_bikes(void (*action)(bike*)) {
    for (int s = 0; s < slot_count; ++s)
        if (has_bike(s) && is_remote(s)) action(race_state.slots[s].bike);
}

void post_step_bikes(bool connected) {
    for (int s = 0; s < slot_count; ++s) {
        if (!has_bike(s)) continue;
        rider_slot& slot = race_state.slots[s];
        if (slot.kind == rider_robot) robot_drive(s);
        if (connected && slot.kind == rider_remote) bike_disable(slot.bike);
        if (connected && slot.kind == rider_local) false_start_check(s);
        bike_post_step(slot.bike, slot.kind == rider_remote);
        if (!connected || slot.kind == rider_local) {
            pass_gates(s);
            lines_record(slot.bike);
        }
    }
}

} // namespace

void game_tick() {
    bool connected = session_connected();
    if (connected) advance_remote_riders();
    if (race_state.time_trial) time_trial_note_gates();
    collide_riders(connected);
    emit_roost();
    // The physics library ends the process on a body gone non-finite: a bike whose state ran
    // away is taken out before the step sees it, and after the step before its post-step
    // computes forces from it.
    race_end_broken_rides();
    if (connected) for_remote_bikes(bike_save_velocities);
    physics_world_step(tick_length);
    if (connected) for_remote_bikes(bike_restore_velocities);
    race_end_broken_rides();
    if (run_settings.erode > 0)
        for (int s = 0; s < slot_count; ++s)
            if (has_bike(s) && !is_remote(s)) terrain_erode(race_state.slots[s].bike);
    post_step_bikes(connected);
    move_particles();
    start_gate_animate();
    ++race_state.tick_count;
    if (connected && race_state.tick_count % results_interval_ticks == results_interval_ticks - 1)
        results_recompute();
    demo_record_tick();
    demo_play_tick();
    if (race_state.time_trial) time_trial_tick();
}
