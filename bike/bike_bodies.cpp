// bike/bike_bodies.cpp — the seven bodies and six joints of a bike in the physics world: their
// masses from the model, their build positions, and the operations that put them back, move,
// park and wake them.
#include "bike/physics.h"

#include "core/vec3.h"

#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double build_share = 1.0 / 3; // the rider's mass carried by the rider body at build

vec3 v(float3 p) {
    return {p.x, p.y, p.z};
}

// ODE wants every body's centre of mass at the body origin.
void centre(dMass* m) {
    dMassTranslate(m, -m->c[0], -m->c[1], -m->c[2]);
}

void rotate_about_x(dMass* m, double angle) {
    dMatrix3 r;
    dRFromAxisAndAngle(r, 1, 0, 0, angle);
    dMassRotate(m, r);
}

// A hub and a tyre ring of sixteen spheres around the axle.
void wheel_mass(dMass* m, const wheel_info& w) {
    dMassSetSphereTotal(m, w.hub_mass, w.hub_radius);
    for (int k = 0; k < 16; ++k) {
        dMass s;
        dMassSetSphereTotal(&s, w.ring_mass * 0.0625, w.section_radius);
        dMassTranslate(&s, 0, w.ring_radius, 0);
        rotate_about_x(&s, k * pi / 8);
        dMassAdd(m, &s);
    }
    centre(m);
}

// Two legs along the steering axis, their tops leaning back with the rake: turned about x by
// atan(dz/dy). atan2 keeps a vertical fork untilted and a level one at a quarter turn without
// a division.
void fork_mass(dMass* m, const bike_info& i) {
    vec3 axis = v(i.steer_position) - v(i.fork_position);
    double half = i.fork_spacing / 2;
    dMassSetZero(m);
    for (double x : {half, -half}) {
        dMass leg;
        dMassSetCylinderTotal(&leg, i.fork_mass * 0.5, 2, i.fork_spacing / 8,
                              i.fork_length * 2.0 / 3);
        dMassTranslate(&leg, x, 0, 0);
        dMassAdd(m, &leg);
    }
    rotate_about_x(m, std::atan2(axis.z, axis.y));
    centre(m);
}

// Two arms along the line from the pivot to the rear axle.
void swingarm_mass(dMass* m, const bike_info& i) {
    vec3 d = v(i.rear_wheel.position) - v(i.swingarm_pivot);
    double side = i.frame_box.x * 0.25;
    double length = std::sqrt(d.y * d.y + d.z * d.z + d.x * d.x);
    dMassSetZero(m);
    for (double x : {i.frame_box.x / 2.0, -i.frame_box.x / 2.0}) {
        dMass arm;
        dMassSetBoxTotal(&arm, i.swingarm_arm_mass, side, side, length);
        dMassTranslate(&arm, x, 0, 0);
        dMassAdd(m, &arm);
    }
    rotate_about_x(m, -std::atan2(d.y, d.z));
    centre(m);
}

vec3 build_position(const bike_info& i, int body) {
    switch (body) {
    case frame_body: return v(i.frame_position);
    case front_wheel_body: return v(i.front_wheel.position);
    case rear_wheel_body: return v(i.rear_wheel.position);
    case steer_body: return v(i.steer_position);
    case fork_body: return v(i.fork_position);
    case swingarm_body: return v(i.swingarm_position);
    default: return v(i.rider_position);
    }
}

// The steering and fork axis; a fork sitting on the steering head falls back to upright.
vec3 steering_axis(const bike_info& i) {
    vec3 a = v(i.steer_position) - v(i.fork_position);
    return dot(a, a) > 0 ? a : vec3{0, 1, 0};
}

// Anchors and axes from the bodies' current places; the joints' angles and positions count
// from here. Called with the bike at its build position.
constexpr double fork_top_out = 1e-6; // ft above the build position

void set_joint_geometry(bike* b) {
    const bike_info& i = b->info;
    dJointID* j = b->joint;
    vec3 axis = steering_axis(i);
    float3 f = i.front_wheel.position, r = i.rear_wheel.position;
    dJointSetHingeAnchor(j[front_axle], f.x, f.y, f.z);
    dJointSetHingeAxis(j[front_axle], 1, 0, 0);
    dJointSetHingeAnchor(j[rear_axle], r.x, r.y, r.z);
    dJointSetHingeAxis(j[rear_axle], 1, 0, 0);
    dJointSetHingeAnchor(j[steering_head], i.steer_position.x, i.steer_position.y,
                         i.steer_position.z);
    dJointSetHingeAxis(j[steering_head], axis.x, axis.y, axis.z);
    dJointSetSliderAxis(j[fork_slider], axis.x, axis.y, axis.z);
    dJointSetHingeAnchor(j[swingarm_pivot], i.swingarm_pivot.x, i.swingarm_pivot.y,
                         i.swingarm_pivot.z);
    dJointSetHingeAxis(j[swingarm_pivot], 1, 0, 0);
    // The anchor 50 ft ahead makes the turn about the second axis an almost straight rise
    // and fall of the rider.
    dJointSetHinge2Anchor(j[rider_mount], 0, i.rider_position.y, -50);
    const dReal axis1[3] = {0, 1, 1}, axis2[3] = {1, 0, 0};
    dJointSetHinge2Axes(j[rider_mount], axis1, axis2);
}

void create_joints(bike* b) {
    dWorldID w = physics_world();
    // Each joint with its two bodies, in the order of the record.
    struct {
        dJointID (*create)(dWorldID, dJointGroupID);
        int first, second;
    } const kinds[bike_joint_count] = {
        {dJointCreateHinge, fork_body, front_wheel_body},
        {dJointCreateHinge, swingarm_body, rear_wheel_body},
        {dJointCreateHinge, steer_body, frame_body},
        {dJointCreateSlider, steer_body, fork_body},
        {dJointCreateHinge, swingarm_body, frame_body},
        {dJointCreateHinge2, rider_body, frame_body},
    };
    dJointID* j = b->joint;
    for (int k = 0; k < bike_joint_count; ++k) {
        j[k] = kinds[k].create(w, nullptr);
        dJointAttach(j[k], b->body[kinds[k].first], b->body[kinds[k].second]);
    }
    set_joint_geometry(b);

    dJointSetHingeParam(j[steering_head], dParamLoStop, -pi / 4);
    dJointSetHingeParam(j[steering_head], dParamHiStop, pi / 4);
    dJointSetSliderParam(j[fork_slider], dParamBounce, 0);
    dJointSetSliderParam(j[fork_slider], dParamLoStop, -b->info.fork_travel);
    // The top-out stop a hair above the build position: a fork starting a step exactly on
    // its stop, unloaded in the air, made the solver fail ("LCP internal error, s <= 0") at
    // every step and lose the tyres' contact forces with it.
    dJointSetSliderParam(j[fork_slider], dParamHiStop, fork_top_out);
    dJointSetHingeParam(j[swingarm_pivot], dParamBounce, 0);
    dJointSetHingeParam(j[swingarm_pivot], dParamLoStop, -b->info.swingarm_travel);
    dJointSetHingeParam(j[swingarm_pivot], dParamHiStop, 0);
    dJointSetHinge2Param(j[rider_mount], dParamLoStop, 0);
    dJointSetHinge2Param(j[rider_mount], dParamHiStop, 0);
    for (int k = 0; k < bike_joint_count; ++k) dJointSetFeedback(j[k], &b->joint_feedback[k]);
}

} // namespace

void bike_frame_mass(dMass* m, const bike_info& i, double share) {
    dMassSetBoxTotal(m, (1 - share) * i.rider_mass + i.frame_mass, i.frame_box.x, i.frame_box.y,
                     i.frame_box.z);
}

void bike_rider_mass(dMass* m, const bike_info& i, double share) {
    dMassSetSphereTotal(m, share * i.rider_mass, 1);
}

void bike_build_bodies(bike* b, const bike_info& i) {
    dWorldID w = physics_world();
    dMass m[bike_body_count];
    bike_frame_mass(&m[frame_body], i, build_share);
    wheel_mass(&m[front_wheel_body], i.front_wheel);
    wheel_mass(&m[rear_wheel_body], i.rear_wheel);
    fork_mass(&m[steer_body], i);
    m[fork_body] = m[steer_body];
    swingarm_mass(&m[swingarm_body], i);
    bike_rider_mass(&m[rider_body], i, build_share);
    b->mass = 0;
    for (int k = 0; k < bike_body_count; ++k) {
        b->body[k] = dBodyCreate(w);
        dBodySetMass(b->body[k], &m[k]);
        b->mass += m[k].mass;
    }
    dBodySetFiniteRotationMode(b->body[front_wheel_body], 1);
    dBodySetFiniteRotationMode(b->body[rear_wheel_body], 1);
    bike_place_bodies(b);
    create_joints(b);
}

void bike_destroy_bodies(bike* b) {
    for (dJointID& j : b->joint) {
        if (j) dJointDestroy(j);
        j = nullptr;
    }
    for (dBodyID& body : b->body) {
        if (body) dBodyDestroy(body);
        body = nullptr;
    }
}

void bike_place_bodies(bike* b) {
    for (int k = 0; k < bike_body_count; ++k) {
        vec3 p = build_position(b->info, k);
        dBodySetPosition(b->body[k], p.x, p.y, p.z);
        dMatrix3 identity;
        dRSetIdentity(identity);
        dBodySetRotation(b->body[k], identity);
        dBodySetLinearVel(b->body[k], 0, 0, 0);
        dBodySetAngularVel(b->body[k], 0, 0, 0);
        dBodySetForce(b->body[k], 0, 0, 0);
        dBodySetTorque(b->body[k], 0, 0, 0);
    }
}

void bike_place(bike* b) {
    if (!bike_in_world(b)) return;
    bike_place_bodies(b);
    dJointAttach(b->joint[rider_mount], b->body[rider_body], b->body[frame_body]);
    set_joint_geometry(b);
    rider_velocity_refill(b);
}

void bike_move(bike* b, double dx, double dy, double dz) {
    if (!bike_in_world(b)) return;
    for (dBodyID body : b->body) {
        const dReal* p = dBodyGetPosition(body);
        dBodySetPosition(body, p[0] + dx, p[1] + dy, p[2] + dz);
    }
}

void bike_disable(bike* b) {
    if (!bike_in_world(b)) return;
    for (dBodyID body : b->body) dBodyDisable(body);
}

void bike_enable(bike* b) {
    if (!bike_in_world(b)) return;
    for (dBodyID body : b->body) dBodyEnable(body);
}

void bike_save_velocities(bike* b) {
    if (!bike_in_world(b)) return;
    for (int k = 0; k < bike_body_count; ++k) {
        const dReal* l = dBodyGetLinearVel(b->body[k]);
        const dReal* a = dBodyGetAngularVel(b->body[k]);
        for (int c = 0; c < 3; ++c) {
            b->saved_velocity[k][0][c] = l[c];
            b->saved_velocity[k][1][c] = a[c];
        }
    }
}

void bike_restore_velocities(bike* b) {
    if (!bike_in_world(b)) return;
    for (int k = 0; k < bike_body_count; ++k) {
        const dReal* l = b->saved_velocity[k][0];
        const dReal* a = b->saved_velocity[k][1];
        dBodySetLinearVel(b->body[k], l[0], l[1], l[2]);
        dBodySetAngularVel(b->body[k], a[0], a[1], a[2]);
    }
}

float bike_speed(const bike* b) {
    if (!bike_in_world(b)) return 0;
    return (float)length(vec3_from(dBodyGetLinearVel(b->body[frame_body])));
}

int bike_speed_order(const bike* a, const bike* b) {
    float va = bike_speed(a), vb = bike_speed(b);
    return va > vb ? -1 : va < vb ? 1 : 0;
}

bool joint_attached(dJointID j) {
    return j && dJointGetBody(j, 0) && dJointGetBody(j, 1);
}
