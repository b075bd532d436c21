// race/results.cpp — the race order at every moment, the length of a timed race, and the
// final order with the penalty for cutting the course; lap times and stragglers.
#include "race/timing.h"

#include "bike/bike.h"
#include "core/race_state.h"
#include "race/race.h"
#include "race/series.h"
#include "track/race_start.h"

#include <algorithm>

namespace {

bike* slot_bike(int slot) {
    return slot >= 0 && slot < slot_count ? race_state.slots[slot].bike : nullptr;
}

// The tick of race gate g, -1 when it has none; gate -1 is the start.
int gate_tick(const bike* b, int g) {
    if (g < 0) return race_state.start_tick;
    return g < (int)b->gate_ticks.size() ? b->gate_ticks[g] : -1;
}

int last_gate_tick(const bike* b) {
    return b->gates_passed > 0 ? gate_tick(b, b->gates_passed - 1) : 0;
}

void sort_order(std::vector<race_order_entry>& order) {
    std::sort(order.begin(), order.end(), [](const race_order_entry& a, const race_order_entry& b) {
        if (a.gates != b.gates) return a.gates > b.gates;
        if (a.tick != b.tick) return a.tick < b.tick;
        return a.slot < b.slot;
    });
}

int leader_laps() {
    const std::vector<race_order_entry>& order = race_timing.race_order;
    return order.empty() ? 0 : completed_laps_for(order[0].gates);
}

// A timed race: the half-way lap once half the time is gone, and the leader's last lap once
// the time is up.
void timed_race_length() {
    race_timing_record& r = race_timing;
    if (r.time_limit <= 0) return;
    int tick = race_state.tick_count;
    if (r.halfway_lap == race_laps_timed && tick >= r.time_limit / 2)
        r.halfway_lap = leader_laps() + 1;
    if (tick < r.time_limit) return;
    if (r.race_laps == race_laps_timed) r.race_laps = leader_laps() + r.laps_setting + 1;
    // A lap the leader ended before the time ran out does not count as the lap it was on.
    while (r.race_laps - r.laps_setting > 0 && lap_gates() > 0) {
        int last = last_gate_of_lap(r.race_laps - r.laps_setting);
        int when = -1;
        for (const race_order_entry& e : r.race_order) {
            when = gate_tick(slot_bike(e.slot), last);
            if (when >= 0) break;
        }
        if (when < 0 || when >= r.time_limit) break;
        ++r.race_laps;
    }
}

bool holds_race_open(int slot) {
    const bike* b = slot_bike(slot);
    if (b->finished) return false;
    const race_session_view& s = race_timing.session;
    if (s.connected && s.connected()) {
        const rider_slot& rs = race_state.slots[slot];
        if (rs.kind == rider_remote && remote_state_stale(slot)) return false;
        if (rs.kind == rider_local && s.warmup && s.warmup()) return false;
    }
    return true;
}

// Every gate from a to m has a time (a may be -1, the start).
bool rode_stretch(const bike* b, int a, int m) {
    if (m >= b->gates_passed) return false;
    for (int g = std::max(a, 0); g <= m; ++g)
        if (gate_tick(b, g) < 0) return false;
    return true;
}

// The usual time from gate a to gate m over the riders who rode all of it; on the
// repeating lap every lap a rider rode counts, earlier laps as well as later ones (a leader
// who cuts on the last lap is judged by the laps the lapped field rode), each rider weighing
// the same.
double typical_time(int a, int m) {
    auto key = std::make_pair(a, m);
    auto found = race_timing.typical_cache.find(key);
    if (found != race_timing.typical_cache.end()) return found->second;
    int lap = lap_gates();
    bool repeating = a >= first_lap_gates() && lap > 0;
    // The same stretch on the earliest lap of the repeating part.
    int first_shift = repeating ? -((a - first_lap_gates()) / lap) * lap : 0;
    double sum = 0;
    int riders = 0;
    for (int s = 0; s < slot_count; ++s) {
        const bike* b = slot_bike(s);
        if (!b) continue;
        double rider_sum = 0;
        int laps = 0;
        for (int shift = first_shift; m + shift < b->gates_passed; shift += lap) {
            if (rode_stretch(b, a + shift, m + shift)) {
                rider_sum += gate_tick(b, m + shift) - gate_tick(b, a + shift);
                ++laps;
            }
            if (!repeating) break;
        }
        if (laps == 0) continue;
        sum += rider_sum / laps;
        ++riders;
    }
    double typical = riders ? sum / riders : typical_fallback_ticks;
    race_timing.typical_cache[key] = typical;
    return typical;
}

race_order_entry final_entry(const race_order_entry& e) {
    const bike* b = slot_bike(e.slot);
    race_order_entry f = e;
    int penalty = cut_penalty(b);
    int best = 0;
    if (completed_laps(b) > 1 && best_lap_of(e.slot, &best) && penalty > best) {
        while (penalty > best && f.gates > first_lap_gates()) {
            f.gates -= lap_gates();
            penalty -= best;
        }
    }
    f.tick += penalty;
    return f;
}

} // namespace

int cut_penalty(const bike* b) {
    double penalty = 0;
    int run = 0;
    for (int g = 0; g < b->gates_passed; ++g) {
        if (gate_tick(b, g) < 0) {
            ++run;
            continue;
        }
        if (run > 0) {
            int a = g - run - 1;
            double allowed = typical_time(a, g) + cut_allowance_ticks;
            double actual = gate_tick(b, g) - gate_tick(b, a);
            if (actual < allowed) penalty += allowed - actual;
        }
        run = 0;
    }
    return (int)penalty;
}

void recompute_results() {
    race_timing_record& r = race_timing;
    if (r.results_final) return;
    r.race_order.clear();
    for (int s = 0; s < slot_count; ++s)
        if (const bike* b = slot_bike(s))
            r.race_order.push_back({s, b->gates_passed, last_gate_tick(b)});
    sort_order(r.race_order);
    race_state.rider_count = (int)r.race_order.size();
    timed_race_length();
    if (r.race_order.empty()) return;
    for (const race_order_entry& e : r.race_order)
        if (holds_race_open(e.slot)) return;
    r.typical_cache.clear();
    r.final_order.clear();
    for (const race_order_entry& e : r.race_order) r.final_order.push_back(final_entry(e));
    sort_order(r.final_order);
    if (rider_finished(r.final_order[0].slot)) results_write();
    r.results_final = 1;
    record_series_event();
}

void results_recompute() {
    recompute_results();
}

double lap_time(int slot, int laps) {
    const bike* b = slot_bike(slot);
    if (!b) return 0;
    if (laps < 0) laps = completed_laps(b);
    if (laps < 1) return 0;
    int from = laps == 1 ? race_state.start_tick : gate_tick(b, last_gate_of_lap(laps - 1));
    int to = gate_tick(b, last_gate_of_lap(laps));
    if (from < 0 || to < 0) return 0;
    return (to - from) * tick_length;
}

int best_lap(const lap_layout& layout, const int* ticks, int tick_count, int laps,
             int* best_ticks) {
    int best = 0, best_time = 0;
    for (int lap = 2; lap <= laps; ++lap) {
        int from = layout.first_lap_gates + (lap - 2) * layout.lap_gates - 1,
            to = from + layout.lap_gates;
        if (from < 0 || to >= tick_count) break;
        if (ticks[from] < 0 || ticks[to] < 0) continue; // a cut gate: no time for the lap
        int t = ticks[to] - ticks[from];
        if (t > 0 && (best == 0 || t < best_time)) {
            best = lap;
            best_time = t;
        }
    }
    if (best_ticks) *best_ticks = best_time;
    return best;
}

int best_lap_of(int slot, int* ticks) {
    const bike* b = slot_bike(slot);
    if (!b) {
        if (ticks) *ticks = 0;
        return 0;
    }
    return best_lap({first_lap_gates(), lap_gates()}, b->gate_ticks.data(),
                    (int)b->gate_ticks.size(), completed_laps(b), ticks);
}

int rider_is_straggler(int slot) {
    const bike* b = slot_bike(slot);
    if (!b) return 0;
    int n = b->gates_passed;
    int since = n > 0 ? gate_tick(b, n - 1) : race_state.start_tick;
    int waited = race_state.tick_count - since;
    if (waited <= straggler_delay_ticks) return 0;
    if (b->finished) return 1;
    if (race_timing.race_order.empty()) return 0;
    const bike* leader = slot_bike(race_timing.race_order[0].slot);
    if (!leader || leader == b || gate_tick(leader, n) < 0 || leader->gates_passed <= n) return 0;
    // The leader's time for the same stretch, from its last timed gate before it.
    int from = n - 1;
    while (from >= 0 && gate_tick(leader, from) < 0) --from;
    int leader_time = gate_tick(leader, n) - gate_tick(leader, from);
    return waited > straggler_factor * leader_time + straggler_delay_ticks;
}
