// tools/run_scenes.cpp — the runner's script lines and its built-in scenes. A built-in is made
// as script text from the loaded track (where its gate and hay bales stand, when the gate drops)
// and read by the same parser as a file, so the text it prints can be saved and edited.
#include "tools/run_scenes.h"

#include "bike/bike.h"
#include "core/race_state.h"
#include "tools/run_line.h"
#include "track/track.h"

#include <ode/ode.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>

namespace {

const char* const control_names[] = {"throttle", "clutch", "front_brake", "rear_brake",
                                     "steer",    "dab",    "back_up",     "lean",
                                     "gear",     "shift",  "speed",       "follow"};

// The hay bale scene: the run-up and the speed at which the bike meets the bale.
constexpr double bale_run_up = 20;    // ft from the start to the bale's middle
constexpr double bale_speed = 30;     // ft/s
constexpr double bale_flat = 0.75;    // ft of rise or fall the run-up may have at most
constexpr double bale_seconds_in = 1; // s after the reset the bike is put on its run-up
constexpr double bike_clearance = 5;  // ft from the frame's middle to beyond the wheels
// Two bikes on the straight beyond the gate: how far beyond the front row they meet, how far
// apart they start and how fast they go.
constexpr double meet_beyond_gate = 45; // ft
constexpr double head_on_apart = 30, head_on_speed = 15;
constexpr double ram_apart = 20, ram_speed = 25, rammed_speed = 8;
constexpr double rammed_throttle = 0.25; // keeps the rammed bike rolling
// The line riders' lines: a new offset and speed factor every half minute from a table whose
// length shares nothing with the laps' changes, each bike starting elsewhere in it and changing
// a few seconds after the one before, so that no two laps ride alike.
struct follow_setting {
    double offset, factor;
};
constexpr follow_setting follow_table[] = {{0, 1.0},  {-5, 0.95}, {4, 0.9}, {-2, 1.05},
                                           {6, 0.85}, {-6, 1.0},  {2, 0.95}};
constexpr double follow_change = 30; // s between changes
constexpr double follow_stagger = 7; // s between one bike's change and the next one's

bool known_control(const std::string& name) {
    for (const char* c : control_names)
        if (name == c) return true;
    return false;
}

double wrap_heading(double h) {
    return std::remainder(h, 2 * M_PI);
}

// The direction a rider faces at a heading: the start gate's riders face away from the place
// toward the flap.
void heading_direction(double heading, double* x, double* z) {
    *x = -std::sin(heading);
    *z = -std::cos(heading);
}

const terrain* ground() {
    return current_track.loaded ? &current_track.ground_terrain : bike_terrain();
}

double height_at(double x, double z) {
    const terrain* t = ground();
    return t ? (double)terrain_height(t, x, z) : 0;
}

// The rise and fall of the ground along a run-up from (x, z) toward direction (dx, dz).
double run_up_relief(double x, double z, double dx, double dz, double length) {
    double lo = INFINITY, hi = -INFINITY;
    for (double s = 0; s <= length; s += 1) {
        double h = height_at(x + dx * s, z + dz * s);
        lo = std::min(lo, h), hi = std::max(hi, h);
    }
    return hi - lo;
}

// No solid object but the one aimed at stands within reach of a run-up.
bool run_up_clear(double x, double z, double dx, double dz, double length, size_t aimed_at) {
    const std::vector<statue_object>& statues = current_track.statues;
    for (size_t i = 0; i < statues.size(); ++i) {
        const statue_object& o = statues[i];
        if (i == aimed_at || o.shape_radius < 0) continue;
        for (double s = 0; s <= length; s += 1) {
            double ox = o.entry.position[0] - (x + dx * s), oz = o.entry.position[2] - (z + dz * s);
            if (std::hypot(ox, oz) < o.shape_radius + bike_clearance) return false;
        }
    }
    return true;
}

// Where the first rider of the gate goes out: the middle of the flaps and the way out, and how
// far the front flap stands ahead of that middle.
bool gate_way_out(double* x, double* z, double* heading, double* front) {
    const std::vector<start_flap>& flaps = current_track.flaps;
    if (flaps.empty()) return false;
    double dx, dz;
    *heading = flaps[0].heading;
    heading_direction(*heading, &dx, &dz);
    *x = *z = 0;
    for (const start_flap& f : flaps) *x += f.x / flaps.size(), *z += f.z / flaps.size();
    *front = -INFINITY;
    for (const start_flap& f : flaps) *front = std::max(*front, (f.x - *x) * dx + (f.z - *z) * dz);
    return true;
}

void add(std::string* text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void add(std::string* text, const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    *text += line;
}

// Every bike on the gate, a foot down, clutch out and full throttle against the flaps; at the
// drop the foot comes up and they ride off.
int gate_rush(std::string* text) {
    if (current_track.flaps.empty()) {
        fprintf(stderr, "tarvik-run: --script gate-rush needs a track with a start gate\n");
        return 0;
    }
    add(text, "# every bike revs against the flaps, a foot down, until the gate drops\n");
    add(text, "0 dab 1\n0 clutch 1\n0 throttle 1\n");
    add(text, "%.7f dab 0  # the drop, tick %d\n", race_state.start_tick * tick_length,
        race_state.start_tick);
    return 1;
}

// Bike 1 put on a flat run-up facing the middle of a hay bale, across it, at 30 ft/s.
int hay_bale(std::string* text) {
    const track_record& t = current_track;
    bool found = false;
    double best = INFINITY, bx = 0, bz = 0, bh = 0;
    for (size_t i = t.flaps.size(); i < t.statues.size() && best > bale_flat; ++i) {
        const statue_entry& e = t.statues[i].entry;
        if (e.shape != "@haybale.shp") continue;
        // The bale lies along its x axis, (cos h, -sin h); the bike meets it square, from
        // either side.
        double across_x = std::sin(e.heading), across_z = std::cos(e.heading);
        for (int side : {1, -1}) {
            double dx = -side * across_x, dz = -side * across_z; // toward the bale
            double x = e.position[0] - dx * bale_run_up, z = e.position[2] - dz * bale_run_up;
            double relief = run_up_relief(x, z, dx, dz, bale_run_up);
            if (relief < best && run_up_clear(x, z, dx, dz, bale_run_up - 1, i)) {
                best = relief, found = true;
                bx = x, bz = z, bh = std::atan2(-dx, -dz);
            }
        }
    }
    if (!found) {
        fprintf(stderr, "tarvik-run: --script haybale needs a track with hay bales\n");
        return 0;
    }
    add(text, "# bike 1 rides into a hay bale at %.0f ft/s, %.0f ft from its middle\n", bale_speed,
        bale_run_up);
    add(text, "%g place %.3f %.3f %.6f 1\n", bale_seconds_in, bx, bz, bh);
    add(text, "%g speed %g 1\n", bale_seconds_in, bale_speed);
    return 1;
}

// Bikes 1 and 2 on the straight beyond the gate: head-on, each toward the other; or bike 2
// rolling ahead and bike 1 running into its back.
int two_bikes(bool head_on, std::string* text) {
    double x, z, heading, front;
    if (!gate_way_out(&x, &z, &heading, &front)) {
        fprintf(stderr, "tarvik-run: --script %s needs a track with a start gate\n",
                head_on ? "head-on" : "ram");
        return 0;
    }
    double dx, dz;
    heading_direction(heading, &dx, &dz);
    double mx = x + dx * (front + meet_beyond_gate), mz = z + dz * (front + meet_beyond_gate);
    double half = (head_on ? head_on_apart : ram_apart) / 2;
    double t = bale_seconds_in;
    if (head_on) {
        add(text, "# bikes 1 and 2 meet head-on at %g ft/s each\n", head_on_speed);
        add(text, "%g place %.3f %.3f %.6f 1\n", t, mx - dx * half, mz - dz * half, heading);
        add(text, "%g place %.3f %.3f %.6f 2\n", t, mx + dx * half, mz + dz * half,
            wrap_heading(heading + M_PI));
        // Only the two move: the rest wait on the gate.
        add(text, "%g speed %g 1\n%g speed %g 2\n", t, head_on_speed, t, head_on_speed);
        return 1;
    }
    add(text, "# bike 1 at %g ft/s runs into the back of bike 2 rolling at %g ft/s\n", ram_speed,
        rammed_speed);
    add(text, "%g place %.3f %.3f %.6f 1\n", t, mx - dx * half, mz - dz * half, heading);
    add(text, "%g place %.3f %.3f %.6f 2\n", t, mx + dx * half, mz + dz * half, heading);
    add(text, "%g speed %g 1\n", t, ram_speed);
    add(text, "%g speed %g 2\n", t, rammed_speed);
    add(text, "%g clutch 1 2\n%g throttle %g 2\n", t, t, rammed_throttle);
    return 1;
}

// Every bike rides the line, taking a new (offset, factor) from the table every half minute;
// pace scales every factor, so that slower riders' laps keep the same variety.
int follow_line(int bikes, double seconds, double pace, std::string* text) {
    add(text,
        "# every bike rides the line, a new offset (ft right) and speed factor every %g s, at "
        "%g times the pace\n",
        follow_change, pace);
    int count = (int)std::size(follow_table);
    for (int n = 0; n < bikes; ++n) {
        double from = n == 0 ? 0 : std::fmod(n * follow_stagger, follow_change);
        for (int k = 0; k == 0 || from + k * follow_change < seconds; ++k) {
            const follow_setting& f = follow_table[(n * 3 + k) % count];
            double factor = std::clamp(f.factor * pace, line_factor_min, line_factor_max);
            add(text, "%g follow %g %g %d\n", k == 0 ? 0 : from + k * follow_change, f.offset,
                factor, n + 1);
        }
    }
    return 1;
}

// Sets every body moving along the frame's forward axis, the wheels spinning to roll.
void set_moving(bike* b, double speed) {
    const dReal* r = dBodyGetRotation(b->body[frame_body]);
    double f[3] = {-r[2], -r[6], -r[10]};
    for (dBodyID body : b->body) {
        dBodySetLinearVel(body, f[0] * speed, f[1] * speed, f[2] * speed);
        dBodySetAngularVel(body, 0, 0, 0);
    }
    for (const tyre_contact* tyre : {&b->front_tyre, &b->rear_tyre}) {
        // Rolling: the spin is up x forward over the radius.
        double spin = speed / (tyre->ring_radius + tyre->section_radius);
        dBodySetAngularVel(tyre->body, f[2] * spin, 0, -f[0] * spin);
    }
    rider_velocity_refill(b);
}

} // namespace

const char* const script_usage =
    "  --script FILE|NAME  lines of \"time control value [bike]\": at that time (s) set the\n"
    "                    control of the bike (1..N, all when left out). Controls: throttle,\n"
    "                    clutch, front_brake, rear_brake, steer, dab, back_up, lean, gear,\n"
    "                    shift, and speed (ft/s: every body moving forward, the wheels\n"
    "                    rolling). \"time place x z heading [bike]\" puts the bike at rest on\n"
    "                    the ground at x z (ft) facing along heading (radians, 0 faces -z as\n"
    "                    the start gate's headings), rider on, controls let go. \"time follow\n"
    "                    offset factor [bike]\": the line rider keeps offset ft (-10..10) right\n"
    "                    of the centreline (negative: left; nearer where the track narrows),\n"
    "                    moving there at 2 ft/s, at factor (0.5..1.2) times its usual speeds;\n"
    "                    a script with it implies --follow-line. \"#\" starts a comment. NAME\n"
    "                    is a built-in, made for the track and printed first:\n"
    "                      gate-rush  every bike revs against the flaps, a foot down, until the\n"
    "                                 drop, then rides off (default 10 bikes)\n"
    "                      haybale    bike 1 rides into a hay bale at 30 ft/s\n"
    "                      head-on    bikes 1 and 2 meet head-on beyond the gate at 15 ft/s\n"
    "                      ram        bike 1 at 25 ft/s runs into the back of bike 2 at 8 ft/s\n"
    "                      follow-line  every bike rides the line, a new offset (within 6 ft)\n"
    "                                 and speed factor (0.85..1.05) every 30 s, each bike\n"
    "                                 differently, with the start-up setup (default 1\n"
    "                                 bike)\n"
    "                    Each tick prints \"crash: bike N tick T trigger K\" when a rider is\n"
    "                    thrown off (1 against the bike, 2 jolted, 3 head first, 4 an\n"
    "                    object), \"still: bike N tick T\" when he stops and his four seconds\n"
    "                    start, \"remount: bike N tick T\" when he is back on, and \"knock: bike\n"
    "                    N tick T counter C\" when a collision raises the knock counter.\n";

int script_line_parse(const char* text, int bikes, script_line* out) {
    std::string line = text;
    if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream in(line);
    std::string time_text;
    if (!(in >> time_text)) return 0;
    script_line l{};
    char* end = nullptr;
    l.time = strtod(time_text.c_str(), &end);
    if (*end || !std::isfinite(l.time) || !(in >> l.control)) return -1;
    int count = l.control == "place" ? 3 : l.control == "follow" ? 2 : 1;
    if (count == 1 && !known_control(l.control)) return -1;
    for (int k = 0; k < count; ++k)
        if (!(in >> l.values[k]) || !std::isfinite(l.values[k])) return -1;
    if (l.control == "follow" && (std::fabs(l.values[0]) > line_offset_limit ||
                                  l.values[1] < line_factor_min || l.values[1] > line_factor_max))
        return -1;
    std::string rest;
    if (in >> rest) {
        l.bike = (int)strtol(rest.c_str(), &end, 10);
        if (*end || l.bike < 1 || l.bike > bikes || (in >> rest)) return -1;
    }
    *out = l;
    return 1;
}

int script_parse(const std::string& text, const std::string& source, int bikes,
                 std::vector<script_line>* out) {
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        script_line l;
        int got = script_line_parse(line.c_str(), bikes, &l);
        if (got < 0) {
            fprintf(stderr, "tarvik-run: %s:%d: expected \"time control value [bike]\"\n",
                    source.c_str(), number);
            return 0;
        }
        if (got > 0) out->push_back(l);
    }
    std::stable_sort(out->begin(), out->end(),
                     [](const script_line& a, const script_line& b) { return a.time < b.time; });
    return 1;
}

void script_apply(bike* b, const script_line& l) {
    float v = (float)l.values[0];
    const std::string& c = l.control;
    if (c == "throttle") bike_set_throttle(b, v);
    if (c == "clutch") bike_set_clutch(b, v);
    if (c == "front_brake") bike_set_front_brake(b, v);
    if (c == "rear_brake") bike_set_rear_brake(b, v);
    if (c == "steer") bike_set_steer(b, v);
    if (c == "dab") bike_set_dab(b, v);
    if (c == "back_up") bike_set_back_up(b, v);
    if (c == "lean") bike_set_lean(b, v);
    if (c == "gear") bike_set_gear(b, (int)l.values[0]);
    if (c == "shift") bike_shift(b, (int)l.values[0]);
    if (c == "speed") set_moving(b, l.values[0]);
    if (c == "place") {
        double dx, dz;
        heading_direction(l.values[2], &dx, &dz);
        bike_reset(b);
        bike_stand(b, ground(), l.values[0], l.values[1], dx, dz, 0);
    }
}

int builtin_script_bikes(const std::string& name, int* fewest) {
    if (name == "gate-rush") return *fewest = 1, 10;
    if (name == "haybale") return *fewest = 1, 1;
    if (name == "head-on" || name == "ram") return *fewest = 2, 2;
    if (name == "follow-line") return *fewest = 1, 1;
    return 0;
}

int script_has_follow(const std::vector<script_line>& lines) {
    for (const script_line& l : lines)
        if (l.control == "follow") return 1;
    return 0;
}

int builtin_script(const std::string& name, int bikes, double seconds, double pace,
                   std::string* text) {
    text->clear();
    if (name == "follow-line") return follow_line(bikes, seconds, pace, text);
    if (name == "gate-rush") return gate_rush(text);
    if (name == "haybale") return hay_bale(text);
    if (name == "head-on") return two_bikes(true, text);
    if (name == "ram") return two_bikes(false, text);
    return 0;
}
