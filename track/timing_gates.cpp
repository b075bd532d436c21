// track/timing_gates.cpp — the "timing_gates" file: sections named by a word ending in ":",
// each followed by its entries. Lap entries are brought within the checkpoints read so that
// every later lookup by lap position is in range.
#include "track/timing_gates.h"

#include "core/run_settings.h"
#include "platform/log.h"
#include "resources/stream.h"
#include "track/track_file_io.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace {

// Skips white space and tells whether the next byte is c, without taking it (a literal that
// does not match would be consumed by the scanner).
bool next_is(stream* s, int c) {
    stream_scanf(s, " ");
    return stream_peekc(s) == c;
}

void refused(const char* what, int entry) {
    track_value_refused("timing_gates", (what + std::to_string(entry)).c_str());
}

void read_places(stream* s, timing_gates* g) {
    start_place p;
    for (int entry = 1;
         next_is(s, '[') && stream_scanf(s, " [ %f %f %f ] %f ", &p.position[0], &p.position[1],
                                         &p.position[2], &p.heading) == 4;
         ++entry) {
        const float values[] = {p.position[0], p.position[1], p.position[2], p.heading};
        if (!track_values_sound(values, 4)) {
            refused("start place ", entry);
            continue;
        }
        p.heading = wrap_angle(p.heading);
        if ((int)g->places.size() < start_place_limit) g->places.push_back(p);
    }
}

// Later checkpoints can't move up in place of a refused one: the lap lists name them by
// their place. A bad checkpoint leaves the track without timing (bad_checkpoints counts).
void read_checkpoints(stream* s, timing_gates* g, int* bad_checkpoints) {
    checkpoint c;
    for (int entry = 1;; ++entry) {
        int c0 = (stream_scanf(s, " "), stream_peekc(s));
        // A checkpoint line starts with its width: a number, never a section word.
        if (!(isdigit(c0) || c0 == '-' || c0 == '+' || c0 == '.')) return;
        if (stream_scanf(s, "%f [ %f %f %f ] [ %f %f %f ] ", &c.width, &c.center[0], &c.center[1],
                         &c.center[2], &c.normal[0], &c.normal[1], &c.normal[2]) != 7)
            return;
        const float values[] = {c.width,     c.center[0], c.center[1], c.center[2],
                                c.normal[0], c.normal[1], c.normal[2]};
        if (!track_values_sound(values, 7)) {
            refused("checkpoint ", entry);
            ++*bad_checkpoints;
            continue;
        }
        if ((int)g->checkpoints.size() < checkpoint_limit) g->checkpoints.push_back(c);
    }
}

void read_entries(stream* s, std::vector<int>* list) {
    int n;
    while (stream_scanf(s, "%d", &n) == 1)
        if ((int)list->size() < lap_entry_limit) list->push_back(n);
}

// Negative entries become 0 and the index part stays within the checkpoints; returns the
// number of timed entries.
int clamp_entries(std::vector<int>* list, int checkpoints) {
    int timed = 0;
    for (int& e : *list) {
        if (e < 0) e = 0;
        bool untimed = e >= untimed_gate_mark;
        int index = untimed ? e - untimed_gate_mark : e;
        if (index > checkpoints - 1) index = checkpoints - 1;
        e = untimed ? untimed_gate_mark + index : index;
        timed += !untimed;
    }
    return timed;
}

} // namespace

float wrap_angle(float angle) {
    if (!std::isfinite(angle)) return 0;
    const double pi = 3.14159265358979323846;
    double a = std::fmod((double)angle, 2 * pi); // -2pi..2pi
    if (a > pi) a -= 2 * pi;
    if (a < -pi) a += 2 * pi;
    return (float)a;
}

float checkpoint_heading(const checkpoint& c) {
    return std::atan2(-c.normal[0], -c.normal[2]);
}

int gates_for_laps(const timing_gates& g, int laps) {
    return (int)g.first_lap.size() + (laps - 1) * (int)g.lap.size();
}

int timing_gates_read(stream* s, timing_gates* g) {
    *g = timing_gates{};
    char word[64];
    int bad_checkpoints = 0;
    while (s && stream_scanf(s, "%63s", word) == 1) {
        if (!strcmp(word, "startinggate:"))
            read_places(s, g);
        else if (!strcmp(word, "checkpoints:"))
            read_checkpoints(s, g, &bad_checkpoints);
        else if (!strcmp(word, "firstlap:"))
            read_entries(s, &g->first_lap);
        else if (!strcmp(word, "normallap:"))
            read_entries(s, &g->lap);
        else
            break; // not a section: the rest of the file can't be placed
    }
    int count = (int)g->checkpoints.size();
    g->first_lap_timed = clamp_entries(&g->first_lap, count);
    g->lap_timed = clamp_entries(&g->lap, count);
    if (count == 0 || g->first_lap_timed == 0 || g->lap_timed == 0 || bad_checkpoints > 0) {
        g->checkpoints.clear();
        g->first_lap.clear();
        g->lap.clear();
        g->first_lap_timed = g->lap_timed = 0;
        return 0;
    }
    if (run_settings.debug_level)
        log_printf("Found %d timing gates, first lap has %d gates, normal lap has %d\n", count,
                   (int)g->first_lap.size(), (int)g->lap.size());
    return 1;
}

std::string timing_gates_format(const timing_gates& g) {
    std::string out;
    if (!g.places.empty()) out += "startinggate:\n";
    for (const start_place& p : g.places) {
        text_printf(&out, "[%f %f %f]", p.position[0], p.position[1], p.position[2]);
        text_printf(&out, " %f\n", p.heading);
    }
    if (!g.checkpoints.empty()) out += "checkpoints:\n";
    for (const checkpoint& c : g.checkpoints) {
        text_printf(&out, "%f ", c.width);
        text_printf(&out, "[%f %f %f]", c.center[0], c.center[1], c.center[2]);
        out += " ";
        text_printf(&out, "[%f %f %f]", c.normal[0], c.normal[1], c.normal[2]);
        out += "\n";
    }
    const std::pair<const char*, const std::vector<int>*> laps[] = {{"firstlap:\n", &g.first_lap},
                                                                    {"normallap:\n", &g.lap}};
    for (const auto& [name, list] : laps) {
        if (list->empty()) continue;
        out += name;
        for (int e : *list) text_printf(&out, "%d ", e);
        out += "\n";
    }
    return out;
}

int timing_gates_save(const char* path, const timing_gates& g) {
    return track_file_save(path, "timing_gates", timing_gates_format(g));
}
