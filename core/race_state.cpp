// core/race_state.cpp — the slot table and the race clock.
#include "core/race_state.h"

#include <cstring>

race_state_record race_state;

// Resets the slot table only; tick_count, viewed_slot and the other race fields keep their values.
void race_slots_clear() {
    for (rider_slot& s : race_state.slots) {
        s.bike = nullptr;
        s.kind = rider_remote;
        s.voice = nullptr;
        s.last_update_tick = 0;
        s.present = 0;
        memset(s.name, 0, sizeof s.name);
    }
}

bike* viewed_bike() {
    int v = race_state.viewed_slot;
    // Any viewed_slot outside 0..159, no_slot (160) included, gives null.
    return v >= 0 && v < slot_count ? race_state.slots[v].bike : nullptr;
}

bool viewed_is_local() {
    int v = race_state.viewed_slot;
    return viewed_bike() && race_state.slots[v].kind == rider_local;
}

bool remote_state_stale(int slot) {
    // For example, a tick_count of 300 and a last update at 172 differ by 128, so the state counts
    // as stale.
    return race_state.tick_count - race_state.slots[slot].last_update_tick >= remote_stale_ticks;
}

// Value-initialising first zeroes every field, so slots 40..159 stay lineup_empty.
void race_lineup_from_gates(race_lineup* lineup, const int* gates) {
    *lineup = race_lineup{};
    for (int g = 0; g < gate_count; ++g) lineup->codes[g] = gates[g];
}
