// race/time_trial.cpp — the time trial: attempts of one flying lap against the ghost of the
// best one, timed from the end of the first lap to the end of the second. Slot 0 is the
// player, slot 1 the ghost.
#include "race/timing.h"

#include "bike/bike.h"
#include "core/race_state.h"
#include "race/race.h"
#include "track/timing_gates.h"

#include <ode/ode.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int player_slot = 0, ghost_slot = 1;

struct time_trial_record {
    int player_gates, ghost_gates; // before this tick
} trial;

void remove_rider(int slot) {
    rider_slot& s = race_state.slots[slot];
    if (!s.bike) return;
    bike_destroy(s.bike);
    s.bike = nullptr;
    s.kind = rider_remote;
}

// The attempt lap: from the last gate of lap 1 to the last gate of lap 2, in ticks.
int attempt_ticks(const bike* b) {
    int from = last_gate_of_lap(1), to = last_gate_of_lap(2);
    if (from < 0 || to >= (int)b->gate_ticks.size()) return 0;
    int a = b->gate_ticks[from], z = b->gate_ticks[to];
    return a >= 0 && z >= 0 ? z - a : 0;
}

bool lap_completed(const bike* b, int gates_before) {
    return b && b->gates_passed > gates_before &&
           completed_laps(b) > completed_laps_for(gates_before);
}

void set_gates(bike* b, int gates) {
    b->gates_passed = gates;
    b->gate_ticks.resize(gates, -1);
}

void rotate_bodies(bike* b, double heading, double x, double y, double z) {
    dMatrix3 turn;
    dRFromAxisAndAngle(turn, 0, 1, 0, heading);
    for (dBodyID body : b->body) {
        const dReal* p = dBodyGetPosition(body);
        dVector3 q;
        dMultiply0_331(q, turn, p);
        dBodySetPosition(body, q[0] + x, q[1] + y, q[2] + z);
        dMatrix3 r;
        dMultiply0_333(r, turn, dBodyGetRotation(body));
        dBodySetRotation(body, r);
    }
}

// The player finished the attempt lap: keep the better lap and start the next attempt
// behind the ghost of the fastest.
void attempt_done(bike* player) {
    bike* ghost = race_state.slots[ghost_slot].bike;
    int player_gates = player->gates_passed;
    int ghost_gates = ghost ? ghost->gates_passed : 0;
    demo_stop_ghost_and_recording();
    remove_rider(ghost_slot);
    race_timing.last_lap = attempt_ticks(player);
    int last = race_timing.last_lap;
    if (last > 0 && (race_timing.best_lap == 0 || last < race_timing.best_lap))
        race_timing.best_lap = last;
    if (!demo_fast_lap_exists() || (player_gates > ghost_gates && last > 0)) demo_keep_fast_lap();
    demo_start_attempt();
    int gates = std::max(first_lap_gates() - 1, 0);
    if (bike* g = race_state.slots[ghost_slot].bike) set_gates(g, gates);
    set_gates(player, gates);
    pass_gates(player_slot);
    recompute_results();
}

} // namespace

void place_rider(bike* b, double x, double z, double heading) {
    if (!b || !b->body[frame_body]) return;
    bike_place(b);
    rotate_bodies(b, heading, x, ground_at(race_timing.ground, x, z), z);
    if (!race_timing.touches_ground) return;
    for (int k = 0; k < place_raise_limit && race_timing.touches_ground(b); ++k)
        bike_move(b, 0, place_raise, 0);
}

void restart_attempt() {
    demo_stop_ghost_and_recording();
    for (int s = 0; s < slot_count; ++s)
        if (s != player_slot) remove_rider(s);
    bike* player = race_state.slots[player_slot].bike;
    // A new attempt is a new race: the order of the last one is not frozen any more.
    race_timing.results_final = 0;
    race_timing.last_lap = 0;
    if (player) {
        bike_reset(player);
        int gate = std::max(first_lap_gates() - 2, 0);
        int c = race_gate_checkpoint(gate);
        if (c >= 0) {
            const checkpoint& cp = race_timing.gates->checkpoints[c];
            place_rider(player, cp.center[0], cp.center[2], checkpoint_heading(cp));
            set_gates(player, gate);
        }
    }
    recompute_results();
}

void time_trial_restart() {
    restart_attempt();
}

void time_trial_note_gates() {
    const bike* p = race_state.slots[player_slot].bike;
    const bike* g = race_state.slots[ghost_slot].bike;
    trial.player_gates = p ? p->gates_passed : 0;
    trial.ghost_gates = g ? g->gates_passed : 0;
}

void time_trial_tick() {
    const bike* ghost = race_state.slots[ghost_slot].bike;
    if (lap_completed(ghost, trial.ghost_gates)) {
        int t = attempt_ticks(ghost);
        if (t > 0 && (race_timing.best_lap == 0 || t < race_timing.best_lap))
            race_timing.best_lap = t;
    }
    bike* player = race_state.slots[player_slot].bike;
    if (lap_completed(player, trial.player_gates)) attempt_done(player);
}
