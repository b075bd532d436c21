// sound/engine_sound.h — engine sound synthesis. Each combustion event starts grains of
// single-event waveforms chosen by engine speed and load from a sound table, stretched to
// the firing rate and passed through a sixteen-tap echo line that stands for the exhaust
// pipe; the samples go just ahead of the play position of a looping 8-bit sound, whose rate
// carries the Doppler shift and whose volume the distance. Main thread only.
#pragma once

#include "core/vec3.h"
#include "sound/sound.h"

#include <string>
#include <vector>

struct bike;
struct sound;
struct stream;

constexpr int synthesis_rate = 44100;      // Hz
constexpr double speed_of_sound = 1140.63; // ft/s
constexpr int voice_ring_size = 32768;     // samples of a voice's ring and of its sound
constexpr int echo_taps = 16;
constexpr int max_bias_values = 100;

// One recording of a table cell: samples as floats -1..1, shared by file name.
struct waveform {
    std::string name;
    std::vector<float> samples;
};

// A cell of a sound table: one recording at the row's speed and the column's load.
struct soundtable_cell {
    const waveform* wave;
    int sample_count;
    double cycles;          // combustion events in the recording, above 0
    std::vector<int> remap; // event order; entries already reduced modulo cycles
};

// Recordings by engine speed (rows, rpm, increasing) and load (columns, 0..1, increasing).
struct soundtable {
    std::string name;
    int rows, columns;
    std::vector<double> row_rpm;
    std::vector<double> column_load;
    std::vector<soundtable_cell> cells; // rows x columns, row by row
};

// A bike's sound description (the ".braap" file).
struct engine_sound_config {
    const soundtable* table;
    double firings_per_rev;
    double low_torque, high_torque; // engine torque mapped to load 0..1
    double min_rpm;                 // lowest rpm used for the firing rate
    int tap_delay[echo_taps];       // ring offsets: 32768 - round trip in samples
    float tap_gain[echo_taps];
    double bias[max_bias_values]; // rpm offsets of successive events, cyclically
    int bias_count;
    double scale[max_bias_values]; // rpm factors of successive events, cyclically
    int scale_count;
};

// What the voice hears of its bike each frame.
struct engine_input {
    double rpm;      // engine speed, rpm
    double throttle; // 0..1
    double torque;   // engine torque with the wheelie cut
    vec3 position;   // ft, of the frame body
    vec3 velocity;   // ft/s
};

// What the bike's drivetrain and frame body tell its voice now.
engine_input engine_input_of(const bike* b);
// The texture name that picks the bike's sound description: the paint it wears, else its
// model's default.
const char* engine_sound_texture_of(const bike* b);

// One grain oscillator: a waveform read at a stretched rate.
struct engine_grain {
    const soundtable_cell* cell;
    float weight;
    int64_t position; // sample index x 1024
    int64_t step;     // per output sample, x 1024
};

// The engine sound of one bike.
struct engine_voice {
    sound* out; // null with no audio device
    engine_sound_config config;
    float ring[voice_ring_size];
    int write_index;
    double firing_rate; // events per second
    double volume;      // the voice's own volume factor
    double last_rpm;
    int32_t event_phase; // 24-bit fraction of the way to the next event
    int event_count;
    engine_grain grains[4];
};

// A rider slot's voice, with the bike it was made for: a new bike in the slot, or one of
// another class or paint, gets a voice of its own.
struct sound_voice {
    engine_voice voice;
    const bike* owner; // null until the slot's bike is known
    std::string bike_class, texture;
};

// The class defaults: "50", four-stroke (a class ending in "f", or no class), two-stroke.
void engine_sound_default(engine_sound_config* config, const char* bike_class);
// The echo line from pipe length L, spread S, gain G and taps a..b (clamped).
void engine_sound_pipe(engine_sound_config* config, double length, double spread, double gain,
                       int first, int last);
// A pipe line's values "%f %f %f %d %d", those left out from the four- or two-stroke pipe.
void engine_sound_pipe_text(engine_sound_config* config, const char* values, bool four_stroke);
// Reads a description. Lines it does not know are logged and skipped.
void engine_sound_read(engine_sound_config* config, stream* s, const char* file_name);
// The description for a texture and class: the texture's own ".braap", its "-" shortened
// names, then the class default file; the built-in description when none opens.
void engine_sound_load(engine_sound_config* config, const char* texture_name,
                       const char* bike_class);

// The built-in tables, made on first use.
const soundtable* soundtable_builtin_four_stroke();
const soundtable* soundtable_builtin_two_stroke();
// A table by name: loaded once (waveforms cached by file name) and kept for the run. Null,
// with the cell messages printed, when it cannot be read.
const soundtable* soundtable_load(const char* name);
// Reads a table from a stream; null when it is bad.
soundtable* soundtable_read(stream* s, const char* name);
// Adds a waveform to the cache under a name, as if read from such a file (tests, fuzzing).
const waveform* waveform_add(const char* name, const std::vector<float>& samples);

// Creates the voice: its sound when audio is open (looping, silent, playing), the class
// default description, then the description file. The voice is large (about 140 KB).
void engine_voice_create(engine_voice* voice, const char* bike_class, const char* texture_name);
void engine_voice_destroy(engine_voice* voice);
// Synthesises n samples into the ring and into bytes (n values), events as they fall; the
// rpm moves from last_rpm to input.rpm across them.
void engine_voice_synthesise(engine_voice* voice, const engine_input& input, int n,
                             unsigned char* bytes);
// Once per drawn frame: synthesises what the play position has left room for (at most
// 8820 samples) and sets rate, volume and pan toward the listener. gain is 0..1.
void engine_voice_update(engine_voice* voice, const engine_input& input,
                         const sound_listener& listener, double gain);

// Doppler factor between a moving source and a moving listener (1 when they coincide).
double engine_doppler(const sound_listener& listener, vec3 position, vec3 velocity);
// Distance attenuation: 1 within 1 ft, then 1 + (distance - 1) / 48.
double engine_attenuation(double distance);
