// bike/body_contacts.h — the collision shapes of the bike's bodies against the ground: one
// sphere against the height field's triangles, a body's shape made into contact joints, and
// the pass over the frame, steering, fork, swingarm and rider shapes. Not for other modules.
#pragma once

#include "bike/bike.h"
#include "core/vec3.h"

struct shape;
struct terrain;

// How deep a sphere enters one ground triangle, its deepest point and the direction out of
// the ground; > 0 when it touches. The triangle's normal (T1 - T0) x (T2 - T0) points up.
double sphere_triangle(vec3* point, vec3* normal, vec3 centre, double radius,
                       const vec3 triangle[3]);

// The deepest contact of a sphere with the ground over the cells it spans: 1 when touching.
// A centre or radius that is not finite, or lies far off any track, touches nothing.
int sphere_terrain(const terrain* t, vec3 centre, double radius, vec3* point, vec3* normal,
                   double* depth);

// The highest ground sample within reach (ft) of c across the ground; INFINITY when that
// takes too wide a search or the numbers are broken. Nothing of the ground within reach is
// higher.
double terrain_top_near(const terrain* t, vec3 c, double reach);

// Each sphere of the shape placed by the body's position and rotation (3x4, ODE's layout)
// against the ground; a soft contact joint between the body and the world for each that
// touches. 1 when any does.
int shape_terrain_contacts(const shape* s, dBodyID body, const dReal* position,
                           const dReal* rotation, const terrain* t);

// The shapes of the frame, steering, fork, swingarm and rider bodies against the ground (the
// wheels have their tyres). Bit 1 << body index for each body that touches.
unsigned bike_body_contacts(bike* b);
