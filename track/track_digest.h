// track/track_digest.h — the SHA-1 digest that names a track's exact contents: what the
// riders race on and bump into. Online sessions compare it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct statue_entry;

constexpr int track_digest_bytes = 20;

// Every distinct shape name of the statues once, in order of first use.
std::vector<std::string> statue_shape_names(const std::vector<statue_entry>& statues);
// The digest over the folder's terrain.hf, terrain.png, texturelist, tilemap, tileinfo,
// timing_gates and statues files, then the shape files, each read whole through the game's
// file system and skipped when it can't be opened. Reads every file once.
void track_digest_compute(const std::string& folder, const std::vector<std::string>& shapes,
                          uint8_t digest[track_digest_bytes]);
// The digest as 40 lower-case hex digits, as track information files and the log give it.
std::string track_digest_hex(const uint8_t digest[track_digest_bytes]);
