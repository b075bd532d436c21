// race/object_pass.cpp — the bikes against the ground, the solid track objects near them (found
// through the object grid) and each other, before the physics step.
#include "race/race.h"

#include "bike/bike.h"
#include "core/race_state.h"
#include "track/track.h"

#include <ode/ode.h>

#include <algorithm>
#include <cmath>

namespace {

// How the object stands for the test: a flap as it falls, an upright statue untilted.
object_matrix turn_of(const track_record& t, int index) {
    if (index < (int)t.flaps.size()) return t.flaps[index].orientation;
    const statue_object& o = t.statues[index];
    if (o.turn_value != 0) return object_matrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    return o.orientation;
}

// A flap falls forward, away from the riders behind it: only a bike ahead of it, in its way,
// holds it up. One pushing it from behind must not keep the gate shut.
bool blocks_fall(const start_flap& f, const dReal* frame) {
    double behind = (frame[0] - f.x) * std::sin(f.heading) + (frame[2] - f.z) * std::cos(f.heading);
    return behind < 0;
}

} // namespace

void bike_object_pass(bike* b) {
    bike_contacts(b);
    // Placed once for the objects here and for the other bikes after every bike's pass.
    bike_place_shapes(b);
    track_record& t = current_track;
    if (!b || !b->body[frame_body] || t.statues.empty()) return;
    const dReal* p = dBodyGetPosition(b->body[frame_body]);
    const std::vector<int>& near = object_grid_near(t.grid, p[0], p[2], &t.near_a, &t.near_b);
    bike_shapes_fresh = 1;
    for (int i : near) {
        statue_object& o = t.statues[i];
        if (!bike_object_contacts(b, o, turn_of(t, i))) continue;
        o.touch_tick = race_state.tick_count;
        if (i < (int)t.flaps.size() && blocks_fall(t.flaps[i], p))
            t.flaps[i].touch_tick = race_state.tick_count;
    }
    bike_shapes_fresh = 0;
}

void bikes_collide(std::vector<bike*>& bikes) {
    for (bike* b : bikes) bike_object_pass(b);
    // Fastest first; equal speeds keep their order, so the pairs come out the same every run.
    std::stable_sort(bikes.begin(), bikes.end(),
                     [](const bike* a, const bike* b) { return bike_speed_order(a, b) < 0; });
    // Two bikes that touch are joined in the solver; a third touching either is kept apart, so
    // that a heap costs no more than its pairs.
    static std::vector<int> paired;
    paired.assign(bikes.size(), 0);
    bike_shapes_fresh = 1;
    for (size_t i = 0; i < bikes.size(); ++i)
        for (size_t j = i + 1; j < bikes.size(); ++j) {
            bool free = !paired[i] && !paired[j];
            if (bike_collide(bikes[i], bikes[j], free ? pair_joined : pair_apart) && free)
                paired[i] = paired[j] = 1;
        }
    bike_shapes_fresh = 0;
}
