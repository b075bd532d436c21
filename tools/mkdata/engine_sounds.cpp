// tools/mkdata/engine_sounds.cpp — the engine sounds: one ".braap" description per bike
// class and a sound table for each, whose waveforms are synthesised here. Each cell holds a
// few combustion events at the row's engine speed and the column's load: a pressure pulse
// that rings the exhaust's resonances, with a little noise, and slight differences from
// event to event so the engine does not sound like a loop. A big four-stroke thumps (low,
// heavily damped body resonance, one event every other turn); a small two-stroke rings (a
// high expansion-chamber resonance that rings through most of the event).
#include "tools/mkdata/mkdata.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <random>

namespace {

constexpr int rate = 44100;        // Hz, the synthesis rate of the game
constexpr int events_per_cell = 4; // combustion events in each recording

// The sound of one engine.
struct engine_voice_design {
    const char* name; // file stem under sounds/
    double firings_per_rev;
    double rows[4];     // rpm
    double body_hz;     // the low resonance of pipe and body, Hz
    double body_decay;  // of the body resonance, s
    double ring_ratio;  // the high resonance over the firing rate
    double ring_decay;  // of the high resonance, as a share of the event
    double ring_level;  // its weight against the body
    double noise_level; // the hiss of the exhaust
    double crackle;     // off-throttle pops, share of events
};

const engine_voice_design designs[] = {
    {"four_stroke_450", 0.5, {1500, 3500, 6000, 9000}, 95, 0.011, 9, 0.10, 0.25, 0.10, 0.25},
    {"four_stroke_250", 0.5, {2000, 5000, 8500, 12500}, 150, 0.008, 8, 0.12, 0.35, 0.12, 0.2},
    {"two_stroke_125", 1, {2500, 6000, 9500, 12500}, 260, 0.004, 5.5, 0.55, 0.9, 0.16, 0.05},
    {"two_stroke_250", 1, {2000, 4500, 7500, 10000}, 170, 0.006, 4.5, 0.45, 0.7, 0.18, 0.05},
    {"two_stroke_50", 1, {3000, 7000, 11000, 14000}, 380, 0.003, 6.5, 0.5, 0.8, 0.2, 0.02},
};

// One event of `length` samples at `rpm` and `load` into out, starting at `at`.
void synthesise_event(const engine_voice_design& d, double rpm, double load, int length,
                      std::mt19937& random, std::vector<double>& out, size_t at) {
    std::uniform_real_distribution<double> unit(-1, 1);
    double firing_hz = rpm * d.firings_per_rev / 60;
    double strength = (0.35 + 0.65 * load) * (1 + 0.12 * unit(random));
    bool pop = load < 0.5 && (unit(random) + 1) / 2 < d.crackle;
    double ring_hz = firing_hz * d.ring_ratio * (1 + 0.02 * unit(random));
    double ring_decay = d.ring_decay * length / rate;
    double body_phase = 0.3 * unit(random);
    double noise = 0, bright = 0;
    for (int i = 0; i < length; ++i) {
        double t = (double)i / rate;
        // The pressure pulse: a sharp rise and a quick fall.
        double pulse = t < 0.0015 ? std::sin(std::numbers::pi * t / 0.0015) : 0;
        double body = std::exp(-t / d.body_decay) *
                      std::sin(2 * std::numbers::pi * d.body_hz * t + body_phase);
        double ring = std::exp(-t / ring_decay) * std::sin(2 * std::numbers::pi * ring_hz * t);
        // Noise, low-passed and then brightened a little; loud near the pulse.
        noise += 0.25 * (unit(random) - noise);
        bright = noise - 0.5 * bright;
        double hiss = bright * std::exp(-t / (0.3 * length / rate));
        double v = 0.8 * pulse + body + d.ring_level * ring + d.noise_level * hiss;
        if (pop) v += 0.6 * std::exp(-t / 0.004) * unit(random);
        out[at + i] += 0.32 * strength * v;
    }
}

std::string raw_samples(const std::vector<double>& samples) {
    std::string bytes;
    bytes.reserve(samples.size() * 2);
    for (double s : samples) {
        double clipped = s < -1 ? -1 : s > 1 ? 1 : s;
        int16_t v = (int16_t)std::lround(clipped * 32767);
        bytes += (char)(v & 255);
        bytes += (char)((v >> 8) & 255);
    }
    return bytes;
}

// The table file and its waveforms: rows of engine speed, loads 0 and 1.
void add_table(const engine_voice_design& d, std::vector<data_file>& files) {
    std::mt19937 random(1234);
    std::string table = "SOUNDTABLE 4 2\n";
    char line[256];
    for (double r : d.rows) {
        snprintf(line, sizeof line, "%d\n", (int)r);
        table += line;
    }
    table += "0\n1\n";
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 2; ++c) {
            int length = (int)std::lround(rate * 60 / (d.rows[r] * d.firings_per_rev));
            std::vector<double> samples((size_t)length * events_per_cell);
            for (int e = 0; e < events_per_cell; ++e)
                synthesise_event(d, d.rows[r], c, length, random, samples, (size_t)e * length);
            // The tail of each event rings on into the next, as in a running engine.
            for (size_t i = (size_t)length; i < samples.size(); ++i)
                samples[i] += 0.25 * samples[i - length];
            std::string wave = std::string("sounds/") + d.name + "_" + std::to_string(r) + "_" +
                               std::to_string(c) + ".raw";
            files.push_back({wave, raw_samples(samples)});
            snprintf(line, sizeof line, "-1 %d @%s\n", events_per_cell, wave.c_str());
            table += line;
        }
    }
    files.push_back({std::string("sounds/") + d.name + ".table", table});
}

} // namespace

std::vector<data_file> make_engine_sounds() {
    std::vector<data_file> files;
    for (const engine_voice_design& d : designs) add_table(d, files);
    files.push_back({"default450f.braap", "# 450 four-stroke: one big thump every other turn\n"
                                          "soundtable @sounds/four_stroke_450.table\n"
                                          "pipe 5 0.9182072 -0.7\n"
                                          "lowtorque -2.5\nhightorque 2.5\n"
                                          "minrpm 1000\n"
                                          "bias 0 35 -20 10 -25\n"});
    files.push_back({"default250f.braap", "# 250 four-stroke: higher revving, tighter bark\n"
                                          "soundtable @sounds/four_stroke_250.table\n"
                                          "pipe 3.8 0.7 -0.7\n"
                                          "lowtorque -2\nhightorque 2\n"
                                          "minrpm 1400\n"
                                          "bias 0 25 -15\n"});
    files.push_back({"default125.braap", "# 125 two-stroke: the expansion chamber rings\n"
                                         "soundtable @sounds/two_stroke_125.table\n"
                                         "pipe 1.75 0.3 -0.75\n"
                                         "lowtorque -3.5\nhightorque 3.5\n"
                                         "minrpm 1600\n"});
    files.push_back({"default250.braap", "# 250 two-stroke: a deeper ring with more bark\n"
                                         "soundtable @sounds/two_stroke_250.table\n"
                                         "pipe 2.3 0.4 -0.75\n"
                                         "lowtorque -3.5\nhightorque 3.5\n"
                                         "minrpm 1300\n"});
    files.push_back({"default50.braap", "# 50 two-stroke: small and buzzing\n"
                                        "soundtable @sounds/two_stroke_50.table\n"
                                        "pipe 1.2 0.2 -0.7\n"
                                        "lowtorque -3.5\nhightorque 1.5\n"
                                        "minrpm 2000\n"});
    return files;
}
