// bike/collisions.h — collision shapes against each other: two shapes' spheres, a tyre's torus
// against a shape, and the ropes that tie a fallen rider to the bike. Not for other modules.
#pragma once

#include "bike/bike.h"

#include "core/vec3.h"
#include <ode/ode.h>

// Soft contacts of the shapes' spheres, of the tyres on shapes, and of the ropes.
constexpr double tyre_shape_kp = 25000, tyre_shape_kd = 2500;
constexpr double rope_kp = 5000, rope_kd = 500;
constexpr double pair_force_limit = 1000; // lbf, each one-sided contact

// The copy's spheres placed by a pose (position, then rotation 3x4 as ODE keeps it) from its
// source's; a copy without a source has no spheres.
void shape_place(shape* copy, const dReal* position, const dReal* rotation);

// One pair of overlapping spheres (1; 0 when apart): the contact between them, its normal from
// a's centre to b's, with the smaller of the two frictions, springs and dampers.
struct sphere_pair {
    vec3 point, normal;
    double depth, mu, kp, kd;
};
int sphere_pair_contact(const shape_sphere& a, const shape_sphere& b, sphere_pair* out);

// Two placed shapes: each pair of overlapping spheres (the bounds round the origins tested
// first) makes a contact, by the pair mode (bike.h). Joined, a soft contact joint joins the
// bodies, pushing b's along the normal from a's sphere to b's and a's against it (a null body
// is the world: a static object). One-sided, a spring and damper force, at most 1000 lbf,
// pushes each enabled body. Apart, each body gets its own joint against the world. 1 when any
// spheres overlap.
int shape_pair_contacts(const shape* a, vec3 origin_a, dBodyID body_a, const shape* b,
                        vec3 origin_b, dBodyID body_b, int mode);

// The tyre's torus against each sphere of a placed shape (origin and bound for the first
// test): a soft contact between the wheel and the shape's body (null: the world; apart, each
// against the world; one-sided, the shape's body is not pushed). When the tyre has no contact
// with the ground this tick, its contact record takes the deepest: riding on a bike or an
// object counts as touching. 1 when any sphere touches.
int tyre_shape_contact(const shape* s, vec3 origin, dBodyID body_b, tyre_contact* tyre,
                       int mode = pair_joined);

// How deep a sphere enters the tyre's torus (> 0 when touching), the point between them and
// the unit normal out of the sphere toward the tyre.
double torus_sphere(vec3 centre, vec3 axle, double ring_radius, double section_radius, vec3 sphere,
                    double radius, vec3* point, vec3* normal);

// A rope of length `length` from point pa of body a to point pb of body b (body coordinates):
// when the points are farther apart, a soft contact joint at the first point pulls them
// together. Its normal is the difference of the points, as long as their distance. 1 when
// taut.
int rope(dBodyID a, vec3 pa, dBodyID b, vec3 pb, double length);
// The rope's contact between two world points; 0 when it is slack.
int rope_contact(vec3 first, vec3 second, double length, dContact* c);

// The length of the ropes that pull a stopped rider back, at a crash timer: 5 ft shrinking to
// 0 over three seconds, then 0 for the last.
double recovery_rope_length(int crash_timer);

// A rider hitting something with the rider shape: crashes when above the speed, as the
// trigger.
void crash_on_hit(bike* b, double speed, double limit, int trigger);
