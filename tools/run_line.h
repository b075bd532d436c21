// tools/run_line.h — the headless runner's line-following rider: it rides each bike round
// rabbithill's centreline, steering for a point ahead, keeping to a speed the turns allow, and
// times the lap.
#pragma once

#include <vector>

struct bike;

struct line_rider {
    int sample = -1;        // nearest centreline sample, -1 before the first look
    double covered = 0;     // ft along the line since the start
    double lap_seconds = 0; // the first lap's time, 0 until done
    double worst_lean = 0;  // radians
    int fell = 0;           // the bike went down (leaned past 70 degrees)
    double fell_at = 0;     // s
    double wanted = 0;      // the lean aimed for, smoothed, radians
};

// Sets the bike's inputs for the next tick at time now (s).
void line_ride(bike* b, line_rider* r, double now);
// Prints each rider's lap (or how far it got) and returns 0 when one fell or did not finish.
int line_report(const std::vector<line_rider>& riders, double seconds);
