// bike/controls.cpp — the rider's control inputs, clamped as they are stored. Throttle,
// dab, back-up, lean and shifting are held off while the rider is down after a crash.
#include "bike/bike.h"

#include "core/vec3.h"

void bike_set_throttle(bike* b, float v) {
    b->throttle = b->crash_timer > 0 ? 0 : clamp(v, 0.0f, 1.0f);
}
void bike_set_clutch(bike* b, float v) {
    b->clutch = clamp(v, 0.0f, 1.0f);
}
void bike_set_front_brake(bike* b, float v) {
    b->front_brake = clamp(v, 0.0f, 1.0f);
}
void bike_set_rear_brake(bike* b, float v) {
    b->rear_brake = clamp(v, 0.0f, 1.0f);
}
void bike_set_steer(bike* b, float v) {
    b->steer = clamp(v, -1.0f, 1.0f);
}
void bike_set_dab(bike* b, float v) {
    b->dab = b->crash_timer > 0 ? 0 : clamp(v, 0.0f, 1.0f);
}
void bike_set_back_up(bike* b, float v) {
    b->back_up = b->crash_timer > 0 ? 0 : clamp(v, 0.0f, 1.0f);
}
void bike_set_lean(bike* b, float v) {
    b->lean = b->crash_timer > 0 ? 0 : clamp(v, -1.0f, 1.0f);
}

namespace {
// The gear at the index, or the highest one below it that the gearbox has.
int existing_gear(const bike* b, int index) {
    index = clamp(index, 0, gear_slots - 1);
    while (index > 0 && !(b->info.gear_ratio[index] > 0)) --index;
    return index;
}
} // namespace

// Edge-triggered: one gear per change of the control.
void bike_shift(bike* b, int request) {
    if (b->crash_timer > 0 || request < -1 || request > 1 || request == b->shift_request) return;
    b->shift_request = request;
    b->gear = existing_gear(b, b->gear + request);
}

void bike_set_gear(bike* b, int index) {
    b->gear = existing_gear(b, index);
}
