// The default bike and rider drawn on a real GL context from a fixed camera: with the fixed
// pipeline, with the shader programs (bones as uniforms) and in immediate mode. The three
// pictures are kept for a person to look at and must agree on where the bike is.
#include "bike/bike_info.h"
#include "bike/rider_skeleton.h"
#include "core/run_settings.h"
#include "platform/gl.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "render/render.h"
#include "render/shaders.h"
#include "resources/model.h"
#include "resources/textures.h"
#include "support/game_folders.h"
#include "support/png_file.h"
#include "window/scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

constexpr int width = 480, height = 360;

struct placed {
    const char* model;
    const char* texture;
    float3 position; // world, the body's build position
    bool skinned;
};

class bike_picture : public drawing_test {
  protected:
    bike_picture() : drawing_test(width, height) {}

    // Draws the generic bike with its rider seated, reads the frame back and keeps it.
    std::vector<unsigned char> draw(const char* picture, vec3 eye = {-7.2, 4.6, -1.2},
                                    const rider_bone_set* posed = nullptr,
                                    vec3 target = {0, 2.4, 3.7}) {
        const bike_info& info = bike_info_shared();
        float3 head = {info.rider_position.x + info.head_point.x,
                       info.rider_position.y + info.head_point.y,
                       info.rider_position.z + info.head_point.z};
        const placed parts[] = {
            {"@generic_frame.rw", "@generic.png", info.frame_position, false},
            {"@generic_fork_upper.rw", "@generic.png", info.steer_position, false},
            {"@generic_fork_lower.rw", "@generic.png", info.fork_position, false},
            {"@generic_swingarm.rw", "@generic.png", info.swingarm_position, false},
            {"@front_wheel.rw", "@wheels.png", info.front_wheel.position, false},
            {"@rear_wheel.rw", "@wheels.png", info.rear_wheel.position, false},
            {"@rider_body.rw", "@rider_body.png", info.rider_position, true},
            {"@rider_head.rw", "@rider_head.png", head, false},
            {"@generic_front_plate.rw", "@colors/white.png", info.steer_position, false},
            {"@generic_side_plates.rw", "@colors/white.png", info.frame_position, false},
            {"@rider_plate.rw", "@colors/white.png", info.rider_position, true},
        };
        // Identity bones about the rest centres: the rider as modelled.
        vec3 rest[rider_bone_count];
        rider_rest_centres(info, rest);
        float centres[3 * rider_bone_count], turns[9 * rider_bone_count] = {};
        for (int b = 0; b < rider_bone_count; ++b) {
            vec3_store(rest[b], centres + 3 * b);
            turns[9 * b] = turns[9 * b + 4] = turns[9 * b + 8] = 1;
        }
        window_frame* frame = window_begin_frame(w);
        EXPECT_NE(frame, nullptr);
        if (!frame) return {};
        gl_initial_state(0);
        set_projection(frame->width, frame->height, 60);
        render_clear_frame();
        gl.Enable(GL_DEPTH_TEST);
        gl.Enable(GL_TEXTURE_2D);
        gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        look_at(eye, target);
        lights();
        if (run_settings.shaders) shader_use(shader_lit);
        for (const placed& p : parts) {
            model* m = model_load(p.model);
            EXPECT_NE(m, nullptr) << p.model;
            unsigned texture = texture_load(p.texture);
            EXPECT_NE(texture, 0u) << p.texture;
            if (!m) continue;
            gl.BindTexture(GL_TEXTURE_2D, texture);
            gl.PushMatrix();
            gl.Translatef(p.position.x, p.position.y, p.position.z);
            float at[3];
            vec3_store(v(p.position), at);
            if (p.skinned && posed)
                model_draw(m, at, rider_bone_count, posed->centres, posed->translations,
                           posed->rotations);
            else if (p.skinned)
                model_draw(m, at, rider_bone_count, centres, centres, turns);
            else
                model_draw(m, at, 0, nullptr, nullptr, nullptr);
            gl.PopMatrix();
        }
        shader_use(shader_fixed);
        gl.Disable(GL_LIGHTING);
        std::vector<unsigned char> rgb((size_t)frame->width * frame->height * 3);
        EXPECT_TRUE(read_frame_pixels(frame->width, frame->height, rgb.data()));
        window_end_frame(w);
        write_png_bottom_up(picture, frame->width, frame->height, rgb.data());
        return rgb;
    }
};

// Pixels that are not the clear sky.
std::vector<bool> covered(const std::vector<unsigned char>& rgb) {
    std::vector<bool> mask(rgb.size() / 3);
    for (size_t i = 0; i < mask.size(); ++i)
        mask[i] = std::abs(rgb[3 * i] - 50) > 6 || std::abs(rgb[3 * i + 1] - 153) > 6 ||
                  std::abs(rgb[3 * i + 2] - 204) > 6;
    return mask;
}

size_t count(const std::vector<bool>& mask) {
    size_t n = 0;
    for (bool b : mask) n += b;
    return n;
}

size_t differing(const std::vector<bool>& a, const std::vector<bool>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

TEST_F(bike_picture, the_rider_sits_on_the_bike_with_and_without_shaders_and_arrays) {
    std::vector<unsigned char> fixed = draw("models_fixed.png");
    ASSERT_FALSE(fixed.empty());
    for (int i = 0; i < message_ring_size; ++i)
        EXPECT_EQ(strstr(message_ring.lines[i], "Warning"), nullptr) << message_ring.lines[i];

    std::vector<bool> bike = covered(fixed);
    size_t area = count(bike);
    EXPECT_GT(area, (size_t)width * height / 6) << "the bike fills a good part of the view";
    EXPECT_LT(area, (size_t)width * height * 2 / 3);
    size_t red = 0;
    for (size_t i = 0; i < fixed.size(); i += 3)
        red += fixed[i] > 120 && fixed[i + 1] < 70 && fixed[i + 2] < 70;
    EXPECT_GT(red, area / 20) << "red plastics and riding gear";

    run_settings.no_vertex_arrays = 1;
    std::vector<unsigned char> immediate = draw("models_immediate.png");
    run_settings.no_vertex_arrays = 0;
    EXPECT_LT(differing(bike, covered(immediate)), area / 100);

    ASSERT_TRUE(gl_shaders_usable());
    ASSERT_TRUE(gl_build_shaders());
    run_settings.shaders = 1;
    model_cache_free(); // display lists again, with the shaders' attributes
    std::vector<unsigned char> shaded = draw("models_shaders.png");
    EXPECT_LT(differing(bike, covered(shaded)), area / 50)
        << "bones as uniforms put the rider where the processor does";

    // Fewer bones than the weights name: the missing ones stay put and nothing past the two
    // given is read, with the programs and without.
    std::vector<float> centres(6, 0), moves(6, 0), turns(18, 0);
    turns[0] = turns[4] = turns[8] = turns[9] = turns[13] = turns[17] = 1;
    model* rider = model_load("@rider_body.rw");
    ASSERT_NE(rider, nullptr);
    const float at[3] = {0, 0, 0};
    model_counts = {};
    model_draw(rider, at, 2, centres.data(), moves.data(), turns.data());
    run_settings.shaders = 0;
    model_draw(rider, at, 2, centres.data(), moves.data(), turns.data());
    EXPECT_EQ(model_counts.meshes, 2 * (int)rider->meshes.size());
    EXPECT_EQ(model_counts.triangles, 2 * rider->meshes[0]->triangle_count);
    // The reflective layer is the environment-mapped meshes alone.
    model* wheel = model_load("@front_wheel.rw");
    ASSERT_NE(wheel, nullptr);
    model_counts = {};
    model_draw_env_layer(wheel, at, 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(model_counts.meshes, 1);
    run_settings.reflections = 1;
    EXPECT_EQ(model_reflects(wheel), 1);
    EXPECT_EQ(model_reflects(model_load("@generic_swingarm.rw")), 0);
    run_settings.reflections = 0;
    EXPECT_EQ(model_reflects(wheel), 0);

    // A raised fist and the left foot down beside the bike, bones as uniforms.
    const bike_info& info = bike_info_shared();
    rider_pose pose = rider_rest_pose(info);
    const limb_joints &arm = pose.arm[1], &leg = pose.leg[0];
    pose.arm[1] = solve_limb(arm.root, arm.root + vec3{0.5, 1.6, 0.2}, info.upper_arm, info.forearm,
                             arm.root + vec3{2, 0, 0.5});
    pose.leg[0] = solve_limb(leg.root, leg.root + vec3{-0.9, -2.6, -0.6}, info.thigh, info.shin,
                             leg.root + vec3{-0.5, 0, -2});
    rider_bone_set bones;
    rider_bones_for_pose(info, pose, &bones);
    run_settings.shaders = 1;
    std::vector<bool> seated = covered(draw("models_right.png", {7.2, 4.6, -1.2}));
    std::vector<bool> posed = covered(draw("models_posed.png", {7.2, 4.6, -1.2}, &bones));
    run_settings.shaders = 0;
    EXPECT_GT(differing(seated, posed), count(seated) / 100) << "the limbs moved";
    EXPECT_LT(differing(seated, posed), count(seated) / 5) << "the bike did not";

    // From the right and from behind, for a person to look at.
    EXPECT_GT(count(covered(draw("models_side.png", {10.5, 3.2, 3.6}))), area / 2);
    EXPECT_GT(count(covered(draw("models_back.png", {-3, 5.5, 13}))), area / 4);
    // From 20 ft and 40 ft: the cheaper variants, for a person to look at.
    EXPECT_GT(count(covered(draw("models_20ft.png", {-12, 8, -12}))), area / 30);
    EXPECT_GT(count(covered(draw("models_40ft.png", {-26, 14, -26}))), area / 120);
    // The front tyre up close: its knobs stand clear of the carcass.
    const vec3 axle = v(info.front_wheel.position);
    EXPECT_GT(
        count(covered(draw("models_wheel_close.png", axle + vec3{-2.2, 0.9, -1.6}, nullptr, axle))),
        area / 4);
}

} // namespace
