// track/start_flaps.h — the flaps of the start gate: raised until the gate drops, then
// falling forward, away from the riders, over an eighth of a second. Each flap is a statue the
// loader places; its model lies down as placed and stands at the full tilt.
#pragma once

#include "track/ground_view.h"
#include "track/object_orientation.h"

#include <vector>

struct start_flap {
    int has_model;
    double x, z, heading; // where the flap stands, as placed
    float fall;           // 1 raised .. 0 down
    int touch_tick;       // tick a bike last touched the flap, -1 none
    object_matrix orientation;
};

constexpr double flap_fall_rate = 8;             // fall value per second
constexpr int flap_move_ticks = 10 * 128;        // after the drop the flaps move this long
constexpr double flap_tilt = 0.5890486225480862; // rad at a fall value of 1 (3 pi / 16)

// The flaps at a race reset (tick_count, the gate dropping at start_tick): fall value 1 and
// raised; as placed (down) when the clock starts past the drop.
void start_flaps_reset(std::vector<start_flap>& flaps, const ground_view& ground, int tick_count,
                       int start_tick);
// One tick of the flaps at tick tick_count with the gate dropping at start_tick.
void start_flaps_animate(std::vector<start_flap>& flaps, const ground_view& ground, int tick_count,
                         int start_tick);
