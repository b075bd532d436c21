// tools/run_twin.h — the headless runner's remote twins (--twin N): every ridden bike gets a
// twin moved only by the bike's own snapshots, fed every N ticks and extrapolated between
// them as a remote rider is online, and the runner measures how far each twin strays.
#pragma once

#include <string>
#include <vector>

struct bike;

struct twin_watch {
    int every = 0;                               // ticks between snapshots; 0: no twins
    std::string plot;                            // the distance plot, "" for none
    std::vector<bike*> twins;                    // one per ridden bike, its bodies disabled
    long last_fed = 0;                           // tick of the last snapshot
    std::vector<double> largest, largest_riding; // ft; riding: neither rider off
    std::vector<long> largest_tick, largest_riding_tick;
    std::vector<std::vector<double>> distance; // per bike, per tick
    std::vector<std::vector<char>> crashed;    // per bike, per tick
};

// The option's value: N in 1..128 and an optional plot file after it; 0 when bad.
int twin_option(int argc, char** argv, int* k, twin_watch* w);
// The twins made and fed the bikes' first snapshots. Without a loaded track's scale the
// ground the bikes stand on gives it.
void twin_start(twin_watch* w, const std::vector<bike*>& bikes);
// After each tick, the tick count already advanced: feed or extrapolate, then measure.
void twin_tick(twin_watch* w, const std::vector<bike*>& bikes, long tick);
// Prints each bike's largest distance from its twin and writes the plot; 0 when the plot
// could not be written.
int twin_report(const twin_watch& w);
void twin_end(twin_watch* w);
