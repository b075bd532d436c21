// tools/run_script.h — the headless runner's ride: the flat test ground, the assists and roost
// asked for on the command line, a braking point set by speed, the drivetrain's values for the
// plot, and the log of the first bike's ride (shifts, speeds reached, top speed, braking
// distance) printed at the end.
#pragma once

#include <string>
#include <vector>

struct bike;
struct terrain;

struct ride_options {
    int auto_shift = -1;  // 1 on, 0 off, -1 the model's default
    int roost = 0;        // roost frequency 0..1000: particles a wheel may throw per tick x 100
    double brake_at = -1; // ft/s; when the first bike reaches it: throttle and clutch off,
                          // both brakes on. Negative: never
    bool hold_upright = false; // a test rig's roll spring on every frame (no balance yet)
};

// Reads a ride option at argv[*k] (moving *k past its value): 1 when it was one, -1 when it
// was one with a bad value, 0 when it was none.
int ride_option(int argc, char** argv, int* k, ride_options* o);
extern const char* const ride_usage;

// "flat": level hard-pack, 5120 ft a side, with the default tiles; 0 for other names.
bool ride_flat_track(const std::string& track);
int ride_make_flat_ground(terrain* t);
// The starting spot on the flat ground: near its south edge, facing north, so that a long
// straight lies ahead.
void ride_flat_start(const terrain& t, int index, float* x, float* z);

// The test rig: holds the frame's up axis toward the sky about its forward axis only (pitch
// and yaw stay free) with a roll spring and damper against the world. Until the rider's
// balance rides with the bike, riding straight on rough ground needs it.
void ride_hold_upright(bike* b);

// Values for the plot beyond the runner's own.
bool ride_value_known(const std::string& name);
double ride_value(const bike* b, const std::string& name);

// Per-run state: the particle pool's list, the log of the ride.
struct ride_event {
    double time, speed;
    std::string what;
};
struct ride_log {
    std::vector<ride_event> events;
    int last_gear = -1;
    double top_speed = 0, top_time = 0;
    int speeds_reached = 0; // of ride_milestones
    bool braking = false, stopped = false;
    double brake_x = 0, brake_z = 0, brake_time = 0;
};

// Before the run: the bikes' assists, the roost settings and the particle pool.
void ride_start(const ride_options& o, bike* const* bikes, int count);
// Each tick as the game's tick orders them: at its start the braking point and the rig; after
// the contacts the roost; after the step the particles' flight and the log.
void ride_tick_start(const ride_options& o, bike* const* bikes, int count, ride_log* log);
void ride_after_contacts(const ride_options& o, bike* const* bikes, int count);
void ride_after_step(const terrain& t, const bike* first, double time, ride_log* log);
void ride_print(const ride_log& log);
// Frees the particle pool's list.
void ride_end();
