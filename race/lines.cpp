// race/lines.cpp — placeholder bodies while the line store is written.
#include "race/lines.h"
#include "race/race.h"

// The store's lap stays 0 here because lines_create does nothing. The store functions below all
// answer as if there were no lines.
line_store_record line_store;
const autopilot_personality autopilot_personalities[5] = {
    {"empty", 0, 0, 0, 0, 0},   {"bram", 0, 0, 1.0, 0.2, 0.4},   {"oskar", 2, 1, 10.0, 0.2, 0.4},
    {"lund", 1, 0, 10.0, 0.0, 0.1}, {"tester", 3, 3, 1.0, 0.2, 0.4}};
int line_segment_of(int, int, int) { return -1; }
int line_segment_of(int) { return -1; }
int counting_gates_before(const timing_gates&, int) { return 0; }
int counting_gate_number(const timing_gates&, int) { return -1; }
int race_gate_counts(const timing_gates&, int) { return 0; }
void line_candidate_clear(line_candidate*) {}
void lines_create(int, int) {}
void lines_free() {}
int lines_loaded() { return 0; }
int lines_load(int) { return 0; }
void lines_save() {}
void lines_clear_stats() {}
void lines_reset_picks() {}
int lines_read(stream*, line_store_record*) { return 0; }
std::string lines_format(const line_store_record&) { return ""; }
std::string lines_file_name(const std::string&, int) { return ""; }
void lines_scale(line_candidate*) {}
void lines_prune(line_segment*) {}
void lines_analyse() {}
int eviction_victim(const line_segment&) { return -1; }
int64_t expected_cost(const line_candidate&) { return 0; }
int64_t candidate_cost(const line_candidate&, int) { return 0; }
int transition_allowed(const line_candidate&, const line_candidate&) { return 0; }
void circle_centre(const line_point&, const line_point&, const line_point&, double*) {}
void lines_record(bike*) {}
void lines_step(bike*, const line_point&, int) {}
int robot_on_plan(const bike*) { return 1; }
// set_autopilot returns 1 without reading the name or setting the bike.
int set_autopilot(bike*, const char*) { return 1; }
// choose_next_line always returns null, so a robot gets no next line from this file.
const line_candidate* choose_next_line(bike*) { return nullptr; }
void line_goodness(int, int, double*) {}
// This line_match takes a bike rather than a plan and position, and it always returns 0.
double line_match(const bike*, const line_candidate&) { return 0; }
