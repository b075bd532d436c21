// platform/audio.cpp — the choice of the sound driver, the current driver's operations, the
// readback driver (the mixer without device or thread: one block per call, for recording)
// and the per-sound device driver, which this platform does not have. Main thread only.
#include "platform/audio.h"
#include "platform/audio_internal.h"
#include "platform/log.h"

#include <cstdlib>

namespace {

// Set together when a driver opens and cleared together in audio_close; a non-null driver means
// one is open, which makes audio_start hand back the same handle and audio_open_readback refuse.
const audio_driver* current_driver = nullptr;
audio_handle* current_handle = nullptr;

constexpr int default_voice_budget = 16; // "sound-channels"

// The per-sound device driver: no such service here, so the choice goes on to the mixer.
audio_handle* direct_sound_open(game_window*) {
    // Returning null makes audio_start skip this driver and try the device driver next.
    log_printf("No per-sound audio device on this system; using the software mixer\n");
    return nullptr;
}

audio_handle* no_readback(game_window*, int, int) {
    return nullptr;
}

const unsigned char* no_mix_block(audio_handle*) {
    return nullptr;
}

void no_close(audio_handle*) {}

// Opened only through audio_open_readback, never by audio_start, since this table's open entry is
// readback_open_device, which always gives null.
audio_handle* readback_open(game_window*, int rate, int frames) {
    log_printf("Opening readback audio...\n");
    audio_handle* audio = (audio_handle*)calloc(1, sizeof(audio_handle));
    int budget = option_int("sound-channels", default_voice_budget);
    // A failed allocation, a non-positive rate or block size, and a failed mixer_init all take
    // this one exit; free of a null pointer does nothing. The mixer is set up in stereo, which is
    // why audio_mix_block counts two bytes per frame.
    if (!audio || rate <= 0 || frames <= 0 ||
        !mixer_init(&audio->mix, rate, frames, true, budget)) {
        log_printf("Malloc failed\n");
        free(audio);
        return nullptr;
    }
    log_printf("Audio opened!\n");
    return audio;
}

audio_handle* readback_open_device(game_window*) {
    return nullptr;
}

void readback_close(audio_handle* audio) {
    mixer_free(&audio->mix);
    free(audio);
}

// Each call mixes exactly one block into the mixer's own output buffer, which the next call
// overwrites, so callers must copy or write it out before asking again.
const unsigned char* readback_mix_block(audio_handle* audio) {
    mixer_mix(&audio->mix);
    return audio->mix.output;
}

} // namespace

// Never opens, so its sound operations are never reached; they are the mixer's for safety.
const audio_driver direct_sound_driver = {
    "dsnd",           direct_sound_open, no_readback,       no_close,          no_mix_block,
    mixer_op_new,     mixer_op_free,     mixer_op_play,     mixer_op_set_rate, mixer_op_set_volume,
    mixer_op_set_pan, mixer_op_set_loop, mixer_op_position, mixer_op_write,
};

const audio_driver readback_audio_driver = {
    "readback",         readback_open_device, readback_open,    readback_close,
    readback_mix_block, mixer_op_new,         mixer_op_free,    mixer_op_play,
    mixer_op_set_rate,  mixer_op_set_volume,  mixer_op_set_pan, mixer_op_set_loop,
    mixer_op_position,  mixer_op_write,
};

// These forward straight to the mixer and take no lock: the readback driver has no thread of its
// own to race with.
sound* mixer_op_new(audio_handle* audio, int length, const unsigned char* data, int rate) {
    return mixer_sound_new(&audio->mix, length, data, rate);
}
void mixer_op_free(sound* s) {
    mixer_sound_free(s);
}
int mixer_op_play(sound* s) {
    return mixer_sound_play(s);
}
int mixer_op_set_rate(sound* s, int rate) {
    return mixer_sound_set_rate(s, rate);
}
int mixer_op_set_volume(sound* s, int volume) {
    return mixer_sound_set_volume(s, volume);
}
int mixer_op_set_pan(sound* s, int pan) {
    return mixer_sound_set_pan(s, pan);
}
int mixer_op_set_loop(sound* s, int looping) {
    return mixer_sound_set_loop(s, looping);
}
int mixer_op_position(sound* s) {
    return mixer_sound_position(s);
}
int mixer_op_write(sound* s, int length, const unsigned char* data, int offset) {
    return mixer_sound_write(s, length, data, offset);
}

// Order matters: an entry whose option is off is null and skipped, a driver whose open gives null
// is passed over, and the first that opens becomes current. If both fail, nothing is recorded, so
// a later call tries again.
audio_handle* audio_start(game_window* window) {
    if (current_driver) return current_handle;
    const audio_driver* choices[] = {
        option_bool("dsnd", 1) ? &direct_sound_driver : nullptr,
        option_bool("waveout", 1) ? &device_audio_driver : nullptr,
    };
    for (const audio_driver* d : choices) {
        if (!d) continue;
        audio_handle* audio = d->open(window);
        if (!audio) continue;
        current_driver = d;
        current_handle = audio;
        return audio;
    }
    return nullptr;
}

// Refuses (null) while any driver is open, including a device driver started by audio_start.
audio_handle* audio_open_readback(int rate, int frames) {
    if (current_driver) return nullptr;
    audio_handle* audio = readback_audio_driver.open_readback(nullptr, rate, frames);
    if (!audio) return nullptr;
    current_driver = &readback_audio_driver;
    current_handle = audio;
    return audio;
}

audio_handle* audio_current() {
    return current_handle;
}

int audio_is_open() {
    return current_handle != nullptr;
}

// For example, 8-bit stereo frames take two bytes each, so a 512-frame block is 1024 bytes. The
// device driver's mix_block gives null, so *bytes is 0 then, as it is with no driver open.
const unsigned char* audio_mix_block(int* bytes) {
    const unsigned char* block =
        current_driver ? current_driver->mix_block(current_handle) : nullptr;
    *bytes = block ? current_handle->mix.frames * 2 : 0;
    return block;
}

// Clearing both pointers lets audio_start or audio_open_readback open a driver again afterwards.
void audio_close() {
    if (!current_driver) return;
    current_driver->close(current_handle);
    current_driver = nullptr;
    current_handle = nullptr;
}

void audio_close_for_exit() {
    audio_close();
}

// Each operation checks for an open driver (and for a null sound), so callers can keep using
// sounds after the driver closes or when none ever opened.
sound* sound_new(int length, const unsigned char* data, int rate) {
    return current_driver ? current_driver->sound_new(current_handle, length, data, rate) : nullptr;
}
void sound_free(sound* s) {
    if (current_driver && s) current_driver->sound_free(s);
}
int sound_play(sound* s) {
    return current_driver && s ? current_driver->sound_play(s) : 0;
}
int sound_set_rate(sound* s, int rate) {
    return current_driver && s ? current_driver->sound_set_rate(s, rate) : 0;
}
int sound_set_volume(sound* s, int volume) {
    return current_driver && s ? current_driver->sound_set_volume(s, volume) : 0;
}
int sound_set_pan(sound* s, int pan) {
    return current_driver && s ? current_driver->sound_set_pan(s, pan) : 0;
}
int sound_set_loop(sound* s, int looping) {
    return current_driver && s ? current_driver->sound_set_loop(s, looping) : 0;
}
int sound_position(sound* s) {
    return current_driver && s ? current_driver->sound_position(s) : 0;
}
int sound_write(sound* s, int length, const unsigned char* data, int offset) {
    return current_driver && s ? current_driver->sound_write(s, length, data, offset) : 0;
}
