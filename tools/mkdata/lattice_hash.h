// tools/mkdata/lattice_hash.h — the integer hash of a lattice point that the generated ground,
// pictures and placings draw their noise and scatter from: the same bits on every machine.
#pragma once

#include <cstdint>

inline uint32_t lattice_hash(int x, int y, uint32_t seed) {
    uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
