// render/scene.h — one frame of the three-dimensional scene for a camera: sky, ground, riders,
// statues, billboards and lens flares in a fixed order of passes, and the frame statistics
// the race display reads. Reads the bikes, the track and the race; never writes them. Main
// thread, inside the window's frame.
#pragma once

#include "core/vec3.h"

// clang-format off
// The camera: position and a 3x3 rotation, row-major (element [3*row+col]); its columns are the camera's
// right, up and backward axes in world coordinates (the view direction is minus the third column).
void scene_draw(const vec3& eye, const float rotation[9], int width, int height, int viewed_slot, int riding_view);
// clang-format on

// What the last frame drew, reset at the start of each frame.
struct render_stats_record {
    int ground_triangles; // the ground's
    int model_triangles;  // bikes, riders and statues
    int triangles;        // everything, the sky and billboards too
    int vertices;
    int texture_binds;
    int shader_switches;
    int billboards; // drawn
};
extern render_stats_record render_stats;
