// tools/engine_sweep.cpp — renders one bike class's engine to a WAV file through the game's
// own synthesis and mixer: full throttle through four gears (the rpm climbs, drops at each
// shift), then a closed-throttle pass by the listener at speed, so the pitch falls as it
// goes by. For listening and for spectrograms: engine_sweep DATA_FOLDER CLASS OUT.wav
#include "platform/audio.h"
#include "resources/files.h"
#include "sound/engine_sound.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int output_rate = 44100;
constexpr int frames_per_update = 441; // 100 updates a second
constexpr double update_seconds = 0.01;

void put_u32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += (char)((v >> (8 * i)) & 255);
}
void put_u16(std::string& out, uint16_t v) {
    out += (char)(v & 255);
    out += (char)(v >> 8);
}

// 8-bit unsigned stereo PCM in a WAV container.
std::string wav_file(const std::string& pcm) {
    std::string out = "RIFF";
    put_u32(out, (uint32_t)(36 + pcm.size()));
    out += "WAVEfmt ";
    put_u32(out, 16);
    put_u16(out, 1); // PCM
    put_u16(out, 2);
    put_u32(out, output_rate);
    put_u32(out, output_rate * 2);
    put_u16(out, 2);
    put_u16(out, 8);
    out += "data";
    put_u32(out, (uint32_t)pcm.size());
    return out + pcm;
}

// The ride: engine speed, torque, and the bike's place along x (the ear is at 0, 10 ft off).
struct ride_point {
    double rpm, torque, x, speed;
};

ride_point ride_at(double t, double top_rpm) {
    const double gear_seconds = 1.6, low_rpm = top_rpm * 0.55;
    const int gears = 4;
    if (t < gears * gear_seconds) {
        int gear = (int)(t / gear_seconds);
        double f = (t - gear * gear_seconds) / gear_seconds;
        double from = gear == 0 ? top_rpm * 0.25 : low_rpm;
        return {from + (top_rpm - from) * f, 4, 0, 0};
    }
    // The pass: 90 ft/s from 150 ft before the ear to 150 ft past it, engine on the overrun.
    double p = t - gears * gear_seconds;
    return {top_rpm * 0.6, -1, -150 + 90 * p, 90};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: engine_sweep DATA_FOLDER CLASS OUT.wav\n");
        return 2;
    }
    setenv("QD_HOME", argv[1], 1);
    file_system_reset();
    if (!audio_open_readback(output_rate, frames_per_update)) return 1;
    auto voice = std::make_unique<engine_voice>();
    engine_voice_create(voice.get(), argv[2], nullptr);
    double top_rpm = voice->config.firings_per_rev < 1 ? 10000 : 12000;
    sound_listener ear{{0, 0, 10}, {0, 0, 0}, {1, 0, 0}};
    std::string pcm;
    const double seconds = 4 * 1.6 + 300.0 / 90;
    for (double t = 0; t < seconds; t += update_seconds) {
        ride_point p = ride_at(t, top_rpm);
        engine_input in{};
        in.rpm = p.rpm;
        in.throttle = p.torque > 0;
        in.torque = p.torque;
        in.position = {p.x, 0, 0};
        in.velocity = {p.speed, 0, 0};
        engine_voice_update(voice.get(), in, ear, 1);
        int bytes = 0;
        const unsigned char* block = audio_mix_block(&bytes);
        pcm.append((const char*)block, (size_t)bytes);
    }
    engine_voice_destroy(voice.get());
    audio_close();
    FILE* f = fopen(argv[3], "wb");
    if (!f) return 1;
    std::string wav = wav_file(pcm);
    bool ok = fwrite(wav.data(), 1, wav.size(), f) == wav.size();
    return fclose(f) == 0 && ok ? 0 : 1;
}
