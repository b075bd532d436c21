// track/statues.h — models placed on the track, read from its "statues" file, optionally
// solid through a collision shape; and the flap of each start-gate place, which is a statue
// too. Models, textures and shapes are kept here by name; the track loader loads them.
#pragma once

#include <string>
#include <vector>

struct stream;
struct start_place;

// One placed model as the file gives it; an empty name is none ("null" in the file).
struct statue_entry {
    float position[3]; // y above the ground
    float heading;     // rad; 3.25 or more: placed upright without turn (see statue_turn_value)
    std::string model, texture, shape;
};

constexpr float start_flap_distance = 3; // ft in front of the start place
constexpr const char* start_flap_model = "@startgate.rw";
constexpr const char* start_flap_texture = "@startgate.ppm";
constexpr const char* start_flap_shape = "@startgate.shp";

// Reads the file (null: missing) into list, emptied first, up to the first line that does not
// match. A statue with a number that is not finite or beyond track_value_limit is refused with
// a message and reading goes on.
void statues_read(stream* s, std::vector<statue_entry>* list);
std::string statues_format(const std::vector<statue_entry>& list);
// Writes the file at path; "Can't open 'statues'" when it can't be created.
int statues_save(const char* path, const std::vector<statue_entry>& list);

// The flap in front of a start place: on the ground, facing as the place does.
statue_entry start_gate_flap(const start_place& place);
// 2^heading for a heading of 3.25 or more, else 0.
float statue_turn_value(float heading);

// Where the normal map ("_norm") or specular map ("_spec") of a textured model is looked
// for, in order: beside the texture, then beside the model, each as ".seq", ".png", ".ppm".
std::vector<std::string> statue_map_names(const std::string& texture, const std::string& model,
                                          const char* variant);
// The first of those names for which exists says yes, or "" when none does.
std::string statue_map_find(const std::string& texture, const std::string& model,
                            const char* variant, bool (*exists)(const std::string& name));
// Tells the player that a statue's shape file is missing.
void statue_shape_missing(const std::string& shape);
