// tools/mkdata/rabbithill_layout.h — the lap of the default track "rabbithill": one table of
// centreline points with the track's width, surface and profile along the lap. The ground is
// made from it, and the gates, marshals, cameras, objects and the headless runner's steering
// read the same table. World units are feet; x and z run over the terrain, y is up.
#pragma once

#include <vector>

// What the track's middle is made of; the edges are loose dirt and the outside grass.
enum class track_surface { hardpack, sand };

// The profile of the stretch that starts at a point.
enum class track_feature {
    flat,        // follows the ground
    start,       // level, wide enough for the starting grid
    berm,        // a turn banked up on its outside
    tabletop,    // up face, long flat top, down face
    double_jump, // take-off, a gap, landing ramp
    rhythm,      // a row of rounded humps to jump in combinations
    whoops,      // many small close bumps
    off_camber,  // a turn whose ground falls away to the outside
    finish,      // level, the finish line in its middle
};

struct layout_point {
    float x, z;            // ft
    float width;           // ft, edge to edge
    track_surface surface; // for the stretch to the next point
    track_feature feature; // for the stretch to the next point
};

// The lap in riding order, closed: the last point leads back to the first.
const std::vector<layout_point>& rabbithill_layout();

// The terrain the lap lies on.
constexpr int rabbithill_size_log2 = 8;       // 256 tile cells a side
constexpr float rabbithill_spacing = 2.5f;    // ft between height samples
constexpr float rabbithill_world_size = 1280; // ft

// The starting grid: 40 places in three rows of 14 (the last row shorter), straight behind the
// front row and all facing along the lap there, each place behind a start gate flap of its own.
// The rows stand clear of the flaps of the row behind, raised or down, and the last row still
// on the level start.
constexpr int start_grid_columns = 14;
constexpr int start_grid_places = 40;
constexpr float start_grid_row_spacing = 16;       // ft between rows
constexpr float start_grid_column_spacing = 3.25f; // ft between riders in a row
constexpr float start_gate_distance = 60;          // ft along the lap from its first point

// A place on the starting grid (index 0 .. 39, row by row from the front) and the direction
// of travel there.
struct start_spot {
    float x, z, dir_x, dir_z;
};
start_spot rabbithill_start_spot(int index);

// One step along the centreline, as the ground, the gates and the runner use it.
struct centreline_sample {
    float x, z;         // ft
    float dir_x, dir_z; // unit direction of travel
    float curvature;    // 1/ft, positive when turning toward +left (dir rotated to (dir_z, -dir_x))
    float distance;     // ft from the lap's first point
    float width;        // ft
    int point;          // the layout point that starts the stretch
    float along;        // ft from that point
    float stretch_length; // ft from that point to the next
    float stretch_turn;   // radians the stretch turns, positive to the left
    // The nearer of the stretches before and after this one, which its banking blends into
    // toward its ends: that stretch's feature and turn, and how far its end is (ft).
    track_feature neighbour_feature;
    float neighbour_turn;
    float to_neighbour;
    track_surface surface;
    track_feature feature;
};

// The closed centreline sampled every step feet (a Catmull-Rom curve through the points).
std::vector<centreline_sample> rabbithill_centreline(float step);
// Length of the lap, ft.
float rabbithill_lap_length();
// Distance along the lap of the finish line (the middle of the finish stretch), ft.
float rabbithill_finish_distance();

// Height of the profile above the track's base level at a centreline sample and a signed
// sideways offset (positive to the left of the direction of travel), ft.
float track_profile_height(const centreline_sample& c, float offset);
