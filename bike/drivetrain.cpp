// bike/drivetrain.cpp — engine, clutch, gearbox and brakes: the throttle becomes torque on
// the rear wheel with its reaction on the frame (which lifts the front under power), the
// clutch is a torsional spring-damper that winds up against the wheel, and the brakes are
// axle motors that hold the wheel with limited torque.
#include "bike/drivetrain.h"

#include "bike/physics.h"
#include "core/race_state.h"
#include "core/vec3.h"
#include "track/timing_gates.h"

#include <cmath>

namespace {

constexpr float pi = 3.14159265358979f;
constexpr float slip_limit_squared = 4;   // 2 ft/s at the contact point
constexpr int shift_interval = 32;        // ticks: four shift decisions a second
constexpr float loaded_swingarm = -0.01f; // rad; above it the rear suspension hangs free
constexpr float nose_dropping = -0.03125f;
constexpr float clutch_slip_limit = 500;
constexpr float clutch_torque_limit = 1e6f;

float overall_ratio(const bike* b) {
    return b->info.primary_ratio * b->info.gear_ratio[b->gear] * b->final_drive;
}

bool sliding(const tyre_contact& t) {
    return tyre_touches(t) && tyre_slip_squared(t) > slip_limit_squared;
}

void auto_shift(bike* b) {
    if (!(b->assist_flags & assist_auto_shift)) return;
    if (dJointGetHingeAngle(b->joint[swingarm_pivot]) >= loaded_swingarm) return;
    if (race_state.tick_count % shift_interval != 0) return;
    if (sliding(b->rear_tyre)) return;
    float implied = overall_ratio(b) * dJointGetHingeAngleRate(b->joint[rear_axle]) * rpm_per_rad_s;
    b->gear = auto_shift_gear(b->info, b->gear, implied);
}

// Power off while only the rear wheel is down and the nose is not already dropping.
bool wheelie_cut(const bike* b) {
    if (!(b->assist_flags & (1u << assist_stop_wheelies_shift))) return false;
    if (tyre_touches(b->front_tyre) || !tyre_touches(b->rear_tyre)) return false;
    dBodyID frame = b->body[frame_body];
    const dReal* w = dBodyGetAngularVel(frame);
    dVector3 local;
    dBodyVectorFromWorld(frame, w[0], w[1], w[2], local);
    return local[0] > nose_dropping;
}

void set_brake(dJointID axle, float torque) {
    dJointSetHingeParam(axle, dParamVel, 0);
    dJointSetHingeParam(axle, dParamFMax, torque);
}

void brakes(bike* b) {
    float front = b->front_brake_torque * b->front_brake;
    if ((b->assist_flags & assist_front_antilock) && sliding(b->front_tyre)) front = 0;
    // Stoppie prevention: the front wheel alone on the ground gets no brake.
    if ((b->assist_flags & (2u << assist_stop_wheelies_shift)) && tyre_touches(b->front_tyre) &&
        !tyre_touches(b->rear_tyre))
        front = 0;
    set_brake(b->joint[front_axle], front);
    float rear = b->rear_brake_torque * b->rear_brake;
    if ((b->assist_flags & assist_rear_antilock) && sliding(b->rear_tyre)) rear = 0;
    set_brake(b->joint[rear_axle], rear);
}

} // namespace

float torque_table_at(const float table[torque_entries], float engine_speed) {
    float x = clamp(engine_speed * rpm_per_rad_s * 0.002f, 0.0f, (float)(torque_entries - 1));
    if (!(x == x)) x = 0; // a speed that is not a number reads the first entry
    int i = (int)std::floor(x);
    float f = x - (float)i;
    int next = std::min(i + 1, torque_entries - 1);
    return table[i] + (table[next] - table[i]) * f;
}

float clutch_engagement(float rpm, float auto_rpms, float clutch) {
    if (rpm > auto_rpms + 2000) return clutch;
    return std::min(clamp((rpm - auto_rpms) / 2000.0f, 0.0f, 1.0f), clutch);
}

int auto_shift_gear(const bike_info& info, int gear, float implied_rpm) {
    int candidate;
    if (implied_rpm < info.downshift_rpm)
        candidate = gear - 1;
    else if (implied_rpm > info.upshift_rpm)
        candidate = gear + 1;
    else
        return gear;
    candidate = clamp(candidate, 0, gear_slots - 1);
    while (candidate > 0 && !(info.gear_ratio[candidate] > 0)) --candidate;
    // A step down wider than the band would land at the upshift speed and shift straight back
    // up at the next look: the gearbox would hunt. Stay until the lower gear is below it.
    if (candidate < gear && info.gear_ratio[gear] > 0 &&
        implied_rpm * info.gear_ratio[candidate] / info.gear_ratio[gear] >= info.upshift_rpm)
        return gear;
    return candidate;
}

float bike_rpm(const bike* b) {
    return b->engine_speed * rpm_per_rad_s;
}

float engine_torque(const bike* b) {
    float closed = torque_table_at(b->info.torque_closed, b->engine_speed);
    float open = torque_table_at(b->info.torque_open, b->engine_speed);
    float torque = closed + (open - closed) * b->throttle;
    if (torque > 0 && wheelie_cut(b)) torque = 0;
    return torque;
}

void drivetrain_step(bike* b) {
    auto_shift(b);
    float engine = engine_torque(b);
    dJointID axle = b->joint[rear_axle];
    float axle_angle = (float)dJointGetHingeAngle(axle);
    float axle_rate = (float)dJointGetHingeAngleRate(axle);
    float windup = b->clutch_angle - axle_angle;
    if (windup > pi)
        windup -= 2 * pi;
    else if (windup < -pi)
        windup += 2 * pi;

    float ratio = overall_ratio(b);
    // A model without a working gearbox or engine stands still rather than divide by zero.
    if (!(ratio > 0) || !(b->engine_inertia > 0)) return brakes(b);
    float e = clutch_engagement(bike_rpm(b), b->auto_clutch_rpms, b->clutch);
    float slip = clamp((b->engine_speed - ratio * axle_rate) * b->info.clutch_damping,
                       -clutch_slip_limit, clutch_slip_limit);
    float torque = b->info.clutch_stiffness * windup + slip;
    // Engine braking is the rider's clutch alone.
    if (torque < 0) e = b->clutch;
    torque = clamp(torque, -clutch_torque_limit, clutch_torque_limit);

    float limit = e * pi / 4;
    if (windup > limit)
        b->clutch_angle = axle_angle + limit;
    else if (windup < -limit)
        b->clutch_angle = axle_angle - limit;

    float transmitted = e * e * torque;
    dBodyAddRelTorque(b->body[rear_wheel_body], -transmitted, 0, 0);
    dBodyAddRelTorque(b->body[frame_body], transmitted, 0, 0);

    b->engine_speed += (float)tick_length * (engine - transmitted / ratio) / b->engine_inertia;
    b->clutch_angle = wrap_angle(b->clutch_angle + (float)tick_length * b->engine_speed / ratio);
    brakes(b);
}
