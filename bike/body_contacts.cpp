// bike/body_contacts.cpp — the bike's bodies other than its wheels resting on the ground: each
// sphere of a body's shape that enters the height field gets a soft contact joint with the
// world for the next step, so that a bike on its side lies on its frame, bars and rider.
// Main thread only.
#include "bike/body_contacts.h"

#include "bike/collisions.h"
#include "bike/physics.h"
#include "bike/shapes.h"

#include <cmath>

namespace {

// Ground contacts of the body shapes: softer than the tyres.
constexpr double ground_kp = 2500;
constexpr double ground_kd = 250;
constexpr double head_first_speed = 5; // ft/s

struct body_shape {
    int body;
    int shape;
};
// Which loaded shape each body carries; the wheels' tyres have their own contacts.
constexpr body_shape body_shapes[] = {{frame_body, frame_shape},
                                      {steer_body, fork_upper_shape},
                                      {fork_body, fork_lower_shape},
                                      {swingarm_body, swingarm_shape},
                                      {rider_body, rider_shape}};

} // namespace

int shape_terrain_contacts(const shape* s, dBodyID body, const dReal* position,
                           const dReal* rotation, const terrain* t) {
    if (!s || !body || !t) return 0;
    const dReal* m = rotation;
    vec3 origin = vec3_from(position);
    // One look at the ground under the whole shape spares most spheres their own search.
    double top = terrain_top_near(t, origin, s->bound);
    if (origin.y - s->bound >= top) return 0;
    int touching = 0;
    for (const shape_sphere& sp : s->spheres) {
        vec3 c{sp.centre.x, sp.centre.y, sp.centre.z};
        vec3 centre = origin + vec3{m[0] * c.x + m[1] * c.y + m[2] * c.z,
                                    m[4] * c.x + m[5] * c.y + m[6] * c.z,
                                    m[8] * c.x + m[9] * c.y + m[10] * c.z};
        if (centre.y - sp.radius >= top) continue;
        vec3 point, normal;
        double depth;
        if (!sphere_terrain(t, centre, sp.radius, &point, &normal, &depth)) continue;
        soft_contact(body, nullptr, point, normal, depth, sp.mu, ground_kp, ground_kd);
        touching = 1;
    }
    return touching;
}

unsigned bike_body_contacts(bike* b) {
    const terrain* t = bike_terrain();
    if (!t || !bike_in_world(b)) return 0;
    unsigned touching = 0;
    for (const body_shape& bs : body_shapes) {
        dBodyID body = b->body[bs.body];
        if (shape_terrain_contacts(b->assets.shapes[bs.shape], body, dBodyGetPosition(body),
                                   dBodyGetRotation(body), t))
            touching |= 1u << bs.body;
    }
    // Head first into the ground: the rider upside down, still moving.
    if (touching & 1u << rider_body) {
        dBodyID rider = b->body[rider_body];
        if (dBodyGetRotation(rider)[5] < 0)
            crash_on_hit(b, length(vec3_from(dBodyGetLinearVel(rider))), head_first_speed, 3);
    }
    return touching;
}
