// sound/engine_sound.cpp — the engine voices of the rider slots: each bike gets its voice
// from its class and paint, updated once per drawn frame toward the listener, freed with the
// slot. Main thread only.
#include "sound/sound.h"

#include "bike/bike.h"
#include "core/race_state.h"
#include "sound/engine_sound.h"

#include <ode/ode.h>

#include <memory>
#include <string>

namespace {

sound_listener given_listener;
bool listener_given = false;

const char* or_empty(const char* text) {
    return text ? text : "";
}

bool voice_fits(const sound_voice& v, const bike* b) {
    return v.owner == b && v.bike_class == b->info.class_name &&
           v.texture == engine_sound_texture_of(b);
}

} // namespace

void sound_voice_start(int slot, const char* bike_class, const char* texture_name) {
    if (slot < 0 || slot >= slot_count) return;
    sound_voice_stop(slot);
    auto v = std::make_unique<sound_voice>();
    v->owner = race_state.slots[slot].bike;
    // No texture given: the bike's own paint names the description.
    if ((!texture_name || !*texture_name) && v->owner)
        texture_name = engine_sound_texture_of(v->owner);
    engine_voice_create(&v->voice, bike_class, texture_name);
    // Made for the slot's bike as it is now, whatever names the caller chose.
    v->bike_class = v->owner ? v->owner->info.class_name : or_empty(bike_class);
    v->texture = v->owner ? engine_sound_texture_of(v->owner) : or_empty(texture_name);
    race_state.slots[slot].voice = v.release();
}

void sound_voice_update(int slot, float gain) {
    if (slot < 0 || slot >= slot_count) return;
    rider_slot& s = race_state.slots[slot];
    if (!s.voice || !s.bike) return;
    engine_voice_update(&s.voice->voice, engine_input_of(s.bike), sound_listener_now(), gain);
}

void sound_voice_stop(int slot) {
    if (slot < 0 || slot >= slot_count) return;
    rider_slot& s = race_state.slots[slot];
    if (!s.voice) return;
    engine_voice_destroy(&s.voice->voice);
    delete s.voice;
    s.voice = nullptr;
}

int sound_voice_pipe(int slot, const char* values) {
    if (slot < 0 || slot >= slot_count || !race_state.slots[slot].bike) return 0;
    sound_voices_follow_bikes();
    rider_slot& s = race_state.slots[slot];
    const std::string& bike_class = s.bike->info.class_name;
    bool four_stroke = bike_class == "250f" || bike_class == "450f";
    engine_sound_pipe_text(&s.voice->voice.config, values ? values : "", four_stroke);
    return 1;
}

void sound_voices_follow_bikes() {
    for (int slot = 0; slot < slot_count; ++slot) {
        rider_slot& s = race_state.slots[slot];
        if (!s.bike) {
            sound_voice_stop(slot);
            continue;
        }
        // A voice started before its bike was in the slot is taken as made for it.
        if (s.voice && !s.voice->owner) {
            s.voice->owner = s.bike;
            s.voice->bike_class = s.bike->info.class_name;
            s.voice->texture = engine_sound_texture_of(s.bike);
        }
        if (s.voice && voice_fits(*s.voice, s.bike)) continue;
        sound_voice_start(slot, s.bike->info.class_name.c_str(), engine_sound_texture_of(s.bike));
    }
}

void sound_listener_set(const sound_listener& l) {
    given_listener = l;
    listener_given = true;
}

void sound_listener_reset() {
    listener_given = false;
}

sound_listener sound_listener_now() {
    if (listener_given) return given_listener;
    sound_listener ear = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}};
    const bike* b = viewed_bike();
    if (!b) return ear;
    engine_input in = engine_input_of(b);
    ear.position = in.position;
    ear.velocity = in.velocity;
    const dReal* r = dBodyGetRotation(bike_frame_body(b));
    ear.x_axis = {r[0], r[4], r[8]};
    return ear;
}
