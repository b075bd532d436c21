// race/demo_file.h — the demo file's text header: the version and race settings, the track,
// and each recorded rider's bike, textures and number; the records follow it. Plain functions
// over text, so the recorder, the player and the tests share them.
#pragma once

#include <string>
#include <vector>

struct stream;

constexpr int demo_version = 5;
constexpr int demo_old_version = 4;           // 26-byte records
constexpr int demo_default_start_tick = 1792; // 14 s: a header without its start tick
constexpr int demo_number_length = 3;

struct demo_rider {
    std::string bike; // model name
    std::string rider_texture, bike_texture, wheel_texture, head_texture;
    std::string number;
};

struct demo_header {
    int version = demo_version;
    int time_limit = 0; // ticks
    int laps = 0;
    int start_tick = demo_default_start_tick;
    std::string track; // folder
    std::vector<demo_rider> riders;
    int length = 0;      // bytes of the header text: the first record starts there
    int record_size = 0; // 39, or 26 for version 4
};

// The header text as the recorder writes it (version 5). A "|" or a line end in a name would
// break the rider lines apart: such characters are left out.
std::string demo_header_text(const demo_header& h);
// Reads a header from the stream's start; false (and nothing to play) when a line is missing,
// not ended by a line feed, the version is neither 4 nor 5, fewer than three numbers convert,
// or the rider count is not 0..160.
bool demo_header_read(stream* s, demo_header* out);
// Where record k of tick t starts.
long demo_record_offset(const demo_header& h, int tick, int rider);
