// track/terrain_load.cpp — loading a track folder's ground: heights, shading, shadows, tiles,
// tile map and decals, in that order, each failure told to the player. Textures come through
// the ground renderer's hooks; without them (no GL) nothing is decoded but every query works.
#include "core/run_settings.h"
#include "platform/log.h"
#include "platform/messages.h"
#include "resources/images.h"
#include "resources/stream.h"
#include "resources/textures.h"
#include "track/terrain.h"

#include <nettle/sha1.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Formats at most one string into the message and shows it to the player; snprintf cuts anything
// past the buffer, which is why the callers' formats bound a path with %.950s.
void tell(const char* format, const char* text = "") {
    char message[1100];
    snprintf(message, sizeof message, format, text);
    print_message(message);
}

std::string file_name(const char* folder, const char* name) {
    return std::string(folder) + "/" + name;
}

// Opens the file for binary reading. On failure the player is told the full path and null comes
// back, so a caller only has to return; a caller that gets a stream closes it.
stream* open_or_tell(const char* folder, const char* name) {
    std::string path = file_name(folder, name);
    stream* s = stream_open(path.c_str(), "rb");
    if (!s) tell("Can't open '%.950s'", path.c_str());
    return s;
}

// Samples to heights, each fed to the digest low byte first.
void convert_samples(terrain* t, const uint16_t* samples, sha1_ctx* digest) {
    // Maps each sample linearly onto the header's range: 0 gives min_height and 65535 gives
    // max_height, so with a range of 0 to 65.535 a sample of 1000 becomes 1.0. The arithmetic runs
    // in long double and rounds to float once. The digest sees the same little-endian bytes
    // whether the samples came inline or from the picture. heights must already hold grid_size^2
    // entries.
    long double base = t->min_height;
    long double scale = ((long double)t->max_height - t->min_height) * (1.0L / 65535);
    size_t count = (size_t)t->grid_size * t->grid_size;
    for (size_t n = 0; n < count; ++n) {
        uint16_t u = samples[n];
        uint8_t bytes[2] = {(uint8_t)(u & 0xFF), (uint8_t)(u >> 8)};
        sha1_update(digest, 2, bytes);
        t->heights[n] = (float)(base + u * scale);
    }
}

// The samples from "terrain.png": pixels past the picture repeat its last column and row;
// no picture reads as all zero.
std::vector<uint16_t> image_samples(const terrain* t, const char* folder) {
    // Example: a 129-sample grid over a 100 x 100 picture reads sample (120, 5) from pixel (99,
    // 5).
    size_t g = (size_t)t->grid_size;
    std::vector<uint16_t> samples(g * g, 0);
    std::vector<uint16_t> pixels;
    int width = 0, height = 0;
    // An unreadable or empty picture is not an error here: the ground comes out flat at
    // min_height.
    if (!image_read_png_height(file_name(folder, "terrain.png").c_str(), &pixels, &width,
                               &height) ||
        width < 1 || height < 1)
        return samples;
    for (size_t k = 0; k < g; ++k)
        for (size_t i = 0; i < g; ++i)
            samples[i + k * g] = pixels[std::min(i, (size_t)width - 1) +
                                        std::min(k, (size_t)height - 1) * (size_t)width];
    return samples;
}

int read_heights(terrain* t, const char* folder) {
    stream* s = open_or_tell(folder, "terrain.hf");
    if (!s) return 0;
    int ok = terrain_read_heights(t, s, folder);
    stream_close(s);
    return ok;
}

// A binary picture of the grid's size with the given channel count; the messages name it.
int read_grid_picture(terrain* t, stream* s, int channels, image* img, const char* error,
                      bool log_size) {
    // Three channels are read as RGB, any other count through the general reader. The stream is
    // closed here whatever the outcome, so callers must not close it again.
    bool read = channels == 3 ? image_read_rgb(s, img) : image_read_stream(s, img);
    stream_close(s);
    if (!read || img->channels != channels) {
        tell(error);
        return 0;
    }
    // Dimensions are checked after the channels: a shadow size mismatch goes only to the log, a
    // shading one to the player.
    if (img->width != t->grid_size || img->height != t->grid_size) {
        char text[80];
        if (log_size) {
            log_printf("Bad shadow dimensions (%dx%d)\n", img->width, img->height);
        } else {
            snprintf(text, sizeof text, "Bad shading dimensions (%dx%d)", img->width, img->height);
            print_message(text);
        }
        return 0;
    }
    return 1;
}

// shadingx2.ppm is tried first, silently; only when it is missing is shading.ppm opened, and only
// the absence of both is told to the player.
int read_shading(terrain* t, const char* folder) {
    bool doubled = true;
    stream* s = stream_open(file_name(folder, "shadingx2.ppm").c_str(), "rb");
    if (!s) {
        doubled = false;
        if (!(s = open_or_tell(folder, "shading.ppm"))) return 0;
    }
    image img;
    if (!read_grid_picture(t, s, 3, &img, "Error reading shading", false)) return 0;
    // Only the grid's samples are copied, three bytes each; the checks above tie that count to the
    // picture.
    t->shading.assign(img.pixels.begin(),
                      img.pixels.begin() + (size_t)t->grid_size * t->grid_size * 3);
    // shading.ppm bytes are halved (255 becomes 127); shadingx2.ppm bytes are kept as they are.
    if (!doubled)
        for (uint8_t& b : t->shading) b >>= 1;
    return 1;
}

// Shadows are optional: with no shadows.pgm every sample gets 0, no shadow. A file that is there
// but bad fails the load.
int read_shadows(terrain* t, const char* folder) {
    size_t count = (size_t)t->grid_size * t->grid_size;
    stream* s = stream_open(file_name(folder, "shadows.pgm").c_str(), "rb");
    if (!s) {
        t->shadows.assign(count, 0);
        return 1;
    }
    image img;
    if (!read_grid_picture(t, s, 1, &img, "Error reading shadows", true)) return 0;
    t->shadows.resize(count);
    // The picture holds light and the record holds shadow: a pixel of 255 becomes 0, a pixel of 0
    // becomes 255.
    for (size_t n = 0; n < count; ++n) t->shadows[n] = 255 - img.pixels[n];
    return 1;
}

// tileinfo is preferred and its absence is silent; texturelist is the fallback, and only when both
// are missing is the player told and the load failed.
int read_tiles(terrain* t, const char* folder) {
    if (stream* s = stream_open(file_name(folder, "tileinfo").c_str(), "rb")) {
        tileinfo_read(t, s);
        stream_close(s);
        return 1;
    }
    stream* s = open_or_tell(folder, "texturelist");
    if (!s) return 0;
    texturelist_read(t, s);
    stream_close(s);
    return 1;
}

int read_tile_map(terrain* t, const char* folder) {
    stream* s = open_or_tell(folder, "tilemap");
    if (!s) return 0;
    terrain_read_tile_map(t, s);
    stream_close(s);
    return 1;
}

// Logged only at debug level 1 or higher.
void log_texture_memory(const char* when) {
    if (run_settings.debug_level >= 1)
        log_printf("%lu bytes texture memory used %s\n", (unsigned long)texture_memory, when);
}

// The name with its extension (from the last ".") replaced; empty without a ".".
std::string replace_extension(const std::string& name, const char* extension) {
    // Example: "grass.png" with "_tnorm.png" gives "grass_tnorm.png".
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(0, dot) + extension;
}

// Tries the PNG companion, then the PPM one, and returns the texture id of the first that loads, 0
// when neither does. It calls the load_texture hook without checking it, so it is reached only
// where that hook is set.
unsigned load_companion(terrain* t, const std::string& name, const char* png, const char* ppm) {
    for (const char* extension : {png, ppm}) {
        std::string companion = replace_extension(name, extension);
        ground_texture tex;
        if (!companion.empty() && ground_hooks.load_texture(t, companion.c_str(), &tex))
            return tex.id;
    }
    return 0;
}

} // namespace

// The header holds the size exponent, spacing, lowest and highest height; non-finite heights, a
// reversed range or a size terrain_set_size refuses all fail with the same two messages. The
// character right after the header decides where the samples are: ':' means inline 16-bit
// little-endian samples, anything else means terrain.png.
int terrain_read_heights(terrain* t, stream* s, const char* folder) {
    int n = 0;
    float spacing = 0, low = 0, high = 0;
    if (stream_scanf(s, "%d %f %f %f ", &n, &spacing, &low, &high) != 4 || !std::isfinite(low) ||
        !std::isfinite(high) || high < low || !terrain_set_size(t, n, spacing)) {
        print_message("Bad height field parameters");
        print_message("Error reading heights");
        return 0;
    }
    // stored_min_height keeps the file's value after later changes widen min_height.
    t->min_height = t->stored_min_height = low;
    t->max_height = high;
    size_t count = (size_t)t->grid_size * t->grid_size;
    std::vector<uint16_t> samples;
    if (stream_getc(s) == ':') {
        // When the stream can tell how many bytes remain, a file too short for the samples is
        // refused before the buffer is allocated; a negative answer skips this check and the read
        // below catches a short file.
        int64_t left = image_stream_bytes_left(s);
        if (left >= 0 && (uint64_t)left < count * 2) {
            print_message("Error reading heights");
            return 0;
        }
        std::vector<uint8_t> bytes(count * 2);
        if ((size_t)stream_read(s, bytes.data(), (int)bytes.size()) != bytes.size()) {
            print_message("Error reading heights");
            return 0;
        }
        samples.resize(count);
        for (size_t i = 0; i < count; ++i)
            samples[i] = (uint16_t)(bytes[2 * i] | bytes[2 * i + 1] << 8);
    } else {
        samples = image_samples(t, folder);
    }
    t->heights.resize(count);
    sha1_ctx digest;
    sha1_init(&digest);
    convert_samples(t, samples.data(), &digest);
    // The SHA-1 of the samples is logged only at debug level exactly 2, as 40 hex digits.
    if (run_settings.debug_level == 2) {
        uint8_t sum[SHA1_DIGEST_SIZE];
        sha1_digest(&digest, sizeof sum, sum);
        char hex[2 * SHA1_DIGEST_SIZE + 1];
        // Each byte writes two digits and a terminator that the next byte overwrites; the buffer's
        // extra byte holds the last terminator.
        for (int i = 0; i < SHA1_DIGEST_SIZE; ++i) snprintf(hex + 2 * i, 3, "%02x", sum[i]);
        log_printf("%s\n", hex);
    }
    return 1;
}

void terrain_read_tile_map(terrain* t, stream* s) {
    // R is 2^size_log2, so the heights must be read first. The read count is not checked; the zero
    // fill covers a short file.
    size_t r = (size_t)1 << t->size_log2;
    t->tile_map.assign(r * r, 0); // a short file leaves tile 0 in the cells it misses
    stream_read(s, t->tile_map.data(), (int)t->tile_map.size());
    // Bytes past the last tile become the last tile: with 4 tiles a byte of 9 becomes 3. With no
    // tiles last is -1 and every cell becomes 0.
    int last = t->tiles.count() - 1;
    for (uint8_t& cell : t->tile_map)
        if (cell > last) cell = (uint8_t)(last > 0 ? last : 0);
}

// Entries are read until one fails to match all six fields; the name is cut at 1023 characters. An
// entry with a non-finite number is skipped, but reading goes on.
void terrain_read_decals(terrain* t, stream* s) {
    float x, z, angle, size, aspect;
    char name[1024];
    while (stream_scanf(s, "[ %f %f ] %f %f %f %1023s ", &x, &z, &angle, &size, &aspect, name) ==
           6) {
        if (!std::isfinite(x) || !std::isfinite(z) || !std::isfinite(angle) ||
            !std::isfinite(size) || !std::isfinite(aspect))
            continue; // the renderer places decals by integer pixels
        decal d{};
        d.texture_name = name;
        d.x = x, d.z = z, d.angle = angle, d.size = size, d.aspect = aspect;
        d.sin_angle = std::sin(angle), d.cos_angle = std::cos(angle);
        // With the texture hook set, a decal whose picture does not load is dropped, and companion
        // maps are looked for only when the ground draws normals; without the hook the decal is
        // kept with its zeroed texture, so the saver still writes it.
        if (ground_hooks.load_texture) {
            if (!ground_hooks.load_texture(t, name, &d.texture)) continue;
            if (t->ground_normals) {
                d.normal_texture = load_companion(t, name, "_tnorm.png", "_tnorm.ppm");
                d.specular_texture = load_companion(t, name, "_tspec.png", "_tspec.ppm");
            }
        }
        t->decals.push_back(d);
        if (ground_hooks.add_decal) ground_hooks.add_decal(t, &t->decals.back());
    }
}

// The order is needed: the heights set the grid size every later reader uses, choose_method sets
// ground_normals before the decals look at it, and the tile map clamps against the tile count. Any
// failure frees the whole record; decals are optional and cannot fail the load.
int terrain_load(terrain* t, const char* folder, int method) {
    // The previous ground is released through the free hook before anything is read, so a failed
    // load leaves no old ground behind.
    terrain_free(t);
    t->folder = folder;
    if (!read_heights(t, folder)) return terrain_free(t), 0;
    if (ground_hooks.lod_create) ground_hooks.lod_create(t);
    if (ground_hooks.choose_method) ground_hooks.choose_method(t, method);
    if (!read_shading(t, folder) || !read_shadows(t, folder)) return terrain_free(t), 0;
    log_texture_memory("before ground tiles loaded");
    if (!read_tiles(t, folder)) return terrain_free(t), 0;
    log_texture_memory("after ground tiles loaded");
    if (!read_tile_map(t, folder)) return terrain_free(t), 0;
    if (ground_hooks.create_textures && !ground_hooks.create_textures(t)) {
        print_message("Error creating low LOD textures");
        return terrain_free(t), 0;
    }
    log_texture_memory("after low detail ground textures");
    if (stream* s = stream_open(file_name(folder, "decals").c_str(), "rb")) {
        terrain_read_decals(t, s);
        stream_close(s);
    }
    return 1;
}

// The free hook runs even for an empty record, then every field returns to its default, the light
// included.
void terrain_free(terrain* t) {
    if (ground_hooks.free) ground_hooks.free(t);
    *t = terrain{};
}
