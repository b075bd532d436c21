// bike/roll.cpp — the quantities the rider feels: lean, lean rate, front slip, the lean a full
// steer asks for and the lock, and the pushes the rider's inputs give the bike.
#include "bike/rider_control.h"
#include "bike/rider_forces.h"

#include "core/race_state.h"

#include <algorithm>
#include <cmath>

rider_race_hooks rider_race;

// Column axis of the body's 3×4 rotation matrix (rows start at 0, 4 and 8): that local axis in
// world coordinates.
vec3 body_axis(dBodyID body, int axis) {
    const dReal* r = dBodyGetRotation(body);
    return {r[axis], r[4 + axis], r[8 + axis]};
}

vec3 steering_axis(const bike* b) {
    const float3 &s = b->info.steer_position, &f = b->info.fork_position;
    vec3 a = normalize(vec3{s.x - f.x, s.y - f.y, s.z - f.z});
    // Straight up is used when the fork and steer points give no direction, as when they coincide.
    return length(a) > 0 ? a : vec3{0, 1, 0};
}

double bike_roll_angle(const bike* b) {
    if (!bike_in_world(b)) return 0;
    dBodyID frame = b->body[frame_body];
    vec3 up = body_axis(frame, 1), forward = -body_axis(frame, 2);
    double h = std::hypot(forward.x, forward.z);
    // Nose straight up or down: no heading to lean away from.
    if (!(h > 1e-9)) return 0;
    double fx = forward.x / h, fz = forward.z / h;
    // s is up's part along the heading's right, (−fz, 0, fx): up tilted 30° to the right gives s =
    // 0.5 and acos(0.5) − π/2 = −π/6.
    double s = up.z * fx - up.x * fz;
    return std::acos(clamp(s, -1.0, 1.0)) - M_PI / 2;
}

double bike_roll_rate(const bike* b) {
    if (!bike_in_world(b)) return 0;
    dBodyID frame = b->body[frame_body];
    const dReal* w = dBodyGetAngularVel(frame);
    dVector3 local;
    dBodyVectorFromWorld(frame, w[0], w[1], w[2], local);
    // The frame faces −z, so its local z component is the spin about the fore-and-aft axis.
    return local[2];
}

double bike_front_slip_angle(const bike* b) {
    if (!bike_in_world(b)) return 0;
    vec3 a = steering_axis(b);
    const dReal* w = dBodyGetLinearVel(b->body[front_wheel_body]);
    dVector3 v;
    dBodyVectorFromWorld(b->body[steer_body], w[0], w[1], w[2], v);
    // q is the speed across the steering axis in the steer body's y–z plane, with −q forward: an
    // upright axis and v = (1, 0, −1) give a slip of −π/4.
    double q = v[1] * -a.z + v[2] * a.y;
    // Below a foot a second the direction of travel means nothing.
    if (v[0] * v[0] + q * q > 1) return -std::atan2(v[0], -q);
    return 0;
}

double bike_front_wheel_speed(const bike* b) {
    if (!bike_in_world(b)) return 0;
    return wheel_outer_radius(b->info.front_wheel) * dJointGetHingeAngleRate(b->joint[front_axle]);
}

double lean_allowance(const bike* b, double v, int exponent) {
    double m = b->max_dab_speed, v2 = v * v, m2 = m * m;
    if (v2 <= 0) return 0;
    if (v2 >= m2) return 2 * M_PI;
    // With m = 20, v = 10 and exponent 2, x = 0.25 and the allowance is 1 − 0.75² = 0.4375 of the
    // roll limit.
    if (v2 <= 15 * 15) {
        double x = clamp(v2 / m2, 0.0, 1.0);
        return (1 - std::pow(1 - x, exponent)) * b->roll_limit_angle;
    }
    // Here m > 15, so the span is positive.
    return b->roll_limit_angle +
           (2 * M_PI - b->roll_limit_angle) * clamp((v2 - 225) / (m2 - 225), 0.0, 1.0);
}

double steering_lock(const bike* b, double wheel_speed) {
    double full = b->full_lock_speed;
    double u = std::max(1.0, wheel_speed);
    double s2 = std::max(full + 1, (double)b->restricted_lock_speed);
    // A full-lock speed of 0 never gives full lock (u is at least 1).
    double t = full > 0 ? clamp((1 / u - 1 / s2) / (1 / full - 1 / s2), 0.0, 1.0) : 0.0;
    return b->restricted_lock + (M_PI / 4 - b->restricted_lock) * t;
}

void hold(dBodyID body, double f_max, vec3 target) {
    vec3 d = vec3_from(dBodyGetLinearVel(body)) - target;
    double l2 = dot(d, d);
    if (!(l2 >= 1.0 / 16)) return;
    double l = std::sqrt(l2);
    // The push ramps from nothing at an error of 0.25 to f_max at 1.5; the error counts the
    // vertical part, though only x and z are pushed.
    double k = clamp((l - 0.25) * 0.8, 0.0, 1.0);
    vec3 f = d * (-k * f_max / l);
    dBodyAddForce(body, f.x, 0, f.z);
}

void steer_torque(bike* b, double torque) {
    vec3 a = steering_axis(b);
    dVector3 w;
    dBodyVectorToWorld(b->body[frame_body], a.x, a.y, a.z, w);
    // Opposite torques on wheel and frame turn the steering without adding net torque to the pair.
    dBodyAddTorque(b->body[front_wheel_body], torque * w[0], torque * w[1], torque * w[2]);
    dBodyAddTorque(b->body[frame_body], -torque * w[0], -torque * w[1], -torque * w[2]);
}

void world_motor(dBodyID body, vec3 axis, double velocity, double f_max) {
    dJointID m = dJointCreateAMotor(physics_world(), physics_contact_group());
    dJointAttach(m, body, nullptr);
    dJointSetAMotorNumAxes(m, 1);
    dJointSetAMotorAxis(m, 0, 0, axis.x, axis.y, axis.z);
    dJointSetAMotorParam(m, dParamVel, velocity);
    dJointSetAMotorParam(m, dParamFMax, f_max);
}
