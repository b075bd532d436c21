// tests/resources/models_test.cpp — ".rw" models without GL: the writer and reader agree,
// bone weights keep the four largest, refused and cut-short files, tangents of mirrored
// mappings, the "_lod" chain and the variant drawn at a distance, the cache's case-only
// matches and collection by generation, processor skinning and the POV-Ray export.
#include "core/run_settings.h"
#include "platform/messages.h"
#include "resources/files.h"
#include "resources/internal.h"
#include "resources/model.h"
#include "resources/stream.h"
#include "resources/textures.h"
#include "resources/writers.h"

#include "support/game_folders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies the text because fmemopen needs a writable buffer, and that copy must outlive the read.
// The model is parsed from memory under the given name. It returns null only when fmemopen fails,
// otherwise whatever model_read gives, which is null for a refused file.
std::unique_ptr<model> read_text(const std::string& text, const char* name = "test.rw") {
    std::string copy = text;
    FILE* f = fmemopen(copy.data(), copy.size(), "rb");
    if (!f) return nullptr;
    stream* s = stream_wrap_file(f);
    std::unique_ptr<model> m = model_read(s, name);
    stream_close(s);
    return m;
}

// Counts ring lines that contain part as a substring, not occurrences. A line that repeats the
// text still counts once, and the whole ring is scanned, so call message_ring_clear first when
// only new messages matter.
int messages_containing(const char* part) {
    int n = 0;
    for (const auto& line : message_ring.lines)
        if (strstr(line, part)) ++n;
    return n;
}

// Every test vertex has the normal (0, 0, 1). Empty weights give an unskinned vertex, and a
// non-empty list gives one weight per bone.
rw_vertex vertex(float x, float y, float z, float u, float v, std::vector<float> weights = {}) {
    return {{x, y, z}, {0, 0, 1}, {u, v}, std::move(weights)};
}

// One triangle in the z = 0 plane, u along x and v along y (or u mirrored).
rw_mesh triangle(float s, bool mirrored = false) {
    // With mirrored set, vertex 1 at x = 1 gets u = -1, so u falls as x rises and the u direction
    // points along -x.
    float u1 = mirrored ? -1 : 1;
    return {s,        0.5f,  0.25f,
            0.5f,     0.75f, {vertex(0, 0, 0, 0, 0), vertex(1, 0, 0, u1, 0), vertex(0, 1, 0, 0, 1)},
            {0, 1, 2}};
}

// A two-bone strip: vertices 0, 1 on bone 0, 2, 3 on bone 1.
rw_model two_bones() {
    // Version 2 with a bone count and skeleton name is the form that carries weights. Each weight
    // list is one-hot, so every vertex follows exactly one bone.
    rw_model m;
    m.version = 2;
    m.bone_count = 2;
    m.skeleton = "strip";
    m.meshes.push_back({4,
                        1,
                        1,
                        1,
                        1,
                        {vertex(0, 0, 0, 0, 0, {1, 0}), vertex(1, 0, 0, 1, 0, {1, 0}),
                         vertex(0, 2, 0, 0, 1, {0, 1}), vertex(1, 2, 0, 1, 1, {0, 1})},
                        {0, 1, 2, 2, 1, 3}});
    return m;
}

TEST(models, the_writer_and_reader_agree) {
    rw_model m;
    // The first fields 8, -1 and -2 read back three ways: 8 as shininess with specular alpha 1, -1
    // with alpha 0.5 and has_env, -2 without has_env.
    m.meshes = {triangle(8), triangle(-1), triangle(-2)};
    auto read = read_text(rw_encode(m));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->meshes.size(), 3u);
    const mesh* lit = read->meshes[0].get();
    // Meshes are chained through next in file order, and the last one ends the chain with null.
    EXPECT_EQ(lit->next, read->meshes[1].get());
    EXPECT_EQ(read->meshes[2]->next, nullptr);
    EXPECT_EQ(lit->vertex_count, 3);
    EXPECT_EQ(lit->triangle_count, 1);
    EXPECT_EQ(lit->bone_count, 0);
    EXPECT_FLOAT_EQ(lit->shininess, 8);
    EXPECT_FLOAT_EQ(lit->specular[3], 1) << "a lit mesh's alpha is 1";
    EXPECT_FLOAT_EQ(read->meshes[1]->specular[3], 0.5f);
    EXPECT_TRUE(read->meshes[1]->has_env);
    EXPECT_FALSE(read->meshes[2]->has_env);
    // The model-level flag is set here because mesh 1 has an environment map.
    EXPECT_TRUE(read->has_env);
    // Index 3 is x of vertex 1, written as 1.
    EXPECT_FLOAT_EQ(lit->positions[3], 1);
    // Index 5 is v of vertex 2, written as 1 and read as 1 - 1 = 0; index 1 is v of vertex 0,
    // written as 0 and read as 1.
    EXPECT_FLOAT_EQ(lit->uvs[5], 0) << "v is stored flipped";
    EXPECT_FLOAT_EQ(lit->uvs[1], 1);
    EXPECT_EQ(lit->triangles, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(lit->name, "test.rw");
    // Vertex distances are 0, 1 and 1, so reach is 1.
    EXPECT_FLOAT_EQ(read->reach, 1) << "the farthest vertex from the origin";

    auto skinned = read_text(rw_encode(two_bones()));
    ASSERT_TRUE(skinned);
    const mesh* me = skinned->meshes[0].get();
    EXPECT_EQ(me->bone_count, 2);
    // Four vertices times three coordinates, doubled: the current positions come first, then an
    // untouched rest copy.
    EXPECT_EQ(me->positions.size(), 4u * 3 * 2) << "the rest copy follows";
    // The farthest vertex is (1, 2, 0), at sqrt(1 + 4).
    EXPECT_FLOAT_EQ(skinned->reach, std::sqrt(5.0f));
    // The rest copy begins at 12, and 12 + 7 is y of vertex 2, which is 2.
    EXPECT_FLOAT_EQ(me->positions[12 + 7], 2);
    // Bones and weights take four slots per vertex, so index 8 is slot 0 of vertex 2, whose only
    // bone is 1.
    EXPECT_EQ(me->bones[8], 1);
    EXPECT_FLOAT_EQ(me->weights[8], 1);

    rw_model old;
    old.version = 0;
    old.meshes = {triangle(3)};
    // The version-0 form keeps no material, so the written 3 is lost and the reader's defaults,
    // shininess 32 and specular red 1, appear.
    auto plain = read_text(rw_encode(old));
    ASSERT_TRUE(plain);
    EXPECT_FLOAT_EQ(plain->meshes[0]->shininess, 32);
    EXPECT_FLOAT_EQ(plain->meshes[0]->specular[0], 1);
}

// A skinned one-vertex mesh with the weights given (one per bone).
std::string weighted(const std::string& weights, int bones) {
    // Builds a one-vertex, no-triangle mesh with the given bone count in the header. The weights
    // follow the vertex's position, normal and uv.
    return "RW2\n" + std::to_string(bones) + " body\n0 1 1 1 1 1 0\n0 0 0 0 0 1 0 0 " + weights +
           "\n";
}

struct file_case {
    const char* what;
    std::string text;
    int meshes; // -1: refused
};

TEST(models, refused_and_cut_short_files) {
    std::string one = "RW1\n1 1 1 1 1 3 1\n0 0 0 0 0 1 0 0\n1 0 0 0 0 1 1 0\n0 1 0 0 0 1 0 1\n";
    // A cut second mesh keeps the whole first one, while a cut headerless old-form file is refused
    // outright. Counts far larger than the file are refused instead of trusted.
    const file_case cases[] = {
        {"version 3", "RW3\n1 1 1 1 1 3 1\n", -1},
        {"version 1", one + "0 1 2\n", 1},
        {"leading blanks", "\n  " + one + "0 1 2\n", 1},
        {"11 bones", weighted("0 0 0 0 0 0 0 0 0 0 1", 11), -1},
        {"negative bones", "RW2\n-1 body\n", -1},
        {"negative vertices", "RW1\n1 1 1 1 1 -3 1\n", -1},
        {"counts past the file", "RW1\n1 1 1 1 1 2000000000 2000000000\n0 0 0", -1},
        {"index out of range", one + "0 1 3\n", -1},
        {"negative index", one + "0 -1 2\n", -1},
        {"second mesh cut", one + "0 1 2\n" + one + "0 1", 1},
        {"old form", "3 1\n0 0 0 0 0 1 0 0\n1 0 0 0 0 1 1 0\n0 1 0 0 0 1 0 1\n0 1 2\n", 1},
        {"old form cut", "3 1\n0 0 0 0 0 1 0 0\n1 0 0 0 0 1 1 0\n0 1 0 0 0 1 0 1\n0 1\n", -1},
        {"empty", "", -1},
        {"no mesh", "RW1\n", -1},
    };
    for (const file_case& c : cases) {
        auto m = read_text(c.text);
        // A null model is reported as -1, so refusal and a mesh count compare the same way.
        EXPECT_EQ(m ? (int)m->meshes.size() : -1, c.meshes) << c.what;
    }
}

// kept and bone are the four expected weight and bone slots of the single vertex, and warnings is
// how often the warning must appear.
struct weight_case {
    const char* what;
    std::string weights;
    int bones;
    float kept[4];
    int32_t bone[4];
    int warnings;
};

TEST(models, at_most_four_weights_are_kept_and_normalised) {
    // In "five rising", bone 0's 0.1 is dropped and the largest, bone 4, takes its slot 0. The
    // rest are divided by 0.5 + 0.2 + 0.3 + 0.4 = 1.4. All zero weights become a quarter each on
    // bone 0, and unused slots keep bone 0 with weight 0.
    const weight_case cases[] = {
        {"five rising",
         "0.1 0.2 0.3 0.4 0.5",
         5,
         {0.5f / 1.4f, 0.2f / 1.4f, 0.3f / 1.4f, 0.4f / 1.4f},
         {4, 1, 2, 3},
         1},
        {"five falling: the largest stay",
         "0.5 0.4 0.3 0.2 0.1",
         5,
         {0.5f / 1.4f, 0.4f / 1.4f, 0.3f / 1.4f, 0.2f / 1.4f},
         {0, 1, 2, 3},
         1},
        {"all zero", "0 0 0", 3, {0.25f, 0.25f, 0.25f, 0.25f}, {0, 0, 0, 0}, 0},
        {"two", "0 3 0 1", 4, {0.75f, 0.25f, 0, 0}, {1, 3, 0, 0}, 0},
        {"negative ignored", "-1 2", 2, {1, 0, 0, 0}, {1, 0, 0, 0}, 0},
    };
    for (const weight_case& c : cases) {
        message_ring_clear();
        auto m = read_text(weighted(c.weights, c.bones), "w.rw");
        ASSERT_TRUE(m) << c.what;
        const mesh* me = m->meshes[0].get();
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(me->weights[k], c.kept[k], 1e-6) << c.what << " slot " << k;
            EXPECT_EQ(me->bones[k], c.bone[k]) << c.what << " slot " << k;
        }
        EXPECT_EQ(messages_containing("Warning: vertex with more than 4 bone influences in 'w.rw'"),
                  c.warnings)
            << c.what;
    }
    // Once per mesh, however many vertices have too many.
    message_ring_clear();
    // Two vertices and no triangles, each with five weights of 1.
    std::string two = "RW2\n5 body\n4 1 1 1 1 2 0\n";
    for (int v = 0; v < 2; ++v) two += "0 0 0 0 0 1 0 0 1 1 1 1 1\n";
    ASSERT_TRUE(read_text(two));
    EXPECT_EQ(messages_containing("more than 4 bone influences"), 1);
}

// The degenerate mesh has the same uv at all three corners, so there is no u direction. Its
// corners lie on the z axis, so the expected tangent is (0, 0, 1).
TEST(models, tangents_follow_u_and_a_mirrored_mapping_turns_them_round) {
    rw_model plain, mirrored, degenerate;
    plain.meshes = {triangle(1)};
    mirrored.meshes = {triangle(1, true)};
    degenerate.meshes = {{1,
                          1,
                          1,
                          1,
                          1,
                          {vertex(0, 0, 0, 0, 0), vertex(0, 0, 2, 0, 0), vertex(0, 0, 1, 0, 0)},
                          {0, 1, 2}}};
    auto p = read_text(rw_encode(plain)), m = read_text(rw_encode(mirrored)),
         d = read_text(rw_encode(degenerate));
    ASSERT_TRUE(p && m && d);
    // Without the turn the mirrored tangent would point along -x.
    for (int v = 0; v < 3; ++v) {
        EXPECT_NEAR(p->meshes[0]->tangents[3 * v], 1, 1e-6) << v;
        EXPECT_NEAR(m->meshes[0]->tangents[3 * v], 1, 1e-6) << v;
        EXPECT_NEAR(d->meshes[0]->tangents[3 * v + 2], 1, 1e-6) << "the longer edge, normalised";
    }
}

// Bone 1 turns a quarter about z round (0, 2, 0) and moves up by 1.
void quarter_turn(float* centres, float* moves, float* turns) {
    // Two bones, three floats each for centre and move, and a row-major 3x3 matrix each. Bone 0 is
    // the identity. Bone 1's rows (0, -1, 0), (1, 0, 0), (0, 0, 1) send (1, 0, 0) to (0, 1, 0),
    // and its move (0, 3, 0) is its centre plus 1 in y.
    const float c[6] = {0, 0, 0, 0, 2, 0}, t[6] = {0, 0, 0, 0, 3, 0},
                r[18] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, -1, 0, 1, 0, 0, 0, 0, 1};
    std::copy(c, c + 6, centres);
    std::copy(t, t + 6, moves);
    std::copy(r, r + 18, turns);
}

TEST(models, processor_skinning_is_the_shader_formula_and_one_bone_moves_its_own_vertices) {
    auto m = read_text(rw_encode(two_bones()));
    ASSERT_TRUE(m);
    mesh* me = m->meshes[0].get();
    float c[6], t[6], r[18];
    quarter_turn(c, t, r);
    mesh_skin(me, 2, c, t, r);
    // Bone 0 is unmoved: its vertices stay.
    EXPECT_FLOAT_EQ(me->positions[3], 1);
    EXPECT_FLOAT_EQ(me->positions[4], 0);
    // Vertex 3 (1, 2, 0): R (p - c) + t = R (1, 0, 0) + (0, 3, 0) = (0, 4, 0).
    EXPECT_NEAR(me->positions[9], 0, 1e-6);
    EXPECT_NEAR(me->positions[10], 4, 1e-6);
    EXPECT_NEAR(me->tangents[9 + 1], 1, 1e-6) << "the tangent (1, 0, 0) turns to (0, 1, 0)";
    EXPECT_NEAR(me->normals[9 + 2], 1, 1e-6);
    // Skinning again starts from the rest copy, not from the last result.
    mesh_skin(me, 2, c, t, r);
    EXPECT_NEAR(me->positions[10], 4, 1e-6);
    // A different bone count leaves the mesh alone.
    float moved[6] = {0, 0, 0, 0, 9, 0};
    // The mesh was read with 2 bones, so a call for 1 changes nothing, and the move of 9 never
    // shows.
    mesh_skin(me, 1, c, moved, r);
    EXPECT_NEAR(me->positions[10], 4, 1e-6);
}

TEST(models, pov_export_writes_a_mesh2_block) {
    rw_model m;
    m.meshes = {triangle(1)};
    auto read = read_text(rw_encode(m));
    ASSERT_TRUE(read);
    char* text = nullptr;
    size_t size = 0;
    // open_memstream fills text, which must be freed once the stream is closed.
    FILE* f = open_memstream(&text, &size);
    stream* s = stream_wrap_file(f);
    mesh_export_pov(read->meshes[0].get(), s);
    stream_close(s);
    std::string out(text, size);
    free(text);
    // The uvs come out as stored, with v already flipped: vertex 0's (0, 0) prints as <0, 1>, and
    // vertex 1's (1, 0) prints as <1, 1>.
    EXPECT_EQ(out, "mesh2 {\n"
                   "\tvertex_vectors {\n\t\t3\n\t\t<0.000000,0.000000,0.000000>,\n"
                   "\t\t<1.000000,0.000000,0.000000>,\n\t\t<0.000000,1.000000,0.000000>\n\t}\n"
                   "\tnormal_vectors {\n\t\t3\n\t\t<0.000000,0.000000,1.000000>,\n"
                   "\t\t<0.000000,0.000000,1.000000>,\n\t\t<0.000000,0.000000,1.000000>\n\t}\n"
                   "\tuv_vectors {\n\t\t3\n\t\t<0.000000,1.000000>,\n\t\t<1.000000,1.000000>,\n"
                   "\t\t<0.000000,0.000000>\n\t}\n"
                   "\tface_indices {\n\t\t1\n\t\t<0,1,2>\n\t}\n}\n");
}

// Resets run settings, the texture generation and the message ring before each test. Teardown
// frees the cache so no model carries over into the next test.
class model_cache : public game_folders {
  protected:
    void SetUp() override {
        game_folders::SetUp();
        run_settings_reset();
        texture_generation = 0;
        message_ring_clear();
    }
    void TearDown() override {
        model_cache_free();
        texture_generation = 0;
        game_folders::TearDown();
    }
    std::string plain() {
        rw_model m;
        m.meshes = {triangle(1)};
        return rw_encode(m);
    }
};

TEST_F(model_cache, lod_files_make_a_chain_by_distance) {
    put_data("bike.rw", plain());
    put_data("bike_lod6.rw.gz", gzip_encode(plain()));
    put_data("bike_lod4.rw", plain());
    // A suffix without digits is not a level of detail, and neither is a file whose stem is
    // "bikes", not "bike".
    put_data("bike_lodx.rw", plain()); // no number: not a variant
    put_data("bikes_lod2.rw", plain());
    file_system_reset();
    // Loading the base name gathers the _lod files into a chain ordered by rising switch distance:
    // _lod4 at 16, then _lod6 at 64.
    model* m = model_load("@bike.rw");
    ASSERT_TRUE(m);
    ASSERT_TRUE(m->variant);
    EXPECT_FLOAT_EQ(m->variant->switch_distance, 16);
    ASSERT_TRUE(m->variant->variant);
    EXPECT_FLOAT_EQ(m->variant->variant->switch_distance, 64);
    EXPECT_EQ(m->variant->variant->name, "@bike_lod6.rw") << "the .gz is the file system's";
    EXPECT_FALSE(m->variant->variant->variant);

    // With scale 1, bias adds to the distance: 10 + 6 = 16 reaches the first variant, and 9 + 6 =
    // 15 stays on the full model. Distance 8 at scale 2 and 40 at scale 0.5 both land in the 16
    // band. Each switch takes effect at exactly its distance.
    struct {
        float d, scale, bias, expect;
    } cases[] = {
        {0, 1, 0, 0},   {15.9f, 1, 0, 0}, {16, 1, 0, 16}, {63, 1, 0, 16},
        {64, 1, 0, 64}, {1000, 1, 0, 64}, {8, 2, 0, 16},  {40, 0.5f, 0, 16},
        {0, 1, 16, 16}, {0, 1, 70, 64},   {10, 1, 6, 16}, {9, 1, 6, 0},
    };
    for (const auto& c : cases) {
        run_settings.lod_scale = c.scale;
        run_settings.lod_bias = c.bias;
        EXPECT_FLOAT_EQ(model_variant_at(m, c.d)->switch_distance, c.expect)
            << "d " << c.d << " scale " << c.scale << " bias " << c.bias;
    }
}

TEST_F(model_cache, a_case_only_match_is_the_cached_model_with_a_warning) {
    put_data("Gate.rw", plain());
    file_system_reset();
    model* m = model_load("@Gate.rw");
    ASSERT_TRUE(m);
    EXPECT_EQ(model_load("@Gate.rw"), m);
    EXPECT_EQ(messages_containing("case mismatch"), 0);
    // The differently cased name finds the same entry, warns once and adds no entry.
    EXPECT_EQ(model_load("@GATE.RW"), m);
    EXPECT_EQ(messages_containing("Warning: case mismatch on '@GATE.RW'"), 1);
    EXPECT_EQ(model_cache_count(), 1);
    EXPECT_EQ(model_load("@missing.rw"), nullptr);
}

TEST_F(model_cache, collection_frees_older_generations_only) {
    for (const char* n : {"menu.rw", "old.rw", "kept.rw", "new.rw"}) put_data(n, plain());
    file_system_reset();
    // The generation-0 model is kept through every collection.
    ASSERT_TRUE(model_load("@menu.rw")); // generation 0: for the whole run
    texture_generation = 1;
    ASSERT_TRUE(model_load("@old.rw"));
    ASSERT_TRUE(model_load("@kept.rw"));
    texture_generation = 2;
    ASSERT_TRUE(model_load("@new.rw"));
    // Loading again moves the model to the current generation 2, which saves it from the
    // collection.
    model* kept = model_load("@kept.rw"); // asked for again: now of generation 2
    model_collect();
    // Only old.rw, last asked for in generation 1, is freed; menu, kept and new stay.
    EXPECT_EQ(model_cache_count(), 3);
    EXPECT_EQ(model_load("@kept.rw"), kept);
    EXPECT_EQ(model_cache_count(), 3);
    ASSERT_TRUE(model_load("@old.rw")) << "read again";
    EXPECT_EQ(model_cache_count(), 4);
}

} // namespace
