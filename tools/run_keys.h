// tools/run_keys.h — the headless runner's key rider: a player at the keyboard held to human
// limits. It wants what the line-following rider wants, but sees it late and answers with keys
// that are either down or up and that it changes no more often than a finger can.
#pragma once

#include "tools/run_line.h"

#include <deque>
#include <vector>

struct bike;

// The keys a keyboard player holds: steering left or right, throttle, both brakes.
struct key_wish {
    float steer, throttle, brake;
};

struct key_rider {
    line_rider line;           // the rider whose wishes the keys follow
    std::deque<key_wish> seen; // wishes not yet reacted to, oldest first
    int steer_key = 0;         // -1, 0 or 1: the bike's steer input the keys give
    int throttle_key = 0, brake_key = 0;
    long steer_changed = -1000, throttle_changed = -1000, brake_changed = -1000; // ticks
    double steer_owed = 0, throttle_owed = 0, brake_owed = 0; // wish minus keys, summed
    long key_changes = 0;                                     // presses and releases over the ride
};

constexpr double key_reaction = 0.150;   // s from seeing to pressing
constexpr double key_least_hold = 0.100; // s a key stays as it was last set, at least

// Prints each rider's lap, falls and key presses; 0 when one did not finish a lap.
int key_report(const std::vector<key_rider>& riders, double seconds);

// Sets the bike's inputs for tick number `tick` at time now (s).
void key_ride(bike* b, key_rider* r, long tick, double now);
