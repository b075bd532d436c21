// bike/rider_assists.cpp — what the rider does for the player at walking pace: walking the
// bike backwards in one-second pushes, and putting a foot down and braking to hold a stopped
// bike. The inputs written here last for this tick only; the post-step pass restores them.
#include "bike/rider_control.h"
#include "bike/rider_forces.h"

#include "core/race_state.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double walking_speed = 5;        // ft/s
constexpr double walk_back_speed = 4;      // ft/s at the height of a push
constexpr double walk_force = 2000;        // lbf
constexpr double stand_still_force = 1000; // lbf

// One push a second: 0 at the start of each second, 1 in its middle. Before the first whole
// second after the start only every fourth second pushes.
double walking_pulse() {
    int tick = race_state.tick_count;
    double p = (1 - std::cos((tick % 128) * 0.049473900056532176)) * 0.5;
    int first = (race_state.start_tick + 128) / 128 * 128;
    if (tick < first && (tick & 0x180) != 0) p = 0;
    return p;
}

void walk_backwards(bike* b) {
    double p = walking_pulse();
    b->dab = b->crash_timer > 0 ? 0 : 1;
    dBodyID frame = b->body[frame_body];
    hold(frame, walk_force, body_axis(frame, 2) * (walk_back_speed * p));
    world_motor(frame, {0, 1, 0}, -b->steer * p * M_PI / 2, walk_force);
}

void auto_dab(bike* b, double v) {
    double m = b->max_dab_speed;
    if (v * v > m * m) return;
    bool coasting = b->throttle == 0 || b->clutch == 0;
    if (!(coasting || v < walking_speed || std::fabs(bike_roll_angle(b)) > M_PI / 16)) return;
    double d = m > 0 ? clamp((v - m) / (0 - m), 0.0, 1.0) : 1.0;
    d = std::max(d, (double)b->dab);
    b->dab = b->crash_timer > 0 ? 0 : (float)d;
    if (v < walking_speed && coasting && tyre_touches(b->front_tyre) &&
        tyre_touches(b->rear_tyre)) {
        b->front_brake = b->rear_brake = 1;
        hold(b->body[frame_body], stand_still_force, {0, 0, 0});
    }
}

} // namespace

void rider_assists_step(bike* b) {
    double v = bike_speed(b);
    if (b->back_up > 0 && v < walking_speed)
        walk_backwards(b);
    else if (b->assist_flags & assist_auto_dab)
        auto_dab(b, v);
}
