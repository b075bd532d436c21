// bike/shape_pairs.cpp — collision shapes placed in the world and tested against each other:
// sphere against sphere, and a tyre's torus against a sphere. Main thread only.
#include "bike/collisions.h"

#include "bike/physics.h"
#include "bike/shapes.h"
#include "bike/tyre.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

vec3 v(float3 p) {
    return {p.x, p.y, p.z};
}

// Which loaded shape each body carries, in body order.
constexpr int shape_of_body[bike_body_count] = {
    frame_shape,      front_wheel_shape, rear_wheel_shape, fork_upper_shape,
    fork_lower_shape, swingarm_shape,    rider_shape};

vec3 point_velocity(dBodyID body, vec3 at) {
    // A missing body is treated as still, so contacts against the world get no velocity from it.
    if (!body) return {0, 0, 0};
    dVector3 out;
    dBodyGetPointVel(body, at.x, at.y, at.z, out);
    return vec3_from(out);
}

// The force of a one-sided contact, on b along n and on a against it: a spring on the depth
// and a damper resisting the approach.
void push_apart(dBodyID body_a, dBodyID body_b, vec3 at, vec3 n, double depth, double kp,
                double kd) {
    // closing is positive when b moves away from a along n, so it lowers the push: depth 0.02 with
    // kp 5000 gives 100, closing 0.2 with kd 200 takes 40, and b gets 60 along n.
    double closing = dot(point_velocity(body_b, at) - point_velocity(body_a, at), n);
    // The result may be negative, pulling, and stays within ±pair_force_limit.
    double f = std::clamp(depth * kp - closing * kd, -pair_force_limit, pair_force_limit);
    vec3 force = n * f;
    // Only bodies that exist and are enabled take the force.
    if (body_b && dBodyIsEnabled(body_b))
        dBodyAddForceAtPos(body_b, force.x, force.y, force.z, at.x, at.y, at.z);
    if (body_a && dBodyIsEnabled(body_a))
        dBodyAddForceAtPos(body_a, -force.x, -force.y, -force.z, at.x, at.y, at.z);
}

// The sphere reaches into the ball of the radius round the point.
bool reaches(const shape_sphere& s, vec3 origin, double bound) {
    vec3 d = v(s.centre) - origin;
    double r = s.radius + bound;
    // Strict: a sphere exactly touching the ball does not reach it.
    return dot(d, d) < r * r;
}

} // namespace

void shape_place(shape* copy, const dReal* p, const dReal* m) {
    const shape* from = copy->source;
    // With no source the copy keeps no spheres.
    if (!from) {
        copy->sphere_count = 0;
        copy->spheres.clear();
        return;
    }
    copy->sphere_count = from->sphere_count;
    copy->spheres.resize(from->spheres.size());
    for (size_t k = 0; k < from->spheres.size(); ++k) {
        const shape_sphere& s = from->spheres[k];
        float3 c = s.centre;
        shape_sphere& out = copy->spheres[k];
        // Every field comes from the source sphere; only the centre is moved, by the rotation m
        // read as a 3×4 row-major matrix and then the position p.
        out = s;
        out.centre = {(float)(m[0] * c.x + m[1] * c.y + m[2] * c.z + p[0]),
                      (float)(m[4] * c.x + m[5] * c.y + m[6] * c.z + p[1]),
                      (float)(m[8] * c.x + m[9] * c.y + m[10] * c.z + p[2])};
    }
}

void bike_place_shapes(bike* b) {
    if (!bike_in_world(b)) return;
    vec3 frame = vec3_from(dBodyGetPosition(b->body[frame_body]));
    double reach = 0;
    for (int k = 0; k < bike_body_count; ++k) {
        shape& s = b->placed[k];
        const shape* source = b->assets.shapes[shape_of_body[k]];
        const dReal* p = dBodyGetPosition(b->body[k]);
        const dReal* r = dBodyGetRotation(b->body[k]);
        // Position, then the three rotation rows without their padding column: the twelve numbers
        // that decide whether the placed spheres are still current.
        dReal pose[12] = {p[0], p[1], p[2], r[0], r[1], r[2], r[4], r[5], r[6], r[8], r[9], r[10]};
        // A new source resets the whole placed shape before copying its name and bound.
        if (s.source != source) {
            s = shape{};
            s.source = source;
            if (source) {
                s.name = source->name;
                s.bound = source->bound;
            }
            shape_place(&s, p, r);
            memcpy(b->placed_pose[k], pose, sizeof pose);
        } else if (memcmp(b->placed_pose[k], pose, sizeof pose) != 0) {
            shape_place(&s, p, r);
            memcpy(b->placed_pose[k], pose, sizeof pose);
        }
        // reach ends as the largest distance from the frame's position to a body's position plus
        // that body's shape bound.
        if (source) reach = std::max(reach, length(vec3_from(p) - frame) + source->bound);
    }
    b->reach = reach;
}

int sphere_pair_contact(const shape_sphere& a, const shape_sphere& b, sphere_pair* out) {
    vec3 ca = v(a.centre);
    vec3 d = v(b.centre) - ca;
    double reach = (double)a.radius + b.radius;
    double d2 = dot(d, d);
    if (!(d2 < reach * reach)) return 0;
    double distance = std::sqrt(d2);
    // Radii 1 and 1 at 1.5 apart give depth 0.5 and a point 0.75 from a's centre along the normal,
    // the middle of the overlap.
    out->depth = reach - distance;
    // Two centres in one place give no direction: b goes up.
    out->normal = distance > 1e-9 ? d * (1 / distance) : vec3{0, 1, 0};
    out->point = ca + out->normal * (a.radius - out->depth / 2);
    // The pair takes the smaller of each material value.
    out->mu = std::min(a.mu, b.mu);
    out->kp = std::min(a.kp, b.kp);
    out->kd = std::min(a.kd, b.kd);
    return 1;
}

int shape_pair_contacts(const shape* a, vec3 origin_a, dBodyID body_a, const shape* b,
                        vec3 origin_b, dBodyID body_b, int mode) {
    if (!a || !b || a->spheres.empty() || b->spheres.empty()) return 0;
    if (!body_a && !body_b) return 0;
    vec3 between = origin_b - origin_a;
    double bounds = (double)a->bound + b->bound;
    // The origins are compared first: shapes whose bounds do not overlap have no contacts.
    if (!(dot(between, between) < bounds * bounds)) return 0;
    // Only spheres that reach into the other shape's bound can touch any of its spheres.
    const shape_sphere* near_b[shape_max_spheres];
    int count_b = 0;
    for (const shape_sphere& sb : b->spheres)
        if (count_b < shape_max_spheres && reaches(sb, origin_a, a->bound)) near_b[count_b++] = &sb;
    int touching = 0;
    for (const shape_sphere& sa : a->spheres) {
        if (!reaches(sa, origin_b, b->bound)) continue;
        for (int k = 0; k < count_b; ++k) {
            sphere_pair c;
            if (!sphere_pair_contact(sa, *near_b[k], &c)) continue;
            touching = 1;
            // One-sided pushes only along the normal, with no friction; pair_apart, or a missing
            // body, gives each present body its own contact against nothing; otherwise the two
            // bodies share one contact.
            if (mode == pair_one_sided) {
                push_apart(body_a, body_b, c.point, c.normal, c.depth, c.kp, c.kd);
            } else if (mode == pair_apart || !body_a || !body_b) {
                if (body_b)
                    soft_contact(body_b, nullptr, c.point, c.normal, c.depth, c.mu, c.kp, c.kd);
                if (body_a)
                    soft_contact(body_a, nullptr, c.point, -c.normal, c.depth, c.mu, c.kp, c.kd);
            } else {
                soft_contact(body_b, body_a, c.point, c.normal, c.depth, c.mu, c.kp, c.kd);
            }
        }
    }
    return touching;
}

double torus_sphere(vec3 centre, vec3 axle, double ring_radius, double section_radius, vec3 sphere,
                    double radius, vec3* point, vec3* normal) {
    vec3 c = sphere - centre;
    // The sphere's centre splits into its part along the axle and its radial part; the ring point
    // lies ring_radius out along the radial direction.
    double along = dot(c, axle);
    vec3 radial = c - axle * along;
    double r = length(radial);
    // The nearest point of the circle through the tyre's cross-sections; a sphere on the axle
    // is nearest to all of it, and takes the wheel's top.
    vec3 out = r > 1e-9 ? radial * (1 / r) : normalize(cross(axle, cross({0, 1, 0}, axle)));
    // A vertical axle has no up direction across it; then the direction across the axle and the x
    // axis is used.
    if (!(length(out) > 0.5)) out = normalize(cross(axle, {1, 0, 0}));
    vec3 ring = centre + out * ring_radius;
    vec3 d = ring - sphere;
    double distance = length(d);
    // Ring 1, section 0.2 and a sphere of 0.1 at 1.25 from the centre in the wheel's plane: the
    // ring point is 0.25 away, the depth 0.05, and the point 0.075 from the sphere's centre along
    // the normal, which runs toward the ring.
    double depth = section_radius + radius - distance;
    if (!(depth > 0)) return 0;
    *normal = distance > 1e-9 ? d * (1 / distance) : out;
    *point = sphere + *normal * (radius - depth / 2);
    return depth;
}

int tyre_shape_contact(const shape* s, vec3 origin, dBodyID body_b, tyre_contact* tyre, int mode) {
    if (!s || s->spheres.empty() || !tyre->body) return 0;
    vec3 centre = vec3_from(dBodyGetPosition(tyre->body));
    // The tyre's outer radius, ring plus section, bounds every point of the tread.
    double outer = (double)tyre->ring_radius + tyre->section_radius;
    double bounds = outer + s->bound;
    vec3 between = origin - centre;
    if (!(dot(between, between) < bounds * bounds)) return 0;
    dVector3 a;
    // The tyre's axle is kept in its body's coordinates and turned into world ones here.
    dBodyVectorToWorld(tyre->body, tyre->axle[0], tyre->axle[1], tyre->axle[2], a);
    vec3 axle = normalize(vec3_from(a));
    int touching = 0;
    for (const shape_sphere& sp : s->spheres) {
        if (!reaches(sp, centre, outer)) continue;
        vec3 point, normal;
        double depth = torus_sphere(centre, axle, tyre->ring_radius, tyre->section_radius,
                                    v(sp.centre), sp.radius, &point, &normal);
        if (depth <= 0) continue;
        touching = 1;
        // Joined contacts link tyre and body; otherwise the tyre gets a contact against nothing,
        // and in pair_apart the body takes the same contact reversed.
        if (mode == pair_joined) {
            soft_contact(tyre->body, body_b, point, normal, depth, 1, tyre_shape_kp, tyre_shape_kd);
        } else {
            soft_contact(tyre->body, nullptr, point, normal, depth, 1, tyre_shape_kp,
                         tyre_shape_kd);
            if (mode == pair_apart && body_b)
                soft_contact(body_b, nullptr, point, -normal, depth, 1, tyre_shape_kp,
                             tyre_shape_kd);
        }
        // Without ground under it the tyre stands on the deepest sphere.
        if (tyre_touches(*tyre) && !(tyre->on_shape && depth > tyre->depth)) continue;
        // Slip and ground speed are taken relative to the touched body, a missing one counting as
        // still.
        vec3 slip = point_velocity(tyre->body, point) - point_velocity(body_b, point);
        vec3_store(point, tyre->point);
        vec3_store(normal, tyre->normal);
        vec3_store(slip, tyre->slip_velocity);
        tyre->depth = (float)depth;
        // Tile −1 and no roost mark a shape under the tyre: tyre_roost returns at once for a
        // contact without roost, so shapes throw no particles.
        tyre->tile = -1;
        tyre->roost = nullptr;
        vec3 w = vec3_from(dBodyGetLinearVel(tyre->body)) - point_velocity(body_b, point);
        // Only the part of the relative velocity along the surface counts.
        tyre->ground_speed = (float)length(w - normal * dot(w, normal));
        tyre->on_shape = 1;
    }
    return touching;
}
