// race/lines_store.cpp — the store of racing lines: the segments and their 45 slots, the ids,
// the statistics kept small, pruning after a load and the slot a full segment gives up.
#include "race/lines.h"
#include "race/lines_internal.h"

#include <algorithm>

// skill -1 keeps lines_loaded false until a file is read, and next_id starts at 1 because
// line_find treats id 0 as no candidate.
line_store_record line_store = [] {
    line_store_record s{};
    s.skill = -1;
    s.next_id = 1;
    return s;
}();

// Empty points mark the slot free: every walk over slots skips candidates without points. The
// unused times start high, so the first run's std::min takes the real time.
void line_candidate_clear(line_candidate* c) {
    c->points.clear();
    c->rec_time1 = c->rec_time2 = line_unused_time;
    c->runs = c->crashes = 0;
    c->min_time1 = c->min_time2 = line_unused_time;
    c->sum_time1 = c->sum_time2 = 0;
    c->last_picked = 0;
    c->id = 0;
}

int line_new_id() {
    return line_store.next_id++;
}

void lines_create(int first, int lap) {
    lines_free();
    if (first < 0 || lap <= 0) return; // "mod N" needs a normal lap
    line_store.first = first;
    line_store.lap = lap;
    // One segment for each gate before the lap plus one for each gate of a lap, e.g. first 3 and
    // lap 10 give 13 segments. skill stays -1 from lines_free, so nothing counts as loaded yet.
    line_store.segments.resize(first + lap);
    for (line_segment& s : line_store.segments)
        for (line_candidate& c : s.slots) line_candidate_clear(&c);
    for (int t = 0; t < line_cost_types; ++t) {
        line_store.best_ids[t].assign(first + lap, 0);
        line_store.first_lap_cost[t] = line_store.normal_lap_cost[t] = line_no_chain;
    }
}

void lines_free() {
    line_store.segments.clear();
    // clear alone keeps the capacity; shrink_to_fit gives the slots' memory back between tracks.
    line_store.segments.shrink_to_fit();
    line_store.first = line_store.lap = 0;
    line_store.skill = -1;
    line_store.folder.clear();
    for (int t = 0; t < line_cost_types; ++t) {
        line_store.best_ids[t].clear();
        line_store.first_lap_cost[t] = line_store.normal_lap_cost[t] = line_no_chain;
    }
}

int lines_loaded() {
    return !line_store.segments.empty() && line_store.skill >= 0;
}

void lines_clear_stats() {
    // This empties the points too, not only the statistics, so every slot becomes free.
    for (line_segment& s : line_store.segments)
        for (line_candidate& c : s.slots) line_candidate_clear(&c);
    for (int t = 0; t < line_cost_types; ++t) {
        std::fill(line_store.best_ids[t].begin(), line_store.best_ids[t].end(), 0);
        line_store.first_lap_cost[t] = line_store.normal_lap_cost[t] = line_no_chain;
    }
    line_store.skill = -1;
}

void lines_reset_picks() {
    for (line_segment& s : line_store.segments)
        for (line_candidate& c : s.slots) c.last_picked = -1000000;
}

line_candidate* line_find(int segment, int id) {
    // A slot cleared after a robot chose it keeps no points, so a stale id finds nothing and the
    // run or crash it would add is dropped.
    if (id == 0 || segment < 0 || segment >= (int)line_store.segments.size()) return nullptr;
    for (line_candidate& c : line_store.segments[segment].slots)
        if (c.id == id && !c.points.empty()) return &c;
    return nullptr;
}

void lines_scale(line_candidate* c) {
    // Read as 64-bit: a file may hold anything.
    int64_t runs = c->runs, crashes = c->crashes, sum1 = c->sum_time1, sum2 = c->sum_time2;
    // Each round halves runs and crashes and keeps the mean per run. For example, runs 7 and sum
    // 700 give a mean of 100, so the result is runs 3 and sum 300. The integer division drops the
    // remainder. Only sum2 is tested; sum1 is only clamped at the end.
    for (int k = 0;
         k < 16 && (sum2 > line_sum_limit || runs > line_count_limit || crashes > line_count_limit);
         ++k) {
        int64_t halved = runs / 2;
        if (runs > 0) {
            sum1 = sum1 / runs * halved;
            sum2 = sum2 / runs * halved;
        } else {
            sum1 = sum2 = 0; // no runs: the sums mean nothing
        }
        runs = halved;
        crashes /= 2;
    }
    c->runs = (int)std::clamp<int64_t>(runs, 0, line_count_limit);
    c->crashes = (int)std::clamp<int64_t>(crashes, 0, line_count_limit);
    c->sum_time1 = (int)std::clamp<int64_t>(sum1, 0, line_sum_limit);
    c->sum_time2 = (int)std::clamp<int64_t>(sum2, 0, line_sum_limit);
}

int64_t expected_cost(const line_candidate& c) {
    // An untested line is rated at its recorded time plus a quarter, e.g. 400 becomes 500, plus
    // line_crash_ticks if it ever crashed.
    if (c.runs == 0) return (int64_t)c.rec_time2 * 5 / 4 + (c.crashes > 0 ? line_crash_ticks : 0);
    // Mean time plus the crash penalty weighted by the crash share: runs 3, crashes 1 and sum 1200
    // give 400 + line_crash_ticks / 4.
    return (int64_t)c.sum_time2 / c.runs +
           (int64_t)line_crash_ticks * c.crashes / ((int64_t)c.runs + c.crashes);
}

int eviction_victim(const line_segment& s) {
    int64_t e[line_slots];
    int reliable = 0;
    for (int i = 0; i < line_slots; ++i) {
        const line_candidate& c = s.slots[i];
        if (c.points.empty()) continue;
        e[i] = expected_cost(c);
        const line_point& p = c.points[0];
        bool unique = true;
        for (int j = 0; j < line_slots && unique; ++j) {
            const line_candidate& o = s.slots[j];
            if (j == i || o.points.empty()) continue;
            const line_point& q = o.points[0];
            double dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
            // A line starting at least 2 units from every other start costs only three quarters.
            // Its cost is lowered, so it is less likely to be given up.
            unique = dx * dx + dy * dy + dz * dz >= 4;
        }
        if (unique) e[i] = e[i] * 3 / 4;
        // A candidate counts as proven when it has more runs than crashes.
        reliable += c.crashes < c.runs;
    }
    // A segment keeps its proven lines while it has few of them.
    bool spare_reliable = reliable >= 23;
    int victim = -1;
    for (int i = 0; i < line_slots; ++i) {
        const line_candidate& c = s.slots[i];
        if (c.points.empty() || (!spare_reliable && c.crashes < c.runs)) continue;
        // The highest cost wins and ties keep the lower slot. The result is -1 when every slot is
        // empty, or when every filled slot is proven while fewer than 23 are.
        if (victim < 0 || e[i] > e[victim]) victim = i;
    }
    return victim;
}

namespace {

// Orientation of c against the line a→b, in the horizontal plane: exact for the doubles
// the floats become.
int orientation(const line_point& a, const line_point& b, const line_point& c) {
    // The sign of the cross product in the x–z plane: a (0,0), b (1,0), c (0,1) give +1. Collinear
    // points give 0.
    double v =
        ((double)b.x - a.x) * ((double)c.z - a.z) - ((double)b.z - a.z) * ((double)c.x - a.x);
    return (v > 0) - (v < 0);
}

bool within(const line_point& a, const line_point& b, const line_point& c) {
    return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.z, b.z) <= c.z &&
           c.z <= std::max(a.z, b.z);
}

bool steps_cross(const line_point& a, const line_point& b, const line_point& c,
                 const line_point& d) {
    // Steps whose bounding boxes are apart cannot meet, so they are refused before any orientation
    // is computed.
    if (std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x) ||
        std::max(a.z, b.z) < std::min(c.z, d.z) || std::max(c.z, d.z) < std::min(a.z, b.z))
        return false;
    int o1 = orientation(a, b, c), o2 = orientation(a, b, d), o3 = orientation(c, d, a),
        o4 = orientation(c, d, b);
    // The ends of each step lie on different sides of the other step.
    if (o1 != o2 && o3 != o4) return true;
    // Touching or overlapping where points lie on the other step.
    return (o1 == 0 && within(a, b, c)) || (o2 == 0 && within(a, b, d)) ||
           (o3 == 0 && within(c, d, a)) || (o4 == 0 && within(c, d, b));
}

struct box {
    float x0, x1, z0, z1;
};

box path_box(const std::vector<line_point>& p) {
    // Reads p[0], so the path must not be empty; paths_cross only calls this with two or more
    // points.
    box b{p[0].x, p[0].x, p[0].z, p[0].z};
    for (const line_point& q : p) {
        b.x0 = std::min(b.x0, q.x), b.x1 = std::max(b.x1, q.x);
        b.z0 = std::min(b.z0, q.z), b.z1 = std::max(b.z1, q.z);
    }
    return b;
}

bool boxes_meet(const box& a, const box& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.z0 <= b.z1 && b.z0 <= a.z1;
}

} // namespace

int paths_cross(const std::vector<line_point>& a, const std::vector<line_point>& b) {
    // Paths whose boxes are apart are refused before the test of every step against every step.
    if (a.size() < 2 || b.size() < 2 || !boxes_meet(path_box(a), path_box(b))) return 0;
    for (size_t i = 0; i + 1 < a.size(); ++i)
        for (size_t j = 0; j + 1 < b.size(); ++j)
            if (steps_cross(a[i], a[i + 1], b[j], b[j + 1])) return 1;
    return 0;
}

namespace {

int64_t mean_time2(const line_candidate& c) {
    // Divides by runs: callers check runs > 0 first.
    return (int64_t)c.sum_time2 / c.runs;
}

// The candidate that crosses the most others (at least one); -1 when none crosses.
int most_crossing(const line_segment& s) {
    int counts[line_slots] = {};
    for (int i = 0; i < line_slots; ++i) {
        if (s.slots[i].points.size() < 2) continue;
        // Each pair is tested once and counted for both of its candidates. Paths with fewer than
        // two points have no step and are skipped.
        for (int j = i + 1; j < line_slots; ++j)
            if (s.slots[j].points.size() >= 2 && paths_cross(s.slots[i].points, s.slots[j].points))
                ++counts[i], ++counts[j];
    }
    int chosen = -1;
    for (int i = 0; i < line_slots; ++i) {
        if (counts[i] == 0) continue;
        if (chosen < 0 || counts[i] > counts[chosen]) {
            chosen = i;
            continue;
        }
        if (counts[i] < counts[chosen]) continue;
        const line_candidate &c = s.slots[i], &o = s.slots[chosen];
        // On a tie in count, the chosen candidate is one with runs over one without, the lower
        // mean time when both have runs, or the lower recorded time when neither has.
        bool better = (c.runs > 0 && o.runs == 0) ||
                      (c.runs > 0 && o.runs > 0 && mean_time2(c) < mean_time2(o)) ||
                      (c.runs == 0 && o.runs == 0 && c.rec_time2 < o.rec_time2);
        if (better) chosen = i;
    }
    return chosen;
}

} // namespace

void lines_prune(line_segment* s) {
    int n = 0;
    for (const line_candidate& c : s->slots) n += !c.points.empty();
    // n drops by two each round even when nothing is cleared, so the loop always ends. For
    // example, 45 filled slots give one round and 43 left.
    for (; n >= 44; n -= 2) {
        int crossing = most_crossing(*s);
        if (crossing >= 0) line_candidate_clear(&s->slots[crossing]);
        // The victim is chosen after the crossing candidate is cleared, so the same slot is never
        // picked twice in a round.
        int victim = eviction_victim(*s);
        if (victim >= 0) line_candidate_clear(&s->slots[victim]);
    }
}
