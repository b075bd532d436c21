// race/lines_learn.cpp — learning racing lines from riders: every rider without auto pilot
// leaves a point every quarter second; at each counting gate the segment that ended one gate
// earlier is judged with the times through it and the next one, and kept when it is new and
// not clearly slower. Robots only add to the statistics of the lines they followed.
#include "race/lines.h"
#include "race/lines_internal.h"

#include "bike/bike.h"
#include "bike/rider_control.h"
#include "core/race_state.h"
#include "platform/log.h"
#include "race/timing.h"
#include "track/timing_gates.h"

#include <ode/ode.h>

#include <climits>
#include <cmath>

namespace {

constexpr float same_place = 1.0f / 256; // ft², a sixteenth of a foot
constexpr float same_speed = 1.0f / 16;  // ft/s
constexpr int overflowed = 2;            // a recorded_crashed value: the buffer ran full
constexpr int crash_carry_ticks = 128;   // a crash this soon after a gate blames that line too

// The tick of counting gate c; the start for the one before the first.
int counting_tick(const bike* b, const timing_gates& g, int c) {
    if (c < 0) return race_state.start_tick;
    return gate_tick(b, counting_gate_number(g, c));
}

void add_crash(int k, int id) {
    if (line_candidate* c = line_find(line_segment_of(k), id))
        c->crashes = std::min(c->crashes + 1, line_count_limit);
}

void forget_followed(bike* b) {
    for (int& id : b->followed_ids) id = 0;
}

int ring(int k) {
    return ((k % 4) + 4) % 4;
}

void add_run(bike* b, int k, int t1, int t2) {
    line_candidate* c = line_find(line_segment_of(k), b->followed_ids[ring(k)]);
    if (!c) return;
    c->runs = std::min(c->runs + 1, line_count_limit);
    c->min_time1 = std::min(c->min_time1, t1);
    c->min_time2 = std::min(c->min_time2, t2);
    c->sum_time1 = (int)std::min<int64_t>((int64_t)c->sum_time1 + t1, INT_MAX);
    c->sum_time2 = (int)std::min<int64_t>((int64_t)c->sum_time2 + t2, INT_MAX);
}

// A robot at counting gate c - 1: the line it followed through segment c - 2 gains a run when
// it rode it as planned and missed no gate.
void robot_at_gate(bike* b, const timing_gates& g, int c) {
    int k = c - 2;
    if (!robot_on_plan(b)) {
        add_crash(c, b->followed_ids[ring(c)]);
        forget_followed(b);
        return;
    }
    if (k < 0) return;
    int from = k >= 1 ? counting_gate_number(g, k - 1) : 0, to = counting_gate_number(g, k);
    for (int gate = std::max(from, 0); gate <= to; ++gate) {
        if (gate_tick(b, gate) >= 0) continue;
        int s = counting_gates_before(g, gate);
        add_crash(s, b->followed_ids[ring(s)]);
        forget_followed(b);
        return;
    }
    int t0 = counting_tick(b, g, k - 1), t1 = counting_tick(b, g, k),
        t2 = counting_tick(b, g, k + 1);
    add_run(b, k, t1 - t0, t2 - t0);
}

bool same_line(const std::vector<line_point>& a, const std::vector<line_point>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        float dx = a[i].x - b[i].x, dy = a[i].y - b[i].y, dz = a[i].z - b[i].z;
        if (dx * dx + dy * dy + dz * dz > same_place ||
            std::fabs(a[i].speed - b[i].speed) > same_speed)
            return false;
    }
    return true;
}

double mean_seconds(int sum, int runs) {
    return runs > 0 ? (double)sum / runs * tick_length : 0;
}

// A rider without auto pilot at counting gate c - 1, reached in order: its path through
// segment c - 2 is offered to that segment.
void offer_line(bike* b, const timing_gates& g, int c) {
    int k = c - 2, s = line_segment_of(k);
    if (k < 0 || s < 0) return;
    const std::vector<line_point>& path = b->recorded[k & 1];
    int t0 = counting_tick(b, g, k - 1), t1 = counting_tick(b, g, k),
        t2 = counting_tick(b, g, k + 1);
    if (path.empty() || b->recorded_crashed[k & 1] || t0 < 0 || t1 < 0 || t2 < 0) {
        if (lines_verbose()) log_printf("auto pilot: %d canceled\n", s);
        return;
    }
    line_segment& seg = line_store.segments[s];
    for (const line_candidate& c : seg.slots)
        if (!c.points.empty() && same_line(c.points, path)) {
            if (lines_verbose()) log_printf("auto pilot: %d rejected (duplicate)\n", s);
            return;
        }
    int slot = -1;
    for (int i = 0; i < line_slots && slot < 0; ++i)
        if (seg.slots[i].points.empty()) slot = i;
    if (slot < 0) slot = eviction_victim(seg);
    if (slot < 0) return;
    line_candidate& old = seg.slots[slot];
    int time1 = t1 - t0, time2 = t2 - t0;
    if (expected_cost(old) < (int64_t)time2 * 5 / 4) {
        if (lines_verbose()) log_printf("auto pilot: %d rejected (too slow)\n", s);
        return;
    }
    if (lines_verbose())
        log_printf("auto pilot: evicting %d (times: %.2f %.2f tested (%d %d): %.2f %.2f repl: %f "
                   "%f)\n",
                   s, old.rec_time1 * tick_length, old.rec_time2 * tick_length, old.runs,
                   old.crashes, mean_seconds(old.sum_time1, old.runs),
                   mean_seconds(old.sum_time2, old.runs), time1 * tick_length, time2 * tick_length);
    line_candidate_clear(&old);
    old.points = path;
    old.rec_time1 = time1;
    old.rec_time2 = time2;
    old.id = line_new_id();
}

void at_counting_gate(bike* b, const timing_gates& g, bool in_order) {
    int c = counting_gates_before(g, b->gates_passed);
    if (b->autopilot)
        robot_at_gate(b, g, c);
    else if (in_order)
        offer_line(b, g, c);
    // The buffer the segment before last used now takes the segment begun.
    b->recorded[c & 1].clear();
    b->recorded_crashed[c & 1] = 0;
}

// A robot's crash blames the line it followed here, and the last one's too just after a gate.
void crash_noted(bike* b, int c) {
    if (!b->autopilot) return;
    add_crash(c, b->followed_ids[ring(c)]);
    int last = gate_tick(b, b->gates_passed - 1);
    if (c >= 1 && last >= 0 && race_state.tick_count - last < crash_carry_ticks)
        add_crash(c - 1, b->followed_ids[ring(c - 1)]);
    forget_followed(b);
}

} // namespace

int gate_tick(const bike* b, int gate) {
    return gate >= 0 && gate < (int)b->gate_ticks.size() ? b->gate_ticks[gate] : -1;
}

void lines_step(bike* b, const line_point& sample, int crashed) {
    const timing_gates* g = race_timing.gates;
    if (!b || line_store.segments.empty() || !g || first_lap_gates() <= 0) return;
    if (b->finished && b->lines_gates_seen == b->gates_passed) return;
    if (b->gates_passed != b->lines_gates_seen) {
        int gate = b->gates_passed - 1;
        bool taken_now =
            b->gates_passed > b->lines_gates_seen && gate_tick(b, gate) == race_state.tick_count;
        bool in_order = gate == b->lines_gates_seen;
        b->lines_gates_seen = b->gates_passed;
        if (!taken_now) {
            // Put somewhere else (a time trial's new attempt): what was recorded is no lap.
            for (int k = 0; k < 2; ++k) b->recorded[k].clear(), b->recorded_crashed[k] = 0;
        } else if (race_gate_counts(*g, gate)) {
            at_counting_gate(b, *g, in_order);
        }
    }
    if (b->finished) return;
    int c = counting_gates_before(*g, b->gates_passed);
    if (crashed && !b->lines_crash_seen) crash_noted(b, c);
    // A segment the rider fell in, or rode into still off the bike, is no line.
    if (crashed) b->recorded_crashed[c & 1] = 1;
    b->lines_crash_seen = crashed != 0;
    if (b->autopilot || race_state.tick_count % line_record_ticks != 0) return;
    std::vector<line_point>& path = b->recorded[c & 1];
    // A parked rider would fill memory: such a segment is no line.
    if ((int)path.size() >= line_point_limit)
        b->recorded_crashed[c & 1] = overflowed;
    else
        path.push_back(sample);
}

void lines_record(bike* b) {
    if (!b || !b->body[frame_body] || line_store.segments.empty()) return;
    dBodyID frame = b->body[frame_body];
    const dReal* p = dBodyGetPosition(frame);
    const dReal* v = dBodyGetLinearVel(frame);
    bool airborne = !tyre_touches(b->front_tyre) && !tyre_touches(b->rear_tyre);
    line_point sample;
    sample.x = (float)p[0], sample.y = (float)p[1], sample.z = (float)p[2];
    sample.speed = (float)(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) -
                           (airborne ? airborne_speed_offset : 0));
    sample.roll = (float)bike_roll_angle(b);
    lines_step(b, sample, b->crash_timer > 0);
}
