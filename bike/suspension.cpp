// bike/suspension.cpp — the fork, the rear shock and the rider's mount. The fork and shock
// are motors whose force limit is the suspension force of the moment, driven toward a far
// extension speed; the rider is held to the frame by two soft contacts that live one step.
#include "bike/physics.h"

#include "core/race_state.h"
#include "core/vec3.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double air_spring = 82.4616928100586; // lbf at the top of the travel
constexpr double air_exponent = 1.399999976158142;
constexpr double rider_scale = 0.21333334; // per unit of rider mass (16/75)
constexpr double hard = 2500;              // the pull on a rider out of range

// A motor that pushes toward extension with at most the force, or holds against motion with
// the magnitude of a negative one.
//
// Pushing toward a speed it never reaches, the motor always gives its whole limit, so that
// force is applied here directly, exactly as the joint's own motor row would apply it (and as
// the solver itself does for a motor against a stop): the step then solves one row fewer per
// joint, which is most of a standing bike's cost. Only a holding motor, whose force depends
// on the step, stays a row. The pair of forces has no net force or moment, so the joints'
// balance (the post-step pass) is unchanged.
void push_apart(dJointID j, double amount, bool slider) {
    dBodyID first = dJointGetBody(j, 0), second = dJointGetBody(j, 1);
    if (!first || !second) return;
    dVector3 a;
    (slider ? dJointGetSliderAxis : dJointGetHingeAxis)(j, a);
    vec3 along = vec3_from(a) * amount;
    if (!slider) {
        dBodyAddTorque(first, along.x, along.y, along.z);
        dBodyAddTorque(second, -along.x, -along.y, -along.z);
        return;
    }
    // Along the slider, halfway between the bodies as the motor row acts, so it turns neither.
    vec3 half = (vec3_from(dBodyGetPosition(second)) - vec3_from(dBodyGetPosition(first))) * 0.5;
    vec3 turn = cross(half, along);
    dBodyAddForce(first, along.x, along.y, along.z);
    dBodyAddForce(second, -along.x, -along.y, -along.z);
    dBodyAddTorque(first, turn.x, turn.y, turn.z);
    dBodyAddTorque(second, turn.x, turn.y, turn.z);
}

void set_slider_motor(dJointID j, double force) {
    dJointSetSliderParam(j, dParamVel, 0);
    dJointSetSliderParam(j, dParamFMax, force >= 0 ? 0 : -force);
    if (force >= 0) push_apart(j, force, true);
}
void set_hinge_motor(dJointID j, double torque) {
    dJointSetHingeParam(j, dParamVel, 0);
    dJointSetHingeParam(j, dParamFMax, torque >= 0 ? 0 : -torque);
    if (torque >= 0) push_apart(j, torque, false);
}

vec3 column(const dReal* r, int c) {
    return {r[c], r[4 + c], r[8 + c]};
}

// One soft contact pushing the rider along the normal by the depth.
void rider_contact(bike* b, vec3 normal, double depth, vec3 at, double kp, double kd) {
    soft_contact(b->body[rider_body], b->body[frame_body], at, normal, depth, 0, kp, kd);
}

} // namespace

// An adiabatic air column; never a division by a vanished column.
double fork_air_force(double compression, double air_column) {
    double gap = std::max(air_column - compression, air_column / 1024);
    if (!(gap > 0)) return 0;
    return std::pow(air_column / gap, air_exponent) * air_spring - air_spring;
}

void fork_step(bike* b) {
    dJointID j = b->joint[fork_slider];
    double travel = b->info.fork_travel;
    double p = dJointGetSliderPosition(j), r = dJointGetSliderPositionRate(j);
    double damping = r * (r >= 0 ? b->fork_rebound : b->fork_compression);
    double c = clamp(-p, 0.0, travel);
    double force = fork_air_force(c, travel + b->fork_oil_level) +
                   (b->fork_preload - p) * b->fork_spring - damping;
    // Faded in over the first 32nd of the travel; nothing beyond full extension.
    double w = travel > 0 ? -32 * p / travel : 0;
    force *= w < 0 ? 0 : std::min(w, 1.0);
    set_slider_motor(j, force);
}

void shock_step(bike* b) {
    dJointID j = b->joint[swingarm_pivot];
    const bike_info& i = b->info;
    double travel = i.swingarm_travel;
    if (!(travel > 0)) return set_hinge_motor(j, 0);
    double angle = dJointGetHingeAngle(j), rate = dJointGetHingeAngleRate(j);
    double x = -angle / travel;
    double spread = i.shock_ratio_end - i.shock_ratio_start;
    double leverage = i.shock_ratio_start + spread * x / travel;
    double motion = i.shock_ratio_start * x + 0.5 * x * spread * x / travel;
    double damping = -rate * (rate >= 0 ? b->shock_rebound : b->shock_compression);
    double w = clamp(32 * x, 0.0, 1.0);
    double torque =
        (damping * leverage * leverage + (motion + b->shock_preload) * b->shock_spring * leverage) *
        w;
    set_hinge_motor(j, torque);
}

void rider_mount_step(bike* b) {
    // Off the bike the rider is held by the crash ropes alone.
    if (b->crash_timer > 0) return;
    const bike_info& i = b->info;
    dBodyID frame = b->body[frame_body];
    const dReal* r = dBodyGetRotation(frame);
    vec3 z = column(r, 2), y = column(r, 1);
    vec3 rider = vec3_from(dBodyGetPosition(b->body[rider_body]));
    dVector3 neutral;
    dBodyGetRelPointPos(frame, i.rider_position.x - i.frame_position.x,
                        i.rider_position.y - i.frame_position.y,
                        i.rider_position.z - i.frame_position.z, neutral);
    vec3 d = vec3_from(neutral) - rider;
    double ez = dot(d, z), ey = dot(d, y);
    // Sitting lowers the rider by up to half a foot and lets the fore-aft target follow.
    double target = clamp((0.5 + 0.5 * b->dab) * ey - b->lean, -0.75, 0.75);
    double u = ez - target;
    double v = ey + 0.125 - 0.5 * b->dab;
    double scale = i.rider_mass * rider_scale;

    bool fore_out = ez < -0.75 || ez >= 0.75;
    double kp = (fore_out ? hard : std::fabs(u) * 100 + b->rider_fspring * 600) * scale;
    double kd = (fore_out ? hard : 0) * scale;
    if (kp > 0) rider_contact(b, u >= 0 ? z : -z, std::fabs(u), rider, kp, kd);

    bool up_out = ey > 0.5 || ey < -0.75;
    kp = (up_out ? hard : b->rider_vspring * 400) * scale;
    kd = (up_out ? hard : b->rider_vdamping * 100) * scale;
    if (kp + kd > 0) rider_contact(b, v >= 0 ? y : -y, std::fabs(v), rider, kp, kd);

    dJointID mount = b->joint[rider_mount];
    dJointSetHinge2Param(mount, dParamSuspensionERP, 0);
    dJointSetHinge2Param(mount, dParamSuspensionCFM, 1 / ((b->rider_fdamping * 30 + 5) * scale));
}
