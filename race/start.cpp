// race/start.cpp — the start: the player held for moving before the gate drops in a network
// race, and the start gate's flaps falling after the drop.
#include "race/timing.h"

#include "bike/bike.h"
#include "core/race_state.h"
#include "platform/messages.h"
#include "race/race.h"
#include "track/start_flaps.h"

#include <ode/ode.h>

namespace {

constexpr double false_start_distance2 = 9; // ft², 3 ft from where the rider stood

void hold_rider(bike* b) {
    bike_set_front_brake(b, 1);
    bike_set_rear_brake(b, 1);
    bike_set_back_up(b, 0);
    bike_set_clutch(b, 0);
    bike_set_throttle(b, 0);
    bike_set_dab(b, 1);
}

} // namespace

void false_start_check(int slot) {
    const race_session_view& s = race_timing.session;
    bike* b = race_state.slots[slot].bike;
    if (!b || !s.connected || !s.connected()) return;
    if (race_state.tick_count <= race_state.start_tick && race_timing.hold_ticks <= 0 &&
        b->body[frame_body]) {
        const dReal* p = dBodyGetPosition(b->body[frame_body]);
        double d2 = 0;
        for (int k = 0; k < 3; ++k) {
            double d = p[k] - race_timing.start_reference[k];
            d2 += d * d;
        }
        if (d2 >= false_start_distance2) {
            race_timing.hold_ticks =
                race_state.start_tick + false_start_hold_ticks - race_state.tick_count;
            print_message("15 second false start penalty");
        }
    }
    if (race_timing.hold_ticks <= 0) return;
    --race_timing.hold_ticks;
    hold_rider(b);
}

void start_gate_animate() {
    // The flaps move for ten seconds after the drop, then lie still.
    if (!race_timing.flaps || race_state.tick_count > race_state.start_tick + flap_move_ticks)
        return;
    start_flaps_animate(*race_timing.flaps, race_timing.ground, race_state.tick_count,
                        race_state.start_tick);
}
