// sound/soundtable.cpp — sound tables: the two built-in ones, the text reader, and the
// tables and waveforms kept by name for the whole run. A table file holds "SOUNDTABLE R C",
// R row speeds (rpm), C column loads, then per cell its remap entries ended by -1, the
// number of events in the recording and the waveform file (raw signed 16-bit little-endian).
// Main thread only.
#include "sound/engine_sound.h"

#include "platform/messages.h"
#include "resources/stream.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <numbers>

namespace {

constexpr int builtin_samples = 1024;
constexpr int max_table_side = 256;              // rows or columns; more is not a sound table
constexpr size_t max_waveform_samples = 1 << 22; // 95 s at 44100 Hz; more is not one event

// Waveforms by name. A name given again points at the new one; the old stays for the cells
// that use it.
std::map<std::string, const waveform*>& waveforms() {
    static std::map<std::string, const waveform*> cache;
    return cache;
}

std::vector<std::unique_ptr<waveform>>& kept_waveforms() {
    static std::vector<std::unique_ptr<waveform>> kept;
    return kept;
}

std::vector<std::unique_ptr<soundtable>>& tables() {
    static std::vector<std::unique_ptr<soundtable>> list;
    return list;
}

const soundtable* find_table(const char* name) {
    for (const auto& t : tables())
        if (t->name == name) return t.get();
    return nullptr;
}

void cell_message(int row, int column, const char* what, const char* name) {
    char text[700];
    if (name)
        snprintf(text, sizeof text, "(%d, %d) %s '%.512s'", row, column, what, name);
    else
        snprintf(text, sizeof text, "(%d, %d) %s", row, column, what);
    print_message(text);
}

const waveform* waveform_load(const char* name) {
    auto found = waveforms().find(name);
    if (found != waveforms().end()) return found->second;
    stream* s = stream_open(name, "rb");
    if (!s) return nullptr;
    std::vector<float> samples;
    unsigned char chunk[8192];
    int carry = -1; // a low byte waiting for its high byte
    int got;
    while (samples.size() <= max_waveform_samples &&
           (got = stream_read(s, chunk, sizeof chunk)) > 0) {
        for (int i = 0; i < got; ++i) {
            if (carry < 0) {
                carry = chunk[i];
                continue;
            }
            int16_t v = (int16_t)(uint16_t)(carry | chunk[i] << 8);
            samples.push_back(v / 32768.0f);
            carry = -1;
        }
    }
    stream_close(s);
    if (samples.empty() || samples.size() > max_waveform_samples) return nullptr;
    return waveform_add(name, samples);
}

// A built-in table: one event of 1024 samples, loads 0 (a quarter) and 1 (whole), speed 0.
soundtable* builtin(const char* name, float (*shape)(double t)) {
    std::vector<float> full(builtin_samples), quarter(builtin_samples);
    for (int i = 0; i < builtin_samples; ++i) {
        full[i] = shape(i / 1023.0);
        quarter[i] = full[i] * 0.25f;
    }
    auto t = std::make_unique<soundtable>();
    t->name = name;
    t->rows = 1;
    t->columns = 2;
    t->row_rpm = {0};
    t->column_load = {0, 1};
    std::string key = std::string("<") + name + ">";
    const waveform* low = waveform_add((key + "0").c_str(), quarter);
    const waveform* high = waveform_add((key + "1").c_str(), full);
    t->cells = {{low, builtin_samples, 1, {}}, {high, builtin_samples, 1, {}}};
    tables().push_back(std::move(t));
    return tables().back().get();
}

float four_stroke_shape(double t) {
    double w = 0.5 * (std::fabs(std::sin(3 * std::numbers::pi * t + 0.5246)) - 0.5);
    if (t < 0.25) w += std::sin(16 * std::numbers::pi * t) * (1 - 4 * t);
    return (float)w;
}

float two_stroke_shape(double t) {
    return t < 0.25 ? (float)(std::sin(8 * std::numbers::pi * t) * (1 - 4 * t)) : 0.0f;
}

bool read_cell(stream* s, soundtable_cell* cell, int row, int column) {
    for (;;) {
        int entry;
        if (stream_scanf(s, "%d", &entry) != 1 || entry < -1) {
            cell_message(row, column, "Bad remap entry", nullptr);
            return false;
        }
        if (entry == -1) break;
        cell->remap.push_back(entry);
    }
    char name[1024] = "";
    double cycles = 0;
    if (stream_scanf(s, "%lf %1023s", &cycles, name) != 2) {
        cell_message(row, column, "Error reading", name);
        return false;
    }
    if (!(cycles > 0) || !std::isfinite(cycles)) {
        cell_message(row, column, "Bad event count for", name);
        return false;
    }
    cell->cycles = cycles;
    for (int& e : cell->remap) e = (int)std::fmod(e, cycles);
    cell->wave = waveform_load(name);
    if (!cell->wave) {
        cell_message(row, column, "Error reading", name);
        return false;
    }
    cell->sample_count = (int)cell->wave->samples.size();
    return true;
}

} // namespace

const waveform* waveform_add(const char* name, const std::vector<float>& samples) {
    auto w = std::make_unique<waveform>();
    w->name = name;
    w->samples = samples;
    const waveform* kept = w.get();
    waveforms()[name] = kept;
    kept_waveforms().push_back(std::move(w));
    return kept;
}

const soundtable* soundtable_builtin_four_stroke() {
    static const soundtable* t = find_table("default_four_stroke")
                                     ? find_table("default_four_stroke")
                                     : builtin("default_four_stroke", four_stroke_shape);
    return t;
}

const soundtable* soundtable_builtin_two_stroke() {
    static const soundtable* t = find_table("default_two_stroke")
                                     ? find_table("default_two_stroke")
                                     : builtin("default_two_stroke", two_stroke_shape);
    return t;
}

soundtable* soundtable_read(stream* s, const char* name) {
    auto t = std::make_unique<soundtable>();
    t->name = name;
    if (stream_scanf(s, " SOUNDTABLE %d %d", &t->rows, &t->columns) != 2) return nullptr;
    if (t->rows <= 0 || t->columns <= 0 || t->rows > max_table_side || t->columns > max_table_side)
        return nullptr;
    t->row_rpm.resize(t->rows);
    t->column_load.resize(t->columns);
    for (double& v : t->row_rpm)
        if (stream_scanf(s, "%lf", &v) != 1 || !std::isfinite(v)) return nullptr;
    for (double& v : t->column_load)
        if (stream_scanf(s, "%lf", &v) != 1 || !std::isfinite(v)) return nullptr;
    t->cells.resize((size_t)t->rows * t->columns);
    for (int r = 0; r < t->rows; ++r)
        for (int c = 0; c < t->columns; ++c)
            if (!read_cell(s, &t->cells[(size_t)r * t->columns + c], r, c)) return nullptr;
    return t.release();
}

const soundtable* soundtable_load(const char* name) {
    soundtable_builtin_four_stroke(); // the built-ins answer to their names too
    soundtable_builtin_two_stroke();
    if (const soundtable* t = find_table(name)) return t;
    stream* s = stream_open(name, "rb");
    if (!s) return nullptr;
    soundtable* t = soundtable_read(s, name);
    stream_close(s);
    if (!t) return nullptr;
    tables().emplace_back(t);
    return t;
}
