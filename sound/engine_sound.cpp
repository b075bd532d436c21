// sound/engine_sound.cpp — the engine voices of the rider slots: started with a bike,
// updated once per drawn frame toward the listener, freed with the slot. Main thread only.
#include "sound/sound.h"

#include "core/race_state.h"
#include "sound/engine_sound.h"

#include <memory>

// A slot's voice, as the slot table knows it.
struct sound_voice {
    engine_voice voice;
};

namespace {

sound_listener listener = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}};

// What the bike tells its voice. The drivetrain's engine speed, throttle and torque and the
// frame body's position and velocity go here when the bike has them; until then an idling
// engine at the listener, so it is heard without being placed.
engine_input engine_input_of(const bike*) {
    engine_input in{};
    in.rpm = 1500;
    in.throttle = 0;
    in.torque = 0;
    in.position = listener.position;
    in.velocity = listener.velocity;
    return in;
}

} // namespace

void sound_voice_start(int slot, const char* bike_class, const char* texture_name) {
    if (slot < 0 || slot >= slot_count) return;
    sound_voice_stop(slot);
    auto v = std::make_unique<sound_voice>();
    engine_voice_create(&v->voice, bike_class, texture_name);
    race_state.slots[slot].voice = v.release();
}

void sound_voice_update(int slot, float gain) {
    if (slot < 0 || slot >= slot_count) return;
    rider_slot& s = race_state.slots[slot];
    if (!s.voice || !s.bike) return;
    engine_voice_update(&s.voice->voice, engine_input_of(s.bike), listener, gain);
}

void sound_voice_stop(int slot) {
    if (slot < 0 || slot >= slot_count) return;
    rider_slot& s = race_state.slots[slot];
    if (!s.voice) return;
    engine_voice_destroy(&s.voice->voice);
    delete s.voice;
    s.voice = nullptr;
}

void sound_listener_set(const sound_listener& l) {
    listener = l;
}
