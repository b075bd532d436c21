// bike/paint.cpp — painted model names, plate colours and the plate number text.
#include "bike/paint.h"

#include "core/bike_setup.h"
#include "core/vec3.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// The model name is cut at its last dot, and the scheme's word comes from the texture's file part
// only: for the texture "@paints/crf450v2013-blue-x.png" the file part is "crf450v2013-blue-x.png"
// and the word is "-blue".
std::string painted_name(const char* name, const char* texture_name, const char* extension) {
    if (!name || !texture_name || !extension) return "";
    const char* dot = strrchr(name, '.');
    // A dot that has a '/' after it belongs to a folder, so the name has no extension and nothing
    // is painted.
    if (!dot || strchr(dot, '/')) return "";
    // Only the file part: a folder such as "@my-paints/" must not lend its dashes.
    const char* slash = strrchr(texture_name, '/');
    const char* file = slash ? slash + 1 : texture_name;
    const char* first = strchr(file, '-');
    if (!first) return "";
    const char* second = strchr(first + 1, '-');
    if (!second) return "";
    // The word keeps its leading dash but stops before the second, so "-red" joins
    // "@crf450v2013_frame" and ".rw".
    return std::string(name, dot) + std::string(first, second) + extension;
}

std::string painted_name_in_texture_folder(const std::string& painted, const char* texture_name) {
    const char* slash = texture_name ? strrchr(texture_name, '/') : nullptr;
    if (!slash || painted.empty()) return "";
    size_t last = painted.rfind('/');
    // Without a folder, a leading '@' is dropped: "@crf450v2013_frame-blue.rw" with the texture
    // "@paints/x.png" gives "@paints/crf450v2013_frame-blue.rw".
    std::string file = last != std::string::npos ? painted.substr(last + 1)
                       : painted[0] == '@'       ? painted.substr(1)
                                                 : painted;
    // The texture's folder is kept with its trailing slash.
    return std::string(texture_name, slash + 1) + file;
}

namespace {

// The colour after the word, when all three numbers convert and are finite.
void read_colour(const char* info, const char* word, uint8_t out[3]) {
    const char* at = strstr(info, word);
    if (!at) return;
    float c[3];
    if (sscanf(at + strlen(word), "%f,%f,%f", &c[0], &c[1], &c[2]) != 3) return;
    for (float v : c)
        if (!std::isfinite(v)) return;
    // Each number is clamped to 0..1, then scaled and truncated: 0.5 gives 127, not 128.
    for (int i = 0; i < 3; i++) out[i] = (uint8_t)(clamp01(c[i]) * 255);
}

} // namespace

plate_colours plate_colours_from_info(const char* info) {
    plate_colours p;
    if (!info) return p;
    // Only the first match of each word is read; unmatched colours stay white behind and black in
    // front.
    read_colour(info, "[numberbackground:", p.background);
    read_colour(info, "[numberforeground:", p.foreground);
    return p;
}

std::string plate_number_text(const char* text) {
    if (!text) return "";
    // strnlen stops at bike_number_length, so longer text is cut and no byte past that length is
    // read.
    return std::string(text, strnlen(text, bike_number_length));
}
