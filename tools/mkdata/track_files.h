// tools/mkdata/track_files.h — writers of a track folder's ground files, shared by the data
// generator and the tests' fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// "terrain.hf": the header, then ":" and the 16-bit little-endian samples when there are
// any (rows of increasing z); without samples the heights come from "terrain.png".
std::string heightfield_encode(int size_log2, float spacing, float min_height, float max_height,
                               const std::vector<uint16_t>& samples);
// The sample that stands for a height within the range (rounded, held to 0..65535).
uint16_t height_sample(float height, float min_height, float max_height);
// "shadingx2.ppm" from 3 bytes a sample (128 = full light), "shadows.pgm" from shadow
// amounts (255 = full shadow; the file stores them inverted).
std::string shading_encode(int grid_size, const std::vector<uint8_t>& shading);
std::string shadows_encode(int grid_size, const std::vector<uint8_t>& shadows);
