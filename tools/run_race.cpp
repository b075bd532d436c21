// tools/run_race.cpp — the headless runner's race.
#include "tools/run_race.h"

#include "bike/bike.h"
#include "core/race_state.h"
#include "race/lines.h"
#include "race/race.h"
#include "race/timing.h"
#include "resources/files.h"
#include "track/track.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// s after the drop a robot reacts and launches straight ahead, steering only from then on.
constexpr double launch_seconds = 2.25;
constexpr double lap_agreement = 0.5; // s a full lap may differ between the two measures
constexpr double line_step = 1;       // ft between the line rider's samples

double seconds_since_drop(int tick) {
    return (tick - race_state.start_tick) * tick_length;
}

} // namespace

int use_home_folder(const std::string& folder) {
    std::string path = folder;
    if (path.empty()) return 0;
    if (path[0] != '/') {
        char here[4096];
        if (!getcwd(here, sizeof here)) return 0;
        path = std::string(here) + "/" + path;
    }
    return setenv("XDG_DATA_HOME", path.c_str(), 1) == 0;
}

void race_drive(bike* b, line_rider* r) {
    if (race_state.tick_count < race_state.start_tick) {
        // On the gate: brakes on, a foot down.
        bike_set_throttle(b, 0);
        bike_set_clutch(b, 0);
        bike_set_front_brake(b, 1);
        bike_set_rear_brake(b, 1);
        bike_set_steer(b, 0);
        bike_set_dab(b, 1);
        return;
    }
    double t = seconds_since_drop(race_state.tick_count);
    bike_set_dab(b, 0);
    line_ride(b, r, t);
    if (t < launch_seconds) {
        // Straight off the gate as the robots launch, the clutch out over a quarter second:
        // the first points of the lines laid here are where a robot from this place rides.
        float out = (float)std::min(t * 4, 1.0);
        bike_set_throttle(b, 1);
        bike_set_clutch(b, out);
        bike_set_front_brake(b, 0);
        bike_set_rear_brake(b, 0);
        bike_set_steer(b, 0);
        bike_set_dab(b, 1 - out);
    }
}

void count_gates_and_learn(int bikes) {
    for (int s = 0; s < bikes; ++s) {
        pass_gates(s);
        lines_record(race_state.slots[s].bike);
    }
}

void race_after_post_step(int bikes, const std::vector<line_rider>& riders, race_run* run) {
    count_gates_and_learn(bikes);
    start_gate_animate();
    run->lap_ends.resize(riders.size());
    const double lap = line_lap_length();
    if (run->finish_along < 0) {
        // A lap ends at the gate that ends it, wherever that stands along the line: the two
        // measures then agree however the rider's speed changes round the lap.
        int c = race_gate_checkpoint(last_gate_of_lap(1));
        const std::vector<checkpoint>& points = current_track.gates.checkpoints;
        run->finish_along = c >= 0 && c < (int)points.size()
                                ? line_along(points[c].center[0], points[c].center[2])
                                : 0;
    }
    for (size_t n = 0; n < riders.size(); ++n) {
        const line_rider& r = riders[n];
        if (r.sample < 0) continue;
        std::vector<double>& ends = run->lap_ends[n];
        double first = std::fmod(run->finish_along - r.start_along + 2 * lap, lap);
        // The next tick's time, as the gates see it once the tick count moves on.
        if (r.covered >= first + ends.size() * lap - line_step)
            ends.push_back(seconds_since_drop(race_state.tick_count + 1));
    }
}

int race_over() {
    return race_timing.results_final;
}

int race_run_done(const race_run& run) {
    if (run.stop_gates > 0) {
        for (size_t s = 0; s < run.lap_ends.size() && s < (size_t)slot_count; ++s) {
            const bike* b = race_state.slots[s].bike;
            if (b && b->gates_passed < run.stop_gates) return 0;
        }
        return !run.lap_ends.empty();
    }
    if (!race_over()) return 0;
    for (const std::vector<double>& ends : run.lap_ends)
        if ((int)ends.size() < race_timing.race_laps) return 0;
    return 1;
}

int race_report(int bikes, const race_run& run) {
    int ok = 1;
    printf("race of %d laps, gate down at %.3f s:\n", race_timing.race_laps,
           race_state.start_tick * tick_length);
    for (int k = 0; k < race_order_count(); ++k) {
        int slot = race_order_slot(k);
        const bike* b = race_state.slots[slot].bike;
        printf("  %d. bike %d (%s): %d gates, %d laps%s\n", k + 1, slot + 1, b->number_text,
               b->gates_passed, completed_laps(b), b->finished ? ", finished" : "");
        for (int l = 1; l <= completed_laps(b); ++l) {
            double gates = lap_time(slot, l);
            if (run.lap_ends.empty()) { // robots: the gates are the only measure
                printf("     lap %d: %8.3f s\n", l, gates);
                continue;
            }
            const std::vector<double>& ends =
                slot < (int)run.lap_ends.size() ? run.lap_ends[slot] : std::vector<double>();
            if (l > (int)ends.size()) {
                printf("     lap %d: %8.3f s by the gates, not ended by the rider's measure\n", l,
                       gates);
                ok = 0;
                continue;
            }
            double own = ends[l - 1] - (l > 1 ? ends[l - 2] : 0);
            // The first lap starts from the grid, not from the line: only later laps compare.
            bool agree = l == 1 || std::fabs(own - gates) <= lap_agreement;
            printf("     lap %d: %8.3f s by the gates, %8.3f s by the rider%s\n", l, gates, own,
                   agree ? "" : "  DISAGREE");
            if (!agree) ok = 0;
        }
    }
    if (!race_over()) {
        printf("race not over: the results are not final\n");
        return 0;
    }
    for (int s = 0; s < bikes; ++s)
        if (!rider_finished(s)) ok = 0;
    const char* home = home_folder(0);
    std::string path = path_join(home ? home : "", "results.txt");
    std::ifstream in(path, std::ios::binary);
    if (!home || !user_home_present() || !in) {
        printf("no results file at %s\n", path.c_str());
        return 0;
    }
    std::stringstream text;
    text << in.rdbuf();
    printf("results written to %s:\n%s", path.c_str(), text.str().c_str());
    return ok;
}
