// tools/mkdata/shapes.cpp — the default collision shapes: spheres strung along each body,
// placed from the shared build positions of the catalogue, and the start gate's flap.
#include "tools/mkdata/mkdata.h"
#include "tools/mkdata/startgate_flap.h"

#include "bike/bike_info.h"
#include "bike/stock_shapes.h"
#include "core/vec3.h"

#include <cmath>
#include <cstdio>

namespace {

vec3 v(float3 p) {
    return {p.x, p.y, p.z};
}

// Friction, spring and damper of a group of spheres.
struct surface {
    float mu, kp, kd;
};
constexpr surface metal = {0.5f, 5000, 250};
constexpr surface rubber = {1.0f, 5000, 250};
constexpr surface rider_gear = {0.9f, 2500, 250};

// Spheres in the coordinates of a body whose build position is origin.
struct shape_builder {
    vec3 origin;
    std::vector<shape_sphere> spheres;

    void add(vec3 world, double radius, surface s) {
        vec3 c = world - origin;
        spheres.push_back({{(float)c.x, (float)c.y, (float)c.z}, (float)radius, s.mu, s.kp, s.kd});
    }
    // count spheres evenly from a to b, both ends included.
    void line(vec3 a, vec3 b, int count, double radius, surface s) {
        for (int i = 0; i < count; i++)
            add(mix(a, b, count > 1 ? (double)i / (count - 1) : 0.5), radius, s);
    }
};

vec3 with_x(vec3 p, double x) {
    return {x, p.y, p.z};
}

shape_builder frame_shape(const bike_info& b) {
    shape_builder s{v(b.frame_position), {}};
    vec3 head = v(b.steer_position), pivot = v(b.swingarm_pivot);
    double rear_top = wheel_outer_radius(b.rear_wheel) + 0.35;
    vec3 fender = v(b.rear_wheel.position) + vec3{0, rear_top, -0.3};
    s.line(head, pivot, 5, 0.35, metal);                     // the backbone
    s.line(head + vec3{0, 0.1, 0.4}, fender, 6, 0.3, metal); // tank and seat
    vec3 drop = {0, -0.55, 0};                               // the engine hangs below
    s.line(mix(head, pivot, 0.45) + drop, mix(head, pivot, 0.8) + drop, 2, 0.45, metal);
    for (const float3& peg : b.foot_peg) s.add(v(b.frame_position) + v(peg), 0.12, metal);
    return s;
}

vec3 fork_axis(const bike_info& b) {
    return normalize(v(b.steer_position) - v(b.fork_position));
}

shape_builder fork_upper_shape(const bike_info& b) {
    shape_builder s{v(b.steer_position), {}};
    vec3 head = v(b.steer_position), axis = fork_axis(b);
    for (double side : {-0.5, 0.5}) {
        vec3 top = head + vec3{side * b.fork_spacing, 0, 0};
        s.line(top, top - axis * 0.8, 3, 0.14, metal); // the tubes between the clamps
    }
    s.line(head + v(b.bar_grip[0]), head + v(b.bar_grip[1]), 5, 0.14, metal); // the bar
    return s;
}

shape_builder fork_lower_shape(const bike_info& b) {
    shape_builder s{v(b.fork_position), {}};
    vec3 axle = v(b.front_wheel.position), axis = fork_axis(b);
    vec3 top = v(b.fork_position) + axis * 0.3;
    for (double side : {-0.5, 0.5})
        s.line(with_x(axle, side * b.fork_spacing), with_x(top, side * b.fork_spacing), 4, 0.14,
               metal);
    s.add(axle + vec3{0, wheel_outer_radius(b.front_wheel) + 0.2, 0}, 0.25, metal); // fender
    return s;
}

shape_builder swingarm_shape(const bike_info& b) {
    shape_builder s{v(b.swingarm_position), {}};
    vec3 pivot = v(b.swingarm_pivot), axle = v(b.rear_wheel.position);
    for (double side : {-0.5, 0.5})
        s.line(with_x(pivot, side * b.frame_box.x), with_x(axle, side * b.frame_box.x), 4, 0.1,
               metal);
    return s;
}

// The tyre as a ring of spheres round the axle, in the wheel's plane.
shape_builder wheel_shape(const wheel_info& w) {
    shape_builder s{v(w.position), {}};
    constexpr int count = 16;
    for (int i = 0; i < count; i++) {
        double a = 2 * M_PI * i / count;
        s.add(v(w.position) + vec3{0, std::sin(a) * w.ring_radius, std::cos(a) * w.ring_radius},
              w.section_radius, rubber);
    }
    return s;
}

shape_builder rider_shape(const bike_info& b) {
    vec3 seat = v(b.rider_position);
    shape_builder s{seat, {}};
    vec3 shoulders = mix(v(b.rider_shoulder[0]), v(b.rider_shoulder[1]), 0.5) + seat;
    vec3 hips = mix(v(b.rider_hip[0]), v(b.rider_hip[1]), 0.5) + seat;
    s.add(seat + v(b.head_point), 0.45, rider_gear);
    s.line(shoulders, hips, 4, 0.4, rider_gear); // the torso
    for (int side = 0; side < 2; side++) {
        vec3 shoulder = seat + v(b.rider_shoulder[side]);
        vec3 grip = v(b.steer_position) + v(b.bar_grip[side]);
        vec3 hip = seat + v(b.rider_hip[side]);
        vec3 peg = v(b.frame_position) + v(b.foot_peg[side]);
        s.line(shoulder, mix(shoulder, grip, 0.8), 3, 0.17, rider_gear); // arm, short of the bar
        s.line(hip, mix(hip, peg, 0.8), 4, 0.22, rider_gear);            // leg, short of the peg
    }
    return s;
}

// The start gate's flap: spheres over its plate and its lip, placed standing and laid down as
// the model is. Those on the plate just reach the ground when the flap lies, those on the lip
// are small, so that a fallen flap is ridden over.
shape_builder start_gate_shape() {
    shape_builder s{{0, 0, 0}, {}};
    constexpr int across = 10;
    constexpr double plate_radius = 0.18, lip_radius = 0.1;
    for (double u : {0.0, 0.2, 0.4, 0.6, 0.8, 0.9})
        s.line(mix(flap_foot(-1), flap_top(-1), u), mix(flap_foot(1), flap_top(1), u), across,
               plate_radius, metal);
    for (double u : {0.0, 0.5, 1.0})
        s.line(mix(flap_top(-1), flap_lip_end(-1), u), mix(flap_top(1), flap_lip_end(1), u), across,
               lip_radius, metal);
    for (shape_sphere& p : s.spheres) {
        vec3 c = flap_laid_down(vec3_from(&p.centre.x));
        p.centre = {(float)c.x, (float)c.y, (float)c.z};
    }
    return s;
}

} // namespace

std::string shape_text(const std::vector<shape_sphere>& spheres) {
    std::string text = std::to_string(spheres.size()) + "\n";
    for (const shape_sphere& p : spheres) {
        char line[200];
        snprintf(line, sizeof line, "%f %f %f  %f %f %f %f\n", p.centre.x, p.centre.y, p.centre.z,
                 p.radius, p.mu, p.kp, p.kd);
        text += line;
    }
    return text;
}

std::vector<archive_member> make_shapes() {
    const bike_info& b = bike_info_shared();
    // In the order of stock_shape_names(): frame, fork upper and lower, swingarm, wheels,
    // rider.
    const std::vector<shape_sphere> stock[] = {
        frame_shape(b).spheres,
        fork_upper_shape(b).spheres,
        fork_lower_shape(b).spheres,
        swingarm_shape(b).spheres,
        wheel_shape(b.front_wheel).spheres,
        wheel_shape(b.rear_wheel).spheres,
        rider_shape(b).spheres,
    };
    std::vector<std::string> names = stock_shape_names();
    std::vector<archive_member> members;
    for (size_t i = 0; i < names.size(); i++)
        members.push_back({names[i].substr(1), shape_text(stock[i])}); // without the "@"
    members.push_back({"startgate.shp", shape_text(start_gate_shape().spheres)});
    return members;
}

std::string stock_shapes_expected() {
    std::string bytes;
    std::vector<archive_member> shapes = make_shapes();
    for (size_t i = 0; i < stock_shape_names().size(); i++) bytes += shapes[i].data;
    return game_data_digest(bytes);
}
