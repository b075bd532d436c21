// track/race_start.cpp — start tick, start places and race length.
#include "track/race_start.h"

#include "core/race_state.h"
#include "track/timing_gates.h"

#include <cmath>

namespace {

constexpr double row_spacing = 10;        // ft between rows of riders
constexpr double first_row_back = 0.0625; // rows behind the flap: 0.625 ft for the first
constexpr double line_spacing = 5;        // ft between riders without a start gate

} // namespace

int start_tick_draw(std::mt19937* random) {
    uint32_t r = (uint32_t)(*random)() & 0x7FFFFFFFu;
    double u = r / 2147483648.0;
    return (int)((13 + 2 * u) / tick_length);
}

slot_place start_place_for_slot(const timing_gates& gates, int slot, double terrain_size) {
    int places = (int)gates.places.size();
    if (places == 0) return {terrain_size / 2 + line_spacing * slot, 0, terrain_size / 2, 0};
    const start_place& p = gates.places[slot % places];
    double back = (slot / places + first_row_back) * row_spacing;
    return {p.position[0] + back * std::sin(p.heading), p.position[1],
            p.position[2] + back * std::cos(p.heading), p.heading};
}

void race_length(int time_limit_ticks, int laps, int* race_laps, int* halfway_lap) {
    if (time_limit_ticks) {
        *race_laps = *halfway_lap = race_laps_timed;
        return;
    }
    *race_laps = laps;
    *halfway_lap = (laps + 1) / 2;
}
