// tools/mkdata/ground_tiles.h — the ground tiles of the default tracks: loose dirt,
// hard-pack, grass and sand, the blend tiles between them, their textures, their "tileinfo"
// and the roost picture. Tile textures are game names at the root ("@dirt.png") so that the
// blend tiles' names give their transition codes.
#pragma once

#include "resources/writers.h"

#include <string>
#include <vector>

enum ground_surface { surface_dirt, surface_hardpack, surface_grass, surface_sand, surface_count };

constexpr int ground_tile_pixels = 128; // texture side

// The tile showing the surfaces at a cell's corners, in the order (low x, low z),
// (high x, low z), (low x, high z), (high x, high z). Cells whose corners need a blend that
// doesn't exist show their most common surface.
int ground_tile_for_corners(const ground_surface corners[4]);
int ground_tile_count();
// The texture name of a tile ("@dirt.png", "@dirt-grass-0110.png").
std::string ground_tile_texture(int tile);
// The pixels of a tile's texture, RGB rows of increasing z, columns of increasing x.
const std::vector<unsigned char>& ground_tile_pixels_of(int tile);

// The "tileinfo" of the tiles above, in tile order.
std::string ground_tileinfo();
// The archive "ground.saf": every tile texture and "roost.png".
std::string make_ground_archive();
// A clump of flying dirt, white so that each tile's roost colour tints it.
std::string make_roost_picture();
