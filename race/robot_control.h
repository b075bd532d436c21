// race/robot_control.h — the robots' riding rules that need no bike: the speed controller, the
// radius to an aim point, following a rider ahead, and whether two riders' footprints meet.
// Main thread only.
#pragma once

// What the speed controller reads of the bike.
struct speed_state {
    double speed, goal; // ft/s
    bool rear_touches;  // the rear tyre is on the ground
    int gear;           // index
    double rpm, downshift_rpm;
    double pitch_rate;       // rad/s, positive raises the front
    double rear_above_front; // ft the rear wheel stands above the front
};
struct speed_command {
    double throttle, front_brake, rear_brake, clutch;
};
// On the ground: full throttle until a foot a second under the goal, easing off to it, braking
// above it. In the air: the rear wheel spun or braked to bring the front down or up.
speed_command speed_control(const speed_state& s);

// The radius (ft, positive to the right) of the circle through the rider, tangent to its travel,
// through the aim point at x to the right and y ahead, pushed away from the present turn of
// radius r0. 10 or -10 for an aim point behind.
double pursuit_radius(double x, double y, double r0);

// The speed goal behind a rider d ft ahead moving at other_speed the same way, since_start
// seconds after the drop, the robot riding at speed. *slowed is set when the goal was eased
// down to the other's speed from afar (that ride no longer counts for the lines).
double follow_limit(double goal, double since_start, double d, double other_speed, double speed,
                    bool* slowed);

// A rider's footprint: 2 ft to either side of its place, from 4 ft behind it to 4 ft plus its
// speed (ft/s as ft) ahead along its travel (x, z; dir a unit vector).
struct footprint {
    double x, z, dir_x, dir_z, speed;
};
bool footprints_overlap(const footprint& a, const footprint& b);
