// platform/audio_internal.h — what the audio drivers share inside platform/: the handle of
// an open mixer driver and the mixer's sound operations in the driver table's shapes.
#pragma once

#include "platform/audio.h"
#include "platform/mixer.h"

// An open driver that mixes in software.
struct audio_handle {
    mixer mix;
};

sound* mixer_op_new(audio_handle* audio, int length, const unsigned char* data, int rate);
void mixer_op_free(sound* s);
int mixer_op_play(sound* s);
int mixer_op_set_rate(sound* s, int rate);
int mixer_op_set_volume(sound* s, int volume);
int mixer_op_set_pan(sound* s, int pan);
int mixer_op_set_loop(sound* s, int looping);
int mixer_op_position(sound* s);
int mixer_op_write(sound* s, int length, const unsigned char* data, int offset);

// The device driver's queue: fragments kept queued for a mix-ahead in milliseconds (1..32).
int audio_queue_fragments(int mixahead_ms);
