// app/config.cpp — "@config": every setting as a key=value line, read once at start-up and
// written in full at shutdown. The bike setup lines are offered to the setup reader first.
#include "app/config.h"
#include "app/bike_setup.h"
#include "app/config_lines.h"
#include "app/track_list.h"
#include "core/run_settings.h"
#include "platform/messages.h"
#include "resources/stream.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// The most characters of a server_name value that read_text keeps. The "%.127s" precision in
// read_text has to stay equal to it, or the warning and the stored text disagree.
constexpr size_t server_name_length = 127;
// A server history value longer than this is dropped whole, not cut, and the old entry stays.
constexpr size_t history_length = 126;

// One integer setting: its key in the file and the int it is read into and written from. The same
// tables drive both reading and writing, so a table's order is the order its lines appear in the
// file.
struct int_key {
    const char* key;
    int* value;
};

// The plain integers, in the order the file carries them.
int_key int_keys_head[] = {
    {"xres", &run_settings.window_width},   {"yres", &run_settings.window_height},
    {"draw_fps", &run_settings.draw_fps},   {"draw_time", &run_settings.draw_time},
    {"draw_ping", &run_settings.draw_ping}, {"spy", &settings.spy},
};
// Written after the graphics items, while int_keys_head opens the file. Both tables are searched
// when reading, so the split only affects where the lines land.
int_key int_keys_tail[] = {
    {"billboard_optimize_lookahead", &settings.billboard_optimize_lookahead},
    {"message_lines", &settings.message_lines},
    {"max_fps", &settings.max_fps},
};

// The graphics and view items, in the order the file carries them.
const setting_item graphics_items[] = {
    {&settings.ground_detail, nullptr},
    {&settings.ground_texture_detail, nullptr},
    {nullptr, &settings.ground_texture_dim},
    {nullptr, &settings.ground_mipmaps},
    {nullptr, &settings.texture_compress},
    {nullptr, &settings.render_texture},
    {nullptr, &settings.use_shader},
    {&settings.roost_density, nullptr},
    {nullptr, &settings.lens_flare},
    {nullptr, &settings.reflections},
    {nullptr, &settings.hide_rider},
    {nullptr, &settings.rigid_camera},
    {&settings.model_detail, nullptr},
    {&settings.model_texture_detail, nullptr},
    {&settings.fov, nullptr},
    {&settings.first_person_height, nullptr},
    {&settings.first_person_angle, nullptr},
    {&settings.third_person_height, nullptr},
    {&settings.third_person_distance, nullptr},
    {&settings.volume, nullptr},
    {nullptr, &settings.playback_mode},
};

// Searches int_keys_head and then int_keys_tail for the key. A matching key counts as handled even
// when the value is no number, so "xres=abc" warns and keeps the old width instead of falling
// through to "unknown key".
bool read_int(const char* key, const char* value, int line) {
    for (int_key* table : {int_keys_head, int_keys_tail}) {
        // The arrays differ in length, and the loop variable is a plain pointer that has lost each
        // array's size, so the count is recomputed from whichever table is current.
        int count = table == int_keys_head ? (int)(sizeof int_keys_head / sizeof *int_keys_head)
                                           : (int)(sizeof int_keys_tail / sizeof *int_keys_tail);
        for (int i = 0; i < count; ++i) {
            if (strcmp(key, table[i].key) != 0) continue;
            // "%d" takes a leading integer and ignores what follows. "800x600" stores 800 without
            // a warning, and a value with no leading digits warns and keeps the old value.
            if (sscanf(value, "%d", table[i].value) != 1)
                config_warning(line, "%s: \"%.100s\" is not a number, kept %d", key, value,
                               *table[i].value);
            return true;
        }
    }
    return false;
}

// The key is looked for in this order: the named choices, the slots, the three numbers, the
// graphics items, then the bindings. The first key that matches wins. It returns true on any
// matching key, even when config_set_* refused the value and only warned.
bool read_item(const char* key, const char* value, int line) {
    setting_choice* choices[] = {&settings.record, &settings.skill, &settings.time_trial_abort,
                                 &settings.video_mode};
    for (setting_choice* c : choices)
        if (strcmp(key, c->key) == 0) return config_set_choice(c, value, line), true;
    for (setting_choice& c : settings.slots)
        if (strcmp(key, c.key) == 0) return config_set_choice(&c, value, line), true;
    setting_number* numbers[] = {&settings.minutes, &settings.laps, &settings.ghost_fade_distance};
    for (setting_number* n : numbers)
        if (strcmp(key, n->key) == 0) return config_set_number(n, value, line), true;
    for (const setting_item& g : graphics_items)
        if (setting_item_read(g, key, value, line)) return true;
    // parse_binding accepts any text, so a binding line never warns. An unusable axis range leaves
    // the binding unbound.
    for (control_binding& b : settings.bindings)
        if (strcmp(key, b.key) == 0) return parse_binding(&b, value), true;
    return false;
}

// "server_name_hist" and exactly two digits, 00 to 15, as the writer writes them; -1 else.
int history_index(const char* key) {
    const char prefix[] = "server_name_hist";
    // The prefix length without its terminator, so key[n] is the first character after
    // "server_name_hist".
    size_t n = sizeof prefix - 1;
    // Both characters must be digits and the key must end right after them. "server_name_hist7"
    // and "server_name_hist007" give -1 and end up as unknown keys.
    if (strncmp(key, prefix, n) != 0 || !isdigit((unsigned char)key[n]) ||
        !isdigit((unsigned char)key[n + 1]) || key[n + 2] != 0)
        return -1;
    // "server_name_hist07" gives 0*10+7 = 7.
    int index = (key[n] - '0') * 10 + key[n + 1] - '0';
    // An index at or past server_history_count, such as 99 with a short history, is refused like a
    // malformed key.
    return index < server_history_count ? index : -1;
}

bool read_text(const char* key, const char* value, int line) {
    // The track folder name is interned as given. Whether such a track exists is not checked here.
    if (strcmp(key, "track") == 0) {
        settings.track = intern_string(value);
        return true;
    }
    if (strcmp(key, "server_name") == 0) {
        snprintf(settings.server_name, sizeof settings.server_name, "%.127s", value);
        if (strlen(value) > server_name_length)
            config_warning(line, "server_name cut to %d characters", (int)server_name_length);
        return true;
    }
    int index = history_index(key);
    if (index >= 0) {
        // Too long a history entry is ignored whole, unlike server_name, which is cut.
        if (strlen(value) > history_length)
            config_warning(line, "%s longer than %d characters, ignored", key, (int)history_length);
        else
            snprintf(settings.server_history[index], sizeof settings.server_history[index], "%s",
                     value);
        return true;
    }
    return false;
}

// Bike setup keys are tried first, so they shadow any same-named key in the tables after them.
// When no reader takes the key, the two legacy keys are handled here, and anything else is warned
// about and dropped.
void read_line(const char* key, const char* value, int line) {
    if (bike_setup_read(key, value, line) || read_int(key, value, line) ||
        read_item(key, value, line) || read_text(key, value, line))
        return;
    if (strcmp(key, "use_fbo") == 0) {
        // The older form of the terrain method: its own choice, then the method it meant.
        config_set_choice(&settings.use_fbo, value, line);
        // Any use_fbo value but "Yes" picks "Hardware/Copy". write_lines writes no use_fbo line,
        // so after the next save only render_texture carries the choice.
        set_choice(&settings.render_texture,
                   strcmp(value, "Yes") == 0 ? "Hardware/Direct" : "Hardware/Copy");
        return;
    }
    // Accepted and dropped without a warning.
    if (strcmp(key, "ground_texture_distance") == 0) return;
    config_warning(line, "unknown key \"%.100s\" ignored", key);
}

// The folder of the selected track, or the configured one when the list has none.
const char* selected_track() {
    // An index outside the list, such as -1 before the list is filled, falls back to the
    // configured settings.track.
    int i = settings.track_choice.index;
    if (i >= 0 && i < (int)track_list.folders.size()) return track_list.folders[i];
    return settings.track;
}

// Writes every setting in a fixed order. Reading is keyed by name, so the order matters only for
// people reading the file. The int tables, the slots, the graphics items and the bindings are each
// written in their table order.
void write_lines(stream* out) {
    for (const int_key& k : int_keys_head) stream_printf(out, "%s=%d\n", k.key, *k.value);
    stream_printf(out, "track=%s\n", selected_track());
    stream_printf(out, "record=%s\n", choice_name(&settings.record));
    stream_printf(out, "skill=%s\n", choice_name(&settings.skill));
    // Numbers go out with "%f", so 3 becomes "3.000000", which read_number reads back with "%lf".
    stream_printf(out, "minutes=%f\n", settings.minutes.value);
    stream_printf(out, "laps=%f\n", settings.laps.value);
    for (const setting_choice& c : settings.slots)
        stream_printf(out, "%s=%s\n", c.key, choice_name(&c));
    stream_printf(out, "ghost_fade_distance=%f\n", settings.ghost_fade_distance.value);
    stream_printf(out, "time_trial_abort=%s\n", choice_name(&settings.time_trial_abort));
    bike_setup_write(out);
    stream_printf(out, "video_mode=%s\n", choice_name(&settings.video_mode));
    stream_printf(out, "server_name=%s\n", settings.server_name);
    for (int i = 0; i < server_history_count; ++i)
        stream_printf(out, "server_name_hist%02d=%s\n", i, settings.server_history[i]);
    for (const setting_item& g : graphics_items) setting_item_write(out, g);
    for (const int_key& k : int_keys_tail) stream_printf(out, "%s=%d\n", k.key, *k.value);
    // A binding with neither a key name nor an axis name writes no line, so on the next read it
    // keeps whatever value it had before the file was read.
    for (const control_binding& b : settings.bindings) {
        if (b.key_name)
            stream_printf(out, "%s=(k)%s\n", b.key, b.key_name);
        else if (b.axis_name)
            stream_printf(out, "%s=(%f,%f)%s\n", b.key, b.axis_low, b.axis_high, b.axis_name);
    }
}

} // namespace

void read_config() {
    // A missing file is not reported: config_read_file returns 0 and every setting keeps its
    // current value.
    config_read_file("@config", read_line);
}
void config_read_lines(stream* in) {
    // The stream is read to its end but not closed here. That is left to the caller.
    config_read_stream(in, read_line);
}
void write_config() {
    // The old "@config" is replaced only when the whole new file was written. Otherwise a warning
    // is logged and the old file stays.
    config_write_file("@config", write_lines);
}
