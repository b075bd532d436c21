// track/terrain_save.cpp — the editor's writer of a track's ground into the user's copy of
// the folder. Every file is written under a new name first and renamed over the old one only
// when all of them were written, so a failed save leaves the old ground whole.
#include "platform/messages.h"
#include "resources/files.h"
#include "resources/images.h"
#include "resources/stream.h"
#include "track/terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr const char* new_suffix = ".new";

void tell(const char* format, const char* name) {
    char message[1100];
    snprintf(message, sizeof message, format, name);
    print_message(message);
}

// Writes "@folder/name.new" through the body; false after telling the player.
bool write_new(const std::string& base, const char* name,
               const std::function<bool(stream*)>& body) {
    std::string path = base + name + new_suffix;
    stream* s = stream_open(path.c_str(), "wb");
    if (!s) {
        tell("Can't open '%s'", name);
        return false;
    }
    bool ok = body(s) && stream_flush(s) == 0 && !ferror(s->file);
    stream_close(s);
    if (!ok) tell("Can't write '%s'", name);
    return ok;
}

bool write_shading(stream* s, const terrain* t, bool doubled) {
    if (stream_printf(s, "P6\n%d %d\n255\n", t->grid_size, t->grid_size) < 0) return false;
    std::vector<uint8_t> bytes(t->shading);
    if (doubled)
        for (uint8_t& b : bytes) b = (uint8_t)std::min(2 * b, 255);
    return stream_write(s, bytes.data(), (int)bytes.size()) == (int)bytes.size();
}

// Heights as 16-bit samples over the range; a flat ground is all zeros.
std::vector<uint16_t> height_samples(const terrain* t) {
    std::vector<uint16_t> samples(t->heights.size(), 0);
    double range = (double)t->max_height - t->min_height;
    if (!(range > 0)) return samples;
    double scale = 1.0 / range;
    for (size_t n = 0; n < samples.size(); ++n) {
        double v = std::floor((t->heights[n] - t->min_height) * scale * 65535 + 0.5);
        samples[n] = (uint16_t)clamp(v, 0.0, 65535.0);
    }
    return samples;
}

} // namespace

int terrain_save(terrain* t) {
    if (t->heights.empty()) return 0;
    auto range = std::minmax_element(t->heights.begin(), t->heights.end());
    t->min_height = *range.first;
    t->max_height = *range.second;
    std::string folder = t->folder.compare(0, 1, "@") == 0 ? t->folder.substr(1) : t->folder;
    std::string base = "@" + folder + "/";

    std::vector<const char*> written;
    auto step = [&](const char* name, const std::function<bool(stream*)>& body) {
        if (!write_new(base, name, body)) return false;
        written.push_back(name);
        return true;
    };
    bool ok = step("terrain.hf", [&](stream* s) {
        return stream_printf(s, "%d %f %f %f\n", t->size_log2, t->spacing, t->min_height,
                             t->max_height) > 0;
    });
    if (ok) {
        std::vector<uint16_t> samples = height_samples(t);
        std::string path = base + "terrain.png" + new_suffix;
        ok = png_write_gray16(path.c_str(), samples.data(), t->grid_size, t->grid_size);
        if (ok)
            written.push_back("terrain.png");
        else
            tell("Can't write '%s'", "terrain.png");
    }
    ok = ok && step("shading.ppm", [&](stream* s) { return write_shading(s, t, true); });
    ok = ok && step("shadingx2.ppm", [&](stream* s) { return write_shading(s, t, false); });
    ok = ok && step("tilemap", [&](stream* s) {
             return stream_write(s, t->tile_map.data(), (int)t->tile_map.size()) ==
                    (int)t->tile_map.size();
         });
    if (ok && !t->decals.empty())
        ok = step("decals", [&](stream* s) {
            for (const decal& d : t->decals)
                if (stream_printf(s, "[%f %f] %f %f %f %s\n", d.x, d.z, d.angle, d.size, d.aspect,
                                  d.texture_name.c_str()) < 0)
                    return false;
            return true;
        });

    // The picture before its header: a header never points at heights that aren't there.
    std::stable_partition(written.begin(), written.end(),
                          [](const char* name) { return std::string(name) != "terrain.hf"; });
    for (const char* name : written) {
        std::string from = base + name + new_suffix, to = base + name;
        if (ok && !stream_rename(from.c_str(), to.c_str())) {
            tell("Can't write '%s'", name);
            ok = false;
        }
        if (!ok && home_folder(0)) remove((home_folder(0) + from.substr(1)).c_str());
    }
    return ok ? 1 : 0;
}
