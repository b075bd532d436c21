// bike/rider_control.h — how the rider balances and steers the bike: the lean and slip angles,
// the lean a full steer asks for, the steering lock, and what the realign assist needs to know
// of the race. Main thread only.
#pragma once

struct bike;

// Lean of the frame: 0 upright, positive leaning left (toward the rider's left hand), radians.
// A frame pointing straight up or down has no lean.
double bike_roll_angle(const bike* b);
// Rotation rate about the frame's long axis, rad/s; positive raises the roll angle.
double bike_roll_rate(const bike* b);
// Angle between where the front wheel points and where it moves, radians.
double bike_front_slip_angle(const bike* b);
// Speed of the front tyre's tread, ft/s (positive rolling forward).
double bike_front_wheel_speed(const bike* b);

// The lean a full steer asks for at speed v (ft/s); exponent 4 for steering, 32 for the dab.
double lean_allowance(const bike* b, double v, int exponent);
// The steering lock at a front wheel speed, radians: pi/4 slow, the restricted lock fast.
double steering_lock(const bike* b, double wheel_speed);
// The lock the steering holds the front wheel to now: the speed's lock, opening to pi/4 as the
// rolling front wheel lifts half a foot off the ground.
double front_lock(const bike* b);

// The arcade steering's servo: how hard to turn the bars (-2/3..2/3, before the steering
// strength) to bring the steering head to target (radians).
double steering_servo(const bike* b, double target);

// The balance torque of the steering as a knock leaves it: above 192 ticks reversed in
// proportion (the bike falls over), from 192 down to 0 limited, the limit growing back from 0
// to 200.
double knock_influence(const bike* b, double stabilising);

// What the realign assist asks of the race, set by the race module; null members answer
// "no race".
struct rider_race_hooks {
    int (*race_running)();        // 1 from the start until the race is over
    int (*leader_finish_gates)(); // gates passed when the leader finished, -1 before
    // The point the rider should head for; 0 when there is none.
    int (*target_point)(const bike* b, double out[3]);
};
extern rider_race_hooks rider_race;
