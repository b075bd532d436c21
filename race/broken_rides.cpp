// race/broken_rides.cpp — a bike whose motion has run away (not finite, or faster than any
// bike goes) is taken out of the race, and the player told, before the physics library steps
// it: the library ends the process on such a body. The rest of the field rides on. Main
// thread only, inside the tick.
#include "race/race.h"
#include "race/timing.h"

#include "bike/bike.h"
#include "core/race_state.h"
#include "platform/log.h"
#include "platform/messages.h"

#include <ode/ode.h>

#include <cstdio>

namespace {

// The slot keeps no bike: the rest values of an empty slot, as after a reset.
void take_out(int slot) {
    rider_slot& s = race_state.slots[slot];
    const dReal* p = dBodyGetPosition(bike_frame_body(s.bike));
    log_printf("Slot %d's bike taken out at %f %f %f, tick %d\n", slot, p[0], p[1], p[2],
               race_state.tick_count);
    char text[message_line_bytes];
    snprintf(text, sizeof text, "Rider %s%s%.40s: the bike ran away in the physics and is out",
             s.bike->number_text, s.name[0] ? " " : "", s.name);
    print_message(text);
    if (reset_hooks.voice_stop) reset_hooks.voice_stop(slot);
    s.voice = nullptr;
    bike_destroy(s.bike);
    s.bike = nullptr;
    s.kind = rider_remote;
    --race_state.rider_count;
}

} // namespace

int race_end_broken_rides() {
    int ended = 0;
    for (int s = 0; s < slot_count; ++s) {
        bike* b = race_state.slots[s].bike;
        if (!b || bike_state_sound(b)) continue;
        take_out(s);
        ++ended;
    }
    if (!ended) return 0;
    results_recompute();
    // Watching a bike that is gone: the leader, or with nobody left the free camera.
    if (!viewed_bike() && race_order_count() > 0) race_state.viewed_slot = race_order_slot(0);
    return ended;
}
