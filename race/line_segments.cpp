// race/line_segments.cpp — the segments racing lines are kept by. Only counting gates end a
// segment; the untimed marks of the lap lists are passed without one, so these numbers differ
// from the race gate numbers the timing counts.
#include "race/lines.h"

#include "track/timing_gates.h"

namespace {

// The lap list entry of race gate g: the first lap, then the normal lap over and over.
int race_gate_entry(const timing_gates& g, int number) {
    int first = (int)g.first_lap.size(), lap = (int)g.lap.size();
    if (number < first) return g.first_lap[number];
    return g.lap[(number - first) % lap];
}

bool has_laps(const timing_gates& g) {
    return !g.first_lap.empty() && !g.lap.empty() && g.lap_timed > 0;
}

} // namespace

int line_segment_of(int k, int first, int lap) {
    if (lap <= 0 || k < 0) return -1;
    return k < first ? k : first + (k - first) % lap;
}

int line_segment_of(int k) {
    return line_segment_of(k, line_store.first, line_store.lap);
}

int race_gate_counts(const timing_gates& g, int number) {
    return has_laps(g) && number >= 0 && race_gate_entry(g, number) < untimed_gate_mark;
}

int counting_gates_before(const timing_gates& g, int race_gates) {
    if (!has_laps(g) || race_gates <= 0) return 0;
    int first = (int)g.first_lap.size(), lap = (int)g.lap.size();
    if (race_gates <= first) {
        int n = 0;
        for (int k = 0; k < race_gates; ++k) n += g.first_lap[k] < untimed_gate_mark;
        return n;
    }
    // Whole normal laps at once: a long race must not walk every gate.
    int rest = race_gates - first, laps = rest / lap, n = g.first_lap_timed + laps * g.lap_timed;
    for (int k = 0; k < rest % lap; ++k) n += g.lap[k] < untimed_gate_mark;
    return n;
}

int counting_gate_number(const timing_gates& g, int c) {
    if (!has_laps(g) || c < 0) return -1;
    int first = (int)g.first_lap.size(), lap = (int)g.lap.size();
    if (c < g.first_lap_timed) {
        for (int k = 0; k < first; ++k)
            if (g.first_lap[k] < untimed_gate_mark && c-- == 0) return k;
        return -1;
    }
    c -= g.first_lap_timed;
    int base = first + c / g.lap_timed * lap;
    c %= g.lap_timed;
    for (int k = 0; k < lap; ++k)
        if (g.lap[k] < untimed_gate_mark && c-- == 0) return base + k;
    return -1;
}
