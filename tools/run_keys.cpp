// tools/run_keys.cpp — the headless runner's key rider.
#include "tools/run_keys.h"

#include "bike/bike.h"
#include "core/race_state.h"
#include "tools/mkdata/rabbithill_layout.h"

#include <cmath>
#include <cstdio>

namespace {

// What the rider's wishes are worth against keys that are only on or off: the keys should
// give the wish on average, so what they fell short is carried forward, and forgotten over
// this long, as a player forgets a correction he did not make.
constexpr double owed_memory = 0.5; // s

// A key as the finger sets it: on (1 or -1) or off, changed only when it has been held long
// enough, toward what the wish and the shortfall so far ask for.
int press(int key, long* changed, double* owed, double wish, long tick, int least_ticks,
          bool two_sided, long* changes) {
    *owed = *owed * std::exp(-tick_length / owed_memory) + (wish - key) * tick_length;
    if (tick - *changed < least_ticks) return key;
    // The shortfall spread over the next hold tells how far from the wish the keys are.
    double want = wish + *owed / (least_ticks * tick_length);
    int next = want > 0.5 ? 1 : (two_sided && want < -0.5) ? -1 : 0;
    if (next != key) *changed = tick, ++*changes;
    return next;
}

} // namespace

void key_ride(bike* b, key_rider* r, long tick, double now) {
    // The line rider's wish for this moment: what a player would want, seeing the bike now.
    line_ride(b, &r->line, now);
    r->seen.push_back({b->steer, b->throttle, std::max(b->front_brake, b->rear_brake)});
    const int late = (int)std::lround(key_reaction / tick_length);
    const int least = (int)std::ceil(key_least_hold / tick_length);
    // Until the first sight has reached the fingers, the keys stay up.
    key_wish wish{0, 0, 0};
    if ((int)r->seen.size() > late) {
        wish = r->seen.front();
        r->seen.pop_front();
    }
    r->steer_key = press(r->steer_key, &r->steer_changed, &r->steer_owed, wish.steer, tick, least,
                         true, &r->key_changes);
    r->throttle_key = press(r->throttle_key, &r->throttle_changed, &r->throttle_owed, wish.throttle,
                            tick, least, false, &r->key_changes);
    r->brake_key = press(r->brake_key, &r->brake_changed, &r->brake_owed, wish.brake, tick, least,
                         false, &r->key_changes);
    bike_set_steer(b, (float)r->steer_key);
    bike_set_throttle(b, (float)r->throttle_key);
    bike_set_front_brake(b, (float)r->brake_key);
    bike_set_rear_brake(b, (float)r->brake_key);
}

int key_report(const std::vector<key_rider>& riders, double seconds) {
    int ok = 1;
    for (size_t n = 0; n < riders.size(); ++n) {
        const line_rider& r = riders[n].line;
        const double minutes = seconds / 60;
        printf("bike %zu: %ld key presses and releases (%.0f a minute)", n + 1,
               riders[n].key_changes, minutes > 0 ? riders[n].key_changes / minutes : 0.0);
        if (r.lap_seconds > 0)
            printf(", lap time %.2f s", r.lap_seconds);
        else
            printf(", no lap in %.2f s (%.0f ft of %.0f)", seconds, r.covered,
                   rabbithill_lap_length());
        if (r.fell) printf(", first fell at %.2f s", r.fell_at);
        printf(", deepest lean %.1f degrees\n", r.worst_lean * 180 / M_PI);
        if (r.lap_seconds <= 0 || (r.fell && r.fell_at < r.lap_seconds)) ok = 0;
    }
    return ok;
}
