// race/line_choice.cpp — robots' personalities and their choice of the next line: how good
// each candidate is over the next eight segments, how well it continues the robot's plan, and
// how long ago a robot last took it.
#include "race/lines.h"
#include "race/lines_internal.h"

#include "bike/bike.h"
#include "core/race_state.h"
#include "platform/log.h"

#include <ode/ode.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// Index 0 is never chosen by set_autopilot, which searches 1 to 4. The fields are the near and far
// cost types, the lead limit in seconds, and the reaction range. For example, oskar chooses by
// type 2 while its lead is within 10 s, and by type 1 beyond that.
const autopilot_personality autopilot_personalities[5] = {
    {"empty", 0, 0, 0, 0, 0},        {"bram", 0, 0, 1.0, 0.2, 0.4},
    {"oskar", 2, 1, 10.0, 0.2, 0.4}, {"lund", 1, 0, 10.0, 0.0, 0.1},
    {"tester", 3, 3, 1.0, 0.2, 0.4},
};

namespace {

constexpr double picked_near = 3;         // ft: lines ending this close count as picked too
// A candidate's goodness is scaled by the time since its last pick over these ticks, clamped to
// 0..1. A line picked 192 ticks ago counts at half its weight.
constexpr double recency_ticks = 3 * 128; // a line just taken regains its weight in 3 s

double cube(double v) {
    return v * v * v;
}

// This is the first local rider that has a bike. The lead in line_cost_type is measured against
// it, and there is none without one.
const bike* player_bike() {
    for (const rider_slot& s : race_state.slots)
        if (s.bike && s.kind == rider_local) return s.bike;
    return nullptr;
}

// The position is zeros when the frame body does not exist.
void frame_position(const bike* b, double out[3]) {
    out[0] = out[1] = out[2] = 0;
    if (!b->body[frame_body]) return;
    const dReal* p = dBodyGetPosition(b->body[frame_body]);
    for (int k = 0; k < 3; ++k) out[k] = p[k];
}

} // namespace

// A null or unknown name gives index 1 (bram). A null bike only gets the lookup.
int set_autopilot(bike* b, const char* name) {
    int found = 1;
    bool known = false;
    for (int k = 1; k < 5 && !known; ++k)
        if (name && strcmp(name, autopilot_personalities[k].name) == 0) found = k, known = true;
    if (!known) log_printf("auto pilot personality '%s' not found\n", name ? name : "");
    if (b) b->autopilot = found;
    return found;
}

int line_cost_type(const bike* b) {
    // An autopilot value outside 1..4 chooses as bram does.
    int index = b->autopilot >= 1 && b->autopilot <= 4 ? b->autopilot : 1;
    const autopilot_personality& p = autopilot_personalities[index];
    int lead = 0;
    const bike* player = player_bike();
    if (player && player != b && race_state.rider_count >= 2) {
        // Both riders compare their ticks at the last gate both have passed. The lead is how many
        // ticks earlier the robot got there, or 0 when it was not earlier.
        int last = std::min(player->gates_passed, b->gates_passed) - 1;
        int mine = gate_tick(b, last), theirs = gate_tick(player, last);
        if (mine >= 0 && theirs >= 0) lead = std::max(theirs - mine, 0);
    }
    return lead * tick_length <= p.lead_limit ? p.near_type : p.far_type;
}

double line_match(const std::vector<line_point>& plan, const double position[3],
                  const line_candidate& c) {
    if (c.points.empty()) return 0;
    // With a plan shorter than three points, only the distance from the frame to the candidate's
    // first point counts. The score is 10 within 4 ft and 0 from 100 ft. At 52 ft it is 10 × 0.5³
    // = 1.25.
    if (plan.size() < 3) {
        const line_point& f = c.points[0];
        double d0 = std::sqrt((f.x - position[0]) * (f.x - position[0]) +
                              (f.y - position[1]) * (f.y - position[1]) +
                              (f.z - position[2]) * (f.z - position[2]));
        return 10 * cube(std::clamp((100 - d0) / 96, 0.0, 1.0));
    }
    if (c.points.size() < 2) return 0;
    size_t n = plan.size();
    double centre[2];
    // The plan's last three points give a circle. Each factor below is 1 when the candidate fits
    // and falls to 0: the speed drop from 10 to 15 ft/s, the start off the radius from 1.5 to 5
    // ft, and the first step's spread from 1 to 3 ft.
    circle_centre(plan[n - 3], plan[n - 2], plan[n - 1], centre);
    const line_point &e = plan[n - 1], &p1 = c.points[0], &p2 = c.points[1];
    double d = std::hypot(e.x - centre[0], e.z - centre[1]);
    double d1 = std::hypot(p1.x - centre[0], p1.z - centre[1]);
    double d2 = std::hypot(p2.x - centre[0], p2.z - centre[1]);
    double speed = std::clamp((std::fabs(e.speed) - std::fabs(p1.speed) - 15) * -0.2, 0.0, 1.0);
    double radius = std::clamp((std::fabs(d - d1) - 5) * (-2.0 / 7), 0.0, 1.0);
    double spread = std::clamp((std::fabs(d2 - d1) - 3) * -0.5, 0.0, 1.0);
    return speed * cube(radius * spread);
}

const line_candidate* choose_next_line(bike* b) {
    if (!b || line_store.segments.empty() || b->finished) return nullptr;
    int k = b->segment_counter, s = line_segment_of(k);
    if (s < 0) return nullptr;
    line_segment& seg = line_store.segments[s];
    bool any = false;
    for (const line_candidate& c : seg.slots) any = any || !c.points.empty();
    if (!any) return nullptr;
    double w[line_slots];
    line_goodness(k, line_cost_type(b), w);
    double position[3];
    frame_position(b, position);
    int now = race_state.tick_count, winner = -1;
    double best = 0, best_w = 0, best_match = 0;
    // The score is the match plus the recency-scaled goodness. The first non-empty slot seeds the
    // best, and only a strictly higher score replaces it, so ties keep the lower slot.
    for (int i = 0; i < line_slots; ++i) {
        const line_candidate& c = seg.slots[i];
        if (c.points.empty()) continue;
        double m = line_match(b->plan, position, c);
        double part = w[i] * std::clamp((now - (double)c.last_picked) / recency_ticks, 0.0, 1.0);
        if (winner < 0 || m + part > best)
            winner = i, best = m + part, best_w = part, best_match = m;
    }
    line_candidate& chosen = seg.slots[winner];
    if (lines_verbose())
        log_printf("auto pilot: picking %d score = %f match = %f last_picked = %f\n", winner,
                   best_w, best_match, (now - (double)chosen.last_picked) * tick_length);
    const line_point& end = chosen.points.back();
    // Lines ending near the chosen one are marked too. This lowers their weight for robots
    // choosing soon after.
    for (line_candidate& c : seg.slots) {
        if (c.points.empty()) continue;
        const line_point& e = c.points.back();
        double dx = e.x - end.x, dy = e.y - end.y, dz = e.z - end.z;
        if (&c == &chosen || dx * dx + dy * dy + dz * dz <= picked_near * picked_near)
            c.last_picked = now;
    }
    // The id is kept in followed_ids under k modulo 4.
    b->followed_ids[((k % 4) + 4) % 4] = chosen.id;
    return &chosen;
}
