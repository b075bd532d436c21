// tests/ui/ridden_bike.h — the player's bike in the viewed slot, as a race reset leaves it, in
// a physics world of its own: what the setup pages apply their values to.
#pragma once

#include "bike/bike.h"
#include "bike/catalogue.h"
#include "bike/physics.h"
#include "core/race_state.h"

// The bike of the model in slot 0, viewed and ridden locally; null when it can't be made.
inline bike* ridden_bike_create(const char* model) {
    race_state = race_state_record{};
    if (!physics_world_create()) return nullptr;
    bike* b = bike_create(bike_info_find(model), 1, "7");
    if (!b) return nullptr;
    race_state.slots[0].bike = b;
    race_state.slots[0].kind = rider_local;
    race_state.viewed_slot = 0;
    return b;
}

inline void ridden_bike_destroy(bike* b) {
    race_state = race_state_record{};
    if (b) bike_destroy(b);
    physics_world_destroy();
}
