// race/line_target.cpp — the point a rider should head for, and what the bikes' assists may
// ask of the race.
#include "race/line_target.h"

#include "bike/rider_control.h"
#include "core/race_state.h"
#include "race/race.h"
#include "race/timing.h"

namespace {

int race_running() {
    return first_lap_gates() > 0 && race_state.tick_count >= race_state.start_tick &&
           !race_timing.results_final;
}

int leader_finish_gates() {
    return race_leader_finished() ? last_gate_of_lap(race_timing.race_laps) + 1 : -1;
}

} // namespace

int line_target_point(const bike* b, double out[3]) {
    return next_checkpoint_center(b, out);
}

void rider_race_hooks_install() {
    rider_race = {race_running, leader_finish_gates, line_target_point};
}
