// tools/run_race.h — the headless runner's race: line riders held until the gate drops, the
// timing gates counted and the racing lines learned after every step as the game does it, and
// the results file written when the race is over, checked against the riders' own lap times.
#pragma once

#include "tools/run_line.h"

#include <string>
#include <vector>

struct bike;

struct race_run {
    // Per bike, the seconds after the drop at which the rider's own measure ended each lap.
    std::vector<std::vector<double>> lap_ends;
    double finish_along = -1; // ft along the lap of the gate ending a lap; -1 before the start
    int stop_gates = 0;       // above 0: the run ends once every rider has passed this many gates
};

// Points the user home (and so "@results.txt" and the lines files) at the folder; call before
// anything reads the game's folders. 0 when the folder can't be made absolute.
int use_home_folder(const std::string& folder);
// The rider waits on the gate, brakes on and a foot down, until it drops, then rides the line
// with its times counted from the drop.
void race_drive(bike* b, line_rider* r);
// After every bike's post-step of a tick, bike by bike in slot order as the game's tick does:
// the gates it passed, then the lines it lays down or learns from.
void count_gates_and_learn(int bikes);
// After every bike's post-step of a tick: gates passed and lines learned, the flaps; the riders'
// own laps.
void race_after_post_step(int bikes, const std::vector<line_rider>& riders, race_run* run);
// The results are final.
int race_over();
// The results are final and every rider has ended the race's laps by its own measure too.
int race_run_done(const race_run& run);
// Prints the results file's place and text and each rider's lap times by the gates and by
// its own measure. 0 when the race did not end or the two disagree.
int race_report(int bikes, const race_run& run);
