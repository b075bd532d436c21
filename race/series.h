// race/series.h — points series: championships against a fixed field of robots, their events
// and rounds, the standings kept in the user home between runs, and the lines of the
// standings table. Main thread only.
#pragma once

#include <string>
#include <vector>

struct stream;

constexpr int series_places = 160;      // participants at most: 159 opponents and the player
constexpr int series_file_points = 40;  // points a file gives per table
constexpr int series_event_limit = 100; // events a file may hold

struct series_event {
    std::string name;
    int track; // index into the track folders the series were read against
    int minutes, laps;
    int place_points[series_places]; // by place - 1
    int round_points[series_places]; // the first above 0 marks the end of a round
    int event_places[series_places]; // per participant, 0-based; N: not placed
    int round_places[series_places]; // per participant, of the round this event ends
};

struct points_series {
    std::string file; // the name in the file list ("short.series")
    std::string title;
    std::string standings_path; // "@" + file + "_standings"
    std::vector<series_event> events;
    int completed_events;
    int skill;                  // robot skill 0 novice, 1 amateur, 2 expert
    std::vector<int> opponents; // rider numbers; participant N (their count) is the player
};

struct series_state_record {
    std::vector<points_series> list;
    int selected_series = 0;
    int running_series = -1; // the series and event ridden for the championship
    int running_event = -1;
};
extern series_state_record series_state;

// Reads a series file against the track folders; false (the series left out) when an item is
// missing or unreadable, there are more than 159 opponents or 1..100 events are not what it
// holds, or an event names a track that is not a folder of the list.
bool series_read(stream* s, const std::vector<const char*>& track_folders, points_series* out);
// The completed events from a standings file: as many complete, valid lines as there are.
void series_standings_read(stream* s, points_series* series);
// The text of the standings file: one line of 1-based places per completed event.
std::string series_standings_text(const points_series& series);
// The round places of every completed round.
void series_round_places(points_series* series);

// Every "*.series" of the file list read, with its standings; the list freed again.
void series_list_build(const std::vector<const char*>& track_folders);
void series_free();

// The gate of each participant (by index, the player last) in the series' next event: the
// first event in participant order, later ones worst first through the gate order.
std::vector<int> series_gates(const points_series& series);
// Starts the selected series' next event; record makes it count for the championship.
// 0 when the series has no event left.
int start_series_event(int record);
// Takes the result of a running championship event: when results are final, and when a race
// is left by a reset or by quitting. Then the standings file is rewritten.
void record_series_event();
// Clears the selected series' results (the file keeps its lines until the next event).
void series_reset_points();
// The name of the running event, or null.
const char* series_running_event_name();

// The standings table as texts, for the series page to draw.
struct standings_row {
    int participant;
    bool player;
    int total;
    std::vector<std::string> rounds; // a cell per round
};
struct standings_table {
    std::string heading; // "Next Event: ..." or "... Final Standings"
    int round_count;
    std::vector<standings_row> rows; // by total, highest first
};
standings_table series_standings(const points_series& series);
