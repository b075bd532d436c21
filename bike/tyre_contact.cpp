// bike/tyre_contact.cpp — each wheel's one contact with the ground per tick: the search over
// the height field's triangles under the tyre, and the soft contact joint whose stiffness
// grows with the sinkage, with the ground tile's grip and rolling resistance.
#include "bike/tyre.h"

#include "bike/body_contacts.h"
#include "bike/physics.h"
#include "bike/rider_control.h"
#include "core/race_state.h"
#include "track/terrain.h"

#include <algorithm>
#include <cmath>

namespace {

// A tyre spans a few cells a side; a range wider than this means a broken state or model.
constexpr int max_cells_a_side = 16;
// Wheel coordinates beyond this (ft) are no place on any track.
constexpr double max_coordinate = 1 << 24;

const terrain* ground = nullptr;

struct cell_range {
    int i0, i1, k0, k1; // i0 <= i < i1, k0 <= k < k1
};

struct tyre_pose {
    vec3 centre, axle;
    double outer;
};

bool finite(vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The wheel's centre and world axle; 0 when they are not finite, or far off any track.
int pose_of(const tyre_contact* tyre, tyre_pose* pose) {
    const dReal* c = dBodyGetPosition(tyre->body);
    dVector3 a;
    dBodyGetRelPointPos(tyre->body, tyre->axle[0], tyre->axle[1], tyre->axle[2], a);
    pose->centre = vec3_from(c);
    pose->axle = normalize(vec3_from(a) - pose->centre);
    pose->outer = (double)tyre->ring_radius + tyre->section_radius;
    if (!finite(pose->centre) || !finite(pose->axle) || !(length(pose->axle) > 0.5)) return 0;
    if (std::fabs(pose->centre.x) > max_coordinate || std::fabs(pose->centre.z) > max_coordinate)
        return 0;
    return pose->outer > 0 && std::isfinite(pose->outer);
}

int cells_under(const terrain* t, const tyre_pose& pose, cell_range* r) {
    if (!(t->spacing > 0)) return 0;
    double s = t->spacing;
    auto lo = [&](double v) { return (int)std::floor(v / s); };
    auto hi = [&](double v) { return (int)std::ceil(v / s); };
    r->i0 = lo(pose.centre.x - pose.outer);
    r->i1 = std::min(hi(pose.centre.x + pose.outer), r->i0 + max_cells_a_side);
    r->k0 = lo(pose.centre.z - pose.outer);
    r->k1 = std::min(hi(pose.centre.z + pose.outer), r->k0 + max_cells_a_side);
    return 1;
}

} // namespace

vec3 tyre_ground_normal(vec3 n) {
    n = normalize(n);
    if (n.y < 0) {
        if (n.x * n.x + n.z * n.z >= 1.0 / 1024)
            n.y = 0;
        else
            n = {0, 1, 0};
    }
    return normalize(n);
}

namespace {

// The torus test on both triangles of a cell; calls take(point, normal, depth) for each with
// depth > 0 and stops when it returns true. Triangles that cannot give a contact deeper than
// *deeper_than are passed over cheaply.
template <typename F>
bool visit_cell(const terrain* t, const tyre_contact* tyre, const tyre_pose& pose, int i, int k,
                F take, const double* deeper_than = nullptr) {
    cell_triangle tris[2];
    terrain_cell_triangles(i, k, tris);
    for (const cell_triangle& tri : tris) {
        vec3 corners[3];
        terrain_triangle_points(t, tri, corners);
        vec3 point, normal;
        double depth =
            tyre_torus_triangle(&point, &normal, pose.centre, pose.axle, tyre->ring_radius,
                                tyre->section_radius, corners, deeper_than ? *deeper_than : 0);
        if (depth > 0 && take(point, normal, depth)) return true;
    }
    return false;
}

// The n-th index from the middle of lo..hi-1 outward: middle, one below, one above, ...
// Of an even count the middle is the upper of the two, which leaves one more index below it
// than above: going below first, the order ends at the lowest and misses none.
int middle_out(int lo, int hi, int n) {
    int mid = lo + (hi - lo) / 2;
    int step = (n + 1) / 2;
    return n % 2 == 1 ? mid - step : mid + step;
}

} // namespace

void bike_set_terrain(const terrain* t) {
    ground = t;
}
const terrain* bike_terrain() {
    return ground;
}

tyre_spring tyre_contact_spring(double depth, double section_radius, double tick) {
    tyre_spring s;
    s.f = section_radius > 0 ? std::min(1.0, depth / section_radius) : 1.0;
    s.k = s.f * s.f * s.f;
    s.kp = 24000 * s.k + 1000;
    s.kd = 2300 * s.k + 200;
    s.erp = tick * s.kp / (tick * s.kp + s.kd);
    s.cfm = 1 / (tick * s.kp + s.kd);
    return s;
}

int tyre_find_contact(const terrain* t, const tyre_contact* tyre, vec3* point, vec3* normal,
                      double* depth) {
    tyre_pose pose;
    cell_range r;
    if (!t || !tyre->body || !pose_of(tyre, &pose) || !cells_under(t, pose, &r)) return 0;
    double best = 0;
    // Only a deeper contact replaces the best (the first found stays on a tie), so triangles
    // that cannot beat it need no full test.
    for (int k = r.k0; k < r.k1; ++k)
        for (int i = r.i0; i < r.i1; ++i)
            visit_cell(
                t, tyre, pose, i, k,
                [&](vec3 p, vec3 n, double d) {
                    if (d > best) best = d, *point = p, *normal = n;
                    return false;
                },
                &best);
    if (!(best > 0)) return 0;
    *normal = tyre_ground_normal(*normal);
    *depth = best;
    return 1;
}

int tyre_probe_contact(const terrain* t, const tyre_contact* tyre, vec3* point, vec3* normal,
                       double* depth) {
    tyre_pose pose;
    cell_range r;
    if (!t || !tyre->body || !pose_of(tyre, &pose) || !cells_under(t, pose, &r)) return 0;
    for (int kn = 0; kn < r.k1 - r.k0; ++kn) {
        int k = middle_out(r.k0, r.k1, kn);
        for (int in = 0; in < r.i1 - r.i0; ++in) {
            int i = middle_out(r.i0, r.i1, in);
            bool found = visit_cell(t, tyre, pose, i, k, [&](vec3 p, vec3 n, double d) {
                *point = p, *normal = n, *depth = d;
                return true;
            });
            if (found) {
                *normal = tyre_ground_normal(*normal);
                return 1;
            }
        }
    }
    return 0;
}

int tyre_contact_step(const terrain* t, tyre_contact* tyre, double grip_scale) {
    vec3 point, normal;
    double depth;
    tyre->on_shape = 0;
    if (!tyre_find_contact(t, tyre, &point, &normal, &depth)) {
        tyre->depth = 0;
        tyre->tile = -1;
        tyre->roost = nullptr;
        tyre->ground_speed = 0;
        return 0;
    }
    dVector3 slip_v;
    dBodyGetPointVel(tyre->body, point.x, point.y, point.z, slip_v);
    vec3 slip = vec3_from(slip_v);
    vec3_store(slip, tyre->slip_velocity);
    vec3_store(point, tyre->point);
    vec3_store(normal, tyre->normal);
    tyre->depth = (float)depth;
    tyre->tile = terrain_tile_at(t, point.x, point.z);
    tyre->roost = tyre->tile >= 0 && tyre->tile < t->tiles.count()
                      ? t->tiles.tiles[tyre->tile].roost
                      : nullptr;

    double mu = tile_friction(t, tyre->tile, (float)dot(slip, slip)) * grip_scale;
    tyre_spring spring = tyre_contact_spring(depth, tyre->section_radius, tick_length);

    // Friction along the slip, or across the axle while the tyre barely slides.
    vec3 dir = cross(normal, slip);
    if (dot(dir, dir) < 1.0 / 1024) {
        dVector3 axle;
        dBodyVectorToWorld(tyre->body, tyre->axle[0], tyre->axle[1], tyre->axle[2], axle);
        dir = cross(normal, vec3_from(axle));
    }
    dContact contact{};
    contact.surface.mode = dContactApprox1 | dContactSoftERP | dContactSoftCFM;
    if (dot(dir, dir) > 0) {
        contact.surface.mode |= dContactFDir1;
        vec3_store(normalize(dir), contact.fdir1);
    }
    contact.surface.mu = mu;
    contact.surface.soft_erp = spring.erp;
    contact.surface.soft_cfm = spring.cfm;
    vec3_store(point, contact.geom.pos);
    vec3_store(normal, contact.geom.normal);
    contact.geom.depth = depth;
    if (dJointID joint = physics_contact(contact, tyre->body, nullptr))
        dJointSetFeedback(joint, &tyre->feedback);

    // Rolling resistance against the wheel's motion along the ground.
    vec3 v = vec3_from(dBodyGetLinearVel(tyre->body));
    vec3 along = v - normal * dot(v, normal);
    double s = length(along);
    tyre->ground_speed = (float)s;
    double resist = tile_roll_resist(t, tyre->tile, (float)s, (float)spring.f);
    if (s > 1) along = along * (1 / s);
    dBodyAddForce(tyre->body, -resist * along.x, -resist * along.y, -resist * along.z);
    return 1;
}

void tyre_init(tyre_contact* tyre, dBodyID wheel, const wheel_info& info) {
    *tyre = tyre_contact{};
    tyre->body = wheel;
    tyre->axle[0] = 1;
    tyre->ring_radius = info.ring_radius;
    tyre->section_radius = info.section_radius;
    tyre_clear(tyre);
}

void tyre_clear(tyre_contact* tyre) {
    for (int c = 0; c < 3; ++c) tyre->point[c] = tyre->slip_velocity[c] = tyre->normal[c] = 0;
    tyre->depth = 0;
    tyre->feedback = dJointFeedback{};
    tyre->tile = -1;
    tyre->roost = nullptr;
    tyre->ground_speed = 0;
    tyre->on_shape = 0;
}

// The tyres' contacts of one bike before the step: bit 0 front, bit 1 rear; then its body
// shapes'. In arcade mode the grip falls with the lean, to 0.625 at 45 degrees and beyond.
unsigned bike_contacts(bike* b) {
    if (!bike_in_world(b)) return 0;
    double grip = 1;
    if (b->arcade_flags & arcade_physics) {
        double roll = bike_roll_angle(b);
        grip = 1 - 0.375 * std::min(1.0, 4 * std::fabs(roll) / M_PI);
    }
    unsigned touching = 0;
    if (tyre_contact_step(ground, &b->front_tyre, grip)) touching |= 1;
    if (tyre_contact_step(ground, &b->rear_tyre, grip)) touching |= 2;
    bike_body_contacts(b);
    return touching;
}

// A remote rider's wheel for the roost: the cheaper probe, no joint. 1 when touching.
int tyre_probe_roost(bike* b, int wheel_body, tyre_contact* out) {
    *out = wheel_body == front_wheel_body ? b->front_tyre : b->rear_tyre;
    tyre_clear(out);
    const terrain* t = bike_terrain();
    vec3 point, normal;
    double depth;
    if (!t || !bike_in_world(b) || !tyre_probe_contact(t, out, &point, &normal, &depth)) return 0;
    dVector3 slip_v;
    dBodyGetPointVel(out->body, point.x, point.y, point.z, slip_v);
    vec3_store(vec3_from(slip_v), out->slip_velocity);
    vec3_store(point, out->point);
    vec3_store(normal, out->normal);
    out->depth = (float)depth;
    out->tile = terrain_tile_at(t, point.x, point.z);
    out->roost =
        out->tile >= 0 && out->tile < t->tiles.count() ? t->tiles.tiles[out->tile].roost : nullptr;
    return 1;
}
