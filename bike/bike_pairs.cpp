// bike/bike_pairs.cpp — a bike against another bike and against the track's solid objects:
// which parts touch, the contacts between them, and the knocks that follow a collision.
// Main thread only.
#include "bike/collisions.h"

#include "bike/physics.h"
#include "core/race_state.h"
#include "track/object_orientation.h"
#include "track/track.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

constexpr unsigned front_parts = 1u << front_wheel_body | 1u << fork_body;
constexpr double knock_fast = 10;  // ft/s: a bike this fast is knocked by a collision
constexpr double knock_moving = 5; // ft/s: a bike rammed this fast knocks the rammer over
constexpr float head_on_knock = 192, ram_knock = 256;
constexpr double object_crash_speed = 20; // ft/s of the rider against an object

bool is_wheel(int k) {
    return k == front_wheel_body || k == rear_wheel_body;
}
tyre_contact* tyre_of(bike* b, int k) {
    return k == front_wheel_body ? &b->front_tyre : &b->rear_tyre;
}
vec3 position(const bike* b, int k) {
    return vec3_from(dBodyGetPosition(b->body[k]));
}

// hits[i]: the parts of b that a's part i touched. Wheels meet wheels as shapes; a wheel meets
// anything else with its tyre, so that no touch counts twice. One-sided, b's bodies do not
// move: a's tyres stand on b as on the ground, and b's tyres push a as its wheel shapes.
unsigned pair_hits(bike* a, bike* b, int mode, unsigned hits[bike_body_count]) {
    bool one_sided = mode == pair_one_sided;
    memset(hits, 0, sizeof(unsigned) * bike_body_count);
    if (a == b || !bike_in_world(a) || !bike_in_world(b)) return 0;
    if (!bike_shapes_fresh) {
        bike_place_shapes(a);
        bike_place_shapes(b);
    }
    vec3 between = position(b, frame_body) - position(a, frame_body);
    double reach = a->reach + b->reach;
    if (!(dot(between, between) < reach * reach)) return 0;
    for (int i = 0; i < bike_body_count; ++i)
        for (int j = 0; j < bike_body_count; ++j) {
            if (is_wheel(i) != is_wheel(j) && !(one_sided && is_wheel(j))) continue;
            if (shape_pair_contacts(&a->placed[i], position(a, i), a->body[i], &b->placed[j],
                                    position(b, j), b->body[j], mode))
                hits[i] |= 1u << j;
        }
    for (int i : {front_wheel_body, rear_wheel_body})
        for (int j = 0; j < bike_body_count; ++j) {
            if (is_wheel(j)) continue;
            if (tyre_shape_contact(&b->placed[j], position(b, j), b->body[j], tyre_of(a, i), mode))
                hits[i] |= 1u << j;
            if (!one_sided &&
                tyre_shape_contact(&a->placed[j], position(a, j), a->body[j], tyre_of(b, i), mode))
                hits[j] |= 1u << i;
        }
    unsigned parts = 0;
    for (int i = 0; i < bike_body_count; ++i) parts |= hits[i];
    return parts;
}

// ft added to the bike's reach when objects' spheres are picked, against rounding at the edge.
constexpr double reach_margin = 1.0 / 64;

// An object's spheres where it stands, kept while it stays there: a fence is placed once for the
// race, a flap again each tick it falls. The entry is only used for the same shape in the same
// pose, so a stale one after a track load is placed again.
struct placement {
    shape placed;
    dReal pose[15];
};

const shape* placed_object(const statue_object* o, const shape* loaded, vec3 origin,
                           const object_matrix& turn) {
    static std::unordered_map<const statue_object*, placement> cache;
    if (cache.size() > 8192) cache.clear(); // many track loads: start again
    placement& e = cache[o];
    const vec3* c = turn.columns;
    const dReal pose[15] = {c[0].x, c[1].x, c[2].x, 0, c[0].y,   c[1].y,   c[2].y,  0,
                            c[0].z, c[1].z, c[2].z, 0, origin.x, origin.y, origin.z};
    if (e.placed.source == loaded && memcmp(e.pose, pose, sizeof pose) == 0) return &e.placed;
    e.placed.source = loaded;
    e.placed.bound = loaded->bound;
    memcpy(e.pose, pose, sizeof pose);
    shape_place(&e.placed, pose + 12, pose);
    return &e.placed;
}

void raise_knock(bike* b, float value) {
    b->knock = std::max(b->knock, value);
}

} // namespace

int bike_shapes_fresh = 0;

unsigned bike_pair_contacts(bike* a, bike* b, int mode) {
    unsigned hits[bike_body_count];
    return pair_hits(a, b, mode, hits);
}

unsigned bike_collide(bike* a, bike* b, int mode) {
    unsigned hits[bike_body_count];
    unsigned parts = pair_hits(a, b, mode, hits);
    if (!parts) return 0;
    unsigned a_front_hit = hits[front_wheel_body] | hits[fork_body];
    bool b_front_hit_a = (parts & front_parts) != 0;
    double va = bike_speed(a), vb = bike_speed(b);
    if (a_front_hit & front_parts) { // head-on
        if (va >= knock_fast) raise_knock(a, head_on_knock);
        if (vb >= knock_fast) raise_knock(b, head_on_knock);
    }
    // b ran into a: b goes over, unless a lay on the ground or stood still.
    if (!a_front_hit && b_front_hit_a && a->crash_timer < 1 && va >= knock_moving &&
        vb >= knock_fast)
        raise_knock(b, ram_knock);
    // a ran into b.
    if ((a_front_hit & ~front_parts) && b->crash_timer < 1 && vb >= knock_moving &&
        va >= knock_fast)
        raise_knock(a, ram_knock);
    for (bike* k : {a, b}) {
        k->last_contact_tick = race_state.tick_count;
        std::fill(std::begin(k->rider_contact), std::end(k->rider_contact), 0.0f);
    }
    return parts;
}

int bike_object_contacts(bike* b, const statue_object& o, const object_matrix& turn) {
    const shape* loaded = static_cast<const shape*>(o.shape);
    if (!loaded || !bike_in_world(b)) return 0;
    vec3 origin = {o.entry.position[0], o.world_y, o.entry.position[2]};
    if (!bike_shapes_fresh) bike_place_shapes(b);
    vec3 frame = position(b, frame_body);
    vec3 between = origin - frame;
    double reach = b->reach + loaded->bound;
    if (!(dot(between, between) < reach * reach)) return 0;
    const shape* placed = placed_object(&o, loaded, origin, turn);
    // Only the object's spheres within the bike's reach can touch any of its bodies or tyres;
    // the rest are left out in their order, so the contacts come out as with the whole shape.
    double bike_reach = b->reach;
    for (int k : {front_wheel_body, rear_wheel_body}) {
        const tyre_contact* t = tyre_of(b, k);
        if (t->body)
            bike_reach = std::max(bike_reach, length(position(b, k) - frame) + t->ring_radius +
                                                  t->section_radius);
    }
    bike_reach += reach_margin;
    static shape near;
    near.source = placed->source;
    near.bound = placed->bound;
    near.spheres.clear();
    for (const shape_sphere& sp : placed->spheres) {
        vec3 d = vec3{sp.centre.x, sp.centre.y, sp.centre.z} - frame;
        double r = sp.radius + bike_reach;
        if (dot(d, d) < r * r) near.spheres.push_back(sp);
    }
    if (near.spheres.empty()) return 0;
    near.sphere_count = (int)near.spheres.size();
    int touching = 0;
    for (int k = 0; k < bike_body_count; ++k) {
        if (is_wheel(k)) {
            touching |= tyre_shape_contact(&near, origin, nullptr, tyre_of(b, k));
            continue;
        }
        if (!shape_pair_contacts(&b->placed[k], position(b, k), b->body[k], &near, origin, nullptr,
                                 0))
            continue;
        touching = 1;
        if (k == rider_body)
            crash_on_hit(b, length(vec3_from(dBodyGetLinearVel(b->body[rider_body]))),
                         object_crash_speed, 4);
    }
    return touching;
}
