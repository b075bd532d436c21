// platform/mixer.h — the software mixer: sounds of 8-bit unsigned mono data mixed into blocks
// of 8-bit output (mono, or stereo interleaved) through per-level volume tables. Integer
// arithmetic only. Callers serialise access (the audio thread's driver holds the audio mutex).
#pragma once

#include <cstdint>

constexpr int mixer_levels = 32; // volume levels 0..31; 0 is silent
constexpr int mixer_max_volume = 32767;
constexpr int mixer_pan_left = -32768; // hard left, and every sound on mono output
constexpr int mixer_pan_right = 32767;

struct sound;

// Bytes shared by a sound and its copies, freed with the last of them.
struct sound_data {
    int references;
    int length; // bytes
    unsigned char* bytes;
};

// One entry of a level list: one channel of one playing sound.
struct mix_link {
    sound* owner;
    mix_link* next;
    mix_link* previous;
    int position;      // byte of the data to play next
    uint32_t fraction; // of a byte, 32-bit fixed point
    int level;         // 0..31, the level the sound's volume and pan ask for now
    int mixed_level;   // the level it was last mixed at; changes wait for a sign change
};

struct mixer;

// A sound of the software mixer.
struct sound {
    mix_link left, right; // the right link is used only on stereo output
    int data_rate;        // Hz of the stored data: always the mixer's output rate
    int play_rate;        // Hz; the step per output frame is play_rate / data_rate
    int volume;           // 0..32767
    int pan;              // -32768..32767, 0 centre; -32768 on mono output
    bool looping, playing, stereo, restart, ended;
    sound_data* data;
    mixer* owner;
};

// The mixing context: output block, accumulators, budget, format and the level lists.
struct mixer {
    unsigned char* output; // frames x (2 on stereo, else 1) bytes
    int32_t* left_sum;     // one accumulator per frame
    int32_t* right_sum;    // stereo only
    int voice_budget;      // channel links heard per block ("sound-channels")
    bool stereo;
    int rate;   // Hz of the output
    int frames; // frames per block
    mix_link* left_lists[mixer_levels];
    mix_link* right_lists[mixer_levels];
};

// Fills the 31 volume tables once (idempotent, called by mixer_init).
void mixer_build_tables();
// The table entry for level 1..31 and signed sample value -128..127.
int mixer_scaled(int level, int value);
// Levels of a volume and pan: ((32767 - pan) x volume) >> 26 and (volume x (pan + 32768)) >> 26.
int mixer_left_level(int volume, int pan);
int mixer_right_level(int volume, int pan);

// Allocates the buffers of a mixer (10 bytes a frame at most). False when memory runs out.
bool mixer_init(mixer* m, int rate, int frames, bool stereo, int voice_budget);
// Frees the buffers; sounds still linked are left alone (their owner frees them).
void mixer_free(mixer* m);
// Mixes one block of m->frames into m->output.
void mixer_mix(mixer* m);
void mixer_mix_frames(mixer* m, int frames); // a block of fewer frames (at most m->frames)

// The sound operations of the mixer (no locking).
// Data at another rate is resampled to the output rate (nearest sample); rate 0 copies the
// bytes as they are. Null for no data, a negative rate or a length that does not fit.
sound* mixer_sound_new(mixer* m, int length, const unsigned char* data, int rate);
void mixer_sound_free(sound* s);
int mixer_sound_play(sound* s);
int mixer_sound_set_rate(sound* s, int rate);     // below 0 counts as 0
int mixer_sound_set_volume(sound* s, int volume); // clamped to 0..32767
int mixer_sound_set_pan(sound* s, int pan);       // clamped to -32768..32767
int mixer_sound_set_loop(sound* s, int looping);
int mixer_sound_position(const sound* s); // 0 when not playing
// Copies into the data, wrapping at its end; of a write longer than the data only the last
// bytes stay, where the whole write would have left them.
int mixer_sound_write(sound* s, int length, const unsigned char* data, int offset);
