// track/track.h — the loaded track: terrain, gates, objects and particles, and the loader
// that fills it from a track folder and frees it again. Main thread only.
#pragma once

#include "track/billboards.h"
#include "track/cameras.h"
#include "track/flaggers.h"
#include "track/ground_view.h"
#include "track/lighting.h"
#include "track/object_grid.h"
#include "track/object_orientation.h"
#include "track/start_flaps.h"
#include "track/statues.h"
#include "track/terrain.h"
#include "track/timing_gates.h"
#include "track/track_digest.h"

#include <cstdint>
#include <string>
#include <vector>

struct bike;
struct model;

// A statue as it stands on the loaded track.
struct statue_object {
    statue_entry entry; // as the file gives it (y above the ground)
    double world_y;     // ground height + y
    object_matrix orientation;
    float turn_value;    // 2^heading for an upright statue, else 0
    int touch_tick;      // tick a bike last touched it, -1 none
    const void* shape;   // collision shape (bike/shapes.h), null when not solid
    float shape_radius;  // ft around its position, below 0 when not solid
    model* model_handle; // null headless or when missing
    unsigned texture, normal_map, specular_map; // 0 headless or when missing
};

// The loaded track; the race reset fills it, the next track load frees it. The record
// itself lives for the whole run, so pointers to its members stay valid (empty when no
// track is loaded).
struct track_record {
    int loaded;               // a track is loaded and the race can run
    std::string folder;       // as the Track setting names it ("rabbithill")
    std::string path;         // the game name of the folder ("@rabbithill")
    std::string display_name; // first line of "desc", else the folder
    terrain ground_terrain;
    // The roost particles' billboards first, then the track's own (world heights).
    std::vector<billboard_entry> billboards;
    ground_view ground; // the terrain's height for whatever lands on it
    timing_gates gates;
    // The start-gate flaps: flap i is statue i.
    std::vector<start_flap> flaps;
    std::vector<statue_object> statues;
    flaggers people;
    track_cameras cameras;
    object_grid grid;
    std::vector<int> near_a, near_b; // scratch lists of the object search
    unsigned map_texture;            // "map.png", 0 headless or when missing
    uint8_t digest[track_digest_bytes];
};
extern track_record current_track;

// What the track needs from the layers above it. Every entry may be null.
struct track_hooks_record {
    // A collision shape by game name and the radius around its origin that holds it; null
    // when it can't be loaded.
    const void* (*shape_load)(const char* name, float* radius);
    // Draws a progress text over the title picture (the text is logged already).
    void (*progress)(const char* text);
};
extern track_hooks_record track_hooks;

// Loads the track folder (a name of the track list, or a game name with "@"): terrain, lighting,
// timing gates, flaggers, billboards, statues, map and cameras. 1 on success; 0 when the
// terrain can't be loaded, and no track is loaded then.
int load_track(const char* folder);
// Frees everything load_track made; nothing is loaded afterwards.
void free_track();
// Logs a non-empty progress text and shows it on the title picture.
void track_progress(const char* text);

// The run-long scratch lists of nearby track objects and the track cameras.
void track_lists_create();
int track_loaded();
void track_free();
int track_camera_count();
// Moves the flying roost particles by one tick.
void move_particles();
// Every roost particle freed and hidden: at each track load and race reset.
void reset_particles();
// Wears ruts into the loaded track's ground under the bike's sliding wheels, at the run's erode
// rate. Made with the bike's queue of contacts (bike/erosion.cpp), so it needs the bike library.
void terrain_erode(bike* b);
