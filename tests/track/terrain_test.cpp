// tests/track/terrain_test.cpp — the height field's geometry, its loader and its saver.
#include "platform/messages.h"
#include "resources/images.h"
#include "resources/writers.h"
#include "support/game_folders.h"
#include "tools/mkdata/track_files.h"
#include "track/terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

namespace {

// For size 6 the grid has 2^6 + 1 = 129 samples a side and the tile map 64 cells a side, one cell
// for every two grid steps; size 7 further down gives 257 samples.
constexpr int n6 = 6, grid6 = 129, cells6 = 64;

// A grid of size 6, spacing 2, flat at 0 except the patch the cases name.
terrain patch_terrain() {
    // The size has to be set before the heights are filled, since it fixes how many samples there
    // are.
    terrain t;
    terrain_set_size(&t, n6, 2);
    t.heights.assign(grid6 * grid6, 0);
    // Heights are stored row by row along k, so sample (i, k) sits at i + k * 129.
    auto set = [&](int i, int k, float h) { t.heights[i + k * grid6] = h; };
    set(0, 0, 0), set(1, 0, 4), set(2, 0, 6);
    set(0, 1, 8), set(1, 1, 2), set(2, 1, 10);
    return t;
}

// Worked case (0.75, 0.25): cell (0,0) has even parity, so its diagonal runs from (0,0) to (1,1),
// and i > k puts the point in the triangle (0,0), (1,0), (1,1). The plane through those corners is
// 4i - 2k, which gives 3 - 0.5 = 2.5.
TEST(terrain_geometry, heights_inside_cells_follow_the_triangles) {
    terrain t = patch_terrain();
    struct {
        double i, k; // sample coordinates
        double height;
    } cases[] = {
        {0, 0, 0},         {1, 0, 4},         {2, 1, 10}, {1, 1, 2}, // samples exactly
        {0.75, 0.25, 2.5}, {0.25, 0.75, 4.5},                        // same parity: both triangles
        {0.5, 0.5, 1},                                               // on its diagonal
        {1.25, 0.25, 4},   {1.75, 0.75, 7},                          // other parity: both triangles
        {1.5, 0.5, 4}, // on the diagonal from (2,0) to (1,1)
    };
    // Sample coordinates are doubled because the spacing is 2, which turns them into world
    // coordinates.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ((double)terrain_height(&t, c.i * 2, c.k * 2), c.height)
            << c.i << "," << c.k;
}

// Positions past the grid are held to its edge, so every sample outside reads as the nearest edge
// sample.
TEST(terrain_geometry, outside_the_grid_the_edge_continues) {
    terrain t = patch_terrain();
    // A rising last column makes a wrong edge sample show up.
    for (int k = 0; k < grid6; ++k) t.heights[(grid6 - 1) + k * grid6] = 3.0f + k;
    double z = 41.0;
    EXPECT_DOUBLE_EQ((double)terrain_height(&t, t.world_size + 10, z),
                     (double)terrain_height(&t, t.world_size, z));
    EXPECT_DOUBLE_EQ((double)terrain_height(&t, t.world_size + 1e30, z),
                     (double)terrain_height(&t, t.world_size, z));
    // (-50, 0) is held to sample (0,0), which is 0.
    EXPECT_DOUBLE_EQ((double)terrain_height(&t, -50, 0), 0.0);
    // x = -1 is held to column 0, and z = 2 is row 1 at spacing 2, so the height is that of sample
    // (0,1), which is 8.
    EXPECT_DOUBLE_EQ((double)terrain_height(&t, -1, 2), 8.0);
    // NaN, infinity and huge negatives must still give a finite height, an upward normal and a
    // tile index that is not negative.
    const double bad[] = {std::nan(""), std::numeric_limits<double>::infinity(), -1e300};
    for (double v : bad) {
        EXPECT_TRUE(std::isfinite((double)terrain_height(&t, v, v))) << v;
        vec3 n;
        terrain_face_normal(&t, v, 3, &n);
        EXPECT_GT(n.y, 0) << v;
        EXPECT_GE(terrain_tile_at(&t, v, v), 0);
    }
}

// The normals are not normalized. For (0.75, 0.25), dh/di is 4 and dh/dk is -2, so the formula
// gives (-2*4, 2*2, -2*(-2)) = (-8, 4, 4).
TEST(terrain_geometry, face_normals_are_the_triangles_upward_normals) {
    terrain t = patch_terrain();
    struct {
        double i, k;
        vec3 normal; // by hand: (-spacing dh/di, spacing^2, -spacing dh/dk)
    } cases[] = {
        {0.75, 0.25, {-8, 4, 4}},   // corners (1,0) 4, (0,0) 0, (1,1) 2
        {0.25, 0.75, {12, 4, -16}}, // corners (0,1) 8, (1,1) 2, (0,0) 0
        {1.25, 0.25, {-4, 4, 4}},   // corners (1,0) 4, (2,0) 6, (1,1) 2
        {1.75, 0.75, {-16, 4, -8}}, // corners (2,1) 10, (1,1) 2, (2,0) 6
        {30.5, 30.5, {0, 4, 0}},    // flat ground
    };
    for (const auto& c : cases) {
        vec3 n;
        terrain_face_normal(&t, c.i * 2, c.k * 2, &n);
        EXPECT_DOUBLE_EQ(n.x, c.normal.x) << c.i << "," << c.k;
        EXPECT_DOUBLE_EQ(n.y, c.normal.y) << c.i << "," << c.k;
        EXPECT_DOUBLE_EQ(n.z, c.normal.z) << c.i << "," << c.k;
    }
}

// On the plane h = 0.5x + 0.25z, every grid normal is the unit vector along (-0.5, 1, -0.25). Here
// the normal is taken at a grid sample (i, k), not at a world position.
TEST(terrain_geometry, grid_normals_on_a_plane_a_peak_and_an_edge) {
    terrain t = patch_terrain();
    for (int k = 0; k < grid6; ++k)
        for (int i = 0; i < grid6; ++i) t.heights[i + k * grid6] = 0.5f * (i * 2) + 0.25f * (k * 2);
    vec3 expected = normalize(vec3{-0.5, 1, -0.25}), n;
    terrain_grid_normal(&t, 40, 70, &n);
    EXPECT_NEAR(n.x, expected.x, 1e-12);
    EXPECT_NEAR(n.y, expected.y, 1e-12);
    EXPECT_NEAR(n.z, expected.z, 1e-12);

    t.heights.assign(grid6 * grid6, 0);
    // A lone peak has equal neighbours on opposite sides, so at the peak the differences cancel
    // and the normal points straight up.
    t.heights[10 + 10 * grid6] = 5; // a single raised sample
    terrain_grid_normal(&t, 10, 10, &n);
    EXPECT_NEAR(n.x, 0, 1e-12);
    EXPECT_NEAR(n.y, 1, 1e-12);
    EXPECT_NEAR(n.z, 0, 1e-12);
    // One step to the right the height falls as x grows, so the normal leans toward +x.
    terrain_grid_normal(&t, 11, 10, &n); // beside it the ground leans away from the peak
    EXPECT_GT(n.x, 0.1);
    EXPECT_NEAR(n.z, 0, 1e-12);
    terrain_grid_normal(&t, 0, 0, &n); // the corner: the clamped heights are flat
    EXPECT_NEAR(n.y, 1, 1e-12);
}

// The two triangles of a cell share exactly the two diagonal corners. The first starts at (i,k)
// and the second at (i+1,k+1), and the third corner of the first triangle depends on the parity of
// the cell.
TEST(terrain_geometry, cell_triangles_face_up_and_share_the_diagonal) {
    terrain t = patch_terrain();
    // On flat ground only the winding can make the cross product's y positive, so the check is
    // about the order of the corners.
    t.heights.assign(grid6 * grid6, 0);
    for (int cell = 0; cell < 4; ++cell) {
        int i = cell & 1, k = cell >> 1;
        cell_triangle tris[2];
        terrain_cell_triangles(i, k, tris);
        int shared = 0;
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                shared += tris[0].i[a] == tris[1].i[b] && tris[0].k[a] == tris[1].k[b];
        EXPECT_EQ(shared, 2);
        bool same = (i + k) % 2 == 0; // the diagonal: (i,k)-(i+1,k+1) else (i+1,k)-(i,k+1)
        EXPECT_EQ(tris[0].i[0] == i && tris[0].k[0] == k && tris[1].i[0] == i + 1 &&
                      tris[1].k[0] == k + 1,
                  true);
        EXPECT_EQ(tris[0].k[2], same ? k + 1 : k);
        for (const cell_triangle& tri : tris) {
            vec3 p[3];
            terrain_triangle_points(&t, tri, p);
            EXPECT_GT(cross(p[1] - p[0], p[2] - p[0]).y, 0);
        }
    }
}

// A tile cell is two grid steps wide, 4 world units here, and the map is indexed cx + cz * 64.
// Values modulo 251 fit in a byte and still differ between neighbouring cells.
TEST(terrain_geometry, tile_cells_by_point) {
    terrain t = patch_terrain();
    t.tile_map.assign(cells6 * cells6, 0);
    for (int c = 0; c < cells6 * cells6; ++c) t.tile_map[c] = (uint8_t)(c % 251);
    // Each expected tile is worked out from the cell coordinates, using the same fill as the map.
    auto cell = [](int cx, int cz) { return (cx + cz * cells6) % 251; };
    struct {
        double x, z;
        int tile;
    } cases[] = {{0, 0, cell(0, 0)},           {3.99, 0, cell(0, 0)},   {4, 0, cell(1, 0)},
                 {9, 13, cell(2, 3)},          {-5, 13, cell(0, 3)},    {1e9, 13, cell(63, 3)},
                 {255.9, 255.9, cell(63, 63)}, {256, 256, cell(63, 63)}};
    // The cases show that 4.0 starts cell 1, that negative or huge coordinates are held to cells 0
    // and 63, and that the far edge at 256 stays in cell 63.
    for (const auto& c : cases)
        EXPECT_EQ(terrain_tile_at(&t, c.x, c.z), c.tile) << c.x << "," << c.z;
}

// Sizes 6 to 12 are accepted. The spacing has to be positive and finite, so zero, negative,
// infinite and NaN spacings are refused.
TEST(terrain_geometry, sizes_outside_the_supported_range_are_refused) {
    terrain t;
    struct {
        int n;
        float spacing;
        int ok;
    } cases[] = {{6, 1, 1},
                 {12, 0.5f, 1},
                 {5, 1, 0},
                 {13, 1, 0},
                 {-1, 1, 0},
                 {6, 0, 0},
                 {6, -2, 0},
                 {6, std::numeric_limits<float>::infinity(), 0},
                 {6, std::nanf(""), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(terrain_set_size(&t, c.n, c.spacing), c.ok) << c.n << " " << c.spacing;
    // Size 7 with spacing 3 gives 257 samples, a world 256 * 3 = 768 wide, and tiles 2 * 3 = 6
    // wide.
    ASSERT_TRUE(terrain_set_size(&t, 7, 3));
    EXPECT_EQ(t.grid_size, 257);
    EXPECT_FLOAT_EQ(t.world_size, 768);
    EXPECT_FLOAT_EQ(t.tile_size, 6);
}

// This holds the last rectangle handed to the mark_dirty hook, as x0, z0, x1, z1.
int dirty[4];
void record_dirty(terrain*, int x0, int z0, int x1, int z1) {
    dirty[0] = x0, dirty[1] = z0, dirty[2] = x1, dirty[3] = z1;
}

// Worked case, sample 0: flat ground lit at y = 0.8 gives red (1*0.8 + 0.5) * 127.5 = 165.75,
// stored as 165, so fractions are cut off. Sample 2, with shadow 51, keeps 0.8 of the sun.
TEST(terrain_reshade, sun_and_ambient_on_the_shading_scale) {
    terrain t = patch_terrain();
    t.heights.assign(grid6 * grid6, 0);
    t.shadows.assign(grid6 * grid6, 0);
    t.shadows[1] = 255;
    t.shadows[2] = 51;
    t.ground_normals = 1;
    t.normal_map.assign(grid6 * grid6 * 3, 0);
    // The hook is set only for this call and is cleared afterward, so later tests do not record
    // into dirty.
    ground_hooks.mark_dirty = record_dirty;
    terrain_light light{{0.6, 0.8, 0}, {1, 1, 0.5f}, {0.5f, 0.25f, 0}};
    // The rectangle starts at x = -5 and ends past the grid at z = 200. The dirty bounds come back
    // held inside the grid, as 0..3 and 0..128.
    terrain_reshade(&t, light, -5, 0, 3, 200);
    ground_hooks = {};
    struct {
        int sample;
        uint8_t r, g, b; // (sun * k * (1 - shadow / 255) + ambient) * 0.5 * 255, k = 0.8
    } cases[] = {{0, 165, 133, 51}, {1, 63, 31, 0}, {2, 145, 113, 40}};
    for (const auto& c : cases) {
        EXPECT_EQ(t.shading[c.sample * 3], c.r) << c.sample;
        EXPECT_EQ(t.shading[c.sample * 3 + 1], c.g) << c.sample;
        EXPECT_EQ(t.shading[c.sample * 3 + 2], c.b) << c.sample;
    }
    EXPECT_EQ(t.shading[4 * 3], 0); // outside the rectangle: untouched
    // Flat ground's normal map texel: x and z at 128, green the light left by the shadow.
    EXPECT_EQ(t.normal_map[2 * 3], 128);
    // The green channel is 255 - 51 = 204, the share of light that shadow 51 leaves.
    EXPECT_EQ(t.normal_map[2 * 3 + 1], 204);
    EXPECT_EQ(t.normal_map[2 * 3 + 2], 128);
    const int expected[4] = {0, 0, 3, grid6 - 1};
    for (int n = 0; n < 4; ++n) EXPECT_EQ(dirty[n], expected[n]);
}

// The newest message lines, oldest first.
std::string last_messages(int count) {
    std::string text;
    for (int i = count; i >= 1; --i) {
        text += message_ring.lines[(message_ring.next - i + message_ring_size) % message_ring_size];
        if (i > 1) text += " | ";
    }
    return text;
}

// A small track's ground in the data folder, each file replaceable by a case.
class terrain_files : public game_folders {
  protected:
    // Sample i*500 + k stays under 65535 for i up to 128, so each sample is distinct and fits in
    // 16 bits.
    std::vector<uint16_t> samples = std::vector<uint16_t>(grid6 * grid6, 0);
    void SetUp() override {
        game_folders::SetUp();
        std::filesystem::remove_all(data + "t");
        for (int k = 0; k < grid6; ++k)
            for (int i = 0; i < grid6; ++i) samples[i + k * grid6] = (uint16_t)(i * 500 + k);
        // Samples 0 and 1 are set to the ends of the 16-bit range. They should load as exactly the
        // minimum -10 and the maximum 20.
        samples[0] = 0;
        samples[1] = 65535;
        // Heights decode as -10 + s * 30 / 65535. Sample (3,2) holds 1502, which the loader test
        // checks.
        put("terrain.hf", heightfield_encode(n6, 2, -10, 20, samples));
        // A full-white shading file makes the halving on load visible, since 255 becomes 127.
        put("shading.ppm", shading_encode(grid6, std::vector<uint8_t>(grid6 * grid6 * 3, 255)));
        std::string tiles;
        for (int i = 0; i < 12; ++i)
            tiles += "texture tile" + std::to_string(i) + ".png\naddtile\n";
        put("tileinfo", tiles);
        // Every cell names tile 3. Cell 5 names tile 200, past the 12 tiles defined, to test the
        // clamping.
        std::string map(cells6 * cells6, '\x03');
        map[5] = (char)200;
        put("tilemap", map);
    }
    // Files go under "t/" in the data folder, which is the track the tests load as "@t".
    void put(const std::string& name, const std::string& bytes) { put_data("t/" + name, bytes); }
    void drop(const std::string& name) { std::filesystem::remove(data + "t/" + name); }
};

// Without ground hooks the load still succeeds. Files it does not find, such as shadows and
// decals, get defaults.
TEST_F(terrain_files, loads_without_gl_with_every_default) {
    terrain t;
    ASSERT_EQ(terrain_load(&t, "@t", 2), 1) << last_messages(2);
    EXPECT_EQ(t.grid_size, grid6);
    EXPECT_FLOAT_EQ(t.heights[0], -10);
    EXPECT_FLOAT_EQ(t.heights[1], 20);
    EXPECT_FLOAT_EQ(t.heights[3 + 2 * grid6], (float)(-10 + 1502 * 30.0L / 65535));
    EXPECT_EQ(t.shading[0], 127); // "shading.ppm" is halved
    EXPECT_EQ(t.shadows[77], 0);  // no "shadows.pgm": no shadow
    EXPECT_EQ(t.tiles.count(), 12);
    EXPECT_EQ(t.tile_map[5], 11); // past the last tile: the last tile
    EXPECT_EQ(t.tile_map[6], 3);
    EXPECT_TRUE(t.decals.empty());
    terrain_free(&t);
    EXPECT_TRUE(t.heights.empty());
}

TEST_F(terrain_files, heights_from_a_smaller_picture_repeat_its_edges) {
    // A height field with no samples, plus a picture, takes its heights from the picture. The
    // range 0..65535 makes each height the picture's 16-bit value.
    put("terrain.hf", heightfield_encode(n6, 2, 0, 65535, {}));
    std::vector<uint8_t> grey = {0, 1, 2, 3, 4, 5}; // 3 x 2, samples v * 257
    put("terrain.png", png_encode(3, 2, 1, grey.data()));
    terrain t;
    ASSERT_EQ(terrain_load(&t, "@t", 2), 1) << last_messages(2);
    EXPECT_FLOAT_EQ(t.heights[1], 257);
    // Column 100 is past the picture's 3 columns, so it repeats the last column of row 0, which is
    // 2.
    EXPECT_FLOAT_EQ(t.heights[100], 2 * 257);               // past the last column
    EXPECT_FLOAT_EQ(t.heights[100 + 100 * grid6], 5 * 257); // past both
    // With neither samples nor a picture, the minimum 7 fills every height.
    drop("terrain.png"); // no picture: every height is the minimum
    put("terrain.hf", heightfield_encode(n6, 2, 7, 9, {}));
    ASSERT_EQ(terrain_load(&t, "@t", 2), 1);
    EXPECT_FLOAT_EQ(t.heights[1234], 7);
}

// shadingx2.ppm is used in place of shading.ppm, and its values are not halved. The shadow values
// given to shadows_encode come back as written.
TEST_F(terrain_files, prefers_the_doubled_shading_and_inverts_shadows) {
    std::vector<uint8_t> shading(grid6 * grid6 * 3, 200), shadows(grid6 * grid6, 0);
    shadows[7] = 255;
    put("shadingx2.ppm", shading_encode(grid6, shading));
    put("shadows.pgm", shadows_encode(grid6, shadows));
    terrain t;
    ASSERT_EQ(terrain_load(&t, "@t", 2), 1) << last_messages(2);
    EXPECT_EQ(t.shading[4], 200);
    EXPECT_EQ(t.shadows[7], 255);
    EXPECT_EQ(t.shadows[8], 0);
}

TEST_F(terrain_files, a_short_tile_map_gets_tile_0_and_no_tiles_index_nothing) {
    put("tilemap", std::string(10, '\x05'));
    terrain t;
    ASSERT_EQ(terrain_load(&t, "@t", 2), 1);
    EXPECT_EQ(t.tile_map[9], 5);
    // Bytes past the end of a short tile map become tile 0.
    EXPECT_EQ(t.tile_map[10], 0);
    // With no tile defined, every map entry is set to 0, and the friction lookup on it still
    // returns 1.
    put("tileinfo", "friction 1 2\n"); // no tile stored
    put("tilemap", std::string(cells6 * cells6, '\x09'));
    ASSERT_EQ(terrain_load(&t, "@t", 2), 1);
    EXPECT_EQ(t.tiles.count(), 0);
    EXPECT_EQ(t.tile_map[100], 0);
    EXPECT_FLOAT_EQ(tile_friction(&t, terrain_tile_at(&t, 10, 10), 4), 1.0f);
}

// Each case breaks one file and checks both the failure and the exact log lines. A min above max,
// a NaN bound, a size out of range or a zero spacing all give the same two messages.
TEST_F(terrain_files, each_failure_tells_why_and_leaves_an_empty_record) {
    std::vector<uint16_t> short_samples(100, 0);
    struct {
        const char* file;  // replaced, or removed when bytes is null
        std::string bytes; // "-" removes
        const char* messages;
    } cases[] = {
        {"terrain.hf", "-", "Can't open '@t/terrain.hf'"},
        {"terrain.hf", "6 2 0\n", "Bad height field parameters | Error reading heights"},
        {"terrain.hf", heightfield_encode(5, 2, 0, 1, {}),
         "Bad height field parameters | Error reading heights"},
        {"terrain.hf", heightfield_encode(13, 2, 0, 1, {}),
         "Bad height field parameters | Error reading heights"},
        {"terrain.hf", heightfield_encode(6, 0, 0, 1, {}),
         "Bad height field parameters | Error reading heights"},
        {"terrain.hf", heightfield_encode(6, 2, 5, 1, {}),
         "Bad height field parameters | Error reading heights"},
        {"terrain.hf", "6 2 nan 1\n", "Bad height field parameters | Error reading heights"},
        {"terrain.hf", heightfield_encode(6, 2, 0, 1, short_samples), "Error reading heights"},
        {"shading.ppm", "-", "Can't open '@t/shading.ppm'"},
        {"shading.ppm", "P6\n3", "Error reading shading"},
        {"shading.ppm", shading_encode(3, std::vector<uint8_t>(27, 1)),
         "Bad shading dimensions (3x3)"},
        {"shadows.pgm", "P5 1", "Error reading shadows"},
        {"tileinfo", "-", "Can't open '@t/texturelist'"},
        {"tilemap", "-", "Can't open '@t/tilemap'"},
    };
    for (const auto& c : cases) {
        // SetUp is called again so each case starts from the full set of good files and changes
        // only one.
        SetUp(); // fresh files
        if (c.bytes == "-")
            drop(c.file);
        else
            put(c.file, c.bytes);
        terrain t;
        // The number of log lines to compare is the number of separators plus one.
        int count = (int)std::count(c.messages, c.messages + strlen(c.messages), '|') + 1;
        EXPECT_EQ(terrain_load(&t, "@t", 2), 0) << c.file;
        EXPECT_EQ(last_messages(count), c.messages) << c.file;
        // A load that fails partway must not leave heights, shading or tiles behind.
        EXPECT_TRUE(t.heights.empty() && t.shading.empty() && t.tiles.count() == 0) << c.file;
    }
    SetUp();
    put("shadows.pgm", shadows_encode(3, std::vector<uint8_t>(9, 0))); // told in the log only
    terrain t;
    EXPECT_EQ(terrain_load(&t, "@t", 2), 0);
}

// Hooks standing in for the ground renderer: textures whose name holds "missing" don't load.
std::vector<std::string> hook_names;
// A value of zero makes the low-detail texture step report failure.
int hook_low_detail = 1;
int fake_texture(terrain*, const char* name, ground_texture* out) {
    hook_names.push_back(name);
    if (strstr(name, "missing")) return 0;
    // Ids count the requests made so far, so each loaded texture gets a distinct nonzero id.
    out->id = (unsigned)hook_names.size();
    return 1;
}
void fake_method(terrain* t, int requested) {
    t->ground_method = requested;
    // Normal maps are turned on only for method 3, and that is what makes decals ask for their
    // companion textures.
    t->ground_normals = requested == 3;
}
int fake_textures(terrain*) {
    return hook_low_detail;
}

class terrain_hooks : public terrain_files {
  protected:
    // The globals are reset for each test so the names and the hook results do not carry over
    // between tests.
    void SetUp() override {
        terrain_files::SetUp();
        hook_names.clear();
        hook_low_detail = 1;
        ground_hooks.load_texture = fake_texture;
        ground_hooks.choose_method = fake_method;
        ground_hooks.create_textures = fake_textures;
    }
    // The hooks are cleared before the base teardown, so later tests run without them.
    void TearDown() override {
        ground_hooks = {};
        terrain_files::TearDown();
    }
};

// Of these decal lines, missing.png fails to load and is dropped. The short "[ 7 8 ] 1" line ends
// the list, so never.png after it is never asked for.
TEST_F(terrain_hooks, decals_with_missing_textures_are_dropped_and_reading_goes_on) {
    put("decals",
        "[ 1 2 ] 0.5 8 2 mud.png\n[3 4] 0 1 1 missing.png\n[ 5 6 ] 0 2 1 logo\n[ 7 8 ] 1\n"
        "[ 9 9 ] 0 1 1 never.png\n");
    terrain t;
    // Method 3 turns on normal maps, so mud.png also asks for mud_tnorm.png and mud_tspec.png.
    ASSERT_EQ(terrain_load(&t, "@t", 3), 1) << last_messages(2);
    ASSERT_EQ(t.decals.size(), 2u);
    EXPECT_EQ(t.decals[0].texture_name, "mud.png");
    EXPECT_FLOAT_EQ(t.decals[0].cos_angle, std::cos(0.5f));
    EXPECT_NE(t.decals[0].normal_texture, 0u); // with normal maps: mud_tnorm.png
    EXPECT_EQ(t.decals[1].normal_texture, 0u); // a name without "." has no companions
    EXPECT_NE(std::find(hook_names.begin(), hook_names.end(), "mud_tspec.png"), hook_names.end());
    EXPECT_EQ(std::find(hook_names.begin(), hook_names.end(), "never.png"), hook_names.end());

    // Without hooks nothing is loaded, so the missing.png decal is kept, and it has texture id 0.
    ground_hooks = {}; // without GL every decal stays, with no texture
    ASSERT_EQ(terrain_load(&t, "@t", 3), 1);
    EXPECT_EQ(t.decals.size(), 3u);
    EXPECT_EQ(t.decals[1].texture.id, 0u);
}

// A failure in the create_textures hook fails the whole load and logs one line.
TEST_F(terrain_hooks, a_failed_low_detail_build_fails_the_load) {
    hook_low_detail = 0;
    terrain t;
    EXPECT_EQ(terrain_load(&t, "@t", 2), 0);
    EXPECT_EQ(last_messages(1), "Error creating low LOD textures");
}

TEST_F(terrain_files, saves_and_loads_back_the_same_ground) {
    put("decals", "[ 1 2 ] 0.5 8 2 mud.png\n");
    terrain t;
    ASSERT_EQ(terrain_load(&t, "@t", 2), 1);
    // Setting 33 above the loaded maximum of 20 makes the save widen the stored range.
    t.heights[50] = 33; // beyond the old range
    t.shading[10] = 99;
    t.tile_map[3] = 7;
    ASSERT_EQ(terrain_save(&t), 1) << last_messages(2);
    EXPECT_FLOAT_EQ(t.max_height, 33);
    EXPECT_TRUE(std::filesystem::exists(home + "t/terrain.png"));
    EXPECT_FALSE(std::filesystem::exists(home + "t/terrain.hf.new"));

    terrain back;
    ASSERT_EQ(terrain_load(&back, "@t", 2), 1) << last_messages(2);
    // One 16-bit step over the new range from -10 to 33 is the most a height may drift on a save
    // and load.
    float step = (33.0f - -10.0f) / 65535;
    for (size_t n = 0; n < t.heights.size(); ++n)
        ASSERT_NEAR(back.heights[n], t.heights[n], step) << n;
    EXPECT_EQ(back.shading, t.shading);
    EXPECT_EQ(back.tile_map, t.tile_map);
    ASSERT_EQ(back.decals.size(), 1u);
    EXPECT_FLOAT_EQ(back.decals[0].size, 8);

    // When every height is equal, min equals max and all samples are stored as 0, yet the load
    // still gives back 4.5.
    t.heights.assign(t.heights.size(), 4.5f); // flat: all samples 0
    ASSERT_EQ(terrain_save(&t), 1);
    ASSERT_EQ(terrain_load(&back, "@t", 2), 1);
    EXPECT_FLOAT_EQ(back.heights[77], 4.5f);
}

TEST_F(terrain_files, a_failed_save_keeps_the_old_heights) {
    terrain t;
    ASSERT_EQ(terrain_load(&t, "@t", 2), 1);
    ASSERT_EQ(terrain_save(&t), 1);
    float before = t.heights[200];
    // A directory named tilemap.new blocks writing the tile map, so the save fails after the
    // heights.
    std::filesystem::create_directories(home + "t/tilemap.new"); // the tile map can't be written
    t.heights[200] = before + 5;
    EXPECT_EQ(terrain_save(&t), 0);
    EXPECT_EQ(last_messages(1), "Can't open 'tilemap'");
    // The failed save leaves no temporary height file, and the heights on disk are still the ones
    // from the earlier save.
    EXPECT_FALSE(std::filesystem::exists(home + "t/terrain.hf.new"));
    terrain back;
    ASSERT_EQ(terrain_load(&back, "@t", 2), 1);
    EXPECT_NEAR(back.heights[200], before, 1e-3);
}

} // namespace
