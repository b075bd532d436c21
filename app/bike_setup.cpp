// app/bike_setup.cpp — the bike setup's lines in the configuration and in setup files.
#include "app/bike_setup.h"

#include "app/config_lines.h"
#include "bike/catalogue.h"
#include "core/bike_setup.h"
#include "resources/stream.h"

#include <cstring>
#include <string>

namespace {

// The text items: key and field.
struct text_item {
    const char* key;
    std::string* value;
};

} // namespace

bool bike_setup_read(const char* key, const char* value, int line) {
    bike_setup_record& b = bike_setup;
    // The table pairs each text key with the bike_setup field it fills; it is rebuilt on every
    // call, so its pointers always refer to the current record.
    const text_item texts[] = {{"bike", &b.bike},
                               {"name", &b.name},
                               {"number", &b.number},
                               {"rider_texture", &b.rider_texture},
                               {"head_texture", &b.head_texture},
                               {"bike_texture", &b.bike_texture},
                               {"wheel_texture", &b.wheel_texture}};
    // Text keys are matched exactly. The first match stores the value, and only the bike key's
    // value goes through bike_current_name before it is stored.
    for (const text_item& t : texts) {
        if (strcmp(key, t.key) != 0) continue;
        *t.value = t.value == &b.bike ? bike_current_name(value) : value;
        // An overlong number keeps its first bike_number_length characters. The warning quotes at
        // most 100 characters of the value as it was read.
        if (t.value == &b.number && b.number.size() > bike_number_length) {
            config_warning(line, "number \"%.100s\" cut to %d characters", value,
                           (int)bike_number_length);
            b.number.resize(bike_number_length);
        }
        // A text key reports true even after a cut, so the line is never also warned about as
        // unknown.
        return true;
    }
    // Any other key is offered to each setting item in turn, and the first that reads it ends the
    // search.
    for (const setting_item& item : bike_setup_items())
        if (setting_item_read(item, key, value, line)) return true;
    return false;
}

void bike_setup_write(stream* out) {
    bike_setup_record& b = bike_setup;
    // The lines come out in the table's order with bike first, followed by each setting item's own
    // line.
    stream_printf(out, "bike=%s\n", b.bike.c_str());
    stream_printf(out, "name=%s\n", b.name.c_str());
    stream_printf(out, "number=%s\n", b.number.c_str());
    stream_printf(out, "rider_texture=%s\n", b.rider_texture.c_str());
    stream_printf(out, "head_texture=%s\n", b.head_texture.c_str());
    stream_printf(out, "bike_texture=%s\n", b.bike_texture.c_str());
    stream_printf(out, "wheel_texture=%s\n", b.wheel_texture.c_str());
    for (const setting_item& item : bike_setup_items()) setting_item_write(out, item);
}

int bike_setup_write_file(const char* name) {
    // The name is appended unchanged, so any folder parts in it are kept in the path.
    std::string path = std::string("@setups/") + name;
    return config_write_file(path.c_str(), [](stream* out) { bike_setup_write(out); });
}

int bike_setup_read_file(const char* name) {
    std::string path = std::string("@setups/") + name;
    return config_read_file(path.c_str(), [](const char* key, const char* value, int line) {
        // A key nothing reads only costs a warning, and the file's remaining lines are still read.
        if (!bike_setup_read(key, value, line))
            config_warning(line, "unknown setup key \"%.100s\"", key);
    });
}
