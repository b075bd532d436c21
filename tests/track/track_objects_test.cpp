// tests/track/track_objects_test.cpp — how objects stand on the ground, the grid that finds
// the solid ones near a bike with its cell merge, and the track digest over a track folder.
#include "track/billboards.h"
#include "track/object_grid.h"
#include "track/object_orientation.h"
#include "track/statues.h"
#include "track/timing_gates.h"
#include "track/track_digest.h"

#include "resources/files.h"
#include "resources/stream.h"
#include "support/game_folders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

double slope(const void*, double x, double z) {
    return 0.5 * x - 0.25 * z;
}
const ground_view flat = {nullptr, nullptr};
const ground_view sloped = {slope, nullptr};

void expect_vec(vec3 v, vec3 w) {
    EXPECT_NEAR(v.x, w.x, 1e-9);
    EXPECT_NEAR(v.y, w.y, 1e-9);
    EXPECT_NEAR(v.z, w.z, 1e-9);
}

TEST(ObjectOrientation, TurnAndTilt) {
    // Flat ground: a turn about the vertical by the heading.
    object_matrix m = object_orientation(flat, 5, 5, M_PI / 2);
    expect_vec(m.columns[0], {0, 0, -1});
    expect_vec(m.columns[1], {0, 1, 0});
    expect_vec(m.columns[2], {1, 0, 0});
    m = object_orientation(flat, 5, 5, 0);
    expect_vec(m.columns[0], {1, 0, 0});
    expect_vec(m.columns[2], {0, 0, 1});

    // A slope: up is the ground normal and the axes stay a right-handed orthonormal set.
    for (double heading : {0.0, 1.0, -2.5, 3.2}) {
        m = object_orientation(sloped, 5, 5, heading);
        expect_vec(m.columns[1], normalize(vec3{-0.5, 1, 0.25}));
        expect_vec(cross(m.columns[0], m.columns[1]), m.columns[2]);
        EXPECT_NEAR(dot(m.columns[0], m.columns[2]), 0, 1e-12);
        EXPECT_NEAR(length(m.columns[0]), 1, 1e-12);
    }
    // Far negative headings stand upright, and from 3.25 on there is no turn at all.
    m = object_orientation(sloped, 5, 5, -7);
    expect_vec(m.columns[1], {0, 1, 0});
    m = object_orientation(sloped, 5, 5, 3.25);
    expect_vec(m.columns[0], {1, 0, 0});
    expect_vec(m.columns[1], {0, 1, 0});
    expect_vec(m.columns[2], {0, 0, 1});
}

TEST(ObjectGrid, CellOfACoordinate) {
    const struct {
        double c;
        int cell;
    } rows[] = {{-50, 0}, {0, 0},     {125, 0},  {218.7, 0}, {218.75, 1},
                {500, 4}, {874.9, 7}, {1000, 7}, {5000, 7}};
    for (const auto& r : rows) EXPECT_EQ(object_grid_cell(r.c, 1000), r.cell) << r.c;
}

TEST(ObjectGrid, SolidObjectsEnterEveryCellTheyTouch) {
    object_grid grid;
    // Cells are 93.75 ft wide from 125 ft on a 1000 ft track.
    object_grid_build(&grid, 1000,
                      {{550, 550, 1}, {500, 500, -1}, {312.4, 312.4, 1}, {600, 800, 0}});
    EXPECT_EQ(grid.cells[4 * 8 + 4], std::vector<int>{0});
    EXPECT_EQ(grid.cells[1 * 8 + 1], std::vector<int>{2});
    EXPECT_EQ(grid.cells[1 * 8 + 2], std::vector<int>{2});
    EXPECT_EQ(grid.cells[2 * 8 + 1], std::vector<int>{2});
    EXPECT_EQ(grid.cells[2 * 8 + 2], std::vector<int>{2});
    EXPECT_EQ(grid.cells[7 * 8 + 5], std::vector<int>{3});
    int entries = 0;
    for (const auto& cell : grid.cells) entries += (int)cell.size();
    EXPECT_EQ(entries, 6);
    // Building again starts from empty cells.
    object_grid_build(&grid, 1000, {});
    for (const auto& cell : grid.cells) EXPECT_TRUE(cell.empty());
}

TEST(ObjectGrid, NearABikeOneListInOrderWithoutRepeats) {
    object_grid grid;
    object_grid_build(
        &grid, 1000,
        {{312.4, 312.4, 2}, {300, 300, 1}, {330, 300, 1}, {312.4, 330, 1}, {700, 700, 1}});
    std::vector<int> a, b;
    // Well inside one cell: that cell's own list.
    const std::vector<int>& inside = object_grid_near(grid, 700, 700, &a, &b);
    EXPECT_EQ(&inside, &grid.cells[6 * 8 + 6]);
    EXPECT_EQ(inside, std::vector<int>{4});
    // At a corner of four cells: the merge of all four.
    EXPECT_EQ(object_grid_near(grid, 312.5, 312.5, &a, &b), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(object_grid_near(grid, 312.5, 290, &a, &b), (std::vector<int>{0, 1, 2}));
    // Off the track every end is held in the grid.
    EXPECT_EQ(object_grid_near(grid, -100, -100, &a, &b), grid.cells[0]);
}

class TrackDigest : public game_folders {};

TEST_F(TrackDigest, SameFilesSameDigest) {
    put_data("tracks/dig/terrain.hf", "height field");
    put_data("tracks/dig/tileinfo", "tiles");
    put_data("tracks/dig/timing_gates", "checkpoints:\n");
    put_data("tracks/dig/statues", "[ 1 0 1 ] 0 @a.rw null @hay.shp\n");
    put_data("hay.shp", "shape");
    file_system_reset();
    auto digest_of = [](std::vector<std::string> shapes) {
        uint8_t d[track_digest_bytes];
        track_digest_compute("@tracks/dig", shapes, d);
        return std::string((char*)d, sizeof d);
    };
    std::string first = digest_of({"@hay.shp"});
    EXPECT_EQ(digest_of({"@hay.shp"}), first);
    // The same bytes in other files give another digest; a missing file adds nothing.
    EXPECT_NE(digest_of({}), first);
    EXPECT_EQ(digest_of({"@missing.shp"}), digest_of({}));
    put_data("tracks/dig/statues", "[ 1 0 1 ] 0 @b.rw null @hay.shp\n");
    file_system_reset();
    EXPECT_NE(digest_of({"@hay.shp"}), first);
    // An empty folder is the digest of nothing.
    uint8_t d[track_digest_bytes];
    track_digest_compute("@tracks/none", {}, d);
    EXPECT_EQ(d[0], 0xda);
    EXPECT_EQ(d[19], 0x09);
}

// What the editor saves lands in the user home and reads back through the file system.
TEST_F(TrackDigest, SavedFilesReadBack) {
    timing_gates gates;
    gates.places = {{{1, 2, 3}, 0.5f}};
    gates.checkpoints = {{10, {0, 0, 0}, {0, 0, 1}}};
    gates.first_lap = gates.lap = {0};
    std::vector<statue_entry> statues = {{{1, 0, 2}, 0.25f, "@hay.rw", "@hay.png", ""}};
    std::vector<billboard_entry> boards = {{{4, 1, 5}, 6, 2, 1, "@banner.png", {0, 128, 255, 255}}};
    ASSERT_EQ(timing_gates_save("@tracks/saved/timing_gates", gates), 1);
    ASSERT_EQ(statues_save("@tracks/saved/statues", statues), 1);
    ASSERT_EQ(billboards_save("@tracks/saved/billboards", boards), 1);
    file_system_reset();
    stream* s = stream_open("@tracks/saved/timing_gates", "rb");
    timing_gates gates_back;
    EXPECT_EQ(timing_gates_read(s, &gates_back), 1);
    stream_close(s);
    EXPECT_EQ(timing_gates_format(gates_back), timing_gates_format(gates));
    s = stream_open("@tracks/saved/statues", "rb");
    std::vector<statue_entry> statues_back;
    statues_read(s, &statues_back);
    stream_close(s);
    EXPECT_EQ(statues_format(statues_back), statues_format(statues));
    s = stream_open("@tracks/saved/billboards", "rb");
    std::vector<billboard_entry> boards_back;
    billboards_read(s, &boards_back);
    stream_close(s);
    ASSERT_EQ(boards_back.size(), 1u);
    EXPECT_EQ(boards_back[0].tint[1], 128);
    EXPECT_TRUE(std::filesystem::exists(home + "tracks/saved/billboards"));
}

TEST(TrackDigestShapes, EachShapeOnceInOrderOfFirstUse) {
    std::vector<statue_entry> statues(5);
    statues[0].shape = "@b.shp";
    statues[2].shape = "@a.shp";
    statues[3].shape = "@b.shp";
    statues[4].shape = "@c.shp";
    EXPECT_EQ(statue_shape_names(statues),
              (std::vector<std::string>{"@b.shp", "@a.shp", "@c.shp"}));
}

} // namespace
