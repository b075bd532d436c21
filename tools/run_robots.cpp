// tools/run_robots.cpp — the headless runner's watch over a race of robots.
#include "tools/run_robots.h"

#include "bike/bike.h"
#include "core/race_state.h"
#include "race/lines.h"
#include "race/timing.h"

#include <algorithm>
#include <cstdio>

namespace {

// A robot below this speed counts as standing. For example, 0.8 ft/s counts as standing.
constexpr double still_speed = 1; // ft/s: slower, the robot stands

} // namespace

void robot_watch_start(robot_watch* w, const std::vector<bike*>& bikes) {
    size_t n = bikes.size();
    // Every per-bike vector is sized to the field here, and still_since starts at -1.
    // robot_watch_tick indexes them by bike, so this call must come first.
    w->crashes.assign(n, 0);
    w->recoveries.assign(n, 0);
    w->still_since.assign(n, -1);
    w->longest_still.assign(n, 0);
    w->crash_timer.assign(n, 0);
    w->recovery.assign(n, 0);
}

void robot_watch_tick(robot_watch* w, const std::vector<bike*>& bikes, int tick) {
    for (size_t n = 0; n < bikes.size(); ++n) {
        const bike* b = bikes[n];
        // Crashes and recoveries are counted on the rising edge only: the previous tick's copy was
        // 0 and the bike's value is now above 0. A crash lasting many ticks therefore counts once.
        if (w->crash_timer[n] == 0 && b->crash_timer > 0) ++w->crashes[n];
        if (w->recovery[n] == 0 && b->recovery > 0) ++w->recoveries[n];
        w->crash_timer[n] = b->crash_timer;
        w->recovery[n] = b->recovery;
        // Standing is counted from the drop until the robot has finished.
        bool standing =
            tick >= race_state.start_tick && !b->finished && bike_speed(b) < still_speed;
        // Any tick that is not standing resets still_since to -1, so the next standstill starts a
        // fresh run.
        if (!standing) {
            w->still_since[n] = -1;
            continue;
        }
        if (w->still_since[n] < 0) w->still_since[n] = tick;
        // The length counts both end ticks. For example, standing since tick 100 and seen at tick
        // 104 gives 5 ticks.
        w->longest_still[n] = std::max(w->longest_still[n], tick - w->still_since[n] + 1);
    }
}

int robot_report(const robot_watch& w, const std::vector<bike*>& bikes) {
    int ok = 1, crashes = 0, recoveries = 0, laps = 0;
    // The analysed normal lap of type 0 is converted to seconds. A sentinel cost gives 0, and 0
    // switches the slow test off.
    double analysed = line_store.normal_lap_cost[0] < line_unusable
                          ? line_store.normal_lap_cost[0] * tick_length
                          : 0;
    printf("robots (limits: standing %.0f s, best lap %.0f %% over the analysed lap%s, %.1f "
           "crashes a lap):\n",
           robot_still_limit, robot_lap_margin * 100, analysed > 0 ? "" : " (none analysed)",
           robot_crashes_per_lap);
    for (size_t n = 0; n < bikes.size(); ++n) {
        const bike* b = bikes[n];
        int done = completed_laps(b);
        double best = 0;
        // Laps start at 2 because lap 1 runs from the drop. With no later lap, best stays 0, which
        // never counts as slow.
        for (int l = 2; l <= done; ++l) {
            double t = lap_time((int)n, l);
            if (t > 0 && (best == 0 || t < best)) best = t;
        }
        double still = w.longest_still[n] * tick_length;
        // With an analysed lap of 60 s and a margin of 0.15, a best lap above 69 s is slow.
        bool slow = analysed > 0 && best > analysed * (1 + robot_lap_margin);
        printf("  bike %zu: %d laps%s, %d crashes, %d recoveries, standing %.1f s at most, best "
               "later lap %.3f s%s%s\n",
               n + 1, done, b->finished ? " finished" : "", w.crashes[n], w.recoveries[n], still,
               best, still > robot_still_limit ? "  STOOD TOO LONG" : "", slow ? "  SLOW" : "");
        // An unfinished robot also fails the check, whatever its times.
        if (!b->finished || still > robot_still_limit || slow) ok = 0;
        crashes += w.crashes[n];
        recoveries += w.recoveries[n];
        laps += done;
    }
    // With no laps completed the crash rate is 0. Otherwise, 12 crashes over 10 laps gives 1.2,
    // which is above the limit and fails the field.
    double per_lap = laps > 0 ? (double)crashes / laps : 0;
    printf("  field: %d laps, %d crashes (%.2f a lap), %d recoveries (%.2f a lap), analysed lap "
           "%.3f s\n",
           laps, crashes, per_lap, recoveries, laps > 0 ? (double)recoveries / laps : 0.0,
           analysed);
    if (per_lap > robot_crashes_per_lap) ok = 0;
    return ok;
}
