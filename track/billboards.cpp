// track/billboards.cpp — the "billboards" file and its tinted texture names. A billboard keeps
// its height above the ground beside its world height, so that saving writes back what was
// read.
#include "track/billboards.h"

#include "resources/stream.h"
#include "track/track_file_io.h"

#include <cstring>

namespace {

// Returns 0 to 15 for a hex digit and -1 for anything else; the parser uses -1 as its test.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

void billboard_texture_parse(const char* written, std::string* texture, uint8_t tint[4]) {
    // Alpha stays 255 because the written form carries only red, green and blue.
    tint[0] = tint[1] = tint[2] = tint[3] = 255;
    // The length check puts index 7 inside the string. For example, "#ff8000#sign" gives the tint
    // 255, 128, 0 and the texture "sign".
    bool tinted = strlen(written) > 7 && written[0] == '#' && written[7] == '#';
    for (int i = 1; tinted && i < 7; ++i) tinted = hex_value(written[i]) >= 0;
    if (!tinted) {
        *texture = written;
        return;
    }
    for (int i = 0; i < 3; ++i)
        tint[i] = (uint8_t)(hex_value(written[1 + 2 * i]) * 16 + hex_value(written[2 + 2 * i]));
    *texture = written + 8;
}

std::string billboard_texture_written(const std::string& texture, const uint8_t tint[4]) {
    // Alpha is not compared, so any white tint writes the bare name, which parsing reads back as
    // white.
    if (tint[0] == 255 && tint[1] == 255 && tint[2] == 255) return texture;
    std::string out;
    text_printf(&out, "#%02x%02x%02x#%s", tint[0], tint[1], tint[2], texture.c_str());
    return out;
}

void billboards_read(stream* s, std::vector<billboard_entry>* list) {
    list->clear();
    // b is reused for every entry. Its texture_id keeps the default 0 because reading never sets
    // it.
    billboard_entry b;
    char name[1024];
    for (int entry = 1;
         s && stream_scanf(s, " [ %f %f %f ] %f %f %1023s ", &b.position[0], &b.position[1],
                           &b.position[2], &b.width, &b.height, name) == 6;
         ++entry) {
        const float values[] = {b.position[0], b.position[1], b.position[2], b.width, b.height};
        if (!track_values_sound(values, 5)) {
            track_value_refused("billboards", ("billboard " + std::to_string(entry)).c_str());
            // The continue still advances entry, so refused billboards keep their place in the
            // count used in messages.
            continue;
        }
        // The height as read is saved in ground_y before position[1] can be changed.
        b.ground_y = b.position[1];
        billboard_texture_parse(name, &b.texture, b.tint);
        list->push_back(b);
    }
}

std::string billboards_format(const std::vector<billboard_entry>& list) {
    std::string out;
    for (const billboard_entry& b : list) {
        // This writes ground_y in place of position[1], so a saved file gives back the heights
        // that were read.
        text_printf(&out, "[%f %f %f] %f %f ", b.position[0], b.ground_y, b.position[2], b.width,
                    b.height);
        out += billboard_texture_written(b.texture, b.tint) + "\n";
    }
    return out;
}

int billboards_save(const char* path, const std::vector<billboard_entry>& list) {
    return track_file_save(path, "billboards", billboards_format(list));
}
