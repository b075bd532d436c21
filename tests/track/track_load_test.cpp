// tests/track/track_load_test.cpp — a track folder loaded whole: every file in its place, the
// start-gate flaps ahead of the statues, the billboards after the particles, the solid
// objects in the grid, the digest, a failed load leaving nothing, and freeing and loading
// again giving the same track.
#include "track/track.h"

#include "platform/log.h"
#include "platform/messages.h"
#include "resources/files.h"
#include "support/game_folders.h"
#include "tools/mkdata/track_files.h"
#include "track/particles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

constexpr int size_log2 = 6, grid = 129, cells = 64;
constexpr float spacing = 2; // ft: a 256 ft track

// A stand-in for the collision shapes: every name but "@missing.shp" is a shape of radius 3.
int shape_token;
const void* fake_shape(const char* name, float* radius) {
    if (strcmp(name, "@missing.shp") == 0) return nullptr;
    *radius = 3;
    return &shape_token;
}

class track_load : public game_folders {
  protected:
    void SetUp() override {
        game_folders::SetUp();
        std::vector<uint16_t> flat(grid * grid, 32768);
        put("terrain.hf", heightfield_encode(size_log2, spacing, 0, 20, flat)); // all 10 ft
        put("shading.ppm", shading_encode(grid, std::vector<uint8_t>(grid * grid * 3, 200)));
        put("tileinfo", "texture dirt.png\naddtile\n");
        put("tilemap", std::string(cells * cells, '\0'));
        put("desc", "Test Track\nsecond line\n");
        put("lighting", "sun_vector [ 0 2 0 ]\nnear_plane 0.5\nfar_plane 3000\n");
        put("timing_gates", "startinggate:\n[ 100 0 100 ] 0\n[ 104 0 100 ] 4\n"
                            "checkpoints:\n"
                            "20 [ 100 0 50 ] [ 0 0 -1 ]\n20 [ 150 0 150 ] [ 1 0 0 ]\n"
                            "firstlap:\n0 1\nnormallap:\n0 1\n");
        put("flaggers", "[ 90 0 110 ] [ 80 0 110 ] 3 6 2 s1 s2 s3 s4 s5\n"
                        "[ 95 0 120 ] 4 3 b1 b2 b3 b4\n"
                        "[ 140 0 150 ] 3 6 1 -1 -1 9 f1 f2\n");
        put("billboards", "[ 60 5 60 ] 8 4 #ff0000#banner.png\n[ 70 0 60 ] 8 4 banner.png\n");
        put("statues", "[ 30 1 30 ] 0 @bale.rw @bale.ppm @bale.shp\n"
                       "[ 200 0 200 ] 1 @tree.rw @tree.ppm null\n"
                       "[ 220 0 40 ] 1 @tree.rw @tree.ppm @missing.shp\n");
        put("cameras", "fov -60\naddcamera 100 12 100\ngate 1\nautofovsize 10\n"
                       "addcamera 150 8 150\n");
        file_system_reset();
        track_hooks.shape_load = fake_shape;
    }
    void TearDown() override {
        free_track();
        track_hooks = {};
        lighting_set_defaults();
        game_folders::TearDown();
    }
    void put(const std::string& name, const std::string& bytes) { put_data("t/" + name, bytes); }
};

TEST_F(track_load, loads_every_file_of_the_folder) {
    int before = message_ring.next;
    ASSERT_EQ(load_track("t"), 1);
    const track_record& t = current_track;
    EXPECT_TRUE(track_loaded());
    EXPECT_EQ(t.path, "@t");
    EXPECT_EQ(t.display_name, "Test Track");
    EXPECT_FLOAT_EQ(track_lighting.near_plane, 0.5f);
    EXPECT_FLOAT_EQ(track_lighting.sun_vector[1], 1);
    EXPECT_NEAR(ground_at(t.ground, 33, 77), 10, 0.01);

    // Two start places, each with its flap as the first statues; then the file's statues.
    ASSERT_EQ(t.gates.places.size(), 2u);
    EXPECT_NEAR(t.gates.places[1].heading, 4 - 2 * M_PI, 1e-5);
    ASSERT_EQ(t.flaps.size(), 2u);
    ASSERT_EQ(t.statues.size(), 5u);
    EXPECT_EQ(t.statues[0].entry.model, "@startgate.rw");
    EXPECT_FLOAT_EQ(t.flaps[0].z, 97); // 3 ft ahead of a place facing -z
    EXPECT_FLOAT_EQ(t.flaps[0].fall, 1);
    EXPECT_NEAR(t.statues[2].world_y, 11, 0.01);
    EXPECT_EQ(t.statues[2].shape, &shape_token);
    EXPECT_EQ(t.statues[3].shape, nullptr); // "null": not solid
    EXPECT_EQ(t.statues[4].shape, nullptr);
    EXPECT_EQ(
        std::string(
            message_ring.lines[(message_ring.next - 1 + message_ring_size) % message_ring_size]),
        "Warning: missing shape file @missing.shp");
    EXPECT_NE(message_ring.next, before);

    // The particles' billboards first, the track's after them at world heights.
    ASSERT_EQ(t.billboards.size(), (size_t)particle_count + 2);
    const billboard_entry& red = t.billboards[particle_count];
    EXPECT_NEAR(red.position[1], 15, 0.01);
    EXPECT_EQ(red.texture, "banner.png");
    EXPECT_EQ(red.tint[0], 255);
    EXPECT_EQ(red.tint[1], 0);

    EXPECT_TRUE(t.people.has_start_marshal);
    EXPECT_TRUE(t.people.has_lap_board);
    ASSERT_EQ(t.people.marshals.size(), 1u);
    EXPECT_EQ(t.people.marshals[0].checkpoints[3], 1); // 9 held at the last checkpoint

    ASSERT_EQ(track_camera_count(), 2);
    EXPECT_FLOAT_EQ(t.cameras.list[0].fov, 60);
    EXPECT_NEAR(t.cameras.list[0].y, 22, 0.01);
    EXPECT_EQ(t.cameras.gate_camera[1], 1);
    EXPECT_EQ(t.cameras.gate_camera[0], -1);

    // The solid ones are in the grid: the flaps and the bale; the bale at (30, 30) sits in
    // the lowest cell.
    int entries = 0;
    for (const auto& cell : t.grid.cells) entries += (int)cell.size();
    EXPECT_GE(entries, 3);
    EXPECT_EQ(t.grid.cells[0], (std::vector<int>{2}));
}

// A billboard keeps its height above the ground: a load, a save and a load leave every
// billboard where it was (10 ft ground, 5 and 0 ft above it).
TEST_F(track_load, billboards_saved_and_loaded_again_stay_where_they_were) {
    ASSERT_EQ(load_track("t"), 1);
    std::vector<billboard_entry> placed(current_track.billboards.begin() + particle_count,
                                        current_track.billboards.end());
    ASSERT_EQ(placed.size(), 2u);
    ASSERT_EQ(billboards_save("@t/billboards", placed), 1);
    file_system_reset();
    ASSERT_EQ(load_track("t"), 1);
    ASSERT_EQ(current_track.billboards.size(), (size_t)particle_count + 2);
    const float heights[] = {15, 10};
    for (int k = 0; k < 2; ++k) {
        const billboard_entry& b = current_track.billboards[particle_count + k];
        EXPECT_NEAR(b.position[1], heights[k], 0.01) << k;
        EXPECT_FLOAT_EQ(b.ground_y, placed[k].ground_y) << k;
    }
    EXPECT_EQ(billboards_format(placed),
              "[60.000000 5.000000 60.000000] 8.000000 4.000000 #ff0000#banner.png\n"
              "[70.000000 0.000000 60.000000] 8.000000 4.000000 banner.png\n");
}

TEST_F(track_load, loads_twice_to_the_same_digest_and_frees_everything) {
    ASSERT_EQ(load_track("t"), 1);
    uint8_t first[track_digest_bytes];
    memcpy(first, current_track.digest, sizeof first);
    free_track();
    EXPECT_FALSE(track_loaded());
    EXPECT_TRUE(current_track.statues.empty());
    EXPECT_EQ(current_track.billboards.size(), (size_t)particle_count);
    EXPECT_EQ(track_camera_count(), 0);
    EXPECT_TRUE(current_track.ground_terrain.heights.empty());
    ASSERT_EQ(load_track("@t"), 1);
    EXPECT_EQ(memcmp(first, current_track.digest, sizeof first), 0);
    EXPECT_EQ(current_track.statues.size(), 5u);

    // Another statue file is another track.
    put("statues", "[ 30 1 30 ] 0 @bale.rw @bale.ppm @bale.shp\n");
    file_system_reset();
    ASSERT_EQ(load_track("t"), 1); // loading over a loaded track frees it first
    EXPECT_NE(memcmp(first, current_track.digest, sizeof first), 0);
    EXPECT_EQ(current_track.statues.size(), 3u);
}

TEST_F(track_load, optional_files_may_be_missing) {
    for (const char* f :
         {"lighting", "timing_gates", "flaggers", "billboards", "statues", "cameras", "desc"})
        std::filesystem::remove(data + "t/" + f);
    file_system_reset();
    ASSERT_EQ(load_track("t"), 1);
    EXPECT_EQ(current_track.display_name, "t");
    EXPECT_TRUE(current_track.gates.checkpoints.empty());
    EXPECT_TRUE(current_track.statues.empty());
    EXPECT_EQ(track_camera_count(), 0);
    EXPECT_FLOAT_EQ(track_lighting.near_plane, 0.25f);
}

TEST_F(track_load, a_folder_without_terrain_loads_nothing) {
    ASSERT_EQ(load_track("t"), 1);
    std::filesystem::remove(data + "t/terrain.hf");
    file_system_reset();
    EXPECT_EQ(load_track("t"), 0);
    EXPECT_FALSE(track_loaded());
    EXPECT_TRUE(current_track.folder.empty());
    EXPECT_TRUE(current_track.statues.empty());
    EXPECT_EQ(ground_at(current_track.ground, 10, 10), 0);
}

} // namespace
