// race/robot_plan.h — a robot's place along its planned path. Main thread only.
#pragma once

#include "core/line_point.h"

#include <vector>

// How far along the plan the rider at position, facing forward, has come: the points up to the
// target examined backward until one lies behind, and the fraction of the step past it. 0 when
// no point up to the target lies behind.
double plan_progress(const std::vector<line_point>& plan, int target_index,
                     const double position[3], const double forward[3]);
// Within 4 ft of the line through the plan's points around the progress, and at most 16/15 of
// their faster speed.
int plan_on_path(const std::vector<line_point>& plan, double progress, const double position[3],
                 double speed);
