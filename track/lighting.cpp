// track/lighting.cpp — the "lighting" file: one keyword and its value per line. The values
// are checked here so that the renderer can use them as they stand: the clip planes are
// held in range, a sun vector that can't be made a unit vector is refused, and so is any
// other number that is not finite or beyond track_value_limit.
#include "track/lighting.h"

#include "core/vec3.h"
#include "platform/messages.h"
#include "resources/stream.h"
#include "track/track_file_io.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

// The fog colour starts white; every other value is set by lighting_set_defaults.
lighting_record track_lighting = [] {
    // Zero-filled first; all four fog colour entries are set to 1 here, and lighting_reset then
    // sets the rest. lighting_reset leaves the fog colour alone, so this is the only place it gets
    // a start value.
    lighting_record l{};
    for (float& c : l.fog_color) c = 1;
    lighting_reset(&l);
    return l;
}();

namespace {

// Start pictures of the sky box, in the order of sky_keys.
constexpr const char* sky_defaults[5] = {"@sky-n.ppm", "@sky-e.ppm", "@sky-s.ppm", "@sky-w.ppm",
                                         "@sky-u.ppm"};
constexpr const char* sky_env_default = "@sky-env.ppm";

void set3(float* v, float a, float b, float c) {
    v[0] = a;
    v[1] = b;
    v[2] = c;
}

// The callers' %.950s caps the keyword so the whole message fits the 1100-byte buffer.
void report(const char* format, const std::string& keyword) {
    char text[1100];
    snprintf(text, sizeof text, format, keyword.c_str());
    print_message(text);
}

// Reads the value of one line; false when it does not have the keyword's form. flare holds
// the elements of the flare being built until "flare_point" or "flare_vector" ends it.
bool read_value(lighting_record* l, std::vector<flare_element>* flare, const std::string& key,
                stream* v, const std::string& rest) {
    float a[3];
    if (key == "sun_vector" || key == "sun_color" || key == "ambient" || key == "global_ambient" ||
        key == "flare_point" || key == "flare_vector") {
        // Spaces in the format match any white space or none, so "[1 2 3]" reads as well as "[ 1 2
        // 3 ]".
        if (stream_scanf(v, " [ %f %f %f ] ", &a[0], &a[1], &a[2]) != 3) return false;
        // A refused vector leaves the record's earlier value in place.
        if (!track_values_sound(a, 3)) return false;
        if (key == "sun_vector") {
            // A sun with no direction (or an endless one) has no unit vector.
            double length =
                std::sqrt((double)a[0] * a[0] + (double)a[1] * a[1] + (double)a[2] * a[2]);
            // Computed in double so that the squares of large float components do not overflow; a
            // zero vector fails the first test.
            if (!(length > 0) || !std::isfinite(length)) return false;
            memcpy(l->sun_vector, a, sizeof a);
        } else if (key == "sun_color") {
            memcpy(l->sun_color, a, sizeof a);
        } else if (key == "ambient") {
            memcpy(l->ambient, a, sizeof a);
        } else if (key == "global_ambient") {
            memcpy(l->global_ambient, a, sizeof a);
        } else {
            // The elements gathered since the previous "flare_point" or "flare_vector" go into
            // this flare and the list is emptied, so each "flare_element" belongs to the next
            // flare line; elements with no flare line after them are dropped at the end of the
            // file.
            lens_flare f{*flare, {a[0], a[1], a[2]}, key == "flare_vector"};
            l->flares.push_back(std::move(f));
            flare->clear();
        }
        return true;
    }
    if (key == "flare_element") {
        flare_element e;
        char name[1024];
        // The name's %1023s width matches the 1024-byte buffer.
        if (stream_scanf(v, " [ %f %f ] [ %f %f %f ] %f %1023s", &e.place[0], &e.place[1],
                         &e.color[0], &e.color[1], &e.color[2], &e.size, name) != 7)
            return false;
        const float values[] = {e.place[0], e.place[1], e.color[0], e.color[1], e.color[2], e.size};
        if (!track_values_sound(values, 6)) return false;
        e.texture = name;
        // Elements beyond flare_element_limit are accepted without a message but not kept.
        if ((int)flare->size() < flare_element_limit) flare->push_back(e);
        return true;
    }
    if (key == "fog") {
        float density;
        if (stream_scanf(v, " [ %f %f %f ] %f ", &a[0], &a[1], &a[2], &density) != 4 ||
            !track_values_sound(a, 3) || !track_values_sound(&density, 1))
            return false;
        // Only the first three fog colour entries are set; the fourth keeps its value.
        memcpy(l->fog_color, a, sizeof a);
        l->fog_density = density;
        return true;
    }
    if (key == "dynamic_lighting") {
        int on;
        if (stream_scanf(v, "%d", &on) != 1) return false;
        // Any positive number turns it on; zero or a negative number turns it off.
        l->dynamic_lighting = on > 0;
        return true;
    }
    if (key == "near_plane" || key == "far_plane") {
        float plane;
        // Held to their range: an endless far plane is the farthest one.
        if (stream_scanf(v, "%f", &plane) != 1 || std::isnan(plane)) return false;
        if (key == "near_plane") {
            // Raising the near plane drags the far plane along: far 0.25 then "near_plane 0.5"
            // leaves both at 0.5.
            l->near_plane = clamp(plane, near_plane_min, near_plane_max);
            if (l->far_plane < l->near_plane) l->far_plane = l->near_plane;
        } else {
            // Held between the current near plane and far_plane_max, so the order of the two lines
            // matters: "far_plane 0.1" after near 0.25 gives 0.25.
            l->far_plane = clamp(plane, l->near_plane, far_plane_max);
        }
        return true;
    }
    for (int i = 0; i < 5; ++i)
        if (key == sky_keys[i]) {
            // rest is the trimmed text after the keyword, so a name with inner spaces is kept
            // whole.
            if (rest.empty()) return false;
            l->sky[i] = rest;
            return true;
        }
    if (key == "sky_env") {
        if (rest.empty()) return false;
        l->sky_env = rest;
        return true;
    }
    return false;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Trims white space from both ends of the text from position from on.
std::string trimmed(const std::string& text, size_t from) {
    size_t end = text.size();
    while (from < end && isspace((unsigned char)text[from])) ++from;
    while (end > from && isspace((unsigned char)text[end - 1])) --end;
    return text.substr(from, end - from);
}

// Separates unknown keywords from known ones with bad values, which get different messages.
bool is_keyword(const std::string& key) {
    static const char* const known[] = {"sun_vector",     "sun_color",     "ambient",
                                        "global_ambient", "sky_n",         "sky_e",
                                        "sky_s",          "sky_w",         "sky_u",
                                        "sky_env",        "flare_element", "flare_point",
                                        "flare_vector",   "fog",           "dynamic_lighting",
                                        "near_plane",     "far_plane"};
    for (const char* k : known)
        if (key == k) return true;
    return false;
}

} // namespace

// Clears the flares but leaves the fog colour as it is.
void lighting_reset(lighting_record* l) {
    set3(l->sun_vector, 1, 1, 1);
    set3(l->sun_color, 1, 1, 1);
    set3(l->ambient, 0.5f, 0.5f, 0.5f);
    set3(l->global_ambient, 0.2f, 0.2f, 0.2f);
    l->near_plane = 0.25f;
    l->far_plane = 5000;
    l->dynamic_lighting = 0;
    for (int i = 0; i < 5; ++i) l->sky[i] = sky_defaults[i];
    l->sky_env = sky_env_default;
    l->flares.clear();
    l->fog_density = 0;
}

void lighting_set_defaults() {
    lighting_reset(&track_lighting);
}

// flare is local, so pending elements never carry over to another read.
void lighting_read(stream* s, lighting_record* l) {
    lighting_reset(l);
    std::vector<flare_element> flare;
    std::string line;
    while (s && stream_read_line(s, &line)) {
        size_t i = 0;
        while (i < line.size() && isspace((unsigned char)line[i])) ++i;
        if (i == line.size()) continue;
        size_t start = i;
        while (i < line.size() && !is_blank(line[i])) ++i;
        std::string key = line.substr(start, i - start);
        if (!is_keyword(key)) {
            report("Error reading lighting: Unknown identifier '%.950s'\n", key);
            continue;
        }
        std::string rest = trimmed(line, i);
        stream* v = stream_open_text(line.data() + i, (int)(line.size() - i));
        // A stream that failed to open counts as a bad value.
        bool ok = v && read_value(l, &flare, key, v, rest);
        stream_close(v);
        if (!ok) report("Error reading lighting: Bad value for '%.950s'\n", key);
    }
    // Refused vectors never reach here, so the length is above 0.
    double length = std::sqrt((double)l->sun_vector[0] * l->sun_vector[0] +
                              (double)l->sun_vector[1] * l->sun_vector[1] +
                              (double)l->sun_vector[2] * l->sun_vector[2]);
    // Makes the sun vector unit length; with no "sun_vector" line the start (1, 1, 1) becomes
    // about 0.577 in each part.
    for (float& c : l->sun_vector) c = (float)(c / length);
}

// Every field is written; each flare's elements come before its point or vector line, and
// near_plane before far_plane, so reading back rebuilds the same flares and clamps the far plane
// against the written near plane.
std::string lighting_format(const lighting_record& l) {
    std::string out;
    auto vector = [&](const char* key, const float* v) {
        text_printf(&out, "%s [ %f %f %f ]\n", key, v[0], v[1], v[2]);
    };
    vector("sun_vector", l.sun_vector);
    vector("sun_color", l.sun_color);
    vector("ambient", l.ambient);
    vector("global_ambient", l.global_ambient);
    for (int i = 0; i < 5; ++i) text_printf(&out, "%s %s\n", sky_keys[i], l.sky[i].c_str());
    text_printf(&out, "sky_env %s\n", l.sky_env.c_str());
    for (const lens_flare& f : l.flares) {
        for (const flare_element& e : f.elements)
            text_printf(&out, "flare_element [ %f %f ] [ %f %f %f ] %f %s\n", e.place[0],
                        e.place[1], e.color[0], e.color[1], e.color[2], e.size, e.texture.c_str());
        vector(f.directional ? "flare_vector" : "flare_point", f.where);
    }
    // Only the first three fog colour entries are written, matching what a "fog" line sets.
    text_printf(&out, "fog [ %f %f %f ] %f\n", l.fog_color[0], l.fog_color[1], l.fog_color[2],
                l.fog_density);
    text_printf(&out, "dynamic_lighting %d\n", l.dynamic_lighting);
    text_printf(&out, "near_plane %f\nfar_plane %f\n", l.near_plane, l.far_plane);
    return out;
}
