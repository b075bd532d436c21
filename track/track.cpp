// track/track.cpp — the loaded track. Terrain and track files come with the track loader;
// until then no track loads and the race has nowhere to run.
#include "track/track.h"

#include "track/particles.h"

track_record current_track;

void track_lists_create() {
    reset_particles();
}
int track_loaded() {
    return current_track.loaded;
}
void track_free() {
    current_track.loaded = 0;
    reset_particles();
}
int track_camera_count() {
    return 0;
}
void move_particles() {
    particles_move(current_track.ground);
}
void reset_particles() {
    particles_reset(&current_track.billboards);
}
void terrain_erode(bike*) {}
