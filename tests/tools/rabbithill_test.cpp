// tests/tools/rabbithill_test.cpp — the default track's ground as the game loads it: no
// warning with or without textures, blend tiles whose names give the blends they show, and a
// level starting grid on the track.
#include "platform/messages.h"
#include "resources/files.h"
#include "resources/images.h"
#include "support/game_folders.h"
#include "tools/mkdata/ground_tiles.h"
#include "tools/mkdata/mkdata.h"
#include "tools/mkdata/rabbithill.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class rabbithill : public game_folders {
  protected:
    static std::vector<data_file>& files() {
        static std::vector<data_file> made = make_tracks();
        return made;
    }
    void SetUp() override {
        game_folders::SetUp();
        for (const data_file& f : files()) put_data(f.path, f.bytes);
        file_system_reset(); // the index learns of "ground.saf"
    }
    void TearDown() override {
        ground_hooks = {};
        game_folders::TearDown();
    }
};

// Stands in for the renderer: each texture is decoded, as a GL upload would need.
int decoded_textures = 0;
int decode_texture(terrain*, const char* name, ground_texture* out) {
    image img;
    if (!image_read(name, &img)) return 0;
    out->id = (unsigned)++decoded_textures;
    return 1;
}

TEST_F(rabbithill, loads_with_no_warning_with_and_without_textures) {
    for (bool textures : {false, true}) {
        decoded_textures = 0;
        ground_hooks.load_texture = textures ? decode_texture : nullptr;
        int before = message_ring.next;
        terrain t;
        ASSERT_EQ(terrain_load(&t, "@rabbithill", 2), 1) << textures;
        EXPECT_EQ(message_ring.next, before) << message_ring.lines[before];
        EXPECT_EQ(t.size_log2, rabbithill_size_log2);
        EXPECT_EQ(t.tiles.count(), ground_tile_count());
        // Every tile and its roost texture loaded when asked for.
        EXPECT_EQ(decoded_textures, textures ? 2 * ground_tile_count() : 0);
        for (const tile& tl : t.tiles.tiles)
            EXPECT_EQ(tl.texture.id != 0, textures) << tl.texture_name;
    }
}

TEST_F(rabbithill, blend_tiles_name_the_blends_they_show) {
    terrain t;
    ASSERT_EQ(terrain_load(&t, "@rabbithill", 2), 1);
    const ground_surface all[] = {surface_dirt, surface_hardpack, surface_grass, surface_sand};
    int blends = 0;
    for (ground_surface a : all)
        for (ground_surface b : all)
            for (int mask = 0; mask < 16; ++mask) {
                ground_surface corners[4];
                for (int c = 0; c < 4; ++c) corners[c] = mask & (8 >> c) ? b : a;
                int tile = ground_tile_for_corners(corners);
                int32_t code = t.tiles.tiles[tile].transition;
                int i = code >> 16, j = (code >> 8) & 0xFF, bits = code & 0xF;
                if (i == j) { // a plain tile: every corner shows it (or a blend that doesn't exist)
                    EXPECT_TRUE(tile == a || tile == b) << tile;
                    continue;
                }
                ++blends;
                for (int c = 0; c < 4; ++c)
                    EXPECT_EQ(bits & (8 >> c) ? j : i, (int)corners[c]) << tile;
            }
    EXPECT_GT(blends, 100);
}

TEST_F(rabbithill, the_starting_grid_stands_level_on_the_track) {
    terrain t;
    ASSERT_EQ(terrain_load(&t, "@rabbithill", 2), 1);
    std::vector<centreline_sample> line = rabbithill_centreline(1);
    float lowest = 1e9f, highest = -1e9f;
    for (int k = 0; k < start_grid_places; ++k) {
        start_spot s = rabbithill_start_spot(k);
        // On the start's own stretch: the nearest point of the centreline is a start one.
        const centreline_sample* near = &line[0];
        for (const centreline_sample& c : line)
            if (std::hypot(c.x - s.x, c.z - s.z) < std::hypot(near->x - s.x, near->z - s.z))
                near = &c;
        EXPECT_EQ(near->feature, track_feature::start) << k;
        float h = (float)terrain_height(&t, s.x, s.z);
        lowest = std::min(lowest, h), highest = std::max(highest, h);
        // The tile's two surfaces, from its transition code.
        int32_t code = t.tiles.tiles[terrain_tile_at(&t, s.x, s.z)].transition;
        for (int surface : {code >> 16, (code >> 8) & 0xFF})
            EXPECT_TRUE(surface == surface_hardpack || surface == surface_dirt) << k;
    }
    EXPECT_LT(highest - lowest, 0.25f);
}

} // namespace
