// platform/event_clock.cpp — event times of the window system on the game clock: the offset
// between the clocks is the least one seen, raised only slowly or after a jump.
#include "platform/event_clock.h"

namespace {

constexpr uint64_t period_ms = 10000; // how often the offset may rise
constexpr int64_t jump_ms = 10000;    // a whole period this late: the clocks jumped
constexpr int64_t drift_step_ms = 1;  // the rise for a drift, per period (100 ppm)

// How long ago, on the event clock, event_ms was, judged from the offset: the 32-bit
// difference, so that a wrap of the event clock does no harm.
int64_t age(const event_clock* c, uint32_t event_ms, uint64_t now_ms) {
    uint32_t expected = (uint32_t)((int64_t)now_ms - c->offset);
    return (int32_t)(expected - event_ms);
}

} // namespace

void event_clock_observe(event_clock* c, uint32_t event_ms, uint64_t now_ms) {
    if (!c->known) {
        *c = {true, (int64_t)now_ms - event_ms, 0, false, now_ms};
    }
    int64_t reading = c->offset + age(c, event_ms, now_ms);
    if (reading < c->offset) c->offset = reading;
    if (!c->period_seen || reading < c->period_least) c->period_least = reading;
    c->period_seen = true;
    if (now_ms - c->period_start < period_ms) return;
    if (c->period_least - c->offset >= jump_ms)
        c->offset = c->period_least;
    else if (c->period_least > c->offset)
        c->offset += drift_step_ms;
    c->period_start = now_ms;
    c->period_seen = false;
}

uint64_t event_clock_stamp(const event_clock* c, uint32_t event_ms, uint64_t now_ms) {
    if (!c->known) return now_ms;
    int64_t a = age(c, event_ms, now_ms);
    if (a <= 0) return now_ms;
    return a >= (int64_t)now_ms ? 0 : now_ms - (uint64_t)a;
}
