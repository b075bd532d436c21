// bike/physics.h — what the bike's own files share about the physics world: the world and
// its contact group, the suspension and rider-mount models, and the later stages of the
// post-step pass. Not for other modules.
#pragma once

#include "bike/bike.h"
#include "core/vec3.h"

#include <ode/ode.h>

dWorldID physics_world();
dJointGroupID physics_contact_group();
// The contact of a spring kp and damper kd over one tick, with friction mu: its error reduction
// and constraint mixing.
dContact soft_contact_record(vec3 at, vec3 normal, double depth, double mu, double kp, double kd);
// A contact joint in the contact group that pushes `first` (against `second`, or the world when
// null) out along the normal as soft_contact_record's spring and damper would.
dJointID soft_contact(dBodyID first, dBodyID second, vec3 at, vec3 normal, double depth, double mu,
                      double kp, double kd);
// A contact joint in the contact group, counted; null once the tick has made its limit.
dJointID physics_contact(const dContact& c, dBodyID first, dBodyID second);
// The solver's messages so far (each one is logged).
int physics_messages();

// The seven bodies and six joints of a bike, built at their build positions.
void bike_build_bodies(bike* b, const bike_info& info);
void bike_destroy_bodies(bike* b);
// The bodies at their build positions, level and at rest.
void bike_place_bodies(bike* b);
// Mass models of the two bodies that share the rider's mass; share is the rider body's part.
void bike_frame_mass(dMass* m, const bike_info& i, double share);
void bike_rider_mass(dMass* m, const bike_info& i, double share);
// The bike lies in the world (a record alone has no bodies and does nothing per tick).
inline bool bike_in_world(const bike* b) {
    return b->body[frame_body] != nullptr;
}
// Both ends of the joint are attached to bodies.
bool joint_attached(dJointID j);

// Suspension and rider mount.
void fork_step(bike* b);
void shock_step(bike* b);
void rider_mount_step(bike* b);
// The fork's air spring at a compression c (ft) with an air column of the given length.
double fork_air_force(double compression, double air_column);

// Stages of the post-step pass owned by the drivetrain, steering and crash models.
void crash_check(bike* b);
// The rider's hips and their velocities in the world now: where a fall is seen from.
void crash_reference_points(bike* b);
void crash_step(bike* b);
void rider_assists_step(bike* b);
void steering_step(bike* b);
void drivetrain_step(bike* b);
void dab_step(bike* b);
void rider_pose_update(bike* b);
// The fallen rider's hand and foot targets for drawing (`limbs`); none while he rides.
void fall_pose_step(bike* b);

// The cheaper contact search for a remote rider's roost: fills the tyre's contact record
// from the ground under its wheel body; 0 when it does not touch.
int tyre_probe_roost(bike* b, int wheel_body, tyre_contact* out);
// Roost from one tyre's contact: at most budget particles per roost type of its tile.
void tyre_roost(bike* b, int wheel_body, const tyre_contact& contact, int budget);
