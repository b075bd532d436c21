// track/statues.cpp — the "statues" file, the start-gate flaps and the names of a statue's
// texture maps.
#include "track/statues.h"

#include "platform/messages.h"
#include "resources/stream.h"
#include "track/timing_gates.h"
#include "track/track_file_io.h"

#include <cmath>
#include <cstdio>

namespace {

// The file's "null" becomes an empty name, which means none.
std::string from_file(const char* word) {
    return std::string(word) == "null" ? std::string() : std::string(word);
}

// The returned pointer points into name and is valid only while name lives and is unchanged.
const char* to_file(const std::string& name) {
    return name.empty() ? "null" : name.c_str();
}

// name up to the place where the variant goes, and what follows it without the extension:
// "a/hay-repeat.png" gives "a/hay" and "-repeat".
void split_name(const std::string& name, std::string* stem, std::string* tail) {
    // The first "-repeat." marks the cut. A dot before the last slash belongs to a directory, not
    // an extension: "d.x/hay" has no extension, so both stem and tail cover the whole name with an
    // empty tail.
    size_t repeat = name.find("-repeat.");
    size_t dot = name.rfind('.');
    size_t slash = name.rfind('/');
    if (dot != std::string::npos && slash != std::string::npos && dot < slash)
        dot = std::string::npos;
    size_t end = dot == std::string::npos ? name.size() : dot;
    size_t cut = repeat != std::string::npos ? repeat : end;
    *stem = name.substr(0, cut);
    *tail = name.substr(cut, end - cut);
}

} // namespace

void statues_read(stream* s, std::vector<statue_entry>* list) {
    list->clear();
    statue_entry e;
    char model[1024], texture[1024], shape[1024];
    // Reading stops at the first line that does not give all seven fields. The counter includes
    // refused statues, so a message names the statue's place in the file.
    for (int entry = 1;
         s && stream_scanf(s, " [ %f %f %f ] %f %1023s %1023s %1023s ", &e.position[0],
                           &e.position[1], &e.position[2], &e.heading, model, texture, shape) == 7;
         ++entry) {
        // Only the four numbers are checked; the names are taken as read.
        const float values[] = {e.position[0], e.position[1], e.position[2], e.heading};
        if (!track_values_sound(values, 4)) {
            track_value_refused("statues", ("statue " + std::to_string(entry)).c_str());
            continue;
        }
        e.model = from_file(model);
        e.texture = from_file(texture);
        e.shape = from_file(shape);
        list->push_back(e);
    }
}

std::string statues_format(const std::vector<statue_entry>& list) {
    std::string out;
    for (const statue_entry& e : list)
        text_printf(&out, "[%f %f %f] %f %s %s %s\n", e.position[0], e.position[1], e.position[2],
                    e.heading, to_file(e.model), to_file(e.texture), to_file(e.shape));
    return out;
}

int statues_save(const char* path, const std::vector<statue_entry>& list) {
    return track_file_save(path, "statues", statues_format(list));
}

// The flap stands start_flap_distance ahead of the place, against the direction riders are set
// back in rows. With heading 0 it lies at z - 3. A y of 0 puts it on the ground.
statue_entry start_gate_flap(const start_place& place) {
    statue_entry e;
    e.position[0] = place.position[0] - start_flap_distance * std::sin(place.heading);
    e.position[1] = 0;
    e.position[2] = place.position[2] - start_flap_distance * std::cos(place.heading);
    e.heading = place.heading;
    e.model = start_flap_model;
    e.texture = start_flap_texture;
    e.shape = start_flap_shape;
    return e;
}

// For example, a heading of 4 gives 16.
float statue_turn_value(float heading) {
    return heading >= 3.25f ? std::exp2(heading) : 0;
}

// The texture's names come before the model's, three per base, so there are at most six; an empty
// base adds none. With texture "a/hay-repeat.png" and variant "_norm", the first name is
// "a/hay_norm-repeat.seq".
std::vector<std::string> statue_map_names(const std::string& texture, const std::string& model,
                                          const char* variant) {
    std::vector<std::string> names;
    for (const std::string* base : {&texture, &model}) {
        if (base->empty()) continue;
        std::string stem, tail;
        split_name(*base, &stem, &tail);
        for (const char* extension : {".seq", ".png", ".ppm"})
            names.push_back(stem + variant + tail + extension);
    }
    return names;
}

std::string statue_map_find(const std::string& texture, const std::string& model,
                            const char* variant, bool (*exists)(const std::string& name)) {
    for (const std::string& name : statue_map_names(texture, model, variant))
        if (exists(name)) return name;
    return {};
}

void statue_shape_missing(const std::string& shape) {
    char text[1000];
    // %.900s caps the shape name so the whole warning fits the 1000-byte buffer.
    snprintf(text, sizeof text, "Warning: missing shape file %.900s", shape.c_str());
    print_message(text);
}
