// tools/mkdata/flat_ground.cpp — a level test ground: the height field, tile table and tile
// map written as a track folder's files would be, then read back by the track's own readers.
#include "tools/mkdata/flat_ground.h"

#include "resources/stream.h"
#include "tools/mkdata/track_files.h"
#include "track/terrain.h"

#include <string>
#include <vector>

int make_flat_ground(terrain* t, ground_surface surface, int size_log2, float spacing) {
    terrain_free(t);
    if (size_log2 < terrain_min_size_log2 || size_log2 > terrain_max_size_log2) return 0;
    size_t grid = ((size_t)2 << size_log2) + 1;
    constexpr float low = 0, high = 1; // the lowest sample stands exactly at 0
    std::vector<uint16_t> samples(grid * grid, height_sample(0, low, high));
    std::string heights = heightfield_encode(size_log2, spacing, low, high, samples);
    std::string tiles = ground_tileinfo();
    size_t cells = (size_t)1 << size_log2;
    std::string tile_map(cells * cells, (char)surface);
    stream* s = stream_open_text(heights.data(), (int)heights.size());
    int ok = s && terrain_read_heights(t, s, "flat");
    if (s) stream_close(s);
    if (ok && (s = stream_open_text(tiles.data(), (int)tiles.size()))) {
        tileinfo_read(t, s);
        stream_close(s);
    }
    if (ok && (s = stream_open_text(tile_map.data(), (int)tile_map.size()))) {
        terrain_read_tile_map(t, s);
        stream_close(s);
    }
    if (!ok || t->tiles.count() <= (int)surface) return terrain_free(t), 0;
    t->folder = "flat";
    return 1;
}
