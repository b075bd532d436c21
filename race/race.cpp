// race/race.cpp — racing: what demos will do, until their module comes, and the straggler
// rule of the tick.
#include "race/race.h"

#include "core/race_state.h"
#include "race/timing.h"
#include "track/track.h"

int demo_load(const char*, const char**) {
    return 0;
}
void demo_close_playback() {}
void demo_close_recording() {}
void demo_record_tick() {}
void demo_play_tick() {}
void demo_skip(double) {}
int demo_recording() {
    return 0;
}
void demo_name_pending(const char*) {}
int straggler_apart(int slot, int own) {
    return !rider_is_straggler(own) && rider_is_straggler(slot);
}

// The time trial's demos: until demos are recorded, the fast lap exists once an attempt
// kept one.
namespace {
int fast_lap_kept;
}
void demo_stop_ghost_and_recording() {}
int demo_fast_lap_exists() {
    return fast_lap_kept;
}
void demo_keep_fast_lap() {
    fast_lap_kept = 1;
}
void demo_start_attempt() {}
