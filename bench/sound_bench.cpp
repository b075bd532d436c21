// bench/sound_bench.cpp — what sound costs: the software mixer for one second of output
// (22050 Hz stereo in fragments of 1/64 s, the default budget of 16) with 1, 10 and 40
// engine voices, and the synthesis of one engine voice for one frame at 60 frames a second.
#include "platform/mixer.h"
#include "sound/engine_sound.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

void bm_mix_one_second(benchmark::State& state) {
    const int rate = 22050, fragment = rate / 64;
    mixer m{};
    mixer_init(&m, rate, fragment, true, 16);
    std::mt19937 random(7);
    std::vector<unsigned char> data(voice_ring_size);
    for (unsigned char& b : data) b = (unsigned char)(96 + random() % 64);
    std::vector<sound*> voices;
    for (int i = 0; i < state.range(0); ++i) {
        sound* s = mixer_sound_new(&m, voice_ring_size, data.data(), 0);
        mixer_sound_set_loop(s, 1);
        mixer_sound_set_rate(s, 40000 + 200 * i); // engine voices play near 44100 Hz
        mixer_sound_set_volume(s, 4000 + 700 * i);
        mixer_sound_set_pan(s, -30000 + 1500 * i);
        mixer_sound_play(s);
        voices.push_back(s);
    }
    for (auto _ : state) {
        for (int f = 0; f < 64; ++f) mixer_mix(&m);
        benchmark::DoNotOptimize(m.output[0]);
    }
    for (sound* s : voices) mixer_sound_free(s);
    mixer_free(&m);
}
BENCHMARK(bm_mix_one_second)->Arg(1)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

void bm_synthesise_frame(benchmark::State& state) {
    auto v = std::make_unique<engine_voice>();
    engine_voice_create(v.get(), "450f", nullptr);
    engine_input in{};
    in.torque = 2;
    unsigned char bytes[735];
    double rpm = 3000;
    for (auto _ : state) {
        rpm = rpm > 11000 ? 3000 : rpm + 20;
        in.rpm = rpm;
        engine_voice_synthesise(v.get(), in, 735, bytes); // 1/60 s at 44100 Hz
        benchmark::DoNotOptimize(bytes[0]);
    }
}
BENCHMARK(bm_synthesise_frame)->Unit(benchmark::kMicrosecond);

} // namespace
