// race/line_target.h — where a rider should head: used by the realign assist to turn a fallen
// bike back toward the course. Main thread only.
#pragma once

struct bike;

// The point the rider should head for (x, y, z, ft): a robot's plan target; for others a few
// points ahead on the fastest line of its segment, else the centre of the checkpoint of its
// next timing gate. 0 on a track without timing and lines.
int line_target_point(const bike* b, double out[3]);
// Gives the bikes' realign assist the race's answers (running, the leader's finishing gate
// count, the target point).
void rider_race_hooks_install();
