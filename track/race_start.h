// track/race_start.h — where and when a race starts: the start tick drawn at the reset, the
// riders' places in rows behind the start gate, and the race length.
#pragma once

#include <random>

struct timing_gates;

// The tick at which the gate drops: from 13 to just under 15 s after the reset, by the next
// number of the generator (its top bit cleared, as a fraction of 2^31).
int start_tick_draw(std::mt19937* random);

// Where a slot's rider starts: on the start gate, rows of all places 10 ft apart behind the
// flaps; on a track without a start gate, in a line across the middle of the terrain.
struct slot_place {
    double x, y, z;
    double heading; // rad
};
slot_place start_place_for_slot(const timing_gates& gates, int slot, double terrain_size);

constexpr int race_laps_timed = 1000000; // a race run against the clock has no lap limit

// Laps of the race and the half-way lap the lap board shows.
void race_length(int time_limit_ticks, int laps, int* race_laps, int* halfway_lap);
