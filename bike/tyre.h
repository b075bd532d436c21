// bike/tyre.h — a wheel's tyre against the ground: the torus around the axle, the search for
// the deepest point where it enters the height field, and the soft contact joint made from
// it each tick. Main thread only.
#pragma once

#include "bike/bike.h"
#include "core/vec3.h"

struct terrain;

// Spring and damper of a contact at a sinkage: f = min(1, depth / section), k = f³.
struct tyre_spring {
    double f, k, kp, kd, erp, cfm;
};
tyre_spring tyre_contact_spring(double depth, double section_radius, double tick);

// How deep the torus (centre circle of radius ring_radius around centre, perpendicular to the
// unit axle, thickened by section_radius) enters the triangle from its upper side; > 0 when it
// does. The triangle's normal (T1 - T0) x (T2 - T0) points up out of the ground. A search
// that already holds a contact of depth `deeper_than` may pass it: a triangle that cannot beat
// it returns a depth no greater, without its point and normal, and without the costly search
// along its edges.
double tyre_torus_triangle(vec3* point, vec3* normal, vec3 centre, vec3 axle, double ring_radius,
                           double section_radius, const vec3 triangle[3], double deeper_than = 0);

// A unit contact normal; one pointing into the ground is laid horizontal when steep, and
// straight up when nearly vertical.
vec3 tyre_ground_normal(vec3 n);

// The deepest contact of the tyre with the ground: 1 when touching.
int tyre_find_contact(const terrain* t, const tyre_contact* tyre, vec3* point, vec3* normal,
                      double* depth);
// The first touching triangle from the middle of the search outward: cheaper, for roost only.
int tyre_probe_contact(const terrain* t, const tyre_contact* tyre, vec3* point, vec3* normal,
                       double* depth);
// Finds the contact, stores it in the record and makes its joint: 1 when touching.
int tyre_contact_step(const terrain* t, tyre_contact* tyre, double grip_scale);

// The record of a new tyre on a wheel body, and its contact fields cleared.
void tyre_init(tyre_contact* tyre, dBodyID wheel, const wheel_info& info);
void tyre_clear(tyre_contact* tyre);
