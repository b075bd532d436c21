// track/timing_gates.h — the start gate, the checkpoints and the two lap sequences of a
// track, read from its "timing_gates" file. The race rules that use them live in race/.
#pragma once

#include <string>
#include <vector>

struct stream;

constexpr int start_place_limit = 160;
constexpr int checkpoint_limit = 256;
constexpr int lap_entry_limit = 256;
constexpr int untimed_gate_mark = 100000; // entry = mark + n: checkpoint n, not timed

// One place on the start gate.
struct start_place {
    float position[3];
    float heading; // rad, -pi..pi; the rider faces (-sin, 0, -cos)
};

// A timing gate: a line across the track that riders cross along normal.
struct checkpoint {
    float width; // ft
    float center[3];
    float normal[3];
};

struct timing_gates {
    std::vector<start_place> places;
    std::vector<checkpoint> checkpoints;
    std::vector<int> first_lap; // checkpoint index, or untimed_gate_mark + index
    std::vector<int> lap;       // every lap after the first
    int first_lap_timed;        // entries below untimed_gate_mark
    int lap_timed;
};

// Reads the file (null: a missing file) into g, emptied first. Returns 1 when the track has
// timing: at least one checkpoint, none refused, and two lap lists that each time at least one
// gate; otherwise the checkpoints and lap lists are left empty (the start places stay). Entries
// past a section's limit are read and dropped. A start place or checkpoint with a number that
// is not finite or beyond track_value_limit is refused with a message. Logs the counts with
// debug_level.
int timing_gates_read(stream* s, timing_gates* g);
// The file that reads back as g; an empty section is left out.
std::string timing_gates_format(const timing_gates& g);
// Writes the file at path; "Can't open 'timing_gates'" when it can't be created.
int timing_gates_save(const char* path, const timing_gates& g);

// An angle in rad brought into -pi..pi.
float wrap_angle(float angle);
// The heading of a rider passing the checkpoint along its normal.
float checkpoint_heading(const checkpoint& c);
// Gates a rider passes to finish the laps: the first lap, then laps - 1 normal laps.
int gates_for_laps(const timing_gates& g, int laps);
