// track/flaggers.h — the people at the track side, read from the track's "flaggers" file: the
// start-line marshal who shows the start boards and walks off, the lap board, and the flag
// marshals who wave when a rider is down near their checkpoints. Heights are above the ground.
#pragma once

#include <string>
#include <vector>

struct stream;

constexpr float starter_board_time = 5; // s after a reset when the boards begin

struct start_marshal {
    float from[3], to[3]; // where the marshal stands, and where he walks after the start
    float width, height;  // ft, of the picture
    float walk_time;      // s
    std::string textures[5];
};

// Pictures: normal, half-way, last lap, finished.
struct lap_board {
    float position[3];
    float width, height;
    std::string textures[4];
};

struct flag_marshal {
    float position[3];
    float width, height;
    int checkpoints[4]; // -1 or a checkpoint index
    std::string normal, alert;
};

struct flaggers {
    int has_start_marshal;
    start_marshal marshal;
    int has_lap_board;
    lap_board board;
    std::vector<flag_marshal> marshals;
};

// Reads the file (null: missing) into f, emptied first. Reading stops at the first entry
// that does not match; checkpoint numbers are held within -1..checkpoint_count - 1. An entry
// with a number that is not finite or beyond track_value_limit is refused with a message and
// reading goes on: a refused start marshal or lap board is not there (has_... 0).
void flaggers_read(stream* s, int checkpoint_count, flaggers* f);
// The file that reads back as f. Flag marshals are written only after the marshal and the
// lap board, which the file's order needs before them.
std::string flaggers_format(const flaggers& f);

// Which of the start marshal's five pictures shows at race time t (s): 0..4.
int start_marshal_picture(double t, double walk_time);
// How far the marshal has walked from his from-position to his to-position, 0..1.
double start_marshal_walked(double t, double walk_time);
// Which lap board picture shows, 0..3, for the leader's gates passed. A track without
// timing shows the normal picture.
int lap_board_picture(int leader_gates, int first_lap_gates, int lap_gates, int race_laps,
                      int halfway_lap);
