// platform/sdl/sdl_audio.cpp — the sound device on SDL2 in its queue model: fragments are
// queued with SDL_QueueAudio and the queued size tells what has been played. The mixer's
// own thread does the pacing, so SDL's callback is not used.
#include "platform/audio_output.h"

#include <SDL2/SDL.h>

#include <cstdio>

namespace {

SDL_AudioDeviceID device_id = 0;
bool subsystem_started = false;

bool find_device(char* name, int size, int* channels) {
    if (!subsystem_started) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        subsystem_started = true;
    }
    char* default_name = nullptr;
    SDL_AudioSpec spec;
    if (SDL_GetDefaultAudioInfo(&default_name, &spec, 0) == 0) {
        snprintf(name, (size_t)size, "%s", default_name ? default_name : "default device");
        SDL_free(default_name);
        *channels = spec.channels >= 2 ? 2 : 1;
        return true;
    }
    // Drivers that cannot name their default still open one.
    if (SDL_GetNumAudioDevices(0) == 0 && !SDL_GetCurrentAudioDriver()) return false;
    snprintf(name, (size_t)size, "%s device", SDL_GetCurrentAudioDriver());
    *channels = 2;
    return true;
}

bool open(int rate, int channels) {
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = rate;
    want.format = AUDIO_U8;
    want.channels = (Uint8)channels;
    want.samples = 512;
    want.callback = nullptr; // queue model
    device_id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!device_id) return false;
    SDL_PauseAudioDevice(device_id, 0);
    return true;
}

bool queue(const unsigned char* data, int bytes) {
    return SDL_QueueAudio(device_id, data, (Uint32)bytes) == 0;
}

uint32_t queued_bytes() {
    return SDL_GetQueuedAudioSize(device_id);
}

void reset() {
    if (device_id) SDL_ClearQueuedAudio(device_id);
}

void close() {
    if (device_id) SDL_CloseAudioDevice(device_id);
    device_id = 0;
    if (subsystem_started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_started = false;
}

const audio_output_ops sdl_audio_output = {find_device, open, queue, queued_bytes, reset, close};

} // namespace

const audio_output_ops* audio_output = &sdl_audio_output;
