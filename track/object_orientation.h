// track/object_orientation.h — how a statue or start-gate flap stands on the ground: turned
// by its heading about the ground's up direction.
#pragma once

#include "core/vec3.h"
#include "track/ground_view.h"

// A rotation as its three columns: the object's x, up and z axes in world coordinates.
struct object_matrix {
    vec3 columns[3];
};

constexpr double upright_heading = 3.25; // rad; from here on objects stand without turn or tilt

// The orientation at (x, z): a heading of upright_heading or more gives the identity, a
// heading of -2 pi or less turns about the vertical, any other stands perpendicular to the
// ground under the point.
object_matrix object_orientation(const ground_view& ground, double x, double z, double heading);
