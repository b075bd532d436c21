// sound/engine_config.cpp — a bike's sound description: the class defaults, the echo line
// of the exhaust pipe, the ".braap" reader and the search for a bike's file from its
// texture name down to the class default. Main thread only.
#include "sound/engine_sound.h"

#include "platform/log.h"
#include "platform/messages.h"
#include "resources/stream.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int line_size = 1024; // characters of a line that are read

// The default pipe: length, spread and gain over all sixteen taps.
struct pipe_values {
    double length, spread, gain;
};
constexpr pipe_values four_stroke_pipe = {5, 0.9182072, -0.85};
constexpr pipe_values two_stroke_pipe = {1.75, 0.3, -0.75};

// The keyword, then white space or the end: the text after it, else null.
const char* after_keyword(const char* line, const char* keyword) {
    size_t n = strlen(keyword);
    if (strncmp(line, keyword, n) != 0) return nullptr;
    if (line[n] && !isspace((unsigned char)line[n])) return nullptr;
    return line + n;
}

// Numbers read with strtod until one fails, at most max_bias_values.
int read_numbers(const char* text, double* values) {
    int count = 0;
    while (count < max_bias_values) {
        char* end = nullptr;
        double v = strtod(text, &end);
        if (end == text) break;
        values[count++] = v;
        text = end;
    }
    return count;
}

std::string trimmed(const char* text) {
    while (isspace((unsigned char)*text)) ++text;
    std::string s = text;
    while (!s.empty() && isspace((unsigned char)s.back())) s.pop_back();
    return s;
}

// One line of a description (comment already cut off, leading space skipped).
void read_line(engine_sound_config* c, const char* line, const char* file_name, int number) {
    const char* rest;
    if ((rest = after_keyword(line, "pipe"))) {
        engine_sound_pipe_text(c, rest, true);
        return;
    }
    struct number_line {
        const char* keyword;
        double* target;
    } numbers[] = {
        {"minrpm", &c->min_rpm}, {"lowtorque", &c->low_torque}, {"hightorque", &c->high_torque}};
    for (const number_line& n : numbers) {
        if (!(rest = after_keyword(line, n.keyword))) continue;
        double value;
        if (sscanf(rest, "%lf", &value) == 1 && std::isfinite(value))
            *n.target = value;
        else
            log_printf("%.512s:%d: %s needs a number\n", file_name, number, n.keyword);
        return;
    }
    if ((rest = after_keyword(line, "bias"))) {
        c->bias_count = read_numbers(rest, c->bias);
        return;
    }
    if ((rest = after_keyword(line, "scale"))) {
        c->scale_count = read_numbers(rest, c->scale);
        return;
    }
    if ((rest = after_keyword(line, "soundtable"))) {
        std::string name = trimmed(rest);
        const soundtable* table = name.empty() ? nullptr : soundtable_load(name.c_str());
        if (table) {
            c->table = table;
        } else {
            char text[600];
            snprintf(text, sizeof text, "Error reading '%.512s'", name.c_str());
            print_message(text);
        }
        return;
    }
    log_printf("%.512s:%d: unknown line '%.100s'\n", file_name, number, line);
}

stream* open_description(const std::string& stem) {
    return stream_open((stem + ".braap").c_str(), "rb");
}

const char* class_default_file(const char* bike_class) {
    static const char* const files[][2] = {
        {"50", "@default50.braap"},     {"125", "@default125.braap"},
        {"250f", "@default250f.braap"}, {"250", "@default250.braap"},
        {"450f", "@default450f.braap"},
    };
    if (!bike_class) return nullptr;
    for (const auto& f : files)
        if (strcmp(bike_class, f[0]) == 0) return f[1];
    return nullptr;
}

// The bike's own file: the texture name with its extension made ".braap", then cut at each
// "-" from the end (a-b-c.png tries a-b-c, a-b, a), within the last path component.
stream* open_bike_description(const char* texture_name, std::string* found) {
    if (!texture_name || !*texture_name) return nullptr;
    std::string stem = texture_name;
    size_t slash = stem.find_last_of('/');
    size_t base = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = stem.rfind('.');
    if (dot != std::string::npos && dot >= base) {
        stem.resize(dot);
        if (stream* s = open_description(stem)) {
            *found = stem + ".braap";
            return s;
        }
    }
    for (size_t dash = stem.rfind('-'); dash != std::string::npos && dash >= base;
         dash = stem.rfind('-')) {
        stem.resize(dash);
        if (stream* s = open_description(stem)) {
            *found = stem + ".braap";
            return s;
        }
    }
    return nullptr;
}

} // namespace

void engine_sound_pipe_text(engine_sound_config* c, const char* values, bool four_stroke) {
    pipe_values pipe = four_stroke ? four_stroke_pipe : two_stroke_pipe;
    double length = pipe.length, spread = pipe.spread, gain = pipe.gain;
    int first = 0, last = echo_taps - 1;
    sscanf(values, "%lf %lf %lf %d %d", &length, &spread, &gain, &first, &last);
    engine_sound_pipe(c, length, spread, gain, first, last);
}

void engine_sound_default(engine_sound_config* c, const char* bike_class) {
    memset(c, 0, sizeof *c);
    bool fifty = bike_class && strcmp(bike_class, "50") == 0;
    size_t n = bike_class ? strlen(bike_class) : 0;
    bool four_stroke = !bike_class || (n > 0 && bike_class[n - 1] == 'f');
    pipe_values pipe = four_stroke ? four_stroke_pipe : two_stroke_pipe;
    c->table = four_stroke ? soundtable_builtin_four_stroke() : soundtable_builtin_two_stroke();
    c->firings_per_rev = four_stroke ? 0.5 : 1;
    c->low_torque = four_stroke ? -2.5 : -3.5;
    c->high_torque = four_stroke ? 2.5 : fifty ? 1.5 : 3.5;
    c->min_rpm = 1000;
    engine_sound_pipe(c, pipe.length, pipe.spread, pipe.gain, 0, echo_taps - 1);
    c->bias[0] = 0;
    c->bias_count = 1;
    c->scale[0] = 1;
    c->scale_count = 1;
}

void engine_sound_pipe(engine_sound_config* c, double length, double spread, double gain, int first,
                       int last) {
    first = first < 0 ? 0 : first > echo_taps - 1 ? echo_taps - 1 : first;
    last = last < 0 ? 0 : last > echo_taps - 1 ? echo_taps - 1 : last;
    if (last < first) last = first;
    int n = last - first;
    double m = std::fmin(length, spread);
    for (int i = first; i <= last; ++i) {
        double x = i - first;
        double travel = n == 0 ? length : length - (x + (x / n) * (x / n)) * m / (n + 1);
        // A ring offset of one round trip of a sound wave along the pipe.
        double trip = std::round(2 * travel / speed_of_sound * synthesis_rate);
        if (!std::isfinite(trip)) trip = 0;
        trip = std::fmax(-voice_ring_size, std::fmin(voice_ring_size, trip));
        c->tap_delay[i] = voice_ring_size - (int)trip;
        c->tap_gain[i] = std::isfinite(gain) ? (float)(gain / (n + 1)) : 0;
    }
}

void engine_sound_read(engine_sound_config* c, stream* s, const char* file_name) {
    // The file's echo line starts silent; lists start empty.
    engine_sound_pipe(c, 1, 1, 0, 0, echo_taps - 1);
    c->bias_count = 0;
    c->scale_count = 0;
    double low = c->low_torque, high = c->high_torque;
    char line[line_size + 1];
    int number = 0;
    while (stream_gets(s, line, sizeof line)) {
        ++number;
        size_t length = strlen(line);
        if (length > 0 && line[length - 1] != '\n' && length == line_size) {
            // The rest of an over-long line is dropped, not read as a line of its own.
            int ch;
            while ((ch = stream_getc(s)) >= 0 && ch != '\n') {
            }
        }
        if (char* hash = strchr(line, '#')) *hash = 0;
        std::string text = trimmed(line);
        if (!text.empty()) read_line(c, text.c_str(), file_name, number);
    }
    if (c->scale_count == 0) {
        c->scale[0] = 1;
        c->scale_count = 1;
    }
    if (c->bias_count == 0) {
        c->bias[0] = 0;
        c->bias_count = 1;
    }
    if (c->low_torque == c->high_torque) {
        log_printf("%.512s: low and high torque are equal; keeping %g and %g\n", file_name, low,
                   high);
        c->low_torque = low;
        c->high_torque = high;
    }
}

void engine_sound_load(engine_sound_config* c, const char* texture_name, const char* bike_class) {
    engine_sound_default(c, bike_class);
    std::string found;
    stream* s = open_bike_description(texture_name, &found);
    if (!s) {
        const char* file = class_default_file(bike_class);
        if (file) s = stream_open(file, "rb");
        if (s) found = file;
    }
    if (!s) return; // the built-in description
    engine_sound_read(c, s, found.c_str());
    stream_close(s);
}
