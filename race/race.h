// race/race.h — racing: timing and results, the time trial, demos, the points series and
// the robot riders' lines and driving. Main thread only.
#pragma once

#include "track/roster.h"

#include <random>
#include <vector>

struct race_lineup;

// Loads the track when it is not the current one and resets the race: riders from the
// line-up on the start gate, the tick count to 0.
void race_reset(const race_lineup* lineup);
// The same, 0 when the track failed to load (no track is loaded then). A null line-up, or
// one marked time_trial, starts a time trial.
int reset_race(const race_lineup* lineup);

struct bike;
// The bike's contacts with the ground, then with the solid objects near it: a statue (or a
// start-gate flap) it touches keeps the tick.
void bike_object_pass(bike* b);
// Every bike's object pass, then every pair of them once, the fastest first (the list is
// sorted so), with contact joints between the two and the knock rules.
void bikes_collide(std::vector<bike*>& bikes);

// What the reset needs from the layers above it. Every entry may be null.
struct reset_hooks_record {
    // The folder of the Track setting; null: the configured track.
    const char* (*track_folder)();
    // The engine sound of a slot's new bike, and its end.
    void (*voice_start)(int slot, const char* bike_class, const char* texture_name);
    void (*voice_stop)(int slot);
    // Puts the free camera at a point (above the viewed bike after a reset).
    void (*free_camera_at)(double x, double y, double z);
    int reload; // the next reset loads the track again even when it is the same one
};
extern reset_hooks_record reset_hooks;

// The game's random numbers, reseeded at every reset, and the robots' hand-out order.
extern std::mt19937 race_random;
extern roster_order race_roster;

// Robots: driven along their lines every tick (race/lines.h keeps the lines). Nothing for a
// bike without auto pilot.
void robot_drive(int slot);
void robot_drive_bike(bike* b);

// Demos. demo_load gives the demo's track folder on success.
int demo_load(const char* path, const char** track_folder);
void demo_close_playback();
void demo_close_recording();
void demo_record_tick();
void demo_play_tick();
void demo_skip(double seconds);
// Whether a demo is being recorded, and the name its file takes in "@demos/" when the
// recording stops (a name ending in ".qddemo").
int demo_recording();
void demo_name_pending(const char* name);
// Sets a remote rider to its own received state of that many ticks ago.
void remote_history_apply(int slot, int ticks_ago);

// Timing.
void false_start_check(int slot);
// The start-gate flaps' tick: raised before the drop, falling after it; nothing once ten
// seconds have passed since the drop.
void start_gate_animate();
void results_recompute();
// The race leader has completed the race's laps.
int race_leader_finished();
// Slots in race order, leader first.
int race_order_count();
int race_order_slot(int index);
int rider_is_straggler(int slot);
// The slot straggles and the player's own slot does not: the two are kept apart (no
// collisions, no sound).
int straggler_apart(int slot, int own);

// Takes every bike whose state is not sound (bike_state_sound) out of the race: its slot is
// emptied, the player told, and the view moves on when it watched that bike. Run by the tick
// just before the physics step and just after it. Returns the number taken out.
int race_end_broken_rides();

// The time trial: gates passed before the tick, evaluated after it.
void time_trial_note_gates();
void time_trial_tick();
void time_trial_restart();
