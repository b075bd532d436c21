// race/object_pass.cpp — a bike against the ground and then against the solid track objects
// near it, found through the object grid.
#include "race/race.h"

#include "bike/bike.h"
#include "core/race_state.h"
#include "track/track.h"

#include <ode/ode.h>

int (*bike_object_contacts)(bike* b, const statue_object& o);

void bike_object_pass(bike* b) {
    bike_contacts(b);
    track_record& t = current_track;
    if (!b || !b->body[frame_body] || t.statues.empty()) return;
    const dReal* p = dBodyGetPosition(b->body[frame_body]);
    const std::vector<int>& near = object_grid_near(t.grid, p[0], p[2], &t.near_a, &t.near_b);
    if (!bike_object_contacts) return;
    for (int i : near) {
        statue_object& o = t.statues[i];
        if (!bike_object_contacts(b, o)) continue;
        o.touch_tick = race_state.tick_count;
        if (i < (int)t.flaps.size()) t.flaps[i].touch_tick = race_state.tick_count;
    }
}
