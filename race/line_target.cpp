// race/line_target.cpp — the point a rider should head for, and what the bikes' assists may
// ask of the race. A robot heads for its plan's target; anyone else a few points ahead on the
// fastest recorded line of its segment, or the next checkpoint where there is no line.
#include "race/line_target.h"

#include "bike/bike.h"
#include "bike/rider_control.h"
#include "core/race_state.h"
#include "race/lines.h"
#include "race/race.h"
#include "race/timing.h"

#include <ode/ode.h>

#include <algorithm>

namespace {

constexpr int look_ahead_points = 4;
constexpr int search_depth = 2; // segments looked into before the checkpoint is used

int race_running() {
    return first_lap_gates() > 0 && race_state.tick_count >= race_state.start_tick &&
           !race_timing.results_final;
}

int leader_finish_gates() {
    return race_leader_finished() ? last_gate_of_lap(race_timing.race_laps) + 1 : -1;
}

void put(const line_point& p, double out[3]) {
    out[0] = p.x, out[1] = p.y, out[2] = p.z;
}

// The line of segment s recorded fastest (the first of equals); null when it has none.
const line_candidate* fastest_line(int s) {
    if (s < 0 || s >= (int)line_store.segments.size()) return nullptr;
    const line_candidate* best = nullptr;
    for (const line_candidate& c : line_store.segments[s].slots)
        if (!c.points.empty() && (!best || c.rec_time1 < best->rec_time1)) best = &c;
    return best;
}

int target_on_lines(const bike* b, int depth, double out[3]) {
    const timing_gates* g = race_timing.gates;
    if (!g || depth >= search_depth) return 0;
    int k = counting_gates_before(*g, b->gates_passed) + depth;
    const line_candidate* line = fastest_line(line_segment_of(k));
    if (!line || line->points.size() < 2) return 0;
    const dReal* p = dBodyGetPosition(b->body[frame_body]);
    int n = (int)line->points.size(), nearest = 0;
    double nearest_d2 = 0;
    for (int i = 0; i < n; ++i) {
        const line_point& q = line->points[i];
        double dx = q.x - p[0], dy = q.y - p[1], dz = q.z - p[2], d2 = dx * dx + dy * dy + dz * dz;
        if (i == 0 || d2 < nearest_d2) nearest = i, nearest_d2 = d2;
    }
    if (nearest == n - 1) return target_on_lines(b, depth + 1, out);
    if (nearest + look_ahead_points < n) {
        put(line->points[nearest + look_ahead_points], out);
        return 1;
    }
    // Past the end: into the next segment's line, when it has one.
    const line_candidate* next = fastest_line(line_segment_of(k + 1));
    if (!next) return 0;
    int m = (int)next->points.size();
    put(next->points[std::min(nearest + look_ahead_points - n, m - 1)], out);
    return 1;
}

} // namespace

int line_target_point(const bike* b, double out[3]) {
    if (!b) return 0;
    if (b->autopilot) {
        int n = (int)b->plan.size();
        if (b->target_index < n) {
            put(b->plan[std::clamp(b->target_index, 0, n - 1)], out);
            return 1;
        }
    } else if (b->body[frame_body] && target_on_lines(b, 0, out)) {
        return 1;
    }
    return next_checkpoint_center(b, out);
}

void rider_race_hooks_install() {
    rider_race = {race_running, leader_finish_gates, line_target_point};
}
