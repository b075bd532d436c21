// track/track.cpp — the loaded track. Terrain and track files come with the track loader;
// until then no track loads and the race has nowhere to run.
#include "track/track.h"

track_record current_track;

void track_lists_create() {}
int track_loaded() {
    return current_track.loaded;
}
void track_free() {
    current_track.loaded = 0;
}
int track_camera_count() {
    return 0;
}
void move_particles() {}
void terrain_erode(bike*) {}
