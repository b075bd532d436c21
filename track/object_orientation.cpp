// track/object_orientation.cpp — the orientation of objects placed on the ground.
#include "track/object_orientation.h"

#include <cmath>

object_matrix object_orientation(const ground_view& ground, double x, double z, double heading) {
    if (heading >= upright_heading) return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    vec3 up = {0, 1, 0};
    if (heading > -2 * M_PI) {
        // The ground normal from heights one foot apart.
        double h = ground_at(ground, x, z);
        up = normalize(
            vec3{-(ground_at(ground, x + 1, z) - h), 1, -(ground_at(ground, x, z + 1) - h)});
    }
    vec3 along = {std::cos(heading), 0, -std::sin(heading)};
    vec3 side = normalize(cross(along, up));
    return {{cross(up, side), up, side}};
}
