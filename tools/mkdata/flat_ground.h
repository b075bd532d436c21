// tools/mkdata/flat_ground.h — the ground of a level test track, made through the same writers
// and readers as a track folder's files: for the headless runner's measured rides and the
// tests' fixtures.
#pragma once

#include "tools/mkdata/ground_tiles.h"

struct terrain;

// Level ground at height 0 with 2^(size_log2 + 1) cells of spacing ft a side, every cell the
// plain tile of the surface with the default tiles' grip, rolling resistance and roost. 1 on
// success. Costs a few bytes a sample: size_log2 10 is about 40 MB while it is made.
int make_flat_ground(terrain* t, ground_surface surface, int size_log2, float spacing);
