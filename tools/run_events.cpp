// tools/run_events.cpp — the runner's crash events and its watch of the start gate, read from
// the bikes' crash timers and knock counters and the track's flaps after each tick.
#include "tools/run_events.h"

#include "bike/bike.h"
#include "core/race_state.h"
#include "tools/mkdata/startgate_flap.h"
#include "track/track.h"

#include <ode/ode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int crash_ticks = 512; // a thrown rider's timer, held there while he moves

const char* trigger_name(int trigger) {
    switch (trigger) {
    case 1: return "thrown against the bike";
    case 2: return "jolted";
    case 3: return "head first into the ground";
    case 4: return "hit an object";
    }
    return "unknown";
}

// The flap in front of a bike: the gate's places are taken in slot order.
const start_flap* flap_of(const bike* b) {
    const std::vector<start_flap>& flaps = current_track.flaps;
    if (flaps.empty() || b->slot_number < 1) return nullptr;
    return &flaps[(b->slot_number - 1) % flaps.size()];
}

// How far the front tyre's leading edge is short of the raised flap's plate, along the way out;
// negative past it.
double short_of_flap(const bike* b, const start_flap& f) {
    const dReal* p = dBodyGetPosition(b->body[front_wheel_body]);
    double ahead = -((p[0] - f.x) * std::sin(f.heading) + (p[2] - f.z) * std::cos(f.heading));
    double radius = b->front_tyre.ring_radius + b->front_tyre.section_radius;
    return flap_plate_ahead() - ahead - radius;
}

} // namespace

void crash_watch_start(crash_watch* w, const std::vector<bike*>& bikes) {
    w->timer.clear(), w->knock.clear();
    for (const bike* b : bikes) {
        w->timer.push_back(b->crash_timer);
        w->knock.push_back(b->knock);
    }
    w->raised.assign(bikes.size(), -1);
    w->still_tick.assign(bikes.size(), -1);
}

void crash_watch_after_contacts(crash_watch* w, const std::vector<bike*>& bikes) {
    // Against the counter after the last tick's collisions, so that a contact holding it at
    // its value over several ticks tells once.
    for (size_t n = 0; n < bikes.size(); ++n) {
        w->raised[n] = bikes[n]->knock > w->knock[n] ? bikes[n]->knock : -1;
        w->knock[n] = bikes[n]->knock;
    }
}

void crash_watch_after_post_step(crash_watch* w, const std::vector<bike*>& bikes, int tick) {
    for (size_t n = 0; n < bikes.size(); ++n) {
        const bike* b = bikes[n];
        if (w->raised[n] >= 0)
            printf("knock: bike %zu tick %d counter %.0f\n", n + 1, tick, w->raised[n]);
        // A crash starts only from a timer of 0, and the remount brings it back to 0.
        if (w->timer[n] == 0 && b->crash_timer > 0) {
            w->still_tick[n] = -1;
            printf("crash: bike %zu tick %d trigger %d (%s) at %.1f ft/s\n", n + 1, b->crash_tick,
                   b->crash_trigger, trigger_name(b->crash_trigger), bike_speed(b));
        }
        if (b->crash_timer > 0 && b->crash_timer < crash_ticks && w->still_tick[n] < 0) {
            w->still_tick[n] = tick;
            printf("still: bike %zu tick %d\n", n + 1, tick);
        }
        if (w->timer[n] > 0 && b->crash_timer == 0) {
            printf("remount: bike %zu tick %d, %d ticks after the rider came to rest\n", n + 1,
                   tick, w->still_tick[n] >= 0 ? tick - w->still_tick[n] + 1 : 0);
            w->still_tick[n] = -1;
        }
        w->timer[n] = b->crash_timer;
        w->raised[n] = -1;
    }
}

void gate_watch_tick(gate_watch* w, const std::vector<bike*>& bikes, int tick) {
    if (w->reported || current_track.flaps.empty()) return;
    w->closest.resize(bikes.size(), INFINITY);
    for (size_t n = 0; n < bikes.size(); ++n)
        if (const start_flap* f = flap_of(bikes[n]))
            w->closest[n] = std::min(w->closest[n], short_of_flap(bikes[n], *f));
    if (tick < race_state.start_tick) return;
    w->reported = true;
    printf("gate drops at tick %d; before it each front tyre came nearest its flap:\n", tick);
    for (size_t n = 0; n < bikes.size(); ++n)
        printf("  bike %zu: %.2f ft short of it\n", n + 1, w->closest[n]);
}

void gate_watch_report(const gate_watch& w, const std::vector<bike*>& bikes) {
    if (!w.reported) return;
    printf("at the end, the front tyres past their flaps:\n");
    for (size_t n = 0; n < bikes.size(); ++n)
        if (const start_flap* f = flap_of(bikes[n]))
            printf("  bike %zu: %.2f ft\n", n + 1, -short_of_flap(bikes[n], *f));
}
