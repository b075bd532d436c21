// race/lines_internal.h — what the racing-line modules share among themselves.
#pragma once

#include "race/lines.h"

// The next candidate id of this run.
int line_new_id();
// The non-empty candidate of the segment with the id; null when it is gone.
line_candidate* line_find(int segment, int id);
// Some step of one path crosses some step of the other in the horizontal plane.
int paths_cross(const std::vector<line_point>& a, const std::vector<line_point>& b);
// The tick the bike passed race gate gate; -1 when it has not (or skipped it).
int gate_tick(const bike* b, int gate);
// Verbose logging is on.
int lines_verbose();
