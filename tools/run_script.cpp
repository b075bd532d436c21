// tools/run_script.cpp — the runner's ride beyond its control script: the flat test ground,
// assists and roost from the command line, a braking point set by speed, the drivetrain's
// plotted values and the log of the first bike's ride. Runs in the runner's one thread.
#include "tools/run_script.h"

#include "bike/bike.h"
#include "bike/physics.h"
#include "core/run_settings.h"
#include "core/vec3.h"
#include "tools/mkdata/flat_ground.h"
#include "tools/mkdata/rabbithill_layout.h"
#include "track/particles.h"
#include "track/terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

// Together with flat_spacing this sets the size of the level ground that ride_make_flat_ground
// asks make_flat_ground for.
constexpr int flat_size_log2 = 10;
constexpr float flat_spacing = rabbithill_spacing; // as on the tracks: 5120 ft a side
constexpr double flat_start_margin = 100;          // ft from the south edge
// Speeds in ft/s that get logged once each, the first time the first bike reaches them.
// ride_after_step walks them by an index that only moves forward, so they must stay in rising
// order.
constexpr double milestones[] = {60, 88};
// Once braking has started, the first bike counts as stopped on the first tick its speed is below
// this.
constexpr double stopped_speed = 0.5; // ft/s

// The test rig's roll spring and damper (ft lbf per radian, per rad/s).
constexpr double rig_stiffness = 4000, rig_damping = 800;

// The pool's billboard list for the run. ride_start resets it, and ride_end empties it after
// clearing the pool's pointer.
std::vector<billboard_entry> particle_list;

} // namespace

// ODE's rotation matrix is row-major with 4 columns, so r[1], r[5], r[9] is the frame's y axis in
// the world and minus the z column is its forward axis. When upright, up is (0,1,0), the cross
// product is zero and lean is 0. Rolled by about 0.1 rad, lean is about sin 0.1 = 0.0998 along
// forward, which gives a restoring 399 ft lbf less 800 times the roll rate.
void ride_hold_upright(bike* b) {
    dBodyID frame = b->body[frame_body];
    const dReal* r = dBodyGetRotation(frame);
    vec3 up = {r[1], r[5], r[9]}, forward = {-r[2], -r[6], -r[10]};
    double lean = dot(cross(up, {0, 1, 0}), forward);
    double rate = dot(vec3_from(dBodyGetAngularVel(frame)), forward);
    vec3 torque = forward * (rig_stiffness * lean - rig_damping * rate);
    dBodyAddTorque(frame, torque.x, torque.y, torque.z);
}

namespace {

// The format attribute lets the compiler check each call's arguments against its printf format,
// counting the log, time and speed as arguments 1 to 3.
void add_event(ride_log* log, double time, double speed, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void add_event(ride_log* log, double time, double speed, const char* format, ...) {
    // vsnprintf cuts a longer event text to 159 characters, so a long message is shortened rather
    // than overrunning the buffer.
    char text[160];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    log->events.push_back({time, speed, text});
}

} // namespace

const char* const ride_usage =
    "  --auto-shift 0|1  automatic shifting off or on (default: the model's setting)\n"
    "  --roost N         roost frequency 0..1000 (particles a wheel throws per tick x 100)\n"
    "  --brake-at V      when the first bike reaches V ft/s: throttle and clutch off, both\n"
    "                    brakes on; the log gives the distance to the stop\n"
    "  --hold-upright    a test rig's roll spring on every frame (riding straight without\n"
    "                    the rider's balance)\n"
    "  --track flat      level hard-pack, 5120 ft a side, the bikes at its south edge\n"
    "  --plot also draws rpm, gear, throttle, brake and particles (those in flight).\n";

// --hold-upright takes no value and leaves *k alone. The other three consume the next argument,
// and the whole of it must parse as a finite number. A known option with no argument after it
// returns -1 without moving *k.
int ride_option(int argc, char** argv, int* k, ride_options* o) {
    const char* a = argv[*k];
    bool has_value = *k + 1 < argc;
    if (!strcmp(a, "--hold-upright")) {
        o->hold_upright = true;
        return 1;
    }
    bool known = !strcmp(a, "--auto-shift") || !strcmp(a, "--roost") || !strcmp(a, "--brake-at");
    if (!known) return 0;
    if (!has_value) return -1;
    char* end = nullptr;
    double v = strtod(argv[++*k], &end);
    if (!end || *end || !std::isfinite(v)) return -1;
    if (!strcmp(a, "--auto-shift")) {
        if (v != 0 && v != 1) return -1;
        // Only exactly 0 or 1 gets here, so the cast is exact.
        o->auto_shift = (int)v;
    } else if (!strcmp(a, "--roost")) {
        if (v < 0 || v > 1000) return -1;
        // Fractions are truncated, so 12.7 becomes 12.
        o->roost = (int)v;
    } else {
        // The negated test also refuses zero and negative values; NaN was already refused above.
        if (!(v > 0)) return -1;
        o->brake_at = v;
    }
    return 1;
}

bool ride_flat_track(const std::string& track) {
    return track == "flat";
}

int ride_make_flat_ground(terrain* t) {
    return make_flat_ground(t, surface_hardpack, flat_size_log2, flat_spacing);
}

void ride_flat_start(const terrain& t, int index, float* x, float* z) {
    // The index fills the start grid's rows a column at a time. The columns are centred on the
    // middle of the ground, and (columns - 1) / 2 in float keeps an even count centred between two
    // columns. Row 0 stands flat_start_margin inside the edge at z = world_size, so on 5120 ft
    // ground its z is 5020. Each later row is one row spacing further toward -z, the way the bikes
    // face.
    int row = index / start_grid_columns, col = index % start_grid_columns;
    *x = t.world_size * 0.5f + (col - (start_grid_columns - 1) / 2.0f) * start_grid_column_spacing;
    *z = t.world_size - (float)flat_start_margin - row * start_grid_row_spacing;
}

bool ride_value_known(const std::string& name) {
    return name == "rpm" || name == "gear" || name == "throttle" || name == "brake" ||
           name == "particles";
}

// Only valid for names ride_value_known accepts. Any name that is not one of the first four falls
// through to the count of particles in flight.
double ride_value(const bike* b, const std::string& name) {
    if (name == "rpm") return bike_rpm(b);
    // The bike's gear is 0-based, so the plot shows first gear as 1.
    if (name == "gear") return b->gear + 1;
    if (name == "throttle") return b->throttle;
    if (name == "brake") return std::max(b->front_brake, b->rear_brake);
    return particles.flying;
}

void ride_start(const ride_options& o, bike* const* bikes, int count) {
    // Roost frequency is a global setting, so every bike in the run shares it. auto_shift -1
    // leaves each bike's own shifting alone.
    run_settings.roost_frequency = o.roost;
    particles_reset(&particle_list);
    for (int n = 0; n < count; ++n)
        if (o.auto_shift >= 0) bike_set_auto_shift(bikes[n], o.auto_shift);
}

void ride_tick_start(const ride_options& o, bike* const* bikes, int count, ride_log* log) {
    // Only the first bike's speed sets off braking, but from then on every bike brakes. The
    // controls are set again on every later tick, and because main applies script lines before
    // this call, braking overrides them.
    if (o.brake_at > 0 && !log->braking && count > 0 && bike_speed(bikes[0]) >= o.brake_at) {
        log->braking = true;
        const dReal* p = dBodyGetPosition(bikes[0]->body[frame_body]);
        // The braking point's x and z, from which ride_after_step measures the distance to the
        // stop.
        log->brake_x = p[0], log->brake_z = p[2];
        add_event(log, log->brake_time, bike_speed(bikes[0]), "brakes on");
    }
    for (int n = 0; n < count; ++n) {
        if (log->braking) {
            bike_set_throttle(bikes[n], 0);
            bike_set_clutch(bikes[n], 0);
            bike_set_front_brake(bikes[n], 1);
            bike_set_rear_brake(bikes[n], 1);
        }
        if (o.hold_upright) ride_hold_upright(bikes[n]);
    }
}

void ride_after_contacts(const ride_options& o, bike* const* bikes, int count) {
    // Roost runs only when the option asked for a frequency above 0, and only after the contacts
    // of the tick have been made.
    if (o.roost <= 0) return;
    for (int n = 0; n < count; ++n) bike_roost(bikes[n], 0);
}

void ride_after_step(const terrain& t, const bike* b, double time, ride_log* log) {
    particles_move(terrain_ground_view(&t));
    double speed = bike_speed(b);
    if (!log->braking) log->brake_time = time; // the braking event's time, set a tick late
    // last_gear starts at -1, so the gear on the first tick is recorded without logging a shift.
    if (log->last_gear >= 0 && b->gear != log->last_gear)
        add_event(log, time, speed, "gear %d -> %d at %.0f rpm", log->last_gear + 1, b->gear + 1,
                  bike_rpm(b));
    log->last_gear = b->gear;
    if (speed > log->top_speed) log->top_speed = speed, log->top_time = time;
    // Several milestones can be logged in one tick when the speed jumps past more than one.
    for (; log->speeds_reached < (int)std::size(milestones) &&
           speed >= milestones[log->speeds_reached];
         ++log->speeds_reached)
        add_event(log, time, speed, "reached %.0f ft/s", milestones[log->speeds_reached]);
    if (log->braking && !log->stopped && speed < stopped_speed) {
        log->stopped = true;
        const dReal* p = dBodyGetPosition(b->body[frame_body]);
        // The stopping distance is horizontal only (x and z), so a drop or climb while stopping
        // does not add to it.
        double distance = std::hypot(p[0] - log->brake_x, p[2] - log->brake_z);
        add_event(log, time, speed, "stopped %.1f ft and %.2f s after the brakes went on", distance,
                  time - log->brake_time);
    }
}

void ride_print(const ride_log& log) {
    // Only the first bike's log is printed. Whichever bike b was passed to ride_after_step is the
    // one logged.
    printf("ride of bike 1:\n");
    for (const ride_event& e : log.events)
        printf("  %7.3f s  %6.2f ft/s  %s\n", e.time, e.speed, e.what.c_str());
    printf("  top speed %.2f ft/s at %.3f s\n", log.top_speed, log.top_time);
    // The brakes went on but the speed never fell below stopped_speed before the run ended.
    if (log.braking && !log.stopped) printf("  still rolling at the end of the run\n");
}

void ride_end() {
    // The pool's pointer is cleared before the list it points into is emptied.
    particles.billboards = nullptr;
    particle_list.clear();
}
