// sound/sound.h — engine sound per rider slot: what the game's frame and the race reset
// call. Main thread; the mixer plays the result.
#pragma once

struct sound_listener;

// Gives the slot its voice (after its bike is made): class and texture name pick the
// sound description. An existing voice is replaced.
void sound_voice_start(int slot, const char* bike_class, const char* texture_name);
// Sets the voice of the slot's bike for this frame at the given gain (0 silences it).
void sound_voice_update(int slot, float gain);
// Frees the slot's voice, if any.
void sound_voice_stop(int slot);
// The ear for this frame: the viewed camera (set by the view code).
void sound_listener_set(const sound_listener& listener);
