// platform/audio_device.cpp — the device driver: the software mixer on an audio thread of
// its own, mixing fragments of 1/64 s into a ring of 64 and keeping "sound-mixahead" worth
// of them queued on the sound device. The thread mixes under the audio mutex, which every
// sound operation of this driver takes too. One device at a time.
#include "platform/audio.h"
#include "platform/audio_internal.h"
#include "platform/audio_output.h"
#include "platform/log.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

constexpr int fragment_ring = 64;        // fragments in the ring
constexpr int fragments_per_second = 64; // a fragment lasts 1/64 s
constexpr int default_rate = 22050;      // Hz, "sound-rate"
constexpr int lowest_rate = 8000;        // Hz; fewer frames than this per second is no sound
constexpr int highest_rate = 192000;
constexpr int default_voice_budget = 16; // "sound-channels"
constexpr int default_mixahead_ms = 125; // "sound-mixahead"
constexpr int max_queued_fragments = 32;
constexpr auto wait_step = std::chrono::milliseconds(15);
constexpr auto first_timeout = std::chrono::milliseconds(985);
constexpr auto later_timeout = std::chrono::milliseconds(1000);
constexpr auto close_timeout = std::chrono::seconds(2);

// One queued fragment: where its bytes are and how many.
struct fragment_header {
    unsigned char* data;
    int bytes;
};

struct device_state {
    audio_handle handle{}; // the mixer
    bool open = false;
    int fragment_bytes = 0;
    int queue_length = 1;               // fragments kept queued
    unsigned char* block = nullptr;     // 64 headers, then 64 fragments
    fragment_header* headers = nullptr; // into block
    std::mutex lock;                    // the audio mutex
    std::thread thread;
    bool thread_running = false;
    std::atomic<bool> error{false};
    // Set by the closer; the thread clears it when it is gone.
    std::atomic<bool> stop_request{false};
    std::mutex wake_lock; // wakes the thread's waits and the closer's
    std::condition_variable wake;
};
// Never destroyed: a process that exits with the thread running must not end in terminate.
device_state& device = *new device_state();

bool stop_requested() {
    return device.stop_request.load();
}

// Waits up to a step for a stop request; true when one came.
bool wait_or_stop(std::chrono::milliseconds step) {
    std::unique_lock<std::mutex> hold(device.wake_lock);
    return device.wake.wait_for(hold, step, [] { return stop_requested(); });
}

// Fragments still queued on the device, counting a partly played one.
int fragments_queued() {
    uint32_t bytes = audio_output->queued_bytes();
    return (int)((bytes + device.fragment_bytes - 1) / device.fragment_bytes);
}

// Waits until the fragment written queue_length fragments ago has played: until fewer than
// queue_length are queued. A device that stops playing is reset after about a second.
void wait_for_fragment(int count) {
    auto started = std::chrono::steady_clock::now();
    auto timeout = first_timeout;
    while (fragments_queued() >= device.queue_length) {
        if (wait_or_stop(wait_step)) return;
        if (std::chrono::steady_clock::now() - started >= timeout) {
            audio_output->reset();
            log_printf("Audio thread: Timeout on fragment %d\n", count);
            started = std::chrono::steady_clock::now();
            timeout = later_timeout;
        }
    }
}

void audio_thread() {
    log_printf("Audio thread begin\n");
    unsigned char* fragments = device.block + sizeof(fragment_header) * fragment_ring;
    for (int i = 0; i < fragment_ring; ++i)
        device.headers[i] = {fragments + (size_t)i * device.fragment_bytes, device.fragment_bytes};
    int count = 0;
    for (int f = 0; !stop_requested(); f = (f + 1) % fragment_ring) {
        ++count;
        {
            std::lock_guard<std::mutex> hold(device.lock);
            mixer_mix(&device.handle.mix);
            memcpy(device.headers[f].data, device.handle.mix.output, (size_t)device.fragment_bytes);
        }
        if (!audio_output->queue(device.headers[f].data, device.headers[f].bytes)) {
            log_printf("Audio thread: Write error\n");
            device.error = true;
            if (wait_or_stop(wait_step)) break; // no device to pace the loop
        }
        if (count >= device.queue_length) wait_for_fragment(count);
    }
    log_printf("Audio thread end\n");
    std::lock_guard<std::mutex> hold(device.wake_lock);
    device.stop_request = false;
    device.wake.notify_all();
}

void release_device(bool thread_gone) {
    audio_output->reset();
    audio_output->close();
    // A thread that never answered may still touch the buffers: they are left to it.
    if (thread_gone) {
        free(device.block);
        mixer_free(&device.handle.mix);
    }
    device.block = nullptr;
    device.headers = nullptr;
    device.open = false;
}

audio_handle* device_open(game_window*) {
    log_printf("Opening waveOut audio...\n");
    if (device.open) {
        log_printf("Audio already open\n");
        return nullptr;
    }
    char name[128] = "";
    int channels = 0;
    if (!audio_output->find_device(name, sizeof name, &channels)) {
        log_printf("No audio device\n");
        return nullptr;
    }
    log_printf("Found a %s\n", name);
    int budget = option_int("sound-channels", default_voice_budget);
    int rate = option_int("sound-rate", default_rate);
    rate = rate < lowest_rate ? lowest_rate : rate > highest_rate ? highest_rate : rate;
    int frames = rate / fragments_per_second;
    device.queue_length = audio_queue_fragments(option_int("sound-mixahead", default_mixahead_ms));
    bool stereo = channels == 2;
    log_printf("Waveout rate: %d\n", rate);
    log_printf("Waveout channels: %d\n", budget);
    log_printf("Waveout mixahead: %d\n", device.queue_length * 1000 / fragments_per_second);
    if (!audio_output->open(rate, stereo ? 2 : 1)) {
        log_printf("Can't open waveOut\n");
        return nullptr;
    }
    device.open = true;
    device.fragment_bytes = frames * (stereo ? 2 : 1);
    device.block = (unsigned char*)malloc(sizeof(fragment_header) * fragment_ring +
                                          (size_t)fragment_ring * device.fragment_bytes);
    if (!device.block) {
        log_printf("GlobalAlloc() failed\n");
        release_device(true);
        return nullptr;
    }
    device.headers = (fragment_header*)device.block;
    if (!mixer_init(&device.handle.mix, rate, frames, stereo, budget)) {
        log_printf("malloc() failed\n");
        release_device(true);
        return nullptr;
    }
    device.error = false;
    device.stop_request = false;
    // The standard library reports a thread it cannot start only by throwing.
    try {
        device.thread = std::thread(audio_thread);
    } catch (const std::system_error&) {
        log_printf("Can't create thread\n");
        release_device(true);
        return nullptr;
    }
    device.thread_running = true;
    log_printf("Audio opened!\n");
    return &device.handle;
}

void device_close(audio_handle*) {
    if (!device.open) {
        log_printf("Can't close audio, not open\n");
        return;
    }
    log_printf("Closing audio\n");
    bool gone = true;
    if (device.thread_running) {
        std::unique_lock<std::mutex> hold(device.wake_lock);
        device.stop_request = true;
        device.wake.notify_all();
        gone = device.wake.wait_for(hold, close_timeout, [] { return !stop_requested(); });
        hold.unlock();
        if (gone) {
            device.thread.join();
        } else {
            log_printf("Audio thread: no answer on close\n");
            device.thread.detach();
        }
        device.thread_running = false;
    }
    release_device(gone);
}

// Every sound operation of this driver runs under the audio mutex.
sound* locked_new(audio_handle* audio, int length, const unsigned char* data, int rate) {
    std::lock_guard<std::mutex> hold(device.lock);
    return mixer_sound_new(&audio->mix, length, data, rate);
}
void locked_free(sound* s) {
    std::lock_guard<std::mutex> hold(device.lock);
    mixer_sound_free(s);
}
int locked_play(sound* s) {
    std::lock_guard<std::mutex> hold(device.lock);
    return mixer_sound_play(s);
}
int locked_set_rate(sound* s, int rate) {
    std::lock_guard<std::mutex> hold(device.lock);
    return mixer_sound_set_rate(s, rate);
}
int locked_set_volume(sound* s, int volume) {
    std::lock_guard<std::mutex> hold(device.lock);
    return mixer_sound_set_volume(s, volume);
}
int locked_set_pan(sound* s, int pan) {
    std::lock_guard<std::mutex> hold(device.lock);
    return mixer_sound_set_pan(s, pan);
}
int locked_set_loop(sound* s, int looping) {
    std::lock_guard<std::mutex> hold(device.lock);
    return mixer_sound_set_loop(s, looping);
}
int locked_position(sound* s) {
    std::lock_guard<std::mutex> hold(device.lock);
    return mixer_sound_position(s);
}
int locked_write(sound* s, int length, const unsigned char* data, int offset) {
    std::lock_guard<std::mutex> hold(device.lock);
    return mixer_sound_write(s, length, data, offset);
}

audio_handle* device_no_readback(game_window*, int, int) {
    return nullptr;
}

const unsigned char* device_no_block(audio_handle*) {
    return nullptr;
}

} // namespace

int audio_queue_fragments(int mixahead_ms) {
    int q = (int)((int64_t)mixahead_ms * fragments_per_second / 1000);
    return q < 1 ? 1 : q > max_queued_fragments ? max_queued_fragments : q;
}

const audio_driver device_audio_driver = {
    "waveout",      device_open,     device_no_readback, device_close,    device_no_block,
    locked_new,     locked_free,     locked_play,        locked_set_rate, locked_set_volume,
    locked_set_pan, locked_set_loop, locked_position,    locked_write,
};
