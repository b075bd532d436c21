// tests/window/crash_pose_test.cpp — a rider thrown off his bike on flat ground, drawn on a
// real GL context from the game's own data as he flies, as he lies beside the fallen bike and
// as he lifts it: the pictures are kept for a person to look at, and the rider's own pixels
// (the frame with him less the frame without) must lie where his hands and body are.
#include "bike/bike.h"
#include "bike/catalogue.h"
#include "bike/rider_control.h"
#include "core/race_state.h"
#include "platform/gl.h"
#include "platform/window.h"
#include "render/bike_draw.h"
#include "render/render.h"
#include "resources/textures.h"
#include "support/png_file.h"
#include "track/terrain.h"
#include "window/scene.h"

#include <gtest/gtest.h>

#include <ode/ode.h>

#include <cmath>

namespace {

constexpr int width = 640, height = 480;

// A point of the picture, pixels from the bottom left.
struct pixel {
    double x, y;
    bool seen; // in front of the camera
};

class crash_pose_gl : public drawing_test {
  protected:
    terrain ground;
    bike* b = nullptr;
    float model_matrix[16], projection[16];

    crash_pose_gl() : drawing_test(width, height) {}
    void SetUp() override {
        drawing_test::SetUp();
        if (HasFatalFailure()) return;
        fonts_setup();
        race_state = race_state_record{};
        terrain_set_size(&ground, 6, 2);
        ground.heights.assign((size_t)ground.grid_size * ground.grid_size, 0.0f);
        ASSERT_TRUE(physics_world_create());
        bike_set_terrain(&ground);
        // A blue rider on a green bike, told apart at a glance.
        bike_textures blue = {"@rider_body-blue.png", "@rider_head-blue.png", nullptr, nullptr};
        b = bike_create(bike_info_find("kx250f(2013)"), 1, "7", &blue);
        ASSERT_NE(b, nullptr);
        bike_stand(b, &ground, 100, 100, 0, -1, 0.05);
    }
    void TearDown() override {
        bike_destroy(b);
        bike_set_terrain(nullptr);
        physics_world_destroy();
        terrain_free(&ground);
        plate_number_drawer = nullptr;
        drawing_test::TearDown();
    }
    void run_ticks(int ticks) {
        for (int k = 0; k < ticks; ++k) {
            bike_contacts(b);
            physics_world_step(tick_length);
            bike_post_step(b, 0);
            ++race_state.tick_count;
        }
    }

    vec3 position(int body) { return vec3_from(dBodyGetPosition(b->body[body])); }

    // The bike seen from the given side, the camera over the ground looking at the middle of the
    // frame and the rider; the bike drawn with or without its rider over a plain ground.
    std::vector<unsigned char> draw(vec3 from, int mode, const char* name) {
        window_frame* frame = window_begin_frame(w);
        EXPECT_NE(frame, nullptr);
        if (!frame) return {};
        gl_initial_state(0);
        set_projection(frame->width, frame->height, 60);
        render_clear_frame();
        gl.Enable(GL_DEPTH_TEST);
        vec3 target = mix(position(frame_body), position(rider_body), 0.5);
        look_at(target + from, target);
        gl.GetFloatv(GL_MODELVIEW_MATRIX, model_matrix);
        gl.GetFloatv(GL_PROJECTION_MATRIX, projection);
        gl.Disable(GL_LIGHTING);
        gl.Disable(GL_TEXTURE_2D);
        gl.Color4f(0.45f, 0.5f, 0.35f, 1);
        gl.Begin(GL_QUADS);
        for (vec3 c : {vec3{-30, 0, -30}, {-30, 0, 30}, {30, 0, 30}, {30, 0, -30}})
            gl.Vertex3f((float)(target.x + c.x), 0, (float)(target.z + c.z));
        gl.End();
        gl.Color4f(1, 1, 1, 1);
        gl.Enable(GL_TEXTURE_2D);
        gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        lights();
        bike_draw(b, mode, 1, terrain_ground_view(&ground));
        gl.Disable(GL_LIGHTING);
        std::vector<unsigned char> rgb((size_t)frame->width * frame->height * 3);
        EXPECT_TRUE(read_frame_pixels(frame->width, frame->height, rgb.data()));
        window_end_frame(w);
        if (name) write_png_bottom_up(name, frame->width, frame->height, rgb.data());
        return rgb;
    }

    // Where a world point lands in the last picture.
    pixel project(vec3 p) {
        const float* m = model_matrix;
        double e[4];
        for (int r = 0; r < 4; ++r) e[r] = m[r] * p.x + m[4 + r] * p.y + m[8 + r] * p.z + m[12 + r];
        double c[4];
        for (int r = 0; r < 4; ++r)
            c[r] = projection[r] * e[0] + projection[4 + r] * e[1] + projection[8 + r] * e[2] +
                   projection[12 + r] * e[3];
        if (!(c[3] > 0)) return {0, 0, false};
        return {(c[0] / c[3] + 1) * width / 2, (c[1] / c[3] + 1) * height / 2, true};
    }
};

// The pixels where two pictures differ: the rider, drawn in one and not the other.
std::vector<bool> rider_pixels(const std::vector<unsigned char>& with,
                               const std::vector<unsigned char>& without) {
    std::vector<bool> mask(with.size() / 3);
    for (size_t i = 0; i < mask.size(); ++i)
        for (int c = 0; c < 3; ++c)
            mask[i] = mask[i] || std::abs(with[3 * i + c] - without[3 * i + c]) > 24;
    return mask;
}

// Rider pixels within the radius of a picture point.
int near(const std::vector<bool>& mask, pixel at, int radius) {
    int n = 0;
    for (int y = (int)at.y - radius; y <= (int)at.y + radius; ++y)
        for (int x = (int)at.x - radius; x <= (int)at.x + radius; ++x)
            if (x >= 0 && y >= 0 && x < width && y < height &&
                (x - at.x) * (x - at.x) + (y - at.y) * (y - at.y) <= radius * radius)
                n += mask[(size_t)y * width + x];
    return n;
}

// Pixels of a picture without the rider that are the bike: neither the plain ground (its
// colour at the bottom left corner) nor the blue sky.
std::vector<bool> bike_pixels(const std::vector<unsigned char>& rgb) {
    std::vector<bool> mask(rgb.size() / 3);
    for (size_t i = 0; i < mask.size(); ++i) {
        const unsigned char* p = &rgb[3 * i];
        for (int c = 0; c < 3; ++c) mask[i] = mask[i] || std::abs(p[c] - rgb[c]) > 24;
        if (p[2] > p[0] + 60 && p[2] > p[1] + 20) mask[i] = false;
    }
    return mask;
}

// The highest row with a pixel of the mask, from the bottom; -1 for none.
int top(const std::vector<bool>& mask) {
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x)
            if (mask[(size_t)y * width + x]) return y;
    return -1;
}

size_t count(const std::vector<bool>& mask) {
    size_t n = 0;
    for (bool b : mask) n += b;
    return n;
}

TEST_F(crash_pose_gl, thrown_lying_beside_the_bike_and_lifting_it) {
    run_ticks(64);
    crash_start(b, 1);
    dBodySetLinearVel(b->body[rider_body], 10, 14, -4);
    run_ticks(14);
    ASSERT_EQ(b->crash_timer, 512);
    const size_t frame_size = (size_t)width * height;
    // From the rider's right, behind and above: he is thrown and falls toward the camera.
    vec3 side = {6.5, 6, 3.5};

    // Flying: seen from farther off, he is drawn whole and clear above the bike.
    std::vector<unsigned char> flying = draw(side * 1.6, bike_draw_outside, "crash_flying.png");
    std::vector<unsigned char> bare = draw(side * 1.6, bike_draw_no_rider, nullptr);
    std::vector<bool> rider = rider_pixels(flying, bare);
    EXPECT_GT(count(rider), frame_size / 100);
    EXPECT_GT(top(rider), top(bike_pixels(bare)) + 20) << "above the bike";

    // Stopped and lying on the ground beside the fallen bike, most of him clear of it.
    while (b->crash_timer > 400) run_ticks(1);
    std::vector<unsigned char> lying = draw(side, bike_draw_outside, "crash_lying.png");
    bare = draw(side, bike_draw_no_rider, nullptr);
    rider = rider_pixels(lying, bare);
    std::vector<bool> bike_shape = bike_pixels(bare);
    size_t clear = 0;
    for (size_t i = 0; i < rider.size(); ++i) clear += rider[i] && !bike_shape[i];
    EXPECT_GT(count(rider), frame_size / 50);
    EXPECT_GT(clear, count(rider) * 2 / 5) << "beside the bike, not on it";
    EXPECT_GT(near(rider, project(vec3_from(dBodyGetPosition(b->body[rider_body]))), 6), 0);

    // Lifting: a glove on the low grip and one on the seat.
    while (b->crash_timer > 250) run_ticks(1);
    std::vector<unsigned char> lifting = draw(side, bike_draw_outside, "crash_lifting.png");
    rider = rider_pixels(lifting, draw(side, bike_draw_no_rider, nullptr));
    EXPECT_GT(count(rider), frame_size / 50);
    // One glove may be behind the bike from here; at least one shows at its target.
    int shown = 0;
    for (int k = 0; k < 2; ++k) shown += near(rider, project(vec3_from(b->limbs.hand[k])), 8) > 0;
    EXPECT_GE(shown, 1);
}

} // namespace
