// tests/fuzz/terrain_files_fuzz.cpp — the readers of a track's ground files on any bytes; the
// first byte picks one: 0 "terrain.hf" (header and inline heights), 1 "tileinfo",
// 2 "texturelist", 3 "decals" (after a tile map). What they fill must hold to its limits.
#include "resources/internal.h"
#include "resources/stream.h"
#include "track/terrain.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Within [0, limit]; NaN is not.
bool within(float v, float limit) {
    return v >= 0 && v <= limit;
}

void check_tiles(const terrain& t) {
    if (t.tiles.count() > tile_limit) abort();
    for (const tile& tl : t.tiles.tiles) {
        // Everything that reaches a force is finite and held to its limit.
        for (int i = 0; i < tile_curve_points; ++i) {
            if (!within(tl.friction[i][0], tile_max_grip) ||
                !within(tl.friction[i][1], tile_max_speed) ||
                !within(tl.roll_resist[i][0], tile_max_roll_resist) ||
                !within(tl.roll_resist[i][1], tile_max_roll_resist) ||
                !within(tl.roll_resist[i][2], tile_max_speed))
                abort();
        }
        for (float e : tl.erode)
            if (!std::isfinite(e)) abort();
        for (const roost_type& r : tl.roost)
            for (float v :
                 {r.count, r.dig, r.slip_threshold, r.slow_angle, r.fast_angle, r.slow_speed,
                  r.fast_speed, r.size, r.grow, r.drag, r.vscale, r.randomize})
                if (!std::isfinite(v)) abort();
        for (int i = 1; i < tile_curve_points; ++i)
            if (tl.friction[i][1] != 0 && tl.friction[i][1] < tl.friction[i - 1][1]) abort();
        if (tl.friction[0][0] < 0 || !(tl.friction[0][1] > 0)) abort();
        if (!tl.texture_name.empty() &&
            (tl.texture_name.back() == '\r' || tl.texture_name.back() == '\n'))
            abort();
        tile_friction(&t, 0, 3.5f);
        tile_roll_resist(&t, 0, 2, 0.5f);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    int reader = data[0] % 4;
    FILE* file = fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "rb");
    if (!file) return 0;
    stream* s = stream_wrap_file(file);
    terrain t;
    switch (reader) {
    case 0: {
        int n = 0;
        // Grids above 2^8 cells only cost time here; the reader bounds them by the file.
        if (sscanf(std::string((const char*)data + 1, size - 1).c_str(), "%d", &n) == 1 && n > 8)
            break;
        if (terrain_read_heights(&t, s, "/nonexistent")) {
            if (t.heights.size() != (size_t)t.grid_size * t.grid_size) abort();
            for (float h : t.heights)
                if (!(h >= t.min_height - 1e-3f * std::fabs(t.min_height) - 1e-3f)) abort();
            terrain_height(&t, 12.5, -3);
            vec3 n3;
            terrain_grid_normal(&t, 0, 0, &n3);
        }
        break;
    }
    case 1:
        tileinfo_read(&t, s);
        check_tiles(t);
        break;
    case 2:
        texturelist_read(&t, s);
        check_tiles(t);
        break;
    default:
        terrain_set_size(&t, 6, 1);
        terrain_read_tile_map(&t, s);
        for (uint8_t cell : t.tile_map)
            if (cell != 0) abort(); // no tiles: every cell is tile 0
        terrain_read_decals(&t, s);
        for (const decal& d : t.decals)
            if (!std::isfinite(d.x) || !std::isfinite(d.size)) abort();
        break;
    }
    stream_close(s);
    return 0;
}
