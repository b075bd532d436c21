// render/line_draw.h — the robots' racing lines drawn into the scene for debugging: every
// line of every segment as a strip lifted over the ground, coloured by its speed and fading
// with distance from the camera. Reads the line store; writes only GL state. Main thread,
// inside the scene's frame with the camera's matrices set.
#pragma once

#include "core/vec3.h"

struct line_point;
struct line_store_record;

// The strips of every non-empty candidate; texturing and lighting off, blended, depth tested
// without depth writes. Leaves texturing on, blending off, depth writes on, line width 1.
void racing_lines_draw(const line_store_record& store, const vec3& eye);

// How opaque a line point is at a distance from the camera (ft): 1 near, 0 far. Points below
// line_alpha_cut are not drawn.
float line_point_alpha(double distance);
constexpr float line_alpha_cut = 1.0f / 16;
// A point's colour: ridden points from magenta (standing) to cyan (fast), airborne ones
// yellow, so both read over dirt, grass and sky.
void line_point_colour(const line_point& p, float rgb[3]);
