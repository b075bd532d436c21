// race/lines.h — the racing lines robots ride: pieces of the paths riders actually rode
// between two counting gates, up to 45 per segment, with how fast and how safely they were
// ridden; the lines files they are kept in; learning from ridden laps; the analysis of the
// best first and normal laps; and the choice of a robot's next line. Main thread only.
#pragma once

#include "core/line_point.h"

#include <cstdint>
#include <string>
#include <vector>

struct bike;
struct stream;

constexpr int line_slots = 45;            // candidates per segment
constexpr int line_point_limit = 1024;    // points a line may hold: 256 s of riding
constexpr int line_unused_time = 1000000; // ticks: no time
constexpr int line_crash_ticks = 640;     // 5 s: what a crash costs
constexpr int line_sum_limit = 100000000;
constexpr int line_count_limit = 65535;
constexpr int line_cost_types = 3;       // analysed: 0 and 1 proven lines, 2 tried ones
constexpr int line_record_ticks = 32;    // a point every quarter second
constexpr int line_no_chain = 100000000; // chain cost when no chain exists
constexpr int line_unusable = 1000000;   // a candidate's cost when too few runs

struct line_candidate {
    std::vector<line_point> points; // empty: the slot is free
    int rec_time1, rec_time2;       // ticks of the recording ride: this segment, and the next too
    int runs;
    int min_time1, min_time2;
    int sum_time1, sum_time2;
    int crashes;
    int last_picked; // tick a robot last chose this line, or one ending within 3 ft of it
    int id;          // unique since the program started; 0 in a free slot
};

struct line_segment {
    line_candidate slots[line_slots];
};

// The loaded track's lines: F first-lap segments, then N of a normal lap.
struct line_store_record {
    int first, lap;                     // F and N; no store while lap is 0
    std::vector<line_segment> segments; // F + N
    int skill;                          // the skill whose file was loaded, -1 none
    std::string folder;                 // the track folder the file belongs to
    // The analysis: per cost type, the chosen id per segment (0 when under 5 runs), and
    // the two laps' costs in ticks (line_no_chain when there is none).
    std::vector<int> best_ids[line_cost_types];
    int64_t first_lap_cost[line_cost_types], normal_lap_cost[line_cost_types];
    int next_id; // the running counter ids come from
};
extern line_store_record line_store;

// Segments. A segment runs from one counting gate (an entry below untimed_gate_mark) to the
// next; segment 0 from the start to the first. A rider's k-th segment since the start is
// segment k while k < F, later ones repeat the normal lap's N. These count counting gates
// only, apart from the race gate numbers, which count every entry.
int line_segment_of(int k, int first, int lap); // -1 when lap is 0 or k negative
int line_segment_of(int k);                     // of the store; -1 without one
struct timing_gates;
// Counting gates among race gates 0 .. race_gates - 1.
int counting_gates_before(const timing_gates& g, int race_gates);
// The race gate number of counting gate c (0-based); -1 when there is none.
int counting_gate_number(const timing_gates& g, int c);
// Race gate g is a counting gate.
int race_gate_counts(const timing_gates& g, int g_number);

// An empty candidate slot.
void line_candidate_clear(line_candidate* c);

// The store for a track whose gates count F and N; an N of 0 makes none.
void lines_create(int first, int lap);
void lines_free();
// A store exists and lines were loaded into it.
int lines_loaded();
// Reads the skill's lines file of the loaded track (0 novice, 1 amateur, 2 expert), scales,
// prunes and analyses. A missing or mismatching file leaves the store empty. 1 when a file
// was read.
int lines_load(int skill);
// Writes the loaded lines back, only when learning is on.
void lines_save();
// Empties every slot and forgets the loaded file.
void lines_clear_stats();
// Every candidate's last pick long ago (the race reset, once the bikes exist).
void lines_reset_picks();

// The file: "ct03", then per segment its candidates and their points. lines_read fills the
// store's segments (which must be sized) and returns 0 when the header does not match.
int lines_read(stream* s, line_store_record* store);
std::string lines_format(const line_store_record& store);
// The game name of the skill's file for the track folder: "@rabbithill/lines_expert".
std::string lines_file_name(const std::string& folder, int skill);

// Loading: statistics scaled down so that sums stay in 32 bits, pruning and the analysis.
void lines_scale(line_candidate* c);
void lines_prune(line_segment* s);
void lines_analyse();
// The slot a full segment gives up; -1 when none is non-empty.
int eviction_victim(const line_segment& s);
// The expected cost used for eviction and replacement, ticks.
int64_t expected_cost(const line_candidate& c);

// The lap analysis. Candidate cost by type 0..3 (line_unusable when under the runs needed).
int64_t candidate_cost(const line_candidate& c, int type);
// The cheapest laps through a store by a cost per candidate and type (ticks): a closed chain
// through the normal lap's segments, every step an allowed transition; a chain through the first
// lap's segments leading into that lap's first line, and one leading into any line of that
// segment. Ties keep the lower slot. The analysis runs it with candidate_cost.
typedef int64_t (*line_cost_fn)(const line_candidate& c, int type);
struct line_laps {
    int64_t first_lap = line_no_chain, normal_lap = line_no_chain;
    int64_t first_lap_any = line_no_chain;
    std::vector<int> slots; // the chosen slot per segment, -1 where none
};
line_laps cheapest_laps(const line_store_record& store, line_cost_fn cost, int type = 0);
// Candidate j of the next segment continues candidate i's curve at a compatible speed.
int transition_allowed(const line_candidate& i, const line_candidate& j);
// The centre (x, z) of the circle through three points in the horizontal plane; collinear
// points put it far off to the side of the last step, which makes it a straight line.
void circle_centre(const line_point& a, const line_point& b, const line_point& c, double out[2]);

// Every game tick for a bike: a point every 32 ticks for a rider without auto pilot, crash
// marks, and at each counting gate a new line or a robot's statistics.
void lines_record(bike* b);
// The same with the bike's sample given (its frame's place, speed, lean, and whether the
// rider is off): what lines_record does once it has read the bodies.
void lines_step(bike* b, const line_point& sample, int crashed);
// The robot rides where its plan says: near the path around its progress, not faster than
// the line. Filled by the robots' driving.
int robot_on_plan(const bike* b);

// Looks the personality up ("bram", "oskar", "lund", "tester"); an unknown name is logged
// and rides as bram. Returns the index set.
int set_autopilot(bike* b, const char* name);
struct autopilot_personality {
    const char* name;
    int near_type, far_type;
    double lead_limit; // s
    double reaction_min, reaction_max;
};
extern const autopilot_personality autopilot_personalities[5];

// The robot's next line, one segment ahead (segment_counter): the winner of that segment's
// candidates, its id kept in followed_ids[segment_counter % 4]; the caller splices it into
// the plan and counts the segment. Null when there is none.
const line_candidate* choose_next_line(bike* b);
// The choice's parts, for the tests: the goodness of each candidate of segment k (8-segment
// chains of the type) and the match to the bike's plan.
void line_goodness(int k, int type, double out[line_slots]);
// position: the bike's frame.
double line_match(const std::vector<line_point>& plan, const double position[3],
                  const line_candidate& c);
// The cost type the robot chooses by: its personality's near type while its lead over the
// player is within the lead limit, else the far type.
int line_cost_type(const bike* b);
