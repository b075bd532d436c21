// The default track's ground on a real GL context: each texture method drawn from a fixed
// camera and compared with the stored pictures, the fallback when framebuffer objects are
// missing, and a white mesh on black seen from above with no gap in it.
#include "core/run_settings.h"
#include "platform/gl.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "render/ground_internal.h"
#include "render/render.h"
#include "render/shaders.h"
#include "resources/textures.h"
#include "support/game_folders.h"
#include "support/png_file.h"
#include "track/terrain.h"
#include "window/scene.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int width = 480, height = 360;

struct camera {
    vec3 eye;
    float rotation[9]; // row-major, columns right, up, backward
};

camera looking(vec3 eye, vec3 target, vec3 up = {0, 1, 0}) {
    vec3 f = normalize(target - eye), s = normalize(cross(f, up)), u = cross(s, f);
    return {eye,
            {(float)s.x, (float)u.x, (float)-f.x, (float)s.y, (float)u.y, (float)-f.y, (float)s.z,
             (float)u.z, (float)-f.z}};
}

void load_camera(const camera& c) {
    const float* r = c.rotation;
    const float m[16] = {r[0], r[1], r[2], 0, r[3], r[4], r[5], 0, r[6], r[7], r[8], 0, 0, 0, 0, 1};
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadMatrixf(m);
    gl.Translatef((float)-c.eye.x, (float)-c.eye.y, (float)-c.eye.z);
}

bool messages_hold(const char* text) {
    for (int i = 0; i < message_ring_size; ++i)
        if (strstr(message_ring.lines[i], text)) return true;
    return false;
}

std::vector<unsigned char> read_png(const std::string& path, int* w, int* h) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return {};
    img.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(img));
    // Rows bottom first, as the frame is read.
    if (!png_image_finish_read(&img, nullptr, rgb.data(), -(png_int_32)PNG_IMAGE_ROW_STRIDE(img),
                               nullptr))
        return {};
    *w = (int)img.width, *h = (int)img.height;
    return rgb;
}

class ground_picture : public drawing_test {
  protected:
    terrain t;

    ground_picture() : drawing_test(width, height) {}
    void SetUp() override {
        drawing_test::SetUp();
        if (HasFatalFailure()) return;
        ground_install_hooks();
        gl_initial_state(0); // tightly packed rows, as start-up leaves them
        texture_options = {0, 0, 0};
    }
    void TearDown() override {
        terrain_free(&t);
        ground_remove_hooks();
        drawing_test::TearDown();
    }

    bool load(int choice) {
        run_settings.terrain_shaders = choice >= 3;
        if (choice >= 3 && !shader_program(shader_terrain)) {
            EXPECT_TRUE(gl_shaders_usable());
            EXPECT_TRUE(gl_build_shaders());
            run_settings.shaders = 1;
        }
        return terrain_load(&t, "@rabbithill", ground_requested_method(choice)) == 1;
    }

    // Brings every block around the camera up to date, draws the ground and reads it back.
    std::vector<unsigned char> draw(const char* picture, const camera& c, bool white = false) {
        vec3 view = {-c.rotation[2], -c.rotation[5], -c.rotation[8]};
        ground_of(&t)->untextured = white;
        for (int frame = 0; frame < 120; ++frame) ground_update(&t, c.eye, view);
        window_frame* frame = window_begin_frame(w);
        EXPECT_NE(frame, nullptr);
        if (!frame) return {};
        gl_initial_state(0);
        set_projection(frame->width, frame->height, 60);
        if (white) {
            render_clear_frame_black();
            gl.Color4f(1, 1, 1, 1);
        } else {
            render_clear_frame();
        }
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthMask(GL_TRUE);
        load_camera(c);
        lights();
        gl.Disable(GL_LIGHTING);
        // The terrain program always fogs: a clear day over the whole track.
        auto fog = (void (*)(GLenum, GLfloat))window_gl_proc_address("glFogf");
        if (fog) fog(GL_FOG_DENSITY, 0.0002f);
        ground_draw(c.eye, c.rotation);
        std::vector<unsigned char> rgb((size_t)frame->width * frame->height * 3);
        EXPECT_TRUE(read_frame_pixels(frame->width, frame->height, rgb.data()));
        window_end_frame(w);
        write_png_bottom_up(picture, frame->width, frame->height, rgb.data());
        return rgb;
    }
};

// Standing beside the track's long bottom straight, looking along it.
camera over_the_track(const terrain& t) {
    auto ground = [&](double x, double z) { return (double)terrain_height(&t, x, z); };
    return looking({260, ground(260, 1150) + 14, 1150}, {520, ground(520, 1085), 1085});
}

TEST_F(ground_picture, every_texture_method_draws_the_dirt_track) {
    const char* messages[5] = {"with TexSubImage", "with CopyTexSubImage",
                               "with framebuffer objects", "with CopyTexSubImage",
                               "with framebuffer objects"};
    for (int choice = 0; choice < 5; ++choice) {
        SCOPED_TRACE(choice);
        message_ring_clear();
        ASSERT_TRUE(load(choice));
        EXPECT_TRUE(messages_hold(messages[choice]));
        EXPECT_EQ(t.ground_normals, choice >= 3 ? 1 : 0);
        std::string name = "ground_method_" + std::to_string(choice) + ".png";
        std::vector<unsigned char> rgb = draw(name.c_str(), over_the_track(t));
        ASSERT_FALSE(rgb.empty());
        EXPECT_FALSE(messages_hold("Framebuffer error"));
        // Earth colours, not the checkerboard's greys or the sky.
        size_t earthy = 0;
        for (size_t i = 0; i < rgb.size(); i += 3)
            earthy += rgb[i] > rgb[i + 2] + 12 && rgb[i + 1] >= rgb[i + 2];
        EXPECT_GT(earthy, rgb.size() / 3 / 3) << name;
        int sw = 0, sh = 0;
        std::vector<unsigned char> stored =
            read_png(std::string(GROUND_PICTURES) + "/" + name, &sw, &sh);
        EXPECT_TRUE(sw == width && sh == height) << "stored picture " << name;
        if (sw != width || sh != height) {
            terrain_free(&t);
            continue;
        }
        double total = 0;
        size_t far_off = 0;
        for (size_t i = 0; i < rgb.size(); ++i) {
            int d = std::abs(rgb[i] - stored[i]);
            total += d;
            far_off += d > 60;
        }
        EXPECT_LT(total / rgb.size(), 8.0) << name;
        EXPECT_LT(far_off, rgb.size() / 50) << name;
        terrain_free(&t);
    }
}

TEST_F(ground_picture, magnified_triangles_drawn_with_the_plain_filter_give_the_same_picture) {
    // The default method, and a method whose program samples three block textures.
    for (int choice : {0, 4}) {
        SCOPED_TRACE(choice);
        ASSERT_TRUE(load(choice));
        // A rider's eye over the straight: magnified ground in front, minified farther on.
        auto ground = [&](double x, double z) { return (double)terrain_height(&t, x, z); };
        const camera eye =
            looking({260, ground(260, 1150) + 5, 1150}, {520, ground(520, 1085), 1085});
        std::vector<unsigned char> plain = draw("ground_magnified.png", eye);
        int magnified = ground_stats.magnified;
        ground_of(&t)->plain_magnified = false;
        std::vector<unsigned char> mipmapped = draw("ground_mipmapped.png", eye);
        ASSERT_FALSE(plain.empty());
        EXPECT_GT(magnified, 0);
        EXPECT_LT(magnified, ground_stats.triangles);
        EXPECT_EQ(ground_stats.magnified, 0);
        size_t differ = 0;
        for (size_t i = 0; i < plain.size(); ++i) differ += plain[i] != mipmapped[i];
        EXPECT_EQ(differ, 0u);
        terrain_free(&t);
    }
}

TEST_F(ground_picture, direct_without_framebuffer_objects_falls_back_to_texsubimage) {
    bool had = gl_caps.has_framebuffer_object;
    gl_caps.has_framebuffer_object = false;
    bool loaded = load(2);
    gl_caps.has_framebuffer_object = had;
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(messages_hold("Terrain texture rendering with TexSubImage"));
    EXPECT_FALSE(messages_hold("with framebuffer objects"));
    EXPECT_EQ(t.ground_method, 1);
}

TEST_F(ground_picture, the_mesh_has_no_cracks_seen_from_above) {
    ASSERT_TRUE(load(0));
    // High above the middle: the whole terrain, from full detail under the camera to the root.
    const camera high = looking({640, 1500, 640}, {640, 0, 640}, {0, 0, -1});
    std::vector<unsigned char> rgb = draw("ground_mesh_high.png", high, true);
    ASSERT_FALSE(rgb.empty());
    // The terrain's square on the screen, where it is nearest (its highest ground) shrunk by
    // a few pixels.
    double scale = (height / 2.0) / (std::tan(30 * M_PI / 180) * 0.75 * (1500 - 5.0));
    int half = (int)(640 * scale) - 3;
    size_t black = 0, inside = 0;
    for (int y = height / 2 - half; y < height / 2 + half; ++y)
        for (int x = width / 2 - half; x < width / 2 + half; ++x) {
            const unsigned char* p = &rgb[3 * ((size_t)y * width + x)];
            ++inside;
            black += p[0] < 128;
        }
    EXPECT_GT(inside, 10000u);
    EXPECT_EQ(black, 0u);
    // Lower down, the ground fills the view: not one dark pixel.
    for (vec3 eye : {vec3{640, 260, 640}, vec3{300, 120, 900}}) {
        const camera low = looking(eye, {eye.x, 0, eye.z}, {0, 0, -1});
        rgb = draw("ground_mesh_low.png", low, true);
        size_t dark = 0;
        for (size_t i = 0; i < rgb.size(); i += 3) dark += rgb[i] < 128;
        EXPECT_EQ(dark, 0u) << eye.x;
    }
}

} // namespace

namespace {

TEST_F(ground_picture, an_incomplete_framebuffer_skips_the_block_and_spares_the_screen) {
    ASSERT_TRUE(load(2));
    ground_state* g = ground_of(&t);
    const camera c = over_the_track(t);
    vec3 view = {-c.rotation[2], -c.rotation[5], -c.rotation[8]};
    ground_update(&t, c.eye, view); // places the windows: one near block composed
    // A block without a texture: the framebuffer has no colour attachment.
    block_textures kept = g->levels[4].slot[0];
    g->levels[4].slot[0].colour = 0;
    g->levels[4].composed[0] = 0;
    for (int slot = 1; slot < 16; ++slot) g->levels[4].composed[slot] = 1;
    g->levels[5].composed[0] = 1;
    for (int slot = 0; slot < 16; ++slot) g->levels[5].composed[slot] = 1;
    window_frame* frame = window_begin_frame(w);
    ASSERT_NE(frame, nullptr);
    render_clear_frame_black();
    message_ring_clear();
    ground_update(&t, c.eye, view);
    std::vector<unsigned char> rgb((size_t)frame->width * frame->height * 3);
    read_frame_pixels(frame->width, frame->height, rgb.data());
    window_end_frame(w);
    g->levels[4].slot[0] = kept;
    EXPECT_TRUE(messages_hold("Framebuffer error")) << message_ring.lines[0];
    size_t lit = 0;
    for (unsigned char v : rgb) lit += v != 0;
    EXPECT_EQ(lit, 0u);
}

} // namespace
