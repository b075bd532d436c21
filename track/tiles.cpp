// track/tiles.cpp — the tile table's readers and its curve lookups.
#include "track/tiles.h"

#include "core/vec3.h"
#include "platform/messages.h"
#include "resources/stream.h"
#include "track/terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The size of both readers' line buffer, terminator included.
constexpr int line_bytes = 1024;

void warn(const char* format, const char* text = "") {
    char message[1100];
    snprintf(message, sizeof message, format, text);
    print_message(message);
}

// Clears the texture first, so without the hook, or when the hook cannot load the name, the tile
// or roost keeps an empty texture; the hook's result is not used.
void load_texture(terrain* t, const char* name, ground_texture* out) {
    *out = {};
    if (ground_hooks.load_texture) ground_hooks.load_texture(t, name, out);
}

// Each roost starts as a dirt roost with the @roost.png picture; add_roost then overrides fields
// from its words.
roost_type roost_defaults(terrain* t) {
    roost_type r;
    r.kind = roost_dirt;
    load_texture(t, "@roost.png", &r.texture);
    return r;
}

// A byte field from a number: truncated toward zero and held to the byte's range.
template <typename T>
T byte_value(double v, double low, double high) {
    if (!(v == v)) return 0;
    return (T)std::trunc(clamp(v, low, high));
}

// The tile being built by "tileinfo" lines, with the counts of points given so far.
struct tile_builder {
    // The point counts say which row the next curve line writes, so the first friction or
    // roll_resist line replaces the default's first point.
    tile current;
    int friction_points = 0;
    int roll_points = 0;
    int roost_types = 0;
};

void reset(tile_builder* b) {
    b->current = tile_defaults();
    b->friction_points = b->roll_points = b->roost_types = 0;
}

// Sorts the first count points of a curve by their last column, the speed; stable, so equal
// speeds keep the order they were written in.
template <int N>
void sort_points(float (*points)[N], int count) {
    if (count < 2) return;
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && points[j][N - 1] < points[j - 1][N - 1]; --j)
            for (int c = 0; c < N; ++c) std::swap(points[j][c], points[j - 1][c]);
}

bool finite(float a, float b = 0, float c = 0) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

// A value above its limit is held there, and the track's author told.
float held(float value, float limit, const char* what) {
    if (value <= limit) return value;
    char text[message_line_bytes];
    snprintf(text, sizeof text, "tileinfo warning: %s %g held at %g\n", what, value, limit);
    print_message(text);
    return limit;
}

// A curve value: below 0 is none, above the limit is held.
float curve_value(float value, float limit, const char* what) {
    return held(value >= 0 ? value : 0, limit, what);
}

// Speeds at or below tile_min_speed, NaN included, are raised to it, then capped at
// tile_max_speed.
float curve_speed(float speed, const char* what) {
    return held(speed > tile_min_speed ? speed : tile_min_speed, tile_max_speed, what);
}

void add_friction(tile_builder* b, const char* arg) {
    float value, speed;
    // A malformed line or a full curve is warned about and skipped without using a row.
    if (sscanf(arg, "%f %f", &value, &speed) != 2 || !finite(value, speed))
        return warn("tileinfo warning: bad friction parameters\n");
    if (b->friction_points == tile_curve_points)
        return warn("tileinfo warning: too many friction points\n");
    float* p = b->current.friction[b->friction_points++];
    p[0] = curve_value(value, tile_max_grip, "friction");
    p[1] = curve_speed(speed, "friction speed");
}

void add_roll_resist(tile_builder* b, const char* arg) {
    float low, high, speed;
    if (sscanf(arg, "%f %f %f", &low, &high, &speed) != 3 || !finite(low, high, speed))
        return warn("tileinfo warning: bad roll_resist parameters\n");
    if (b->roll_points == tile_curve_points)
        return warn("tileinfo warning: too many roll_resist points\n");
    float* p = b->current.roll_resist[b->roll_points++];
    p[0] = curve_value(low, tile_max_roll_resist, "roll_resist");
    p[1] = curve_value(high, tile_max_roll_resist, "roll_resist");
    p[2] = curve_speed(speed, "roll_resist speed");
}

// Splits at blanks; a double quote starts a part that may hold blanks up to the next quote.
std::vector<std::string> roost_words(const char* arg) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false, quoted = false;
    for (const char* c = arg; *c; ++c) {
        if (*c == '"') {
            quoted = !quoted;
            in_word = true;
        } else if (!quoted && strchr(" \f\n\r\t\b", *c)) {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += *c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(word);
    return words;
}

// Drops the key's last character, its '=': "dig=" is reported as "dig".
void warn_bad(const char* key) {
    std::string name(key, strlen(key) - 1);
    warn("tileinfo warning: bad %s\n", name.c_str());
}

// The number after a key; a bad one is reported and strtod's result kept.
double roost_number(const char* text, const char* key) {
    char* end;
    double v = strtod(text, &end);
    if (end == text) warn_bad(key);
    return v;
}

// Each roost line fills the next of tile_roost_types slots, starting from the defaults. A word's
// value is the text after its first '=', or the whole word when there is none.
void add_roost(terrain* t, tile_builder* b, const char* arg) {
    if (b->roost_types == tile_roost_types) return warn("tileinfo warning: too many roost types\n");
    roost_type r = roost_defaults(t);
    // floats and float_keys are parallel: the i-th key sets the i-th field, so both lists must
    // keep the same order and the twelve entries the loop below counts.
    float* floats[] = {&r.count,      &r.dig,        &r.slip_threshold, &r.slow_angle,
                       &r.fast_angle, &r.slow_speed, &r.fast_speed,     &r.size,
                       &r.grow,       &r.drag,       &r.vscale,         &r.randomize};
    static const char* const float_keys[] = {
        "count=",      "dig=",  "slip_threshold=", "slow_angle=", "fast_angle=", "slow_speed=",
        "fast_speed=", "size=", "grow=",           "drag=",       "vscale=",     "randomize="};
    uint8_t* colours[] = {&r.r, &r.g, &r.b, &r.a};
    int8_t* fades[] = {&r.fade_r, &r.fade_g, &r.fade_b, &r.fade_a};
    static const char* const colour_keys[] = {"r=", "g=", "b=", "a="};
    static const char* const fade_keys[] = {"fade_r=", "fade_g=", "fade_b=", "fade_a="};
    // Keys end in '=', so a prefix match is a whole-key match: "size=" does not match "sizes=".
    auto starts = [](const std::string& w, const char* key) {
        return w.compare(0, strlen(key), key) == 0;
    };

    for (const std::string& w : roost_words(arg)) {
        const char* value = strchr(w.c_str(), '=');
        value = value ? value + 1 : w.c_str();
        bool known = true;
        if (starts(w, "texture=")) {
            load_texture(t, value, &r.texture);
        } else if (starts(w, "splash=")) {
            // Any nonzero number makes the roost a splash; 0, or no number, leaves its kind.
            if (roost_number(value, "splash=") != 0) r.kind = roost_splash;
        } else {
            known = false;
            for (int i = 0; i < 12 && !known; ++i) {
                if (!starts(w, float_keys[i])) continue;
                known = true;
                // Counts, speeds and sizes that are not finite are refused: the field keeps
                // its default.
                float v = (float)roost_number(value, float_keys[i]);
                if (std::isfinite(v))
                    *floats[i] = v;
                else
                    warn_bad(float_keys[i]);
            }
            // Colour bytes are truncated and held to 0..255; fade values are divided by 128 first
            // and held to -128..127.
            for (int i = 0; i < 4 && !known; ++i)
                if (starts(w, colour_keys[i]))
                    *colours[i] = byte_value<uint8_t>(roost_number(value, colour_keys[i]), 0, 255),
                    known = true;
            for (int i = 0; i < 4 && !known; ++i)
                if (starts(w, fade_keys[i]))
                    *fades[i] = byte_value<int8_t>(roost_number(value, fade_keys[i]) * (1.0 / 128),
                                                   -128, 127),
                    known = true;
        }
        // An unknown word is reported, cut at 40 characters, and the rest of the line still
        // applies.
        if (!known) warn("tileinfo warning: unknown roost parameter '%.40s'\n", w.c_str());
    }
    // The roost takes its slot even when every word was unknown or bad.
    b->current.roost[b->roost_types++] = r;
}

// False when the keyword names no erosion parameter.
bool set_erode(tile_builder* b, const char* keyword, const char* arg) {
    static const char* const names[erode_field_count] = {
        "erode_depth",  "erode_lower",     "erode_upper",     "erode_displacement",
        "erode_radius", "erode_max_slope", "erode_off_speed", "erode_on_speed"};
    for (int i = 0; i < erode_field_count; ++i) {
        if (strcmp(keyword, names[i]) != 0) continue;
        float v;
        if (sscanf(arg, "%f", &v) == 1 && std::isfinite(v))
            b->current.erode[i] = v;
        else
            warn("tileinfo warning: bad %s\n", names[i]);
        return true;
    }
    return false;
}

// Values that later divide must differ (and a radius must be positive): warned once at
// "addtile" so that a bad track is noticed where it is written.
void check_divisors(const tile& t, int index) {
    char text[160];
    auto report = [&](const char* what) {
        snprintf(text, sizeof text, "tileinfo warning: tile %d: %s\n", index, what);
        print_message(text);
    };
    const float* e = t.erode;
    if (e[erode_on_speed] == e[erode_off_speed]) report("erode_on_speed equals erode_off_speed");
    if (e[erode_upper] == e[erode_lower]) report("erode_upper equals erode_lower");
    if (!(e[erode_radius] > 0)) report("erode_radius is not above 0");
    for (int i = 0; i < tile_roost_types && t.roost[i].kind != roost_empty; ++i)
        if (t.roost[i].kind == roost_dirt && t.roost[i].fast_speed == t.roost[i].slow_speed)
            report("roost fast_speed equals slow_speed");
}

// A tile exists only once its addtile line is read: its curves are sorted by speed, checked and
// appended, and the builder returns to the defaults. Lines after the last addtile add nothing.
void store(terrain* t, tile_builder* b) {
    sort_points(b->current.friction, b->friction_points);
    sort_points(b->current.roll_resist, b->roll_points);
    // The count before the push is the new tile's index, the number the tile map uses for it.
    check_divisors(b->current, t->tiles.count());
    t->tiles.tiles.push_back(b->current);
    reset(b);
}

// A null terrain or an index outside the table reads as the defaults, built once.
const tile& tile_or_default(const terrain* t, int index) {
    static const tile fallback = tile_defaults();
    if (!t || index < 0 || index >= t->tiles.count()) return fallback;
    return t->tiles.tiles[index];
}

// The first point whose speed ends the list or exceeds the given one (by the key).
template <int N, typename Key>
int find_point(const float (*points)[N], Key above) {
    int i = 0;
    while (i < tile_curve_points && points[i][N - 1] != 0 && !above(points[i][N - 1])) ++i;
    return i;
}

} // namespace

// The default curves have one point at speed 1: friction 1 and rolling resistance 5 to 15; the
// other rows keep speed 0 and so end the curve.
tile tile_defaults() {
    tile t{};
    for (int i = 0; i < tile_curve_points; ++i) {
        t.friction[i][0] = 1;
        t.friction[i][1] = 0;
        t.roll_resist[i][0] = 5;
        t.roll_resist[i][1] = 15;
        t.roll_resist[i][2] = 0;
    }
    t.friction[0][1] = 1;
    t.roll_resist[0][2] = 1;
    // In the order set_erode names them: erode_depth 1, erode_lower 50, erode_upper 150,
    // erode_displacement 2, erode_radius 4, erode_max_slope 0.25, erode_off_speed 10,
    // erode_on_speed 15.
    const float erode[erode_field_count] = {1, 50, 150, 2, 4, 0.25f, 10, 15};
    std::copy(erode, erode + erode_field_count, t.erode);
    for (roost_type& r : t.roost) r = roost_type{};
    return t;
}

// Each non-blank line is a keyword and its argument; reading stops at the end of the stream or at
// tile_limit tiles. It always returns 1, and transitions are worked out only after the whole table
// is read.
int tileinfo_read(terrain* t, stream* s) {
    t->tiles.tiles.clear();
    tile_builder b;
    reset(&b);
    char line[line_bytes];
    while (t->tiles.count() < tile_limit && stream_gets(s, line, sizeof line)) {
        char* p = line + strspn(line, " \t\r\n");
        if (!*p) continue;
        // Splits off the keyword: "  friction  0.9 20\r\n" gives keyword "friction" and argument
        // "0.9 20". When the line ends right after the keyword, the terminator is written there
        // and the argument is empty; otherwise the separator is replaced and skipped.
        char* arg = p + strcspn(p, " \t\r\n");
        if (*arg == '\r' || *arg == '\n') *arg = 0;
        if (*arg) *arg++ = 0;
        arg += strspn(arg, " \t");
        arg[strcspn(arg, "\r\n")] = 0;
        const char* keyword = p;

        if (strcmp(keyword, "addtile") == 0) {
            store(t, &b);
        } else if (strcmp(keyword, "texture") == 0) {
            // The name is kept as written, without the '@' that texturelist adds.
            b.current.texture_name = arg;
            load_texture(t, arg, &b.current.texture);
        } else if (strcmp(keyword, "friction") == 0) {
            add_friction(&b, arg);
        } else if (strcmp(keyword, "roll_resist") == 0) {
            add_roll_resist(&b, arg);
        } else if (strcmp(keyword, "roost") == 0) {
            add_roost(t, &b, arg);
        } else if (!set_erode(&b, keyword, arg)) {
            warn("tileinfo warning: Unknown identifier '%.950s'\n", keyword);
        }
    }
    tiles_set_transitions(&t->tiles);
    return 1;
}

// Each non-blank line is one tile: an optional friction, low and high rolling resistance, then the
// texture name. Example: "0.8 3 12 grass.png" gives friction 0.8, resistance 3 to 12 and texture
// "@grass.png"; a line without three leading numbers is all name, with 1, 5 and 15.
void texturelist_read(terrain* t, stream* s) {
    t->tiles.tiles.clear();
    char line[line_bytes];
    while (t->tiles.count() < tile_limit && stream_gets(s, line, sizeof line)) {
        char* p = line + strspn(line, " \t\r\n\f\v");
        if (!*p) continue;
        float a = 1, b = 5, c = 15;
        int used = 0;
        const char* name = p;
        if (sscanf(p, "%f %f %f %n", &a, &b, &c, &used) == 3 && used > 0)
            name = p + used;
        else
            a = 1, b = 5, c = 15;
        std::string texture = std::string("@") + name;
        // Only line ends are trimmed; trailing blanks stay in the name.
        while (!texture.empty() && (texture.back() == '\n' || texture.back() == '\r'))
            texture.pop_back();

        // As in "tileinfo": a negative grip or resistance counts as none, a large one is held
        // to its limit. One that is not a number (or endless) counts as none: the line still
        // names the tile its place in the table.
        if (!finite(a, b, c)) {
            warn("tileinfo warning: bad texturelist numbers\n");
            if (!std::isfinite(a)) a = 0;
            if (!std::isfinite(b)) b = 0;
            if (!std::isfinite(c)) c = 0;
        }
        a = curve_value(a, tile_max_grip, "friction");
        b = curve_value(b, tile_max_roll_resist, "roll_resist");
        c = curve_value(c, tile_max_roll_resist, "roll_resist");
        // The values go into every row, but the speeds stay the defaults', so each tile gets a
        // one-point constant curve and the default dirt roost in its first slot.
        tile tl = tile_defaults();
        for (int i = 0; i < tile_curve_points; ++i) {
            tl.friction[i][0] = a;
            tl.roll_resist[i][0] = b;
            tl.roll_resist[i][1] = c;
        }
        tl.roost[0] = roost_defaults(t);
        tl.texture_name = texture;
        load_texture(t, texture.c_str(), &tl.texture);
        t->tiles.tiles.push_back(tl);
    }
    tiles_set_transitions(&t->tiles);
}

// Drops a leading '@' and everything before the last '/', keeping the slash: "@tiles/grass.png"
// gives "/grass.png".
std::string tile_base_name(const std::string& texture_name) {
    std::string name = texture_name.compare(0, 1, "@") == 0 ? texture_name.substr(1) : texture_name;
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash);
}

// Packs the tiles a texture blends: first tile times 65536, second times 256, corner bits in the
// low byte. A name without '-', or whose first part names no tile, is plain, t*65536 + t*256;
// "A-alt" with a digit is plain for A; a second part naming no tile gives -256. Example: names
// grass.png, dirt.png, grass-dirt-0110.png; tile 2 gives 0*65536 + 1*256 + 4 + 2 = 262.
int32_t tile_transition_code(const std::vector<std::string>& names, int t) {
    const std::string& n = names[t];
    int32_t plain = t * 65536 + t * 256;
    size_t dash = n.find('-');
    if (dash == std::string::npos) return plain;
    // A stem names the first tile whose base name starts with the stem and a dot, so "dirt"
    // matches "dirt.png" but not "dirty.png".
    auto find_named = [&](const std::string& stem) {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i].compare(0, stem.size() + 1, stem + ".") == 0) return (int)i;
        return -1;
    };
    int i = find_named(n.substr(0, dash));
    if (i < 0) return plain;
    std::string rest = n.substr(dash + 1);
    if (rest.size() >= 4 && rest.compare(0, 3, "alt") == 0 && isdigit((unsigned char)rest[3]))
        return i * 65536 + i * 256;
    size_t dash2 = rest.find('-');
    int j = find_named(rest.substr(0, dash2));
    if (j < 0) return -256;
    int32_t code = i * 65536 + j * 256;
    if (dash2 == std::string::npos) return code;
    std::string corners = rest.substr(dash2 + 1);
    // Corner digits weigh 8, 4, 2 and 1 in the order written; fewer than four, or anything but 0
    // and 1 among the first four, leaves the bits out.
    if (corners.size() < 4 || corners.find_first_not_of("01") < 4) return code;
    return code + (corners[0] - '0') * 8 + (corners[1] - '0') * 4 + (corners[2] - '0') * 2 +
           (corners[3] - '0');
}

// A code depends on every name in the table, so all codes are recomputed after each reader
// finishes.
void tiles_set_transitions(tile_table* table) {
    std::vector<std::string> names;
    for (const tile& t : table->tiles) names.push_back(tile_base_name(t.texture_name));
    for (int t = 0; t < table->count(); ++t)
        table->tiles[t].transition = tile_transition_code(names, t);
}

// Interpolates linearly in squared speed between the points around it; below the first point's
// speed the first value holds, and past the curve's last point its value holds. Example: points
// 1.0 at 10 and 0.5 at 20, speed 15: squared 225, u = (225 - 100) / (400 - 100) ≈ 0.42, friction ≈
// 0.79.
float tile_friction(const terrain* t, int tile_index, float speed_squared) {
    const auto& f = tile_or_default(t, tile_index).friction;
    int i = find_point<2>(f, [&](float speed) { return speed * speed > speed_squared; });
    if (i == 0) return f[0][0];
    // f[i][1] is 0 when find_point stopped at the end of the curve; there the previous point's
    // value is used as it is.
    if (i < tile_curve_points && f[i][1] != 0) {
        float s0 = f[i - 1][1] * f[i - 1][1], s1 = f[i][1] * f[i][1];
        float u = clamp01((speed_squared - s0) / (s1 - s0));
        return f[i - 1][0] + u * (f[i][0] - f[i - 1][0]);
    }
    return f[i - 1][0];
}

// Interpolates both bounds linearly in speed, like tile_friction but without squaring, then mixes
// them by sink: 0 gives the low bound, 1 the high. With the default single point of 5 to 15, any
// speed and a sink of 0.5 give 10.
float tile_roll_resist(const terrain* t, int tile_index, float speed, float sink) {
    const auto& r = tile_or_default(t, tile_index).roll_resist;
    int i = find_point<3>(r, [&](float s) { return s > speed; });
    float low, high;
    if (i == 0) {
        low = r[0][0], high = r[0][1];
    } else if (i < tile_curve_points && r[i][2] != 0) {
        float u = clamp01((speed - r[i - 1][2]) / (r[i][2] - r[i - 1][2]));
        low = r[i - 1][0] + u * (r[i][0] - r[i - 1][0]);
        high = r[i - 1][1] + u * (r[i][1] - r[i - 1][1]);
    } else {
        low = r[i - 1][0], high = r[i - 1][1];
    }
    return low + (high - low) * sink;
}
