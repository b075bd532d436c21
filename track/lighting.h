// track/lighting.h — a track's light: sun, ambient, sky box, lens flares, fog and the clip
// planes, read from the track's "lighting" file. The record returns to its start values at
// every track load; the fog colour alone keeps its last value until a "fog" line sets it.
#pragma once

#include <string>
#include <vector>

struct stream;

constexpr int flare_element_limit = 8;          // per flare; further elements are ignored
constexpr float near_plane_min = 0.0009765625f; // ft
constexpr float near_plane_max = 0.875f;        // ft
constexpr float far_plane_max = 1048576;        // ft
constexpr const char* const sky_keys[5] = {"sky_n", "sky_e", "sky_s", "sky_w", "sky_u"};

// One picture of a lens flare.
struct flare_element {
    float place[2]; // where along the line from the light through the view centre
    float color[3];
    float size;
    std::string texture;
};

// A flare drawn at a point in the world or towards a direction (like the sun).
struct lens_flare {
    std::vector<flare_element> elements; // at most flare_element_limit
    float where[3];                      // point or direction
    int directional;                     // 1: where is a direction
};

struct lighting_record {
    float sun_vector[3]; // towards the sun, unit length once read
    float sun_color[3];
    float ambient[3];        // ambient part of the sun light
    float global_ambient[3]; // light without a source
    float near_plane;        // ft
    float far_plane;         // ft
    int dynamic_lighting;    // 0/1
    std::string sky[5];      // sky box pictures: north, east, south, west, up
    std::string sky_env;     // environment map
    std::vector<lens_flare> flares;
    float fog_color[4];
    float fog_density; // exponential fog; 0 is none
};
extern lighting_record track_lighting;

// The start values of everything but the fog colour.
void lighting_reset(lighting_record* l);
// The start values of the loaded track's lighting.
void lighting_set_defaults();
// Starts from the start values and reads the file (a null stream is a missing file: the
// start values stay). Bad lines are reported with print_message and skipped.
void lighting_read(stream* s, lighting_record* l);
// The file that reads back as l.
std::string lighting_format(const lighting_record& l);
