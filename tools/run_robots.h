// tools/run_robots.h — what the headless runner watches in a race of robots: each robot's
// crashes, recoveries and longest standstill, and its best lap against the lap the racing
// lines' analysis expects; with --check-robots the race fails when a robot fell short.
#pragma once

#include <vector>

struct bike;

struct robot_watch {
    std::vector<int> crashes, recoveries;
    std::vector<int> still_since;   // tick the robot last stood still from, -1 while moving
    std::vector<int> longest_still; // ticks
    std::vector<int> crash_timer, recovery;
};

// The limits --check-robots holds a race of robots to.
constexpr double robot_still_limit = 19;      // s a robot may stand still, the leading time
constexpr double robot_lap_margin = 0.15;     // best lap at most this much over the analysed lap
constexpr double robot_crashes_per_lap = 1.0; // crashes of the field per robot and lap

void robot_watch_start(robot_watch* w, const std::vector<bike*>& bikes);
// After every post-step of the tick.
void robot_watch_tick(robot_watch* w, const std::vector<bike*>& bikes, int tick);
// Prints each robot's figures and the field's; 0 when a limit above was broken.
int robot_report(const robot_watch& w, const std::vector<bike*>& bikes);
