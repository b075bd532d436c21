// track/track.cpp — the loaded track record, its progress texts and the roost particles'
// place in it.
#include "track/track.h"

#include "platform/log.h"
#include "track/particles.h"

track_record current_track;
track_hooks_record track_hooks;

// A null or empty text is dropped before logging, so the progress hook never receives one; the
// hook itself is optional and skipped when unset.
void track_progress(const char* text) {
    if (!text || !text[0]) return;
    log_printf("%s\n", text);
    if (track_hooks.progress) track_hooks.progress(text);
}

// Reserving 16 places up front lets the first object searches and camera loads push without
// reallocating.
void track_lists_create() {
    current_track.near_a.reserve(16);
    current_track.near_b.reserve(16);
    current_track.cameras.list.reserve(16);
    reset_particles();
}
int track_loaded() {
    return current_track.loaded;
}
void track_free() {
    free_track();
}
int track_camera_count() {
    return (int)current_track.cameras.list.size();
}
void move_particles() {
    particles_move(current_track.ground);
}
void reset_particles() {
    particles_reset(&current_track.billboards);
}
