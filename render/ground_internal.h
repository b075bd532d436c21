// render/ground_internal.h — the ground renderer's state and the pieces its files share:
// the level-of-detail tree, the block texture sets, the software compositor.
#pragma once

#include "core/vec3.h"
#include "platform/gl.h"
#include "render/ground.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct terrain;

constexpr int near_level_count = 6; // levels 0..5; the whole-terrain blocks count as level 6
constexpr int whole_level = 6;
constexpr int near_window = 4; // blocks a side around the camera
constexpr int whole_block_samples = 128;
constexpr int low_detail_step = 384, low_detail_border = 64, low_detail_limit = 512;
// The block textures' filters: nearest when magnified; with mipmaps, the nearest level
// filtered bilinearly when minified.
constexpr GLint block_mag_filter = GL_NEAREST, block_mipmap_filter = GL_LINEAR_MIPMAP_NEAREST;

// ---- Level-of-detail tree ----------------------------------------------------------------

inline int64_t lod_depth_start(int d) {
    return ((int64_t(1) << (2 * d)) - 1) / 3;
}
inline int64_t lod_index(int d, int a, int b) {
    return lod_depth_start(d) + a + ((int64_t)b << d);
}
inline int64_t lod_node_count(int n) {
    return lod_depth_start(n + 1);
}

// The refinement radii and where their incremental rebuild stands.
struct lod_tree {
    int n = 0;
    std::vector<float> radius;   // squared, current
    std::vector<float> building; // squared, being rebuilt
    int32_t done_change = -1;    // the terrain change count the current radii were built for
    bool building_active = false;
    int32_t building_change = 0;
    int depth = 0;    // node depth being worked on (from n up to 0)
    int64_t node = 0; // node within that depth
    int row = 0;      // next sample row of that node
    float node_error = 0;
    std::vector<uint64_t> visit; // one bit a node
};

void lod_create_tree(lod_tree* tree, int n);
// Spends at most budget units on the rebuild (restarting it when the heights changed since
// the radii were built); returns the units spent. budget < 0: to completion.
long lod_prepare(lod_tree* tree, const terrain* t, long budget);
// The error of one node's own two triangles (exposed for the tests).
float lod_node_error(const terrain* t, int n, int d, int a, int b);

inline bool lod_visited(const lod_tree& tree, int64_t i) {
    return (tree.visit[(size_t)i >> 6] >> (i & 63)) & 1;
}
inline void lod_visit(lod_tree& tree, int64_t i) {
    tree.visit[(size_t)i >> 6] |= uint64_t(1) << (i & 63);
}

// A fan of the mesh: the centre and the rim, in sample coordinates, with the block whose
// texture covers it (level 0..5 near, 6 whole-terrain) and that block's sample origin.
struct lod_fan {
    int first, count; // into lod_mesh::points
    int level, block; // block: slot of the level's window, or whole-terrain index
    int origin_i, origin_k, side;
};
struct lod_mesh {
    std::vector<int> points; // i, k pairs
    std::vector<lod_fan> fans;
    int rim_vertices = 0;
};

struct lod_camera {
    vec3 eye;  // world
    vec3 view; // unit view direction
};

// What decides whether a ground triangle is seen only magnified: the eye and unit view
// direction, pixels a unit at distance 1, and the texels a unit of the block drawn.
struct ground_sight {
    float eye[3], view[3];
    float focal;
    float texels_per_unit;
};
// Pixels a unit at distance 1 for the current projection and viewport (0 when it is no
// perspective projection).
float ground_focal();
// Whether no pixel of the triangle steps over a texel or more: then the minification filter
// never applies to it.
bool ground_triangle_magnified(const float* a, const float* b, const float* c,
                               const ground_sight& v);

struct ground_state;
// Sets the visit bits for the camera (fixed nodes, camera windows, distance).
void lod_choose_nodes(lod_tree* tree, const terrain* t, const lod_camera& cam);
// The fans of the chosen nodes, nearest last, each with its texture block (from g; null g:
// every fan on the whole-terrain block).
void lod_build_mesh(const lod_tree& tree, const terrain* t, const lod_camera& cam,
                    const ground_state* g, lod_mesh* out);

// ---- Software compositor -------------------------------------------------------------------

// An RGBA picture with its mip chain after level 0 (each level half the one before, at least 1).
struct soft_picture {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0, levels = 0;
    std::vector<size_t> offsets; // byte offset of each level
};
// One level of a picture as the compositor reads it.
struct soft_level {
    const uint8_t* rgba;
    int width, height;
};
// An RGB destination, rows of increasing t.
struct soft_target {
    uint8_t* rgb;
    int width, height;
};

void soft_picture_make(soft_picture* p, const uint8_t* pixels, int width, int height, int channels);
soft_level soft_picture_level(const soft_picture& p, int level);

// Fills the destination quadrilateral q (x, y pairs in pixels, corners matching the texture
// corners (s0, t0), (s1, t0), (s1, t1), (s0, t1), in texels) from the texture, blending by
// its alpha. The quadrilateral must be a parallelogram (the texture map is affine).
void blit_quad(const soft_target& dst, const float q[8], const soft_level& tex, const float st[4],
               bool vector);
// The blend of one channel by alpha, plain and vector forms.
int blend_plain(int source, int destination, int alpha);
int blend_vector(int source16, int destination, int alpha);
// The shading multiply of one channel by s (128 = unchanged), plain and vector forms.
int shade_plain(int d, int s);
int shade_vector(int d, int s);
// Multiplies every destination pixel by the bilinear shading of the samples: the pixel
// (px, py) lies at sample (x0 + (px + 0.5) * step, z0 + (py + 0.5) * step).
void soft_shade(const soft_target& dst, const uint8_t* shading, int grid_size, float x0, float z0,
                float step, bool vector);

// ---- Block textures --------------------------------------------------------------------------

struct block_textures {
    unsigned colour = 0, normal = 0, specular = 0;
};

struct near_level {
    int first_col = 0, first_row = 0; // block coordinates of the window's corner
    bool placed = false;              // the window has an origin
    block_textures slot[near_window * near_window];
    uint8_t composed[near_window * near_window] = {};
    int32_t stamp[near_window * near_window] = {};
};

struct soft_source {
    std::string name;
    soft_picture picture;
};

struct ground_state {
    terrain* t = nullptr;
    int method = 0;  // 1 software, 2 copy, 3 framebuffer objects
    int normals = 0; // normal and specular sets
    int block_size = 0;
    int reduce = 0; // first near level used
    int mipmaps = 0;
    int n = 0;
    lod_tree tree;
    near_level levels[near_level_count];
    bool windows_valid = false; // false until a camera places them
    int whole_side = 0;         // whole-terrain blocks a side
    std::vector<block_textures> whole;
    std::vector<int32_t> whole_state; // -1 never composed, 0 clean, >0 stamp
    int32_t frame = 0;                // change stamp counter
    // Low-detail textures (GL composition).
    int low_count = 0; // Q a side
    std::vector<unsigned> low;
    std::vector<int> low_width, low_height;
    std::vector<uint8_t> low_dirty;
    int low_last = -1;
    // Software pictures (tiles and decals) and GL tile companions.
    std::vector<std::unique_ptr<soft_source>> pictures;
    std::vector<unsigned> tile_normal, tile_specular;
    std::vector<uint8_t> block_rgb; // software composition buffer
    uint32_t memory = 0;            // bytes of texture memory the ground holds
    unsigned framebuffer = 0;
    unsigned scratch = 0; // method 2: the frame's corner kept while composing
    lod_camera camera{};
    bool have_camera = false;
    bool first_draw = true, split_decals = false;
    lod_mesh mesh;
    bool untextured = false; // the mesh alone in the current colour (the crack check)
    // Triangles seen only magnified drawn with the plain minification filter (the tests
    // compare the picture without).
    bool plain_magnified = true;
    // Composes one block (level 0..5: slot of the window; 6: whole-terrain index); tests
    // replace it.
    void (*compose)(ground_state* g, int level, int block);
};

ground_state* ground_of(const terrain* t);

// The block (column, row) of a level's window slot, and its sample square.
void near_block_of_slot(const ground_state* g, int level, int slot, int* col, int* row);
// The window's first column for a camera sample column.
int near_window_origin(int n, int level, int camera_sample);
// Stamps a block unless it already waits.
void stamp_near(ground_state* g, int level, int slot);
void stamp_whole(ground_state* g, int block);
// Camera windows follow the camera; whole-terrain blocks never composed, then one near
// block or the oldest changed block.
void ground_update_blocks(ground_state* g);
// Stamps the blocks over the inclusive sample rectangle.
void ground_stamp_rect(ground_state* g, int x0, int z0, int x1, int z1);
// The change-stamp clock, after every draw.
void ground_advance_frame(ground_state* g);

// GL side (ground_textures.cpp, ground_compose.cpp).
void ground_choose_method(terrain* t, int requested);
int ground_create_textures(terrain* t);
void ground_free_textures(ground_state* g);
void ground_compose_block(ground_state* g, int level, int block);
void ground_refresh_low_detail(ground_state* g, int index);
int ground_step_low_detail(ground_state* g);
