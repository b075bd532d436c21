// bike/rider_forces.h — the pushes the rider's steering and assists give the bike, shared by
// the steering, the assists and the dab, and by the robots leading a stuck bike.
#pragma once

#include "bike/physics.h"
#include "core/vec3.h"

// Pulls the body's horizontal velocity toward target with up to f_max (lbf): nothing within
// a quarter foot a second, the full force from 1.5 ft/s off.
void hold(dBodyID body, double f_max, vec3 target);
// Torque about the steering axis: +torque on the front wheel, -torque on the frame. Positive
// turns the bars to the left.
void steer_torque(bike* b, double torque);
// A one-step angular motor between the body and the world about a world axis, in the contact
// group so it lives for the next step only.
void world_motor(dBodyID body, vec3 axis, double velocity, double f_max);
// The steering axis (steering head above the fork foot), unit, in build coordinates.
vec3 steering_axis(const bike* b);
// The body's axis (0 x, 1 y, 2 z) in world coordinates.
vec3 body_axis(dBodyID body, int axis);
