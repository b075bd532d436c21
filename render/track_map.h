// render/track_map.h — the small map of the track in the top right corner of the rider panel:
// a dot for every rider in race order, the leader's green, and an arrow where the viewed rider
// is and faces. The placing is plain arithmetic over world positions, so it is tested without
// GL. Main thread, GL context current for the drawing.
#pragma once

#include <vector>

// A place on the map picture as a fraction of its side from the top-left corner: u to the
// right (world x), v downwards (world z).
struct map_point {
    double u, v;
};

// Where the world point (x, z) lies on the map of a terrain world_size feet on a side; 0
// (nothing to place it on) when world_size is not above 0, as on a track without terrain.
int track_map_place(double x, double z, double world_size, map_point* out);

// The way a bike faces on the map: its forward axis (world x, y, z; the main body's -z axis)
// flattened onto the ground and made one long, as (u, v). 0 when the axis points straight up
// or down and so has no way on the ground.
int track_map_heading(const double forward[3], map_point* out);

// One dot of the map: a rider's world position and whether it has finished.
struct track_map_rider {
    double x, z;
    int finished;
};

// All the map shows in one frame.
struct track_map_values {
    unsigned texture = 0;               // the track's map picture; 0 shows no map
    double world_size = 0;              // ft, the terrain's side
    std::vector<track_map_rider> order; // race order, leader first
    int has_arrow = 0;                  // the viewed rider has a bike
    double arrow_x = 0, arrow_z = 0;    // its position
    double forward[3] = {0, 0, -1};     // its main body's -z axis in the world
};

// What the map shows for the viewed slot, from the loaded track and the race order.
void track_map_gather(int viewed_slot, track_map_values* v);
void track_map_draw(const track_map_values& v);
// The map of the loaded track for the viewed slot; nothing when the track has no picture.
void track_map_draw_viewed(int viewed_slot);
