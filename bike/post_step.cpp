// bike/post_step.cpp — the pass over one bike after each world step: inputs, assists,
// suspension, rider mount and drivetrain set up the forces, motors and temporary joints that
// act in the next step.
#include "bike/physics.h"

#include "core/race_state.h"
#include "core/vec3.h"

namespace {

constexpr double stopped_speed = 5; // ft/s
constexpr double stopped_after = 2; // s after the start
constexpr int velocity_ring = 4;

// Set once per race: a rider slower than walking pace after the first seconds.
void stopped_check(bike* b) {
    if (b->stopped) return;
    if (race_state.start_tick * tick_length + stopped_after < race_state.tick_count * tick_length &&
        bike_speed(b) < stopped_speed)
        b->stopped = 1;
}

void clear_forces(bike* b) {
    for (dBodyID body : b->body) {
        dBodySetForce(body, 0, 0, 0);
        dBodySetTorque(body, 0, 0, 0);
    }
}

// One tick toward zero.
void knock_step(bike* b) {
    b->knock = b->knock > 1 ? b->knock - 1 : b->knock < -1 ? b->knock + 1 : 0;
}

// Damps every turn of the front wheel except its spin, against the frame.
void wobble_damping(bike* b) {
    dBodyID wheel = b->body[front_wheel_body];
    vec3 w = vec3_from(dBodyGetAngularVel(wheel));
    const dReal* r = dBodyGetRotation(wheel);
    vec3 axle = {r[0], r[4], r[8]};
    vec3 torque = (dot(w, axle) * axle - w) * b->steering_damping;
    dBodyAddTorque(wheel, torque.x, torque.y, torque.z);
    dBodyAddTorque(b->body[frame_body], -torque.x, -torque.y, -torque.z);
}

// What the joints' constraint forces leave over (they should cancel) is taken back from the
// frame. Only joints with both ends attached have feedback written by the last step.
void internal_force_balance(bike* b) {
    for (dJointID j : b->joint)
        if (!joint_attached(j)) return;
    vec3 frame = vec3_from(dBodyGetPosition(b->body[frame_body]));
    vec3 force{0, 0, 0}, torque{0, 0, 0};
    for (int k = 0; k < bike_joint_count; ++k) {
        const dJointFeedback& f = b->joint_feedback[k];
        vec3 p1 = vec3_from(dBodyGetPosition(dJointGetBody(b->joint[k], 0)));
        vec3 p2 = vec3_from(dBodyGetPosition(dJointGetBody(b->joint[k], 1)));
        vec3 f1 = vec3_from(f.f1), f2 = vec3_from(f.f2);
        force += f1 + f2;
        torque += vec3_from(f.t1) + vec3_from(f.t2) + cross(p1 - frame, f1) + cross(p2 - frame, f2);
    }
    dBodyAddForce(b->body[frame_body], -force.x, -force.y, -force.z);
    dBodyAddTorque(b->body[frame_body], -torque.x, -torque.y, -torque.z);
}

void remember_rider_velocity(bike* b) {
    int index = ((race_state.tick_count % velocity_ring) + velocity_ring) % velocity_ring;
    const dReal* v = dBodyGetLinearVel(b->body[rider_body]);
    for (int c = 0; c < 3; ++c) b->rider_velocity[index][c] = v[c];
}

} // namespace

void bike_post_step(bike* b, int remote) {
    if (!bike_in_world(b)) return;
    stopped_check(b);
    // A remote rider's bodies move by received states alone.
    if (remote) return clear_forces(b);
    knock_step(b);
    crash_check(b);
    if (b->crash_timer > 0) crash_step(b);
    // The assists may press for the rider for this tick only.
    float dab = b->dab, front_brake = b->front_brake, rear_brake = b->rear_brake;
    rider_assists_step(b);
    rider_mount_step(b);
    fork_step(b);
    shock_step(b);
    steering_step(b);
    drivetrain_step(b);
    wobble_damping(b);
    if (race_state.tick_count > 1 && b->crash_timer < 1) internal_force_balance(b);
    dab_step(b);
    b->dab = dab;
    b->front_brake = front_brake;
    b->rear_brake = rear_brake;
    rider_pose_update(b);
    remember_rider_velocity(b);
}
