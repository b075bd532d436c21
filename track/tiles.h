// track/tiles.h — the ground tiles of a track: what each tile looks like, how much grip and
// rolling resistance it gives, what the wheels throw up from it and how it erodes; the two
// file formats of the tile table, the transition codes of blend tiles, and the curve lookups
// the tyre contact uses. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct stream;
struct terrain;

constexpr int tile_limit = 256;
constexpr int tile_curve_points = 8;
constexpr int tile_roost_types = 4;
constexpr float tile_min_speed = 9.536743e-7f; // 2^-20: a point's speed is never 0

// What a tile may ask of the tyres; larger values are held to these at load. Each is well
// beyond any real surface, and well within what the physics steps stably:
// - grip: dry rubber on asphalt is about 1, a racing slick about 2; 10 is still "sticks",
//   while an endless grip times a contact with no load is not a number;
// - rolling resistance, lbf: deep mud holds a bike and rider of 400 lb back with about 120;
//   1000 is more than twice their weight. The force is applied for a whole tick, so millions
//   throw the wheels back and forth ever faster until the physics fails;
// - curve speeds, ft/s: bikes reach about 200; squared in single precision, 2^16 stays far
//   from overflow.
constexpr float tile_max_grip = 10;
constexpr float tile_max_roll_resist = 1000;
constexpr float tile_max_speed = 65536;

// A texture as the ground renderer keeps it: a GL handle, or the pixels of the software mode.
struct ground_texture {
    unsigned id = 0;
    const uint8_t* pixels = nullptr;
    int width = 0, height = 0;
};

enum roost_kind : int32_t { roost_empty = 0, roost_dirt = 1, roost_splash = 2 };

struct roost_type {
    int32_t kind = roost_empty;
    ground_texture texture; // "@roost.png" unless named
    float count = 10, dig = 1, slip_threshold = 4;
    float slow_angle = 1.5707964f, fast_angle = 0.19634955f; // radians
    float slow_speed = 0, fast_speed = 64;
    float size = 0.25f, grow = 4, drag = 0.5f, vscale = 1, randomize = 15;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    int8_t fade_r = 0, fade_g = 0, fade_b = 0, fade_a = -2; // change per physics step
};

// Erosion parameters in file order.
enum erode_field {
    erode_depth,
    erode_lower,
    erode_upper,
    erode_displacement,
    erode_radius,
    erode_max_slope,
    erode_off_speed,
    erode_on_speed,
    erode_field_count
};

struct tile {
    ground_texture texture;
    std::string texture_name;
    float friction[tile_curve_points][2];    // (value, speed), speed 0 ends the list
    float roll_resist[tile_curve_points][3]; // (low, high, speed)
    roost_type roost[tile_roost_types];
    float erode[erode_field_count];
    int32_t transition;
};

struct tile_table {
    std::vector<tile> tiles; // at most tile_limit
    int count() const { return (int)tiles.size(); }
};

// A tile with every default ("tileinfo" ones: no roost).
tile tile_defaults();
// Reads "tileinfo" lines into the table, warning about bad ones. Always 1. Numbers that are
// not finite are refused (the line, or the roost word, has no effect); grips, resistances and
// speeds beyond the limits above are held to them, with a warning.
int tileinfo_read(terrain* t, stream* s);
// The older one-tile-a-line format; its numbers are checked as "tileinfo" checks them, and a
// number that is not finite counts as none (0), with a warning.
void texturelist_read(terrain* t, stream* s);
// Gives every tile its transition code from the texture names.
void tiles_set_transitions(tile_table* table);
// The code of one base name among the others (exposed for the editor and the tests).
int32_t tile_transition_code(const std::vector<std::string>& base_names, int t);
// A texture name as the transition codes compare it: no leading "@", from its last "/".
std::string tile_base_name(const std::string& texture_name);

// Grip at a slip speed given squared; a tile outside the table grips with the defaults.
float tile_friction(const terrain* t, int tile_index, float speed_squared);
// Rolling resistance at a speed for the 0..1 sinkage factor.
float tile_roll_resist(const terrain* t, int tile_index, float speed, float sink);
