// sound/sound.h — engine sound per rider slot: what the game's frame and the race reset
// call. Main thread; the mixer plays the result.
#pragma once

#include "core/vec3.h"

// The ear: the viewed camera's position (ft), velocity (ft/s) and x axis (unit, to its right).
struct sound_listener {
    vec3 position;
    vec3 velocity;
    vec3 x_axis;
};

// Gives the slot its voice (after its bike is made): class and texture name pick the
// sound description. An existing voice is replaced.
void sound_voice_start(int slot, const char* bike_class, const char* texture_name);
// Sets the voice of the slot's bike for this frame at the given gain (0 silences it).
void sound_voice_update(int slot, float gain);
// Frees the slot's voice, if any.
void sound_voice_stop(int slot);
// Once per frame before the updates: every slot with a bike gets a voice made for that bike
// (by its class and texture), and the voices of slots without a bike are freed. Starting a
// voice reads its sound description; the first voice also builds the built-in tables.
void sound_voices_follow_bikes();

// The console's pipe line for the slot's voice: "%f %f %f %d %d" (length, spread, gain, first
// and last tap), values left out taking the four-stroke pipe on a "250f" or "450f" and the
// two-stroke pipe on other classes. 0 when the slot has no bike.
int sound_voice_pipe(int slot, const char* values);

// The ear for the following frames: the viewed camera (set by the view code every frame).
void sound_listener_set(const sound_listener& listener);
// Back to the default ear, used until the view code sets one: on the viewed bike's frame,
// moving with it, its right side as the x axis; at rest at the origin with no viewed bike.
void sound_listener_reset();
// The ear the voices are placed against this frame.
sound_listener sound_listener_now();
