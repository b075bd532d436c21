// bike/steering.cpp — the rider's torque on the handlebars each tick. Normal riding balances
// the bike by steering, as a real rider does: the steer input (a torque, or a lean-rate target
// with indirect steering) plus roll damping and leveling, within a lock that narrows with
// speed. Arcade riding leans the bike with a servo and points the front wheel along the travel.
#include "bike/rider_control.h"
#include "bike/rider_forces.h"

#include "core/race_state.h"
#include "track/terrain.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double quarter_turn = M_PI / 4;
constexpr double bar_damping = 50; // lbf ft s of the bars with the front wheel off the ground

} // namespace

double front_lock(const bike* b) {
    double v = bike_front_wheel_speed(b), lock = steering_lock(b, v);
    if (!(v > 1)) return lock;
    const dReal* p = dBodyGetPosition(b->body[front_wheel_body]);
    const terrain* t = bike_terrain();
    // No ground at all: the wheel is as good as lifted.
    double g =
        t ? p[1] - (double)terrain_height(t, p[0], p[2]) - wheel_outer_radius(b->info.front_wheel)
          : 1.0;
    return lock + (quarter_turn - lock) * clamp(2 * g, 0.0, 1.0);
}

namespace {

// Past the lock the limit on the side that would steer further shrinks, and turns into a push
// back of up to a quarter of the maximum.
void lock_limits(bike* b, double* lo, double* hi) {
    double l = front_lock(b);
    double beta = bike_front_slip_angle(b);
    // Rolling backwards, or dropping so that the rake makes it look so, the wheel's slip says
    // nothing about the lock.
    if (std::fabs(beta) >= M_PI / 2) return;
    double m = 1.125 * l + 0.015;
    if (beta > l) {
        double k = clamp((beta - m) / (l - m), 0.0, 1.0);
        *lo *= 1.25 * k - 0.25;
    } else if (beta < -l) {
        double k = clamp((beta + m) / (m - l), 0.0, 1.0);
        *hi *= 1.25 * k - 0.25;
    }
}

// Roll damping and leveling with the front wheel rolling on the ground.
double stabilising_torque(bike* b, double rho, double w, double v) {
    double roll = w * b->roll_damping * b->land_timer;
    if (b->land_timer > 1) {
        b->land_timer = b->land_damping_falloff > 0
                            ? b->land_timer - (b->land_damping_factor - 1) * (float)tick_length /
                                                  b->land_damping_falloff
                            : 1;
        if (b->land_timer < 1) b->land_timer = 1;
    }
    double level = b->leveling * rho;
    if (v < b->slow_damping_speed) {
        double f = b->slow_damping_factor +
                   (1 - b->slow_damping_factor) * clamp(v / b->slow_damping_speed, 0.0, 1.0);
        roll *= f;
        level *= f;
    }
    bool further = (w < 0 && rho < 0) || (w >= 0 && rho >= 0);
    if (further && std::fabs(rho) > b->roll_limit_angle)
        roll *= (std::fabs(rho) - b->roll_limit_angle) * b->roll_limit_factor + 1;
    return roll + level;
}

// The steer input as a lean-rate target: full steer leans to the lean allowance.
double indirect_torque(bike* b, double rho, double w, double v) {
    double r = (lean_allowance(b, v, 4) * -b->steer - rho) * 2.5;
    bool toward_upright = (rho >= 0 && r < 0) || (rho < 0 && r >= 0);
    double limit = toward_upright ? 25 * M_PI / 8 : 5 * M_PI / 4;
    r = clamp(r, -limit, limit);
    double e = clamp(r - w, -0.125, 0.125);
    double c = clamp((w - (r - e)) * 4, -1.0, 1.0);
    return b->steering_strength * c;
}

void normal_steering(bike* b) {
    if (b->crash_timer > 0) return;
    double hi = b->max_steering_force, lo = -hi;
    double command = b->steering_strength * b->steer * b->direct_steering;
    lock_limits(b, &lo, &hi);

    double stabilising;
    double axle_rate = dJointGetHingeAngleRate(b->joint[front_axle]);
    if (!tyre_touches(b->front_tyre) || std::fabs(axle_rate) <= M_PI / 4) {
        b->land_timer = b->land_damping_factor;
        stabilising = -bar_damping * dJointGetHingeAngleRate(b->joint[steering_head]);
        if (!(b->assist_flags & assist_created)) command = 0;
    } else {
        double rho = bike_roll_angle(b), w = bike_roll_rate(b), v = bike_speed(b);
        stabilising = stabilising_torque(b, rho, w, v);
        if (b->direct_steering < 1) {
            double indirect = indirect_torque(b, rho, w, v);
            command = (command - indirect) * b->direct_steering + indirect;
        }
    }
    stabilising = knock_influence(b, stabilising);
    steer_torque(b, clamp((command + stabilising) * 1.5, lo, hi));
}

// Symmetric dead band: values within it become 0, others move toward 0 by its width.
double dead_band(double x, double band) {
    return x > band ? x - band : x < -band ? x + band : 0;
}

} // namespace

double steering_servo(const bike* b, double target) {
    double angle = dJointGetHingeAngle(b->joint[steering_head]);
    double angle_rate = dJointGetHingeAngleRate(b->joint[steering_head]);
    double d = dead_band(clamp(target - angle, -0.25, 0.25), 1.0 / 32);
    double q = dead_band(d * 8 - angle_rate, 0.0004166667);
    return clamp(q * 0.5, -2.0 / 3, 2.0 / 3);
}

namespace {

void arcade_steering(bike* b) {
    if (b->crash_timer >= 1) return;
    dBodyID frame = b->body[frame_body];
    double rho = bike_roll_angle(b), steer = b->steer;
    // Lean servo toward -45 degrees times the steer input.
    double k = clamp((b->roll_damping - 40) * 0.025, 0.0, 1.0);
    double e = rho + quarter_turn * steer;
    double rate = (1.5 - 0.5 * k) * std::min(std::fabs(e), 0.0625) * 16;
    if (-quarter_turn * steer <= rho) rate = -rate;
    world_motor(frame, body_axis(frame, 2), rate, 1000);

    // The front wheel pointed along its travel, turned in by the steer input; rolling
    // backwards or dropping, straight.
    double beta = bike_front_slip_angle(b);
    if (std::fabs(beta) >= M_PI / 2) beta = 0;
    steer_torque(b, steering_servo(b, beta - 0.5 * steer) * b->steering_strength);

    // Tail damper 20 ft behind the frame: resists yaw and sideslip.
    dVector3 v;
    dBodyGetRelPointVel(frame, 0, 0, 20, v);
    dBodyAddForceAtRelPos(frame, -0.25 * v[0], -0.25 * v[1], -0.25 * v[2], 0, 0, 20);
}

} // namespace

// A rammed rider's balance fails: first it weakens, then it pushes the bike over.
double knock_influence(const bike* b, double stabilising) {
    double c = b->knock;
    if (c > 192) return -clamp((c - 192) / 64, 0.0, 1.0) * stabilising;
    if (c > 0) {
        double limit = 200 * clamp((192 - c) / 192, 0.0, 1.0);
        return clamp(stabilising, -limit, limit);
    }
    return stabilising;
}

void steering_step(bike* b) {
    if (b->arcade_flags & arcade_physics)
        arcade_steering(b);
    else
        normal_steering(b);
}
