// sound/engine_voice.cpp — one bike's engine voice: combustion events that start grains
// from the sound table, the echo line over the voice's ring of past samples, and the bytes
// written just ahead of the play position of its looping sound, with the rate, volume and
// pan toward the listener. Main thread only; the audio layer plays the bytes.
#include "sound/engine_sound.h"

#include "platform/audio.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int ring_mask = voice_ring_size - 1;
constexpr int first_write_index = 11025;
constexpr int play_lead = 4410;          // samples kept written ahead of the play position
constexpr int max_update = 8820;         // samples made per update at most
constexpr int32_t event_whole = 1 << 24; // event_phase of one whole event
constexpr double min_firing_rate = 5;    // events per second
constexpr double max_sample = 16;
constexpr double lowest_rate = 100, highest_rate = 1000000; // Hz
constexpr double attenuation_per_ft = 0.020833334;          // 1/48
constexpr double close_distance_squared = 1.0 / 1024;

int32_t phase_step(double firing_rate) {
    return (int32_t)std::lround(firing_rate / synthesis_rate * event_whole);
}

// A grain position or step; a recording of a tiny fraction of an event would give steps
// beyond any waveform, which play as silence.
int64_t fixed_point(double x) {
    constexpr double limit = 1e15;
    return (int64_t)(x < 0 ? 0 : x > limit ? limit : x);
}

// The first row (column) whose value exceeds x, the one before, and the blend between.
struct axis_pick {
    int low, high;
    double blend;
};

axis_pick pick(const std::vector<double>& values, double x) {
    int count = (int)values.size(), high = 0;
    while (high < count && values[high] <= x) ++high;
    int low = high - 1;
    if (high > count - 1) high = count - 1;
    if (low < 0) low = 0;
    if (low > count - 1) low = count - 1;
    double span = values[high] - values[low];
    double blend = low == high || !(span > 0) ? 1 : (x - values[low]) / span;
    return {low, high, blend < 0 ? 0 : blend > 1 ? 1 : blend};
}

// A combustion event at sample j of n: grains from the four cells around the event's rpm
// and the load, each playing one event's worth of its recording at the new firing rate.
void start_event(engine_voice* v, const engine_input& in, double load, int j, int n) {
    const engine_sound_config& c = v->config;
    const soundtable* t = c.table;
    int k = v->event_count;
    double rpm = v->last_rpm + (in.rpm - v->last_rpm) * j / n;
    double r = (rpm + c.bias[k % c.bias_count]) * c.scale[k % c.scale_count];
    if (!(r >= c.min_rpm)) r = c.min_rpm;
    axis_pick row = pick(t->row_rpm, r), column = pick(t->column_load, load);
    const int rows[4] = {row.low, row.high, row.low, row.high};
    const int columns[4] = {column.low, column.low, column.high, column.high};
    const double weights[4] = {(1 - row.blend) * (1 - column.blend), row.blend * (1 - column.blend),
                               (1 - row.blend) * column.blend, row.blend * column.blend};
    // At most one event a sample, so the phase step and grain steps stay in range.
    v->firing_rate =
        std::fmin(synthesis_rate, std::fmax(min_firing_rate, r * c.firings_per_rev / 60));
    v->event_count = k + 1;
    for (int g = 0; g < 4; ++g) {
        const soundtable_cell* cell = &t->cells[(size_t)rows[g] * t->columns + columns[g]];
        double e = k + 1;
        if (!cell->remap.empty()) e = cell->remap[(size_t)(k + 1) % cell->remap.size()];
        double per_event = cell->sample_count / cell->cycles;
        engine_grain& grain = v->grains[g];
        grain.cell = cell;
        grain.weight = (float)weights[g];
        grain.position = fixed_point(std::round(std::fmod(e, cell->cycles) * per_event) * 1024);
        grain.step = fixed_point(std::round(v->firing_rate / synthesis_rate * per_event * 1024));
    }
}

double grain_sample(engine_grain& g) {
    if (!g.cell) return 0;
    int64_t index = g.position >> 10;
    g.position += g.step;
    // A grain that has run off its recording is silent until the next event.
    if (index < 0 || index >= g.cell->sample_count) return 0;
    return g.weight * g.cell->wave->samples[(size_t)index];
}

} // namespace

void engine_voice_create(engine_voice* v, const char* bike_class, const char* texture_name) {
    soundtable_builtin_four_stroke();
    soundtable_builtin_two_stroke();
    memset(v, 0, sizeof *v);
    if (audio_is_open()) {
        static unsigned char silence[voice_ring_size];
        memset(silence, 128, sizeof silence);
        v->out = sound_new(voice_ring_size, silence, 0);
        if (v->out) {
            sound_set_loop(v->out, 1);
            sound_set_volume(v->out, 0);
            sound_play(v->out);
        }
    }
    v->write_index = first_write_index;
    v->firing_rate = 10;
    v->volume = 1;
    v->last_rpm = 1000;
    engine_sound_load(&v->config, texture_name, bike_class);
    for (engine_grain& g : v->grains) g.cell = &v->config.table->cells[0];
}

void engine_voice_destroy(engine_voice* v) {
    sound_free(v->out);
    v->out = nullptr;
}

void engine_voice_synthesise(engine_voice* v, const engine_input& in, int n, unsigned char* bytes) {
    const engine_sound_config& c = v->config;
    double span = c.high_torque - c.low_torque;
    double load = span != 0 ? (in.torque - c.low_torque) / span : in.torque >= c.high_torque;
    load = load < 0 ? 0 : load > 1 ? 1 : load;
    if (std::isnan(load)) load = 0;
    int32_t step = phase_step(v->firing_rate);
    for (int j = 0; j < n; ++j) {
        double y = 0;
        for (int k = 0; k < echo_taps; ++k)
            y += c.tap_gain[k] * v->ring[(v->write_index + c.tap_delay[k]) & ring_mask];
        for (engine_grain& g : v->grains) y += grain_sample(g);
        y = y < -max_sample ? -max_sample : y > max_sample ? max_sample : y;
        if (std::isnan(y)) y = 0;
        v->ring[v->write_index] = (float)y;
        v->event_phase += step;
        if (v->event_phase >= event_whole) {
            start_event(v, in, load, j, n);
            v->event_phase -= event_whole;
            step = phase_step(v->firing_rate);
        }
        double b = std::round(y * 127 + 127);
        bytes[j] = (unsigned char)(b < 0 ? 0 : b > 255 ? 255 : b);
        v->write_index = (v->write_index + 1) & ring_mask;
    }
    v->last_rpm = in.rpm;
}

double engine_doppler(const sound_listener& listener, vec3 position, vec3 velocity) {
    vec3 d = listener.position - position;
    double squared = dot(d, d);
    if (!(squared >= close_distance_squared)) return 1;
    vec3 u = d * (1 / std::sqrt(squared));
    double a = 1 - dot(listener.velocity, u) / speed_of_sound;
    double b = 1 - dot(velocity, u) / speed_of_sound;
    return a <= 8 * b ? a / b : 0.125;
}

double engine_attenuation(double distance) {
    return std::fmax(1, (distance - 1) * attenuation_per_ft + 1);
}

void engine_voice_update(engine_voice* v, const engine_input& in, const sound_listener& listener,
                         double gain) {
    if (!v->out) return; // no device: the synthesis state stays as it is
    // Signed lag of the writer behind a point 0.1 s ahead of the play position: a writer
    // already ahead of that point makes nothing.
    int lag = (sound_position(v->out) + play_lead - v->write_index) & ring_mask;
    if (lag >= voice_ring_size / 2) lag -= voice_ring_size;
    int n = lag < max_update ? lag : max_update;
    if (n > 0) {
        unsigned char bytes[max_update];
        engine_voice_synthesise(v, in, n, bytes);
        sound_write(v->out, n, bytes, (v->write_index - n) & ring_mask);
    }

    vec3 d = listener.position - in.position;
    double squared = dot(d, d);
    double rate = engine_doppler(listener, in.position, in.velocity) * synthesis_rate;
    rate = rate < lowest_rate ? lowest_rate : rate > highest_rate ? highest_rate : rate;
    if (std::isnan(rate)) rate = synthesis_rate;
    sound_set_rate(v->out, (int)std::lround(rate));

    double volume = gain * v->volume * 32767 / engine_attenuation(std::sqrt(squared));
    volume = volume < 0 ? 0 : volume > 32767 ? 32767 : volume;
    if (std::isnan(volume)) volume = 0;
    sound_set_volume(v->out, (int)std::lround(volume));

    double pan = 0;
    if (squared >= close_distance_squared)
        pan = -dot(d * (1 / std::sqrt(squared)), listener.x_axis);
    pan = pan < -1 ? -1 : pan > 1 ? 1 : pan;
    if (std::isnan(pan)) pan = 0;
    sound_set_pan(v->out, (int)std::lround(pan * 32767));
}
