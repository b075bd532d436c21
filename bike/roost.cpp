// bike/roost.cpp — what the wheels throw up: a splash to both sides of the direction of travel
// on wet tiles, and dirt off the spinning tyre where it slides faster than the tile's
// threshold. The particles fly in the track's pool.
#include "bike/physics.h"

#include "core/race_state.h"
#include "core/run_settings.h"
#include "core/vec3.h"
#include "track/particles.h"

#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double splash_share = 0.70710677; // 45 degrees up from the ground

double uniform01() {
    return std::uniform_real_distribution<double>(0, 1)(particles.random);
}
vec3 jitter(double randomize) {
    vec3 j;
    j.x = uniform01() - 0.5;
    j.y = uniform01() - 0.5;
    j.z = uniform01() - 0.5;
    return j * randomize;
}

void spawn(vec3 position, vec3 velocity, const roost_type& type) {
    float p[3], v[3];
    vec3_store(position, p);
    vec3_store(velocity, v);
    spawn_particle(p, v, type);
}

// The count's fraction is the chance of one more.
int particle_count_of(const roost_type& type, int budget) {
    double whole = std::floor(type.count);
    int count = (int)clamp(whole, 0.0, (double)budget);
    if (count < budget && uniform01() < type.count - whole) ++count;
    return count;
}

void splash(const tyre_contact& c, dBodyID wheel, const roost_type& type, int count) {
    vec3 n = vec3_from(c.normal), point = vec3_from(c.point);
    vec3 w = vec3_from(dBodyGetLinearVel(wheel));
    vec3 t = w - dot(w, n) * n;
    double speed = length(t);
    // Standing still the splash has no direction and no speed: only the jitter throws it.
    vec3 d1{0, 0, 0}, d2{0, 0, 0};
    if (speed > 1e-6 && std::isfinite(speed)) {
        vec3 side = cross(n, t * (1 / speed));
        d1 = (n + side) * (speed * splash_share);
        d2 = (n - side) * (speed * splash_share);
    }
    for (int j = 0; j < count; ++j) {
        vec3 d = ((j ^ race_state.tick_count) & 1) ? d2 : d1;
        vec3 start = point + d * (tick_length * j / count);
        spawn(start, (d + jitter(type.randomize)) * (type.vscale * uniform01()), type);
    }
}

// How far round the tyre the dirt leaves: a narrow spray when the tyre slides the way the
// wheel moves, wider the slower the wheel goes when it spins against its motion.
double spread_angle(const roost_type& type, vec3 w, vec3 slip) {
    if (dot(w, slip) >= 0) return pi / 64;
    double slow2 = (double)type.slow_speed * type.slow_speed;
    double fast2 = (double)type.fast_speed * type.fast_speed;
    double w2 = dot(w, w), f;
    // Equal speeds make a step at that speed.
    if (fast2 == slow2)
        f = w2 >= fast2 ? 1 : 0;
    else
        f = clamp((w2 - slow2) / (fast2 - slow2), 0.0, 1.0);
    double a = type.slow_angle + (type.fast_angle - type.slow_angle) * f;
    return std::isfinite(a) ? std::min(a, 2 * pi) : 0;
}

// v rotated by angle about the unit axis.
vec3 rotated(vec3 v, vec3 axis, double angle) {
    double c = std::cos(angle), s = std::sin(angle);
    return v * c + cross(axis, v) * s + axis * (dot(axis, v) * (1 - c));
}

void dirt(const tyre_contact& c, dBodyID wheel, const roost_type& type, int count) {
    vec3 slip = vec3_from(c.slip_velocity);
    if (!(length(slip) >= type.slip_threshold)) return;
    vec3 w = vec3_from(dBodyGetLinearVel(wheel));
    double spread = spread_angle(type, w, slip);
    vec3 centre = vec3_from(dBodyGetPosition(wheel));
    dVector3 a;
    dBodyVectorToWorld(wheel, 1, 0, 0, a);
    vec3 axle = vec3_from(a);
    // Round the tyre the way it spins: from where the tread has just left the ground.
    if (dot(vec3_from(dBodyGetAngularVel(wheel)), axle) < 0) axle = -axle;
    vec3 arm = vec3_from(c.point) - centre;
    for (int j = 0; j < count; ++j) {
        vec3 start = centre + rotated(arm, axle, uniform01() * spread);
        dVector3 v;
        dBodyGetPointVel(wheel, start.x, start.y, start.z, v);
        vec3 surface = vec3_from(v);
        start += surface * (tick_length * j / count);
        spawn(start, (surface + jitter(type.randomize)) * type.vscale, type);
    }
}

} // namespace

void tyre_roost(bike* b, int wheel_body, const tyre_contact& c, int budget) {
    if (!(c.depth > 0) || !c.roost) return;
    dBodyID wheel = b->body[wheel_body];
    for (int k = 0; k < tile_roost_types; ++k) {
        const roost_type& type = c.roost[k];
        if (type.kind == roost_empty) break;
        int count = particle_count_of(type, budget);
        if (count <= 0) continue;
        if (type.kind == roost_splash)
            splash(c, wheel, type, count);
        else
            dirt(c, wheel, type, count);
    }
}

void bike_roost(bike* b, int probe) {
    if (!bike_in_world(b)) return;
    int frequency = run_settings.roost_frequency;
    int budget = frequency / 100;
    if (std::uniform_int_distribution<int>(0, 99)(particles.random) < frequency % 100) ++budget;
    if (budget <= 0) return;
    const int wheels[2] = {front_wheel_body, rear_wheel_body};
    tyre_contact* stored[2] = {&b->front_tyre, &b->rear_tyre};
    for (int k = 0; k < 2; ++k) {
        tyre_contact probed;
        if (probe && !tyre_probe_roost(b, wheels[k], &probed)) continue;
        tyre_roost(b, wheels[k], probe ? probed : *stored[k], budget);
    }
}
