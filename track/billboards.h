// track/billboards.h — camera-facing pictures placed on the track, read from its
// "billboards" file. A texture written "#rrggbb#name" draws name tinted with that colour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct stream;

struct billboard_entry {
    float position[3]; // x, world height, z; as read, the height above the ground
    float width, height;
    float ground_y; // height above the ground: what the file gives and what is written back
    std::string texture;
    uint8_t tint[4];         // red, green, blue, alpha; white with full alpha when untinted
    unsigned texture_id = 0; // the loaded texture, 0 when none: a particle's is hidden
};

// Splits a tinted name "#rrggbb#name" into its colour and the name; any other name is
// kept whole with a white tint.
void billboard_texture_parse(const char* written, std::string* texture, uint8_t tint[4]);
// The name as the file writes it: with the tint when it is not white.
std::string billboard_texture_written(const std::string& texture, const uint8_t tint[4]);

// Reads the file (null: missing) into list, emptied first, up to the first line that does not
// match. A billboard with a number that is not finite or beyond track_value_limit is refused
// with a message and reading goes on. The track loader then puts each on the ground: its
// world height is the ground height plus ground_y.
void billboards_read(stream* s, std::vector<billboard_entry>* list);
std::string billboards_format(const std::vector<billboard_entry>& list);
// Writes the file at path; "Can't open 'billboards'" when it can't be created.
int billboards_save(const char* path, const std::vector<billboard_entry>& list);
