// track/lineup.h — who starts a race: the line-up codes of the 160 slots as the race reset
// settles them before any bike is made.
#pragma once

#include "core/race_state.h"

// Line-up codes beyond the gate choices of the settings (lineup_value): a rider of the
// network session, and 1000 + n for the robot with rider number n.
constexpr int lineup_remote = 5;
constexpr int lineup_robot_numbered = 1000;

constexpr int time_trial_start_ticks = 300 * 128; // the clock of a time trial starts at 300 s

struct lineup_result {
    int codes[slot_count];
    int viewed_slot;
    int time_trial; // no line-up was given
};

// Settles the line-up: without one (null) a time trial with the player alone on the first
// gate; otherwise the given codes, of which only the first human stays human. The human's
// slot is viewed, else the first occupied one; when none is, a played-back demo views slot 0
// and otherwise a robot takes the first gate.
void lineup_settle(const int* codes, int playback, lineup_result* out);
