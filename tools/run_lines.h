// tools/run_lines.h — the headless runner's racing lines: what its riders laid down written to
// the lines file of the skill, and a report of the store, segment by segment, with the laps
// the analysis and the candidates' own recorded times make of it.
#pragma once

#include "race/lines.h"

#include <cstdint>
#include <string>

// The cheapest laps through a store by a cost per candidate (ticks): a closed chain through the
// normal lap's segments, every step an allowed transition, and a chain through the first lap's
// segments leading into that lap's first candidate (and one leading into any candidate of that
// segment). line_no_chain when there is none; the chosen slots per segment, -1 where none.
struct lap_chains {
    int64_t first_lap = line_no_chain, normal_lap = line_no_chain;
    int64_t first_lap_any = line_no_chain;
    std::vector<int> slots;
};
lap_chains cheapest_laps(const line_store_record& store, int64_t (*cost)(const line_candidate& c));
// A candidate's own time through its segment, as recorded (ticks).
int64_t recorded_cost(const line_candidate& c);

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
