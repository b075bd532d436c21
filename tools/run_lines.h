// tools/run_lines.h — the headless runner's racing lines: what its riders laid down written to
// the lines file of the skill, and a report of the store, segment by segment, with the laps
// the analysis and the candidates' own recorded times make of it.
#pragma once

#include "race/lines.h"

#include <cstdint>
#include <string>

// A candidate's own time through its segment, as recorded (ticks).
// (cheapest_laps of race/lines.h takes it.)
int64_t recorded_cost(const line_candidate& c, int type);

// The skill names of the lines files, 0..2; -1 for another name.
int skill_from_name(const std::string& name);
const char* skill_name(int skill);

// The lines written at the end of the run (learning on): says where, and checks the file
// holds the store. 0 when learning was on and the file does not hold it.
int lines_write_back(const std::string& track, int skill);
// Analyses the store and prints, per segment, its candidates, runs, crashes and the cheapest
// cost of each analysed type, then the analysed laps, the laps of recorded times and the
// riders' laps by the gates (bikes: the runner's riders in slots 0 .. bikes - 1).
void lines_report(const std::string& track, int skill, int bikes);
