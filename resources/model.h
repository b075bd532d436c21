// resources/model.h — triangle-mesh models from ".rw" text files: the reader, the cache with
// its level-of-detail variants and collection by generation, tangents, bone weights and
// skinning on the processor, and drawing with materials. Main thread; drawing needs the GL
// context current.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct stream;

constexpr int model_max_bones = 10;                 // the shader programs' limit
constexpr int model_bone_slots = 4;                 // influences kept per vertex
constexpr float model_tangent_eps = 1.0f / 1048576; // 2^-20

// One material's triangles.
struct mesh {
    mesh* next; // next mesh of the same model
    unsigned display_list;
    int32_t vertex_count, triangle_count;
    int32_t bone_count; // bones the weights refer to; 0 = not skinned
    float specular[4];
    float shininess; // the header's first value: >= 0 lit, -1 environment-mapped, -2 self-coloured
    bool has_env;
    // 3 floats a vertex; skinned meshes keep the rest copy after the working copy.
    std::vector<float> positions, normals, tangents;
    std::vector<float> uvs;         // 2 a vertex, v already flipped
    std::vector<float> weights;     // 4 a vertex (skinned meshes)
    std::vector<int32_t> bones;     // 4 a vertex, indices of those weights
    std::vector<int32_t> triangles; // 3 a triangle
    std::string name;               // the file the model was loaded from
};

// A model: its meshes and, for a cached model, its chain of level-of-detail variants.
struct model {
    std::vector<std::unique_ptr<mesh>> meshes; // meshes[0] is the first, linked by next
    int32_t generation;
    bool has_env;          // any mesh is environment-mapped
    float switch_distance; // of a variant: 2^x from its "_lod" suffix; 0 for the model itself
    float reach;           // the farthest any vertex lies from the origin, as modelled
    std::unique_ptr<model> variant; // the next variant, farther away
    std::string name;
};

// What drawing reads besides the model: the camera (for the variant's distance) and the track
// lighting that a self-coloured mesh puts back after itself. Set by the scene and track code.
struct model_view_record {
    float camera[3];
    float light_model_ambient[4];
    float light0_ambient[4];
};
extern model_view_record model_view;

// Vertex and triangle counts of the meshes drawn, for the render statistics.
struct model_counts_record {
    int32_t vertices, triangles, meshes;
};
extern model_counts_record model_counts;

// The bone uniforms of the current shader program; set by the renderer when its programs are
// built (null before), used while the run setting `shaders` is on.
extern void (*model_set_bones_hook)(int count, const float* centres, const float* translations,
                                    const float* rotations);

// Reads a model from the stream (the name goes into its meshes and messages). Null when the
// header is bad or no mesh reads. The caller owns the result; no display lists are made.
std::unique_ptr<model> model_read(stream* s, const char* name);
// The cache: the model for the name (a game name also brings its "_lod" variants), marked
// with the current texture_generation. Null when it can't be read.
model* model_load(const char* name);
// Frees cached models of a generation neither 0 nor current, with their variants.
void model_collect();
// Frees every cached model (shutdown and tests).
void model_cache_free();
// The number of models in the cache.
int model_cache_count();

// The variant drawn at distance d under lod_scale and lod_bias.
model* model_variant_at(model* m, float d);
// Draws the variant for the camera's distance to position: bone uniforms, materials, meshes.
// Bones: centres and translations 3 floats each, rotations 3 × 3 row by row.
void model_draw(model* m, const float position[3], int bone_count, const float* centres,
                const float* translations, const float* rotations);
// The same for the environment-mapped meshes only: the reflective layer drawn over the model.
void model_draw_env_layer(model* m, const float position[3], int bone_count, const float* centres,
                          const float* translations, const float* rotations);
// 1 when reflections are on and the model has an environment-mapped mesh.
int model_reflects(const model* m);

// Makes the mesh's display list when it should have one (GL context current).
void mesh_compile(mesh* me);
void mesh_draw(const mesh* me);
void mesh_outline(const mesh* me);
void mesh_export_pov(const mesh* me, stream* out);
// Rebuilds the working positions, normals and tangents from the rest copy; nothing happens
// unless bone_count equals the mesh's.
void mesh_skin(mesh* me, int bone_count, const float* centres, const float* translations,
               const float* rotations);
