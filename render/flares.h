// render/flares.h — lens flares: where a flare's source falls on the screen, whether it is
// seen (a bright pixel that is not hidden nearer than the source), how strong it is near the
// edges of the view, and the drawing of its elements. Main thread; drawing with the GL.
#pragma once

#include "core/vec3.h"

// The view a flare is judged in: half extents at distance 1, the viewport in pixels and the
// clip planes (ft).
struct flare_view {
    float half_width, half_height;
    int width, height;
    float near_plane, far_plane;
};

// Where a view-space direction (x right, y up, z backward) meets the screen plane at 1, and
// the pixel under it. False when it lies behind the camera or outside the view.
bool flare_project(const flare_view& v, const double view[3], double* sx, double* sy, int* px,
                   int* py);
// 0 at the very edge of the view, 1 from min(half extents) / 32 inside it.
double flare_edge_intensity(const flare_view& v, double sx, double sy);
// A depth-buffer value as a fraction of the way from the near to the far plane.
double flare_linear_depth(const flare_view& v, double depth);
// Whether a source with its linear depth there is seen: a directional flare when nothing is
// nearer than 0.4 of the way, a point when nothing lies before it.
bool flare_unhidden(bool directional, double linear_depth, double distance_ahead);

// Judges and draws the track's flares over the frame (GL state of the flare pass).
void flares_draw(const vec3& eye, const float rotation[9], const flare_view& v);
