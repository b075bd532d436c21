// tools/run_erosion.h — the runner's view of the ground the wheels wear: a digest of the
// heights, where they were cut deepest and piled highest, a cross-section there, and the check
// that a restart brings back the stored ground.
#pragma once

#include <string>
#include <vector>

struct terrain;

// SHA-1 of the heights' bytes, little-endian: 40 hex digits.
std::string heights_sha1(const terrain& t);
// Prints the digest and how the ground changed from the stored heights; with a file name,
// draws the cross-section across x through the deepest cut, before (grey) and after (red).
// 0 when the picture could not be written.
int erosion_report(const terrain& t, const std::vector<float>& stored, const std::string& section);
