// race/lines_analysis.cpp — what the lines are worth: a candidate's cost by how it was ridden,
// which line may follow which (the next must continue the curve at a speed the rider can
// take), the cheapest first and normal laps, and the goodness of a segment's candidates over
// the next eight segments.
#include "race/lines.h"
#include "race/lines_internal.h"

#include "core/race_state.h"
#include "platform/log.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

namespace {

constexpr int64_t no_cost = std::numeric_limits<int64_t>::max() / 4;
constexpr double collinear = 1e-6;
constexpr double far_centre = 1e6;
constexpr double radius_slack = 2.5; // ft the next line may start off the circle
constexpr double spread_slack = 2;   // ft its first step may move off the circle
constexpr double speed_drop = 15;    // ft/s slower the next line may start

// The segment after s: the first lap runs into the normal lap, which runs into itself.
int next_segment(const line_store_record& store, int s) {
    return s + 1 < (int)store.segments.size() ? s + 1 : store.first;
}

// The circle each candidate's end lies on, and its radius; taken once per candidate.
struct curve_end {
    bool usable; // three points or more
    double c[2], r;
};

curve_end end_of(const line_candidate& c) {
    curve_end e{};
    size_t n = c.points.size();
    if (n < 3) return e;
    e.usable = true;
    circle_centre(c.points[n - 3], c.points[n - 2], c.points[n - 1], e.c);
    e.r = std::hypot(c.points[n - 1].x - e.c[0], c.points[n - 1].z - e.c[1]);
    return e;
}

bool continues(const curve_end& e, const line_candidate& i, const line_candidate& j) {
    if (!e.usable || j.points.size() < 2) return false;
    const line_point &a = j.points[0], &b = j.points[1];
    double d1 = std::hypot(a.x - e.c[0], a.z - e.c[1]), d2 = std::hypot(b.x - e.c[0], b.z - e.c[1]);
    return d1 >= std::max(e.r - radius_slack, 0.0) && d1 <= e.r + radius_slack &&
           std::fabs(d2 - d1) <= spread_slack &&
           std::fabs(i.points.back().speed) - std::fabs(a.speed) <= speed_drop;
}

// allowed[i][j]: candidate i of segment s may be followed by j of the next segment.
struct step_table {
    bool allowed[line_slots][line_slots];
};

void fill_steps(const line_store_record& store, int s, step_table* t) {
    const line_segment &from = store.segments[s], &to = store.segments[next_segment(store, s)];
    for (int i = 0; i < line_slots; ++i) {
        curve_end e = end_of(from.slots[i]);
        for (int j = 0; j < line_slots; ++j)
            t->allowed[i][j] = e.usable && continues(e, from.slots[i], to.slots[j]);
    }
}

// Costs of every slot of segment s; no_cost for an empty slot.
void slot_costs(const line_store_record& store, int s, line_cost_fn cost, int type,
                int64_t out[line_slots]) {
    for (int i = 0; i < line_slots; ++i) {
        const line_candidate& c = store.segments[s].slots[i];
        out[i] = c.points.empty() ? no_cost : cost(c, type);
    }
}

// The cheapest closed chain through the normal lap; its slots go into laps->slots.
void best_normal_lap(const line_store_record& store, line_cost_fn cost, int type,
                     const std::vector<step_table>& steps, line_laps* laps) {
    int first = store.first, lap = store.lap;
    std::vector<std::array<int64_t, line_slots>> costs(lap), reach(lap);
    std::vector<std::array<int, line_slots>> from(lap);
    for (int k = 0; k < lap; ++k) slot_costs(store, first + k, cost, type, costs[k].data());
    for (int a = 0; a < line_slots; ++a) {
        if (costs[0][a] == no_cost) continue;
        reach[0].fill(no_cost);
        reach[0][a] = costs[0][a];
        for (int k = 1; k < lap; ++k) {
            const step_table& t = steps[first + k - 1];
            for (int j = 0; j < line_slots; ++j) {
                reach[k][j] = no_cost;
                if (costs[k][j] == no_cost) continue;
                for (int i = 0; i < line_slots; ++i)
                    if (reach[k - 1][i] != no_cost && t.allowed[i][j] &&
                        reach[k - 1][i] + costs[k][j] < reach[k][j])
                        reach[k][j] = reach[k - 1][i] + costs[k][j], from[k][j] = i;
            }
        }
        const step_table& back = steps[first + lap - 1];
        int end = -1;
        for (int i = 0; i < line_slots; ++i)
            if (reach[lap - 1][i] != no_cost && back.allowed[i][a] &&
                (end < 0 || reach[lap - 1][i] < reach[lap - 1][end]))
                end = i;
        if (end < 0 || reach[lap - 1][end] >= laps->normal_lap) continue;
        laps->normal_lap = reach[lap - 1][end];
        for (int k = lap - 1, i = end; k >= 0; --k) {
            laps->slots[first + k] = i;
            if (k > 0) i = from[k][i];
        }
    }
}

// The cheapest chain through the first lap that leads into slot into of the normal lap's
// first segment (-1: into any of its lines); its slots go into slots when given.
int64_t best_first_lap(const line_store_record& store, line_cost_fn cost, int type, int into,
                       const std::vector<step_table>& steps, std::vector<int>* slots) {
    int first = store.first;
    if (first == 0) return 0;
    const line_segment& after = store.segments[first];
    std::vector<std::array<int64_t, line_slots>> rest(first);
    std::vector<std::array<int, line_slots>> to(first);
    for (int k = first - 1; k >= 0; --k) {
        int64_t own[line_slots];
        slot_costs(store, k, cost, type, own);
        for (int i = 0; i < line_slots; ++i) {
            rest[k][i] = no_cost;
            if (own[i] == no_cost) continue;
            for (int j = 0; j < line_slots; ++j) {
                if (!steps[k].allowed[i][j]) continue;
                if (k == first - 1) {
                    if ((into < 0 && !after.slots[j].points.empty()) || j == into) {
                        rest[k][i] = own[i];
                        break;
                    }
                } else if (rest[k + 1][j] != no_cost && own[i] + rest[k + 1][j] < rest[k][i]) {
                    rest[k][i] = own[i] + rest[k + 1][j], to[k][i] = j;
                }
            }
        }
    }
    int start = -1;
    for (int i = 0; i < line_slots; ++i)
        if (rest[0][i] != no_cost && (start < 0 || rest[0][i] < rest[0][start])) start = i;
    if (start < 0) return line_no_chain;
    if (slots)
        for (int k = 0, i = start; k < first; ++k) {
            (*slots)[k] = i;
            if (k + 1 < first) i = to[k][i];
        }
    return rest[0][start];
}

int chosen_id(int s, int slot) {
    const line_candidate& c = line_store.segments[s].slots[slot];
    return c.runs >= 5 ? c.id : 0;
}

} // namespace

int64_t candidate_cost(const line_candidate& c, int type) {
    int64_t r = c.runs, k = c.crashes;
    if (type == 3) {
        if (r + k > 5 && 4 * r < k) return 100000;
        uint64_t tried = (uint64_t)(r + 4 * k);
        return tried == 0 ? 0 : (int64_t)(std::bit_width(tried) + 4) * 1000;
    }
    if (r < (type == 2 ? 1 : 5)) return line_unusable;
    int64_t mean = c.sum_time1 / r, penalty;
    if (type == 0)
        penalty = line_crash_ticks * k / (r + k);
    else if (type == 1)
        penalty = std::min<int64_t>(line_crash_ticks, line_crash_ticks * 8 * k / (7 * (r + k)));
    else
        penalty = std::min<int64_t>(line_crash_ticks, line_crash_ticks * 4 * k / (r + k));
    return mean + penalty;
}

void circle_centre(const line_point& a, const line_point& b, const line_point& c, double out[2]) {
    // Relative to c, where the numbers are small.
    double ax = (double)a.x - c.x, az = (double)a.z - c.z, bx = (double)b.x - c.x,
           bz = (double)b.z - c.z;
    double d = 2 * (ax * bz - az * bx);
    double ab = std::hypot(bx - ax, bz - az), bc = std::hypot(bx, bz);
    if (std::fabs(d) <= 2 * collinear * ab * bc || ab == 0 || bc == 0) {
        // A straight line: the centre far off to the side of the last step.
        out[0] = c.x + far_centre * -bz;
        out[1] = c.z + far_centre * bx;
        return;
    }
    double a2 = ax * ax + az * az, b2 = bx * bx + bz * bz;
    out[0] = c.x + (a2 * bz - b2 * az) / d;
    out[1] = c.z + (b2 * ax - a2 * bx) / d;
}

int transition_allowed(const line_candidate& i, const line_candidate& j) {
    return continues(end_of(i), i, j);
}

line_laps cheapest_laps(const line_store_record& store, line_cost_fn cost, int type) {
    line_laps laps;
    int segments = (int)store.segments.size();
    if (store.lap <= 0 || store.first < 0 || segments != store.first + store.lap) return laps;
    laps.slots.assign(segments, -1);
    std::vector<step_table> steps(segments);
    for (int s = 0; s < segments; ++s) fill_steps(store, s, &steps[s]);
    best_normal_lap(store, cost, type, steps, &laps);
    laps.first_lap_any = best_first_lap(store, cost, type, -1, steps, nullptr);
    if (laps.normal_lap != line_no_chain)
        laps.first_lap =
            best_first_lap(store, cost, type, laps.slots[store.first], steps, &laps.slots);
    return laps;
}

void lines_analyse() {
    int segments = (int)line_store.segments.size();
    for (int t = 0; t < line_cost_types; ++t) {
        line_store.best_ids[t].assign(segments, 0);
        line_store.first_lap_cost[t] = line_store.normal_lap_cost[t] = line_no_chain;
        line_laps laps = cheapest_laps(line_store, candidate_cost, t);
        if (laps.normal_lap == line_no_chain) continue;
        line_store.normal_lap_cost[t] = laps.normal_lap;
        line_store.first_lap_cost[t] = laps.first_lap;
        for (int s = 0; s < segments; ++s)
            if (laps.slots[s] >= 0) line_store.best_ids[t][s] = chosen_id(s, laps.slots[s]);
        if (lines_verbose()) {
            if (laps.first_lap != line_no_chain)
                log_printf("First lap: %f\n", laps.first_lap * tick_length);
            log_printf("Normal lap: %f\n", laps.normal_lap * tick_length);
        }
    }
}

void line_goodness(int k, int type, double out[line_slots]) {
    constexpr int span = 8;
    for (int i = 0; i < line_slots; ++i) out[i] = 0;
    int segs[span + 1];
    for (int t = 0; t <= span; ++t) segs[t] = line_segment_of(k + t);
    if (segs[0] < 0) return;
    // Backward over the eight segments: the cheapest chain from each candidate on.
    int64_t rest[line_slots], ahead[line_slots];
    step_table steps;
    for (int t = span - 1; t >= 0; --t) {
        int64_t own[line_slots];
        slot_costs(line_store, segs[t], candidate_cost, type, own);
        fill_steps(line_store, segs[t], &steps);
        const line_segment& after = line_store.segments[segs[t + 1]];
        for (int i = 0; i < line_slots; ++i) {
            rest[i] = no_cost;
            if (own[i] == no_cost) continue;
            for (int j = 0; j < line_slots; ++j) {
                if (!steps.allowed[i][j]) continue;
                if (t == span - 1) {
                    if (!after.slots[j].points.empty()) rest[i] = own[i];
                } else if (ahead[j] != no_cost && own[i] + ahead[j] < rest[i]) {
                    rest[i] = own[i] + ahead[j];
                }
            }
        }
        std::copy(rest, rest + line_slots, ahead);
    }
    const line_segment& seg = line_store.segments[segs[0]];
    int64_t lowest = line_no_chain;
    for (int i = 0; i < line_slots; ++i) {
        if (rest[i] == no_cost) rest[i] = line_no_chain;
        if (!seg.slots[i].points.empty()) lowest = std::min(lowest, rest[i]);
    }
    double ramp = std::clamp((race_state.tick_count * tick_length - 40) * 0.05, 0.0, 1.0);
    for (int i = 0; i < line_slots; ++i) {
        const line_candidate& c = seg.slots[i];
        if (c.points.empty()) continue;
        double w = rest[i] < 1 ? 1.0 : (double)lowest / (double)rest[i];
        // The analysed best of the type gains full weight between 40 and 60 s into the race.
        if (type < line_cost_types && c.id != 0 &&
            segs[0] < (int)line_store.best_ids[type].size() &&
            c.id == line_store.best_ids[type][segs[0]])
            w += (1 - w) * ramp;
        if (segs[0] == 0) w = 0.8 + 0.2 * w;
        out[i] = w;
    }
}
