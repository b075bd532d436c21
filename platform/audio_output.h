// platform/audio_output.h — what the mixer's audio thread needs from a sound device, as one
// table of operations: a queue of 8-bit PCM fragments at the mixer's rate and the number of
// bytes still queued, which tells when a fragment has been played. The SDL binding supplies
// it; tests stand a fake in its place. Nothing outside platform/ sees it.
#pragma once

#include <cstdint>

struct audio_output_ops {
    // The default output device: its name and channel count. False when there is none.
    bool (*find_device)(char* name, int size, int* channels);
    // Opens it for 8-bit unsigned PCM at the rate with 1 or 2 channels, playing.
    bool (*open)(int rate, int channels);
    // Queues one fragment (copied). False on a write error.
    bool (*queue)(const unsigned char* data, int bytes);
    // Bytes queued and not yet played.
    uint32_t (*queued_bytes)();
    // Drops what is queued (a device that stopped playing).
    void (*reset)();
    void (*close)();
};
extern const audio_output_ops* audio_output;
