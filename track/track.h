// track/track.h — the loaded track: terrain, gates, objects and particles, and the race
// reset that loads it and places the riders. Main thread only.
#pragma once

#include "track/billboards.h"
#include "track/ground_view.h"
#include "track/lighting.h"

#include <vector>

struct bike;

// The loaded track; the race reset fills it, the next track load frees it.
struct track_record {
    int loaded; // a track is loaded and the race can run
    // The roost particles' billboards first, then the track's own.
    std::vector<billboard_entry> billboards;
    ground_view ground; // the terrain's height for whatever lands on it
};
extern track_record current_track;

// The run-long scratch lists of nearby track objects and the track cameras.
void track_lists_create();
int track_loaded();
void track_free();
int track_camera_count();
// Moves the flying roost particles by one tick.
void move_particles();
// Every roost particle freed and hidden: at each track load and race reset.
void reset_particles();
// Wears ruts into the terrain under the bike's spinning wheels.
void terrain_erode(bike* b);
