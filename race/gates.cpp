// race/gates.cpp — riders passing the timing gates: the race gate numbers laid over the
// first lap and the repeating lap, the candidates a rider may pass next, laps and the flag.
#include "race/timing.h"

#include "bike/bike.h"
#include "core/race_state.h"
#include "race/line_target.h"
#include "race/race.h"
#include "track/flaggers.h"
#include "track/race_start.h"
#include "track/timing_gates.h"

#include <ode/ode.h>

// Shared timing state: the gates, the lap settings and the orders. race_timing_begin resets it for
// each race.
race_timing_record race_timing;

namespace {

// Every gate function below gives a neutral answer unless the checkpoints, the first lap and the
// lap lists all exist.
bool has_timing() {
    const timing_gates* g = race_timing.gates;
    return g && !g->checkpoints.empty() && !g->first_lap.empty() && !g->lap.empty();
}

// Candidates relative to the gates passed; -1 would be the gate just passed, whose half
// of the disc the rider is still in.
constexpr int candidate_steps[] = {-3, -2, 0, 1, 2};

// A tick of -1, or an index past the vector, means the gate has no time yet.
bool gate_has_tick(const bike* b, int g) {
    return g < (int)b->gate_ticks.size() && b->gate_ticks[g] >= 0;
}

// The front wheel at (x, z) lies within the gate's width, on the far side of its line.
bool checkpoint_passed(const checkpoint& c, double x, double z) {
    // The wheel is within width of the centre and on the side the normal points to. With centre
    // (0,0,0), width 5 and normal (1,0,0), (2,1) passes and (-2,1) does not.
    double dx = x - c.center[0], dz = z - c.center[2];
    return dx * dx + dz * dz <= (double)c.width * c.width &&
           dx * c.normal[0] + dz * c.normal[2] >= 0;
}

void take_gate(bike* b, int g) {
    // Gates skipped on the way are filled with -1, marking them as having no time.
    if ((int)b->gate_ticks.size() <= g) b->gate_ticks.resize(g + 1, -1);
    b->gate_ticks[g] = race_state.tick_count;
    b->gates_passed = g + 1;
    // Finishing is checked only when the new count ends a lap, and only for a bike that has not
    // finished.
    if (!gates_end_lap(b->gates_passed) || b->finished) return;
    const std::vector<race_order_entry>& order = race_timing.race_order;
    // The flag is out once the leader has passed the last gate of the race's laps.
    bool flag_out = !order.empty() && race_state.slots[order[0].slot].bike &&
                    race_state.slots[order[0].slot].bike->gates_passed >
                        last_gate_of_lap(race_timing.race_laps);
    if (completed_laps(b) >= race_timing.race_laps || flag_out) b->finished = 1;
}

} // namespace

int first_lap_gates() {
    return has_timing() ? (int)race_timing.gates->first_lap.size() : 0;
}

int lap_gates() {
    return has_timing() ? (int)race_timing.gates->lap.size() : 0;
}

// Gate k maps into the first lap, then cycles the lap list. With a first lap of 3 and a lap of 4,
// k=9 uses lap[2]. Entries marked untimed give their plain checkpoint index.
int race_gate_checkpoint(int k) {
    if (!has_timing() || k < 0) return -1;
    const timing_gates& g = *race_timing.gates;
    int first = (int)g.first_lap.size();
    int entry = k < first ? g.first_lap[k] : g.lap[(k - first) % (int)g.lap.size()];
    if (entry >= untimed_gate_mark) entry -= untimed_gate_mark;
    return entry;
}

int laps_for_gates(const lap_layout& layout, int gates) {
    // With a first lap of 3 gates and a lap of 4: 2 gates give 0 laps, 3 give 1, 7 give 2 and 10
    // give 2.
    if (layout.lap_gates <= 0 || gates < layout.first_lap_gates) return 0;
    return (gates - layout.first_lap_gates) / layout.lap_gates + 1;
}

int completed_laps_for(int gates) {
    return laps_for_gates({first_lap_gates(), lap_gates()}, gates);
}

int completed_laps(const bike* b) {
    return b ? completed_laps_for(b->gates_passed) : 0;
}

int last_gate_of_lap(int laps) {
    if (!has_timing() || laps < 1) return -1;
    // A timed race's lap limit is far beyond any gate a rider reaches; keep it in range.
    long long g = first_lap_gates() + (long long)(laps - 1) * lap_gates() - 1;
    return g > 1 << 30 ? 1 << 30 : (int)g;
}

int gates_end_lap(int gates) {
    int lap = lap_gates();
    // With a first lap of 3 and a lap of 4, counts 3, 7 and 11 end a lap.
    return lap > 0 && gates - first_lap_gates() >= 0 && (gates - first_lap_gates()) % lap == 0;
}

void pass_gates(int slot) {
    bike* b = race_state.slots[slot].bike;
    if (!b || !b->body[front_wheel_body]) return;
    const dReal* p = dBodyGetPosition(b->body[front_wheel_body]);
    pass_gates_at(slot, p[0], p[2]);
}

// Candidates are tried in the order -3, -2, 0, 1, 2 around the gates passed, and the first one
// whose checkpoint holds the wheel is taken. gap builds up along the scan, so a backward gate
// counts once it or an earlier candidate has no time.
void pass_gates_at(int slot, double x, double z) {
    bike* b = race_state.slots[slot].bike;
    if (!b || b->finished || !has_timing()) return;
    int n = b->gates_passed;
    bool gap = false;
    for (int step : candidate_steps) {
        int g = n + step;
        if (g < 0) continue;
        if (!gate_has_tick(b, g)) gap = true;
        const checkpoint& c = race_timing.gates->checkpoints[race_gate_checkpoint(g)];
        if (!checkpoint_passed(c, x, z)) continue;
        // Back through a gate that already has its time: nothing changes.
        if (step < 0 && !gap) continue;
        // gates_passed becomes g+1, so taking a backward gate lowers the count.
        take_gate(b, g);
        recompute_results();
        return;
    }
}

int next_checkpoint_center(const bike* b, double out[3]) {
    // The next gate's index equals the number of gates passed.
    int c = b ? race_gate_checkpoint(b->gates_passed) : -1;
    if (c < 0) return 0;
    for (int k = 0; k < 3; ++k) out[k] = race_timing.gates->checkpoints[c].center[k];
    return 1;
}

int rider_finished(int slot) {
    bike* b = slot >= 0 && slot < slot_count ? race_state.slots[slot].bike : nullptr;
    return b && b->finished;
}

int race_leader_finished() {
    // A race without a repeating lap never reports its leader finished here.
    if (race_timing.race_order.empty() || lap_gates() <= 0) return 0;
    const bike* leader = race_state.slots[race_timing.race_order[0].slot].bike;
    return leader && completed_laps(leader) >= race_timing.race_laps;
}

int race_order_count() {
    return (int)race_timing.race_order.size();
}

int race_order_slot(int index) {
    if (index < 0 || index >= race_order_count()) return no_slot;
    return race_timing.race_order[index].slot;
}

void race_timing_begin(int time_limit_ticks, int laps) {
    race_timing.time_limit = time_limit_ticks;
    race_timing.laps_setting = laps;
    // Works out the race's laps and its halfway lap from the time limit and the lap setting.
    race_length(time_limit_ticks, laps, &race_timing.race_laps, &race_timing.halfway_lap);
    race_timing.race_order.clear();
    race_timing.final_order.clear();
    race_timing.results_final = 0;
    race_timing.hold_ticks = 0;
    race_timing.typical_cache.clear();
    rider_race_hooks_install();
}

void race_remember_start(int slot) {
    bike* b = race_state.slots[slot].bike;
    if (!b || !b->body[frame_body]) return;
    const dReal* p = dBodyGetPosition(b->body[frame_body]);
    for (int k = 0; k < 3; ++k) race_timing.start_reference[k] = p[k];
}

int lap_board_shown() {
    const std::vector<race_order_entry>& order = race_timing.race_order;
    // The lap board follows the leader's gate count, or 0 when there is no order yet.
    int leader_gates = order.empty() ? 0 : order[0].gates;
    return lap_board_picture(leader_gates, first_lap_gates(), lap_gates(), race_timing.race_laps,
                             race_timing.halfway_lap);
}
