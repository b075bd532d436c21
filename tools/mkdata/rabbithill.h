// tools/mkdata/rabbithill.h — the default track "rabbithill": its ground as the game loads
// it, the files of its folder, and pictures of it to look at.
#pragma once

#include "tools/mkdata/mkdata.h"
#include "tools/mkdata/rabbithill_layout.h"
#include "track/terrain.h"

#include <cstdint>
#include <vector>

struct rabbithill_ground {
    std::vector<centreline_sample> line; // every foot of the lap
    terrain ground;                      // heights, shading, shadows and tile map as loaded
    std::vector<uint16_t> samples;       // the heights as stored
    float min_height = 0, max_height = 0;
};

// The sun the track's lighting names and the ground is shaded with.
terrain_light rabbithill_light();
rabbithill_ground make_rabbithill_ground();
// "rabbithill/..." and the tile archive "ground.saf".
std::vector<data_file> make_rabbithill_files();
// A top-down picture of heights and tiles with the start and finish marked (the square of
// the given side from (x0, z0), ft), and the height along the lap, as PNG bytes.
std::string make_rabbithill_map_picture(const rabbithill_ground& g, float x0, float z0, float side);
std::string make_rabbithill_profile_picture(const rabbithill_ground& g);
