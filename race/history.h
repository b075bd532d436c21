// race/history.h — each rider slot's history of received snapshots (bike/snapshot.h) with their
// ticks, the snapshot of a slot at any tick blended from its two nearest entries, and the
// received state applied to the slot's bike. Serves the warm-up display of remote riders and
// recording a connected race. Main thread only.
#pragma once

#include "bike/snapshot.h"

#include <cstdint>

constexpr int history_size = 128; // snapshots kept per slot
constexpr int history_empty = -1; // the tick of an entry that holds nothing

// Every slot's history emptied: at start and when a new track arrives.
void history_clear_all();
void history_clear(int slot);
// Kept as the slot's newest entry (the oldest overwritten), unless the newest already has
// that tick.
void history_store(int slot, int tick, const uint8_t* snapshot);
// The tick of the slot's entry `back` places before the newest (0 the newest).
int history_tick(int slot, int back);

// The slot's snapshot at tick T: an entry of that tick, a blend of the entries around it, the
// newest when T is after it, or, when the history does not reach T, the slot's bike as it is
// now (39 zero bytes without a bike or a track).
void history_snapshot(int slot, int tick, uint8_t* out);

// A snapshot between a (f = 0) and b (f = 1), each field on its own: fractions of k-byte
// fields straight, orientations along the shorter way, wheel turns on the circle, the gear
// byte's lower bits truncated and a's upper bits kept.
void blend_snapshots(const uint8_t* a, const uint8_t* b, double f, uint8_t* out);

// A state received for the slot at a tick. Taken only when the slot has a bike and the tick is
// after the last one taken: applied to the bike when apply is set, with the ticks since the
// last one; the slot's last_update_tick becomes the tick; kept in the history. 1 when taken.
int remote_state_receive(int slot, int tick, const uint8_t* snapshot, int apply);
