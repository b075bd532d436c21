// tests/tools/models_data_test.cpp — the default models as the game finds them in the base
// archive: every one loads without a warning, the tyres reach exactly their outer radius,
// the rider is skinned to the shared skeleton in the riding pose, the bike and rider models
// have their level-of-detail chains, and a bike set can be made for any file base.
#include "bike/bike_info.h"
#include "bike/rider_skeleton.h"
#include "platform/messages.h"
#include "resources/files.h"
#include "resources/images.h"
#include "resources/model.h"
#include "tools/mkdata/mkdata.h"
#include "tools/mkdata/models.h"

#include "support/game_folders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Made once: the archive takes a while under the sanitizers.
const std::string& base_archive() {
    // A function-local static, so make_base_archive runs only on the first call and every later
    // test gets the same string by reference.
    static const std::string bytes = make_base_archive();
    return bytes;
}

class default_models : public game_folders {
  protected:
    // The archive is written into the data folder before file_system_reset, so that the rebuilt
    // index includes it. The ring is cleared last, so the only lines left in it come from the
    // test's own loads.
    void SetUp() override {
        game_folders::SetUp();
        put_data("zzzz.saf", base_archive());
        file_system_reset();
        message_ring_clear();
    }
    void TearDown() override {
        // Frees what model_load kept during the test, before the folders it read from are torn
        // down, so that no model carries over into the next test.
        model_cache_free();
        game_folders::TearDown();
    }
};

TEST_F(default_models, every_model_and_texture_loads_without_a_warning) {
    const char* models[] = {
        "@front_wheel.rw",         "@rear_wheel.rw",       "@rider_body.rw",
        "@rider_body_fp.rw",       "@rider_head.rw",       "@rider_plate.rw",
        "@startgate.rw",           "@generic_frame.rw",    "@generic_fork_upper.rw",
        "@generic_fork_lower.rw",  "@generic_swingarm.rw", "@generic_side_plates.rw",
        "@generic_front_plate.rw",
    };
    // Each default model is loaded through its '@' name. ASSERT stops the test at the first model
    // that fails to load, and every mesh must have at least one triangle.
    for (const char* name : models) {
        model* m = model_load(name);
        ASSERT_NE(m, nullptr) << name;
        for (const auto& me : m->meshes) EXPECT_GT(me->triangle_count, 0) << name;
    }
    for (const char* name :
         {"@wheels.png", "@rider_body.png", "@rider_head.png", "@startgate.ppm", "@generic.png"}) {
        image img;
        EXPECT_TRUE(image_read(name, &img)) << name;
        // A width of at least 64 rules out an image that reads but is left empty or tiny.
        EXPECT_GE(img.width, 64) << name;
    }
    // Any line in the ring that contains "Warning" fails the test, whether it came from a model or
    // an image.
    for (const auto& line : message_ring.lines) EXPECT_EQ(strstr(line, "Warning"), nullptr) << line;
}

TEST_F(default_models, tyres_reach_exactly_ring_plus_section_radius) {
    const bike_info& info = bike_info_shared();
    for (auto [name, wheel] : {std::pair{"@front_wheel.rw", info.front_wheel},
                               std::pair{"@rear_wheel.rw", info.rear_wheel}}) {
        model* m = model_load(name);
        ASSERT_NE(m, nullptr);
        // The outer radius is the largest distance of any vertex from the x axis (the axle), taken
        // from the y and z coordinates only. For example, a vertex at (0.1, 3, 4) counts as 5.
        double outer = 0;
        for (const auto& me : m->meshes)
            for (int32_t v = 0; v < me->vertex_count; ++v)
                outer = std::max(outer, std::hypot((double)me->positions[3 * v + 1],
                                                   (double)me->positions[3 * v + 2]));
        EXPECT_NEAR(outer, wheel_outer_radius(wheel), 1e-4) << name;
        EXPECT_TRUE(m->has_env) << "rim and spokes shine";
    }
}

TEST_F(default_models, the_rider_is_skinned_to_the_skeleton_in_the_riding_pose) {
    // Checked at compile time: every rider bone must fit in a model's bone table.
    static_assert(rider_bone_count <= model_max_bones);
    const bike_info& info = bike_info_shared();
    rider_pose pose = rider_rest_pose(info);
    for (int side = 0; side < 2; ++side) {
        // Both targets are moved into the rider's frame by subtracting rider_position. The grip is
        // the steer position plus that side's bar offset, and the peg is the frame position plus
        // that side's peg offset.
        vec3 grip = vec3_from(&info.steer_position.x) + vec3_from(&info.bar_grip[side].x) -
                    vec3_from(&info.rider_position.x);
        vec3 peg = vec3_from(&info.frame_position.x) + vec3_from(&info.foot_peg[side].x) -
                   vec3_from(&info.rider_position.x);
        EXPECT_LT(length(pose.arm[side].end - grip), 1e-6) << "hands on the grips";
        EXPECT_LT(length(pose.leg[side].end - peg), 1e-6) << "feet on the pegs";
        // The limb solver must keep the bone lengths: shoulder to elbow equals upper_arm, and knee
        // to foot equals shin.
        EXPECT_NEAR(length(pose.arm[side].middle - pose.arm[side].root), info.upper_arm, 1e-6);
        EXPECT_NEAR(length(pose.leg[side].end - pose.leg[side].middle), info.shin, 1e-6);
        EXPECT_GT(std::fabs(pose.arm[side].middle.x), std::fabs(pose.arm[side].root.x))
            << "elbows out";
        EXPECT_LT(pose.leg[side].middle.z, pose.leg[side].root.z) << "knees forward";
    }
    for (const char* name : {"@rider_body.rw", "@rider_body_fp.rw", "@rider_plate.rw"}) {
        model* m = model_load(name);
        ASSERT_NE(m, nullptr) << name;
        // Every mesh of each skinned model must carry the full rider bone count, not just a subset
        // of it.
        for (const auto& me : m->meshes) EXPECT_EQ(me->bone_count, rider_bone_count) << name;
    }
    // Every limb bone moves some of the body's vertices.
    model* body = model_load("@rider_body.rw");
    ASSERT_NE(body, nullptr);
    // bones and weights are parallel arrays. This counts, for each bone, the entries that give it
    // a positive weight.
    std::vector<int> used(rider_bone_count, 0);
    for (const auto& me : body->meshes)
        for (size_t k = 0; k < me->bones.size(); ++k)
            if (me->weights[k] > 0) ++used[me->bones[k]];
    for (int b = 0; b < rider_bone_count; ++b) EXPECT_GT(used[b], 0) << rider_bones[b].name;
}

TEST_F(default_models, a_posed_hand_carries_its_glove_and_the_other_side_stays) {
    const bike_info& info = bike_info_shared();
    rider_pose rest = rider_rest_pose(info), pose = rest;
    rider_bone_set bones;
    rider_bones_for_pose(info, rest, &bones);
    // In the rest pose every bone's 3x3 rotation is the identity: i % 4 == 0 selects entries 0, 4
    // and 8, the diagonal. Each translation equals its bone's centre.
    for (int b = 0; b < rider_bone_count; ++b)
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(bones.rotations[9 * b + i], i % 4 == 0 ? 1 : 0, 1e-6) << "bone " << b;
    for (int i = 0; i < 3 * rider_bone_count; ++i)
        EXPECT_FLOAT_EQ(bones.translations[i], bones.centres[i]);

    // The right hand off the grip: up, out and forward.
    const limb_joints& arm = rest.arm[1];
    // The hand target is the rest hand moved by (0.1, 0.3, -0.2). The limb lengths stay the same.
    pose.arm[1] = solve_limb(arm.root, arm.end + vec3{0.1, 0.3, -0.2}, info.upper_arm, info.forearm,
                             arm.root + vec3{0.5, 0, 2});
    rider_bones_for_pose(info, pose, &bones);
    model* body = model_load("@rider_body.rw");
    ASSERT_NE(body, nullptr);
    mesh* me = body->meshes[0].get();
    // mesh_skin writes into positions in place, so the first mesh's rest positions are copied
    // before skinning for comparison.
    std::vector<float> before(me->positions.begin(), me->positions.begin() + 3 * me->vertex_count);
    mesh_skin(me, rider_bone_count, bones.centres, bones.translations, bones.rotations);
    vec3 glove = {0, 0, 0};
    int glove_vertices = 0;
    for (int32_t v = 0; v < me->vertex_count; ++v) {
        vec3 was = vec3_from(&before[3 * v]), now = vec3_from(&me->positions[3 * v]);
        // A glove vertex gives its whole weight, in its first of four slots, to the right forearm
        // and lies within 0.15 of the rest hand.
        bool right_hand = me->weights[4 * v] == 1 && me->bones[4 * v] == bone_right_forearm;
        if (right_hand && length(was - arm.end) < 0.15) glove += now, ++glove_vertices;
        bool moved_bones = false;
        // Each vertex has four bone slots. A vertex with no weight on either right-arm bone must
        // stay within 1e-5 of where it was.
        for (int k = 0; k < 4; ++k)
            moved_bones |=
                me->weights[4 * v + k] > 0 && (me->bones[4 * v + k] == bone_right_forearm ||
                                               me->bones[4 * v + k] == bone_right_upper_arm);
        if (!moved_bones) {
            EXPECT_LT(length(now - was), 1e-5) << "vertex " << v;
        }
    }
    // More than ten glove vertices are required, so that their average is a meaningful place to
    // compare with the posed hand (within 0.03).
    ASSERT_GT(glove_vertices, 10);
    EXPECT_LT(length(glove * (1.0 / glove_vertices) - pose.arm[1].end), 0.03);
}

// Each model a bike draws brings its cheaper variants through its game name, painted models
// too; every variant is cheaper than the one before and skinned as its model.
TEST_F(default_models, bike_and_rider_models_have_level_of_detail_chains) {
    // The switch distances are listed in order down the variant list. An empty list means the
    // model has no cheaper variant.
    struct chain {
        const char* name;
        std::vector<float> distances;
    } chains[] = {
        {"@generic_frame.rw", {16, 32, 128}},
        {"@crf450v2013_frame-red.rw", {16, 32, 128}},
        {"@generic_fork_upper.rw", {16}},
        {"@crf450v2013_fork_lower-red.rw", {16}},
        {"@front_wheel.rw", {16, 64}},
        {"@rear_wheel.rw", {16, 64}},
        {"@rider_body.rw", {16, 32}},
        {"@rider_head.rw", {16, 64}},
        {"@rider_body_fp.rw", {}}, // the riding view's own is always near
    };
    auto triangles = [](const model* m) {
        int n = 0;
        for (const auto& me : m->meshes) n += me->triangle_count;
        return n;
    };
    for (const chain& c : chains) {
        model* m = model_load(c.name);
        ASSERT_NE(m, nullptr) << c.name;
        const model* at = m;
        // Walks the variant pointers from the loaded model. For example, the generic frame goes
        // top, then 16, 32 and 128, and then null. Each step must exist, switch at its listed
        // distance, have fewer triangles than the one before, and keep the first mesh's bone count
        // of the top model.
        for (float d : c.distances) {
            const model* next = at->variant.get();
            ASSERT_NE(next, nullptr) << c.name << " at " << d;
            EXPECT_FLOAT_EQ(next->switch_distance, d) << c.name;
            EXPECT_LT(triangles(next), triangles(at)) << c.name << " at " << d;
            EXPECT_EQ(next->meshes[0]->bone_count, m->meshes[0]->bone_count) << c.name;
            at = next;
        }
        // The chain must end exactly after the listed distances, with no further variant.
        EXPECT_EQ(at->variant, nullptr) << c.name;
    }
    for (const auto& line : message_ring.lines) EXPECT_EQ(strstr(line, "Warning"), nullptr) << line;
}

// Starts from the generic parameters and changes the file base, engine, pipe count and size. The
// member names must then follow the new base, as gzipped models plus one png.
TEST(bike_sets, are_made_for_any_file_base_and_differ_by_engine) {
    bike_set_params p = generic_bike_set();
    p.file_base = "yz125";
    p.two_stroke = true;
    p.pipes = 2;
    p.size = 0.85f;
    std::vector<archive_member> set = make_bike_set(p), generic = make_bike_set(generic_bike_set());
    std::vector<std::string> names;
    for (const archive_member& m : set) names.push_back(m.name);
    for (const char* part :
         {"yz125_frame.rw.gz", "yz125_frame_lod5.rw.gz", "yz125_fork_upper.rw.gz",
          "yz125_fork_lower.rw.gz", "yz125_swingarm.rw.gz", "yz125_side_plates.rw.gz",
          "yz125_front_plate.rw.gz", "yz125.png"})
        EXPECT_NE(std::find(names.begin(), names.end(), part), names.end()) << part;
    // Compares the first member of each set, so the engine change must reach those bytes.
    EXPECT_NE(set[0].data, generic[0].data) << "a two-stroke frame is not the four-stroke one";
    // Building the same parameters again must give identical first-member bytes.
    EXPECT_EQ(make_bike_set(p)[0].data, set[0].data) << "the same bytes every run";
}

} // namespace
