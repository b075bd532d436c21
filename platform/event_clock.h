// platform/event_clock.h — a window system's own event times (milliseconds on its clock, 32
// bits, wrapping) put onto the game's clock, so that an event carries the time it happened
// rather than the time the game got round to reading it. Main thread only.
#pragma once

#include <cstdint>

struct event_clock {
    bool known;
    int64_t offset;        // game ms minus event ms: the least delay seen, kept fresh
    int64_t period_least;  // the least offset seen in the present period
    bool period_seen;      // whether period_least holds a reading
    uint64_t period_start; // game ms
};

// One reading: an event stamped event_ms was read at game time now_ms. A reading can only
// be late, so the least offset is nearest the truth; once a period the offset may follow a
// slow drift of the two clocks by a millisecond, or a jump of them at once.
void event_clock_observe(event_clock* clock, uint32_t event_ms, uint64_t now_ms);
// The game time of an event stamped event_ms, never later than now_ms. Before the first
// reading it is now_ms.
uint64_t event_clock_stamp(const event_clock* clock, uint32_t event_ms, uint64_t now_ms);
