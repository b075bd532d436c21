// track/terrain.h — the height field of a track: its record, the loader and saver of the
// track folder's ground files, and the geometric queries the physics, the robots and the
// renderer ask of it. The tile table it holds is in track/tiles.h. Main thread only.
#pragma once

#include "core/vec3.h"
#include "track/ground_view.h"
#include "track/tiles.h"

#include <cstdint>
#include <string>
#include <vector>

// Supported size exponents: the ground renderer works in blocks of 64 tile cells, and
// beyond 12 the arrays stop fitting comfortably in memory.
constexpr int terrain_min_size_log2 = 6, terrain_max_size_log2 = 12;

// A picture laid on the ground. s runs along (cos, -sin) over size * aspect, t along
// (sin, cos) over size, centred at (x, z).
struct decal {
    ground_texture texture;    // handle or software pixels; empty without a renderer
    std::string texture_name;  // as written in "decals", for the saver
    float x, z;                // world position of the centre
    float angle;               // radians
    float size, aspect;        // t extent and s / t ratio
    unsigned normal_texture;   // 0 when absent
    unsigned specular_texture; // 0 when absent
    float sin_angle, cos_angle;
};

// The sun the ground is shaded with (the track's lighting).
struct terrain_light {
    vec3 sun_direction; // unit, toward the sun
    float sun[3];       // colour, 1 = full
    float ambient[3];
};
// The light of a track without a "lighting" file: the sun up (1, 1, 1), white, half ambient.
constexpr terrain_light default_terrain_light = {
    {0.57735026918962573, 0.57735026918962573, 0.57735026918962573}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}};

struct terrain {
    int32_t size_log2 = 0;                // n; the tile map is 2^n cells a side
    int32_t grid_size = 0;                // 2^(n+1) + 1 samples a side
    float spacing = 0;                    // world units between samples
    float tile_size = 0;                  // 2 * spacing
    float world_size = 0;                 // 2^(n+1) * spacing
    float min_height = 0, max_height = 0; // widened as the ground is raised or cut
    // min_height as the files gave it. Heights sent to other players are measured from here, so
    // they keep meaning the same while erosion widens the range.
    float stored_min_height = 0;

    std::vector<float> heights;      // grid_size^2, sample (i, k) at i + k * grid_size
    std::vector<uint8_t> shading;    // 3 bytes a sample, 128 = full brightness
    std::vector<uint8_t> shadows;    // 1 byte a sample, 255 = fully shadowed
    std::vector<uint8_t> tile_map;   // R^2 cells, row-major by z, each below tile_count
    std::vector<uint8_t> normal_map; // 3 bytes a sample, only while ground_normals is set
    tile_table tiles;
    std::vector<decal> decals;

    int heights_changed = 0; // since the load; the next race restart loads the ground again
    // No brush changes the heights. The race reset sets it while connected to a server: every
    // player keeps the server's ground, and the track digest the server knows.
    int deform_locked = 0;
    int32_t change_count = 0;                    // brush strokes asked for, locked ones too
    terrain_light light = default_terrain_light; // what re-shading after a change lights with

    std::string folder;     // the game name the terrain was loaded from
    int ground_method = 0;  // 0 none (headless), 1 software, 2 copy, 3 framebuffer objects
    int ground_normals = 0; // the ground draws with normal maps
    void* ground = nullptr; // the ground renderer's own state
};

// The ground renderer's part of loading and freeing. Every entry may be null: without a GL
// context (tests, the headless runner) none is set and the terrain loads without textures.
struct ground_hooks_record {
    // Level-of-detail arrays for fresh heights.
    void (*lod_create)(terrain* t);
    // Picks the texture update method for the requested one, announces it and sets
    // ground_method and ground_normals.
    void (*choose_method)(terrain* t, int requested);
    // A tile or decal texture by name (pixels in the software mode). 1 when it loaded.
    int (*load_texture)(terrain* t, const char* name, ground_texture* out);
    // Low-detail textures and the ground's tables; 0 on failure.
    int (*create_textures)(terrain* t);
    void (*add_decal)(terrain* t, const decal* d);
    // The samples of the inclusive rectangle changed their shading or normals.
    void (*mark_dirty)(terrain* t, int x0, int z0, int x1, int z1);
    // Everything the renderer made for this terrain; called for every record freed, also for
    // one the renderer never saw (ground still null).
    void (*free)(terrain* t);
};
extern ground_hooks_record ground_hooks;

// Loads the ground of a track folder (a game name). 1 on success; on failure the player
// is told why and the record is empty.
int terrain_load(terrain* t, const char* folder, int method);
void terrain_free(terrain* t);
// Writes heights, shading, tile map and decals back into the user's copy of the folder.
int terrain_save(terrain* t);

// The readers of the folder's files, on open streams (the loader's steps; also fuzzed).
// The "terrain.hf" header and its heights (inline, or from folder's "terrain.png"): 1 or 0.
int terrain_read_heights(terrain* t, stream* s, const char* folder);
// R x R bytes; a short file leaves tile 0, values past the last tile read as the last.
void terrain_read_tile_map(terrain* t, stream* s);
// "[ x z ] angle size aspect texture" entries up to the first incomplete one.
void terrain_read_decals(terrain* t, stream* s);

// Size fields for a size exponent and spacing; 0 when either is out of range.
int terrain_set_size(terrain* t, int size_log2, float spacing);
// Height of sample (i, k), the indices clamped to the grid.
float terrain_sample(const terrain* t, int i, int k);

// The two triangles of cell (i, k) (unclamped sample coordinates), each with an upward
// normal (T1 - T0) x (T2 - T0). The diagonal runs from (i, k) to (i + 1, k + 1) when i and k
// have the same parity, else from (i + 1, k) to (i, k + 1).
struct cell_triangle {
    int i[3], k[3];
};
void terrain_cell_triangles(int i, int k, cell_triangle out[2]);
// World positions of a triangle's corners, heights read with clamped indices.
void terrain_triangle_points(const terrain* t, const cell_triangle& tri, vec3 out[3]);

long double terrain_height(const terrain* t, double x, double z);
// The ground of the terrain as objects and particles see it (a view of t, which must outlive it).
ground_view terrain_ground_view(const terrain* t);
// Upward, not normalised, perpendicular to the triangle under (x, z).
void terrain_face_normal(const terrain* t, double x, double z, vec3* out);
// Unit normal at sample (i, k), averaged over its eight surrounding triangles.
void terrain_grid_normal(const terrain* t, int i, int k, vec3* out);
int terrain_tile_at(const terrain* t, double x, double z);

// Recomputes shading (and the normal map) in the inclusive sample rectangle from the light,
// limited to the grid, and tells the ground renderer which samples changed.
void terrain_reshade(terrain* t, const terrain_light& light, int x0, int z0, int x1, int z1);
// The brush: raises the ground around (x, z) by amount at the centre, falling smoothly to
// nothing at radius (world units; at most terrain_brush_max_samples samples), over 2m x 2m
// samples, and re-shades them with the terrain's light. Changes nothing while deform_locked;
// counts every call in change_count.
void terrain_deform(terrain* t, double x, double z, float radius, float amount);
// The brush without its re-shading, for many strokes shaded at once: widens the sample
// rectangle shade (x0, z0, x1, z1; empty while x0 > x1) by the samples to shade again.
void terrain_deform_unshaded(terrain* t, double x, double z, float radius, float amount,
                             int shade[4]);
// Bounds the brush, and so the work of one stroke, whatever a tile asks for.
constexpr int terrain_brush_max_samples = 16;
// One sample's shading bytes for its normal and shadow byte: shared by the re-shading and
// the data generator.
void terrain_shade_sample(const terrain_light& light, vec3 normal, int shadow, uint8_t out[3]);
