// track/track.h — the loaded track: terrain, gates, objects and particles, and the race
// reset that loads it and places the riders. Main thread only.
#pragma once

#include "track/lighting.h"

struct bike;

// The loaded track; the race reset fills it, the next track load frees it.
struct track_record {
    int loaded; // a track is loaded and the race can run
};
extern track_record current_track;

// The run-long scratch lists of nearby track objects and the track cameras.
void track_lists_create();
int track_loaded();
void track_free();
int track_camera_count();
// Moves the flying roost particles by one tick.
void move_particles();
// Wears ruts into the terrain under the bike's spinning wheels.
void terrain_erode(bike* b);
