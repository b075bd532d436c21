// tools/run_events.h — what the runner tells of each tick's crashes: a rider thrown off (with
// the rule that threw him), the rider come to rest, back on the bike, and a collision raising a
// bike's knock counter; and, for a start, how each bike stood against its flap until the drop.
#pragma once

#include <vector>

struct bike;

struct crash_watch {
    std::vector<int> timer;      // each bike's crash timer after the last post-step
    std::vector<float> knock;    // its knock counter after the last tick's collisions
    std::vector<float> raised;   // the counter after this tick's collisions, when they raised it
    std::vector<int> still_tick; // tick the rider came to rest, -1 while riding or moving
};

// Before the first tick.
void crash_watch_start(crash_watch* w, const std::vector<bike*>& bikes);
// After the collisions of the tick (bikes_collide): the knocks they raised.
void crash_watch_after_contacts(crash_watch* w, const std::vector<bike*>& bikes);
// After every post-step of the tick (tick: the race's tick count before it moves on): prints a
// line for each crash, rest, remount and knock of the tick.
void crash_watch_after_post_step(crash_watch* w, const std::vector<bike*>& bikes, int tick);

// Each bike's front tyre against the plate of its own start-gate flap, raised: how far short of
// it or, negative, past it (ft).
struct gate_watch {
    std::vector<double> closest; // the least distance short of the plate before the drop
    bool reported = false;
};
// Each tick after the post-step; at the drop prints every bike's closest distance before it.
void gate_watch_tick(gate_watch* w, const std::vector<bike*>& bikes, int tick);
// At the end: every bike's distance beyond its flap.
void gate_watch_report(const gate_watch& w, const std::vector<bike*>& bikes);
