// tools/run_line.cpp — the headless runner's line-following rider.
#include "tools/run_line.h"

#include "bike/bike.h"
#include "bike/drivetrain.h"
#include "bike/rider_control.h"
#include "core/race_state.h"
#include "core/vec3.h"
#include "tools/mkdata/rabbithill_layout.h"

#include <ode/ode.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr float sample_step = 1;        // ft between centreline samples
constexpr double top_speed = 40;        // ft/s on the straights
constexpr double jump_speed = 28;       // ft/s over jumps and rhythm
constexpr double whoops_speed = 22;     // ft/s: faster, the whoops buck the bike off its line
constexpr double max_lean = 0.5;        // radians
constexpr double look_factor = 0.9;     // s: how far ahead the rider looks at his speed
constexpr double lateral_grip = 0.4;    // g the rider dares in a turn
constexpr double rough_look = 0.6;      // s ahead the rider sits up for rough ground
constexpr double rough_lean = 0.15;     // radians he dares on and before it
constexpr double lean_smoothing = 0.15; // s: the aimed lean follows the line's wobble this slowly
constexpr double fallen_lean = 70 * M_PI / 180;
constexpr double reaction_time = 0.5; // s the rider looks ahead of his own motion
constexpr double grid_run_out = 150;  // ft ridden before the rider is on the track proper
constexpr int narrowing_look = 100;   // samples ahead the offset line looks for a narrowing

const std::vector<centreline_sample>& line() {
    static const std::vector<centreline_sample> samples = rabbithill_centreline(sample_step);
    return samples;
}

double lap_length() {
    static const double length = rabbithill_lap_length();
    return length;
}

int wrap(int i) {
    int n = (int)line().size();
    return ((i % n) + n) % n;
}

// The nearest sample to (x, z): searched over the whole lap once, then near the last one.
int nearest_sample(int last, double x, double z) {
    const std::vector<centreline_sample>& l = line();
    int from = last < 0 ? 0 : last - 40, to = last < 0 ? (int)l.size() : last + 80;
    int best = wrap(from);
    double best_d = 1e300;
    for (int i = from; i < to; ++i) {
        const centreline_sample& c = l[wrap(i)];
        double d = (c.x - x) * (c.x - x) + (c.z - z) * (c.z - z);
        if (d < best_d) best_d = d, best = wrap(i);
    }
    return best;
}

// Whoops, rhythm and jumps.
bool rough(track_feature f) {
    return f == track_feature::whoops || f == track_feature::rhythm ||
           f == track_feature::tabletop || f == track_feature::double_jump;
}

// The curvature of the line offset ft right of the centreline where it has curvature c: the
// inside of a turn is tighter.
double offset_curvature(double c, double offset) {
    return c / std::max(1 + offset * c, 0.2);
}

// The speed the sharpest turn within the next stretch allows, and no faster over the jumps,
// on the line offset ft right of the centreline.
double safe_speed(int sample, double v, double offset) {
    const std::vector<centreline_sample>& l = line();
    double speed = top_speed;
    int ahead = (int)(20 + v * 1.5);
    for (int k = 0; k < ahead; ++k) {
        const centreline_sample& c = l[wrap(sample + k)];
        double curvature = std::fabs(offset_curvature(c.curvature, offset));
        if (curvature > 1e-4)
            speed = std::min(speed, std::sqrt(lateral_grip * 32 / curvature) + k * 0.15);
        if (c.feature == track_feature::whoops)
            speed = std::min(speed, whoops_speed + k * 0.15);
        else if (rough(c.feature))
            speed = std::min(speed, jump_speed + k * 0.15);
    }
    return std::max(speed, 12.0);
}

// The lean the rider dares: little on or just before rough ground, so he leaves the ground
// upright and lands so.
double lean_limit(int sample, double v) {
    int ahead = (int)(v * rough_look / sample_step);
    for (int k = 0; k <= ahead; ++k)
        if (rough(line()[wrap(sample + k)].feature)) return rough_lean;
    return max_lean;
}

// The lean that carries the bike round the circle through its heading and the point ahead (on
// the line offset ft right of the centreline), both as they will be a moment from now: the lean
// takes that long to change.
double wanted_lean(const bike* b, int sample, double v, double offset) {
    dBodyID frame = b->body[frame_body];
    const dReal* p = dBodyGetPosition(frame);
    const dReal* r = dBodyGetRotation(frame);
    const dReal* velocity = dBodyGetLinearVel(frame);
    double hx = -r[2], hz = -r[10], h = std::hypot(hx, hz);
    if (h < 1e-6) return 0;
    hx /= h, hz /= h;
    bool both = tyre_touches(b->front_tyre) && tyre_touches(b->rear_tyre);
    double turn = both ? dBodyGetAngularVel(frame)[1] * reaction_time : 0;
    double c = std::cos(turn), s = std::sin(turn);
    // Turning left (positive about y) takes the heading toward (hz, -hx).
    double px = hx * c + hz * s, pz = hz * c - hx * s;
    hx = px, hz = pz;
    double x = p[0] + velocity[0] * reaction_time, z = p[2] + velocity[2] * reaction_time;
    double look = std::max(12.0, v * look_factor);
    const centreline_sample& t =
        line()[wrap(sample + (int)((look + v * reaction_time) / sample_step))];
    // Right of the direction of travel is (-dir_z, dir_x).
    double dx = t.x - offset * t.dir_z - x, dz = t.z + offset * t.dir_x - z;
    double distance = std::max(1.0, std::hypot(dx, dz));
    // Positive toward the rider's left, (hz, -hx).
    double alpha = std::atan2(dx * hz - dz * hx, dx * hx + dz * hz);
    double curvature = 2 * std::sin(alpha) / distance;
    return clamp(std::atan(v * v * curvature / 32), -max_lean, max_lean);
}

// Steers for the lean: as a lean target when the steer input is one, else as the bars' torque
// of a rider who balances by the lean rate.
float steer_for(const bike* b, double lean, double v) {
    if (b->arcade_flags & arcade_physics) return (float)clamp(-lean / (M_PI / 4), -1.0, 1.0);
    if (b->direct_steering < 0.5) {
        double allowance = lean_allowance(b, v, 4);
        return allowance > 0 ? (float)clamp(-lean / allowance, -1.0, 1.0) : 0.0f;
    }
    double rho = bike_roll_angle(b), w = bike_roll_rate(b);
    double rate = clamp((lean - rho) * 2, -4.0, 4.0);
    // Slower, the bars need more turning for the same roll.
    double gain = 0.9 * clamp(30 / std::max(v, 1.0), 0.6, 2.0);
    return (float)clamp((w - rate) * gain, -1.0, 1.0);
}

// How far either side of the centreline the offset line may lie over the next stretch: the
// rider moves toward a narrowing in time.
double room_ahead(int sample) {
    double half = INFINITY;
    for (int k = 0; k < narrowing_look; ++k)
        half = std::min(half, (double)line()[wrap(sample + k)].width / 2);
    return std::max(half - line_edge_keep, 0.0);
}

// The frame's distance from the centreline and from the track's edge at the nearest sample,
// once the rider has left the grid (which reaches past the start straight's width).
void note_edge(line_rider* r, const centreline_sample& c, double x, double z, double now) {
    r->across = (x - c.x) * -c.dir_z + (z - c.z) * c.dir_x;
    if (r->covered < grid_run_out) return;
    double across = std::fabs(r->across);
    r->widest = std::max(r->widest, across);
    double margin = c.width / 2 - across;
    if (margin < r->edge_margin) r->edge_margin = margin, r->edge_at = now;
}

const char* side(double across) {
    return across < 0 ? "left" : "right";
}

} // namespace

double line_along(double x, double z) {
    return line()[nearest_sample(-1, x, z)].distance;
}

double line_lap_length() {
    return lap_length();
}

void line_follow(line_rider* r, double offset, double factor) {
    r->offset_wanted = clamp(offset, -line_offset_limit, line_offset_limit);
    r->speed_factor = clamp(factor, line_factor_min, line_factor_max);
}

void line_ride(bike* b, line_rider* r, double now) {
    const dReal* p = dBodyGetPosition(b->body[frame_body]);
    int s = nearest_sample(r->sample, p[0], p[2]);
    if (r->sample >= 0) {
        int n = (int)line().size(), step = s - r->sample;
        if (step > n / 2) step -= n;
        if (step < -n / 2) step += n;
        r->covered += step * sample_step;
    }
    if (r->sample < 0) r->start_along = line()[s].distance;
    r->sample = s;
    double lean = std::fabs(bike_roll_angle(b));
    r->worst_lean = std::max(r->worst_lean, lean);
    if (!r->fell && lean > fallen_lean) r->fell = 1, r->fell_at = now;
    if (r->lap_seconds == 0 && r->covered >= lap_length() - sample_step) r->lap_seconds = now;
    note_edge(r, line()[s], p[0], p[2], now);
    double step = line_offset_rate * tick_length, room = room_ahead(s);
    r->offset += clamp(clamp(r->offset_wanted, -room, room) - r->offset, -step, step);

    double v = bike_speed(b), target = safe_speed(s, v, r->offset) * r->speed_factor;
    bike_set_clutch(b, 1);
    // Gentle on the throttle in a lean, and none while the rear wheel spins.
    double rear_tread =
        wheel_outer_radius(b->info.rear_wheel) * dJointGetHingeAngleRate(b->joint[rear_axle]);
    double most = lean > 0.2 ? 0.4 : 1.0;
    bike_set_throttle(
        b, v > 8 && rear_tread > v + 3 ? 0.0f : (float)clamp((target - v) * 0.15, 0.0, most));
    float brake = (float)clamp((v - target - 2) * 0.1, 0.0, 1.0);
    bike_set_front_brake(b, brake);
    bike_set_rear_brake(b, brake);
    bool grounded = tyre_touches(b->front_tyre) || tyre_touches(b->rear_tyre);
    // The aimed lean is smoothed: the point ahead jumps about as the bike lands and bucks.
    double limit = lean_limit(s, v);
    double aim = clamp(wanted_lean(b, s, v, r->offset), -limit, limit);
    r->wanted += (aim - r->wanted) * (1 - std::exp(-tick_length / lean_smoothing));
    bike_set_steer(b, grounded ? steer_for(b, r->wanted, v) : 0.0f);
    // The rider shifts as the automatic shifter would.
    if (!(b->assist_flags & assist_auto_shift) && tyre_touches(b->rear_tyre)) {
        int gear = auto_shift_gear(b->info, b->gear, bike_rpm(b));
        bike_shift(b, gear > b->gear ? 1 : gear < b->gear ? -1 : 0);
    }
}

int line_report(const std::vector<line_rider>& riders, double seconds) {
    int ok = 1;
    for (size_t n = 0; n < riders.size(); ++n) {
        const line_rider& r = riders[n];
        if (r.fell) {
            printf("bike %zu: fell at %.2f s after %.0f ft\n", n + 1, r.fell_at, r.covered);
            ok = 0;
        } else if (r.lap_seconds > 0) {
            printf("bike %zu: lap time %.2f s (%.1f mph average), deepest lean %.1f degrees\n",
                   n + 1, r.lap_seconds, lap_length() / r.lap_seconds / 1.4666667,
                   r.worst_lean * 180 / M_PI);
        } else {
            printf("bike %zu: no lap in %.2f s, %.0f ft of %.0f ridden\n", n + 1, seconds,
                   r.covered, lap_length());
            ok = 0;
        }
        printf("  bike %zu: %.1f ft %s of the centreline at the end, riding a line %.1f ft %s of "
               "it at %.2f times the usual speeds\n",
               n + 1, std::fabs(r.across), side(r.across), std::fabs(r.offset), side(r.offset),
               r.speed_factor);
        if (r.edge_margin > 1e8) continue;
        if (r.edge_margin >= 0) {
            printf("  bike %zu: at most %.1f ft off the centreline, %.1f ft inside the edge at the "
                   "closest (%.2f s)\n",
                   n + 1, r.widest, r.edge_margin, r.edge_at);
        } else {
            printf("bike %zu: left the track, %.1f ft beyond the edge at %.2f s\n", n + 1,
                   -r.edge_margin, r.edge_at);
            ok = 0;
        }
    }
    return ok;
}
