// tests/window/bike_assets_test.cpp — a bike's models and textures from the game's own data
// on a real GL context: every catalogue model without a warning, paint schemes with their
// own models and fallbacks, plate colours and maps from a paint's files, and three bikes
// drawn side by side with their number plates, kept for a person to look at.
#include "bike/bike.h"
#include "bike/catalogue.h"
#include "bike/rider_skeleton.h"
#include "core/run_settings.h"
#include "platform/gl.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "render/render.h"
#include "resources/model.h"
#include "resources/textures.h"
#include "resources/writers.h"
#include "support/game_folders.h"
#include "support/png_file.h"
#include "window/scene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

namespace {

// The window's drawing size; the colour checks of the last test split its width into thirds.
constexpr int width = 480, height = 360;

// A GL drawing test that loads assets for bare bike records and frees them while the context still
// exists.
class bike_assets_gl : public drawing_test {
  protected:
    // Held through unique_ptr so that when the vector grows the records stay where they are, and
    // the references load returns keep pointing at live assets.
    std::vector<std::unique_ptr<bike>> bikes;

    bike_assets_gl() : drawing_test(width, height) {}
    void SetUp() override {
        drawing_test::SetUp();
        // Without the base's window and context there is nothing to set fonts up on.
        if (HasFatalFailure()) return;
        fonts_setup();
    }
    void TearDown() override {
        // Freed before drawing_test tears down, while its GL context is still there.
        for (auto& b : bikes) bike_free_assets(b.get());
        bikes.clear();
        plate_number_drawer = nullptr;
        drawing_test::TearDown();
    }

    // The assets of a bike record that has no bodies: all the loader needs.
    bike_assets& load(const char* model_name, bike_textures textures = {},
                      const char* number = "12") {
        // A default-constructed record with no bodies or joints; bike_load_assets fills only its
        // assets.
        bikes.push_back(std::make_unique<bike>());
        bike* b = bikes.back().get();
        bike_load_assets(b, *bike_info_find(model_name), textures, number);
        return b->assets;
    }

    // Joins every non-empty line of the message ring, one per line, so an empty result means no
    // message was written.
    static std::string messages() {
        std::string all;
        for (int i = 0; i < message_ring_size; i++)
            if (message_ring.lines[i][0]) all += std::string(message_ring.lines[i]) + "\n";
        return all;
    }
};

TEST_F(bike_assets_gl, every_model_loads_everything_without_a_warning) {
    run_settings.shaders = 1; // the maps are looked for too
    for (int i = 0; i < bike_model_count; i++) {
        const bike_info& info = *bike_info_at(i);
        SCOPED_TRACE(info.name);
        const bike_assets& a = load(info.name.c_str());
        // Every shape and all twelve models listed below must be loaded.
        for (const shape* s : a.shapes) EXPECT_NE(s, nullptr);
        for (const model* m : {a.frame, a.side_plates, a.fork_upper, a.front_plate, a.fork_lower,
                               a.swingarm, a.front_wheel, a.rear_wheel, a.rider_plate, a.rider_body,
                               a.rider_first_person, a.helmet_model})
            EXPECT_NE(m, nullptr);
        // A null frame compares as empty, so the check fails rather than dereferencing null.
        EXPECT_EQ(a.frame ? a.frame->name : "", info.frame_model);
        EXPECT_EQ(a.bike_paint.name, info.bike_texture);
        // Paint, wheels, riding gear and helmet each need a GL texture name other than 0.
        for (const bike_texture_group* g : {&a.bike_paint, &a.wheels, &a.riding_gear, &a.helmet})
            EXPECT_NE(g->texture, 0u) << g->name;
        EXPECT_NE(a.number_texture, 0u);
    }
    EXPECT_EQ(messages(), "");
}

TEST_F(bike_assets_gl, paints_bring_their_models_or_fall_back_group_by_group) {
    // By the checks below, bike_textures holds riding gear, helmet, bike paint and wheels in that
    // order; only the paint is given here.
    const bike_assets& team = load("crf450(2013)", {nullptr, nullptr, "@crf450v2013-red-team.png"});
    ASSERT_NE(team.frame, nullptr);
    // The team paint brings its own models: its frame and swingarm carry the -red suffix.
    EXPECT_EQ(team.frame->name, "@crf450v2013_frame-red.rw");
    EXPECT_EQ(team.swingarm->name, "@crf450v2013_swingarm-red.rw");
    EXPECT_EQ(team.bike_paint.name, "@crf450v2013-red-team.png");
    const bike_assets& white = load("kx450f(2011)", {"@rider_body-blue.png", "@rider_head-blue.png",
                                                     "@kx450f-white.png", "@wheels-gold.png"});
    ASSERT_NE(white.frame, nullptr);
    // This paint brings no frame of its own, so the model's plain frame is used, while all four
    // given textures are kept.
    EXPECT_EQ(white.frame->name, "@kx450f_frame.rw");
    EXPECT_EQ(white.bike_paint.name, "@kx450f-white.png");
    EXPECT_EQ(white.wheels.name, "@wheels-gold.png");
    EXPECT_EQ(white.riding_gear.name, "@rider_body-blue.png");
    EXPECT_EQ(white.helmet.name, "@rider_head-blue.png");
    EXPECT_EQ(messages(), "");

    // A paint in its own folder without its models: warned, then the default paint.
    std::string picture = png_encode(1, 1, 3, (const unsigned char*)"\x20\x40\xff");
    // Written into the paints folder under home, which the paint name reaches as "@paints/".
    ASSERT_TRUE(write_whole_file(home + "paints/crf450v2013-blue-x.png", picture));
    const bike_assets& blue =
        load("crf450(2013)", {nullptr, nullptr, "@paints/crf450v2013-blue-x.png"});
    // The warning names both places the blue frame was looked for, beside the defaults and in the
    // paint's own folder.
    EXPECT_NE(messages().find("Warning: Can't load @crf450v2013_frame-blue.rw or "
                              "@paints/crf450v2013_frame-blue.rw\n"),
              std::string::npos)
        << messages();
    ASSERT_NE(blue.frame, nullptr);
    // Frame and paint both fall back to the model's defaults, and the default paint still gets a
    // texture.
    EXPECT_EQ(blue.frame->name, "@crf450v2013_frame.rw");
    EXPECT_EQ(blue.bike_paint.name, "@crf450v2013.png");
    EXPECT_NE(blue.bike_paint.texture, 0u);

    // Missing textures of the other groups take the defaults.
    message_ring_clear();
    const bike_assets& gone =
        load("yz125", {"@nothing.png", "@nothing.png", nullptr, "@nothing.png"});
    EXPECT_EQ(gone.riding_gear.name, "@rider_body.png");
    EXPECT_EQ(gone.helmet.name, "@rider_head.png");
    EXPECT_EQ(gone.wheels.name, "@wheels.png");
    EXPECT_NE(gone.rider_body, nullptr);
    EXPECT_EQ(messages(), "");
}

TEST_F(bike_assets_gl, a_paint_sets_the_plate_colours_and_brings_its_maps) {
    // A one-pixel image whose Comment text carries the number plate colours.
    std::string plate = png_encode(1, 1, 3, (const unsigned char*)"\x20\x40\xff",
                                   {{"Comment", "[numberbackground:2,0.5,-1]"}});
    // The same file serves as the paint, its normal map and the default paint's specular map.
    ASSERT_TRUE(write_whole_file(home + "crf450v2013-plate.png", plate));
    ASSERT_TRUE(write_whole_file(home + "crf450v2013-plate_norm.png", plate));
    ASSERT_TRUE(write_whole_file(home + "crf450v2013_spec.png", plate));
    run_settings.shaders = 1;
    const bike_assets& a = load("crf450(2013)", {nullptr, nullptr, "@crf450v2013-plate.png"});
    EXPECT_EQ(a.bike_paint.name, "@crf450v2013-plate.png");
    // The comment's 2, 0.5 and -1 come out as 255, 127 and 0: scaled by 255 and held within
    // 0..255.
    EXPECT_EQ(std::vector<int>(a.plate.background, a.plate.background + 3),
              (std::vector<int>{255, 127, 0}));
    EXPECT_EQ(std::vector<int>(a.plate.foreground, a.plate.foreground + 3),
              (std::vector<int>{0, 0, 0}));
    // The paint's normal map is found from its own name with _norm added.
    EXPECT_EQ(a.bike_paint.normal_map, texture_load("@crf450v2013-plate_norm.png"));
    EXPECT_NE(a.bike_paint.normal_map, 0u) << "from the paint's own name";
    EXPECT_EQ(a.bike_paint.specular_map, texture_load("@crf450v2013_spec.png"))
        << "from the default paint's name";
    // The wheels get no normal map from this paint.
    EXPECT_EQ(a.wheels.normal_map, 0u);
}

// Draws the model at the build position, moved along z, with the texture.
void draw_part(model* m, unsigned texture, float3 at, float dz, const float* centres,
               const float* turns) {
    // Parts a model lacks are null and are skipped.
    if (!m) return;
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.PushMatrix();
    // The part is placed both by the GL matrix and by the position handed to model_draw.
    gl.Translatef(at.x, at.y, at.z + dz);
    const float position[3] = {at.x, at.y, at.z + dz};
    // With centres given, the model is drawn over rider_bone_count bones, the same centres serving
    // as rest and current, so the rider keeps its rest pose.
    if (centres)
        model_draw(m, position, rider_bone_count, centres, centres, turns);
    else
        model_draw(m, position, 0, nullptr, nullptr, nullptr);
    gl.PopMatrix();
}

void draw_bike(const bike_assets& a, const bike_info& info, float dz) {
    vec3 rest[rider_bone_count];
    rider_rest_centres(info, rest);
    float centres[3 * rider_bone_count], turns[9 * rider_bone_count] = {};
    for (int b = 0; b < rider_bone_count; ++b) {
        vec3_store(rest[b], centres + 3 * b);
        // Each bone's 3×3 turn is the identity: entries 0, 4 and 8 of its nine are 1, the rest
        // stay 0.
        turns[9 * b] = turns[9 * b + 4] = turns[9 * b + 8] = 1;
    }
    // The helmet sits at the rider position plus the head point.
    float3 head = {info.rider_position.x + info.head_point.x,
                   info.rider_position.y + info.head_point.y,
                   info.rider_position.z + info.head_point.z};
    unsigned paint = a.bike_paint.texture;
    draw_part(a.frame, paint, info.frame_position, dz, nullptr, nullptr);
    draw_part(a.fork_upper, paint, info.steer_position, dz, nullptr, nullptr);
    draw_part(a.fork_lower, paint, info.fork_position, dz, nullptr, nullptr);
    draw_part(a.swingarm, paint, info.swingarm_position, dz, nullptr, nullptr);
    draw_part(a.front_wheel, a.wheels.texture, info.front_wheel.position, dz, nullptr, nullptr);
    draw_part(a.rear_wheel, a.wheels.texture, info.rear_wheel.position, dz, nullptr, nullptr);
    draw_part(a.rider_body, a.riding_gear.texture, info.rider_position, dz, centres, turns);
    draw_part(a.helmet_model, a.helmet.texture, head, dz, nullptr, nullptr);
    // The plates white, then the number over them.
    for (unsigned t : {texture_load("@colors/white.png"), a.number_texture}) {
        draw_part(a.front_plate, t, info.steer_position, dz, nullptr, nullptr);
        draw_part(a.side_plates, t, info.frame_position, dz, nullptr, nullptr);
        draw_part(a.rider_plate, t, info.rider_position, dz, centres, turns);
        gl.Enable(GL_BLEND);
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.DepthFunc(GL_LEQUAL);
    }
    // Blending goes off again, so the next bike's parts draw opaque.
    gl.Disable(GL_BLEND);
}

TEST_F(bike_assets_gl, three_models_drawn_side_by_side) {
    const char* names[] = {"crf450(2013)", "kx250f(2013)", "yz125"};
    // Three bikes with different paints and numbers; the three references stay valid while later
    // loads grow bikes.
    const bike_assets* a[] = {&load(names[0], {nullptr, nullptr, "@crf450v2013-red-team.png"}, "7"),
                              &load(names[1], {}, "23"),
                              &load(names[2],
                                    {"@rider_body-blue.png", "@rider_head-blue.png",
                                     "@yz125-white.png", "@wheels-gold.png"},
                                    "118")};
    window_frame* frame = window_begin_frame(w);
    ASSERT_NE(frame, nullptr);
    gl_initial_state(0);
    set_projection(frame->width, frame->height, 60);
    render_clear_frame();
    gl.Enable(GL_DEPTH_TEST);
    gl.Enable(GL_TEXTURE_2D);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // The camera looks from the -x side across the bikes, which are spaced 8.5 apart along z.
    look_at({-25, 5, 12.4}, {0, 2.6f, 12.4f});
    lights();
    for (int i = 0; i < 3; i++) draw_bike(*a[i], *bike_info_find(names[i]), 8.5f * i);
    gl.Disable(GL_LIGHTING);
    std::vector<unsigned char> rgb((size_t)frame->width * frame->height * 3);
    ASSERT_TRUE(read_frame_pixels(frame->width, frame->height, rgb.data()));
    window_end_frame(w);
    // Saved for a person to look at; GL hands the rows back bottom-up.
    write_png_bottom_up("bike_assets_three.png", frame->width, frame->height, rgb.data());

    // Left to right: the red team crf, the green kx, the white and blue yz.
    auto share = [&](int third, auto test) {
        size_t n = 0, all = 0;
        for (int y = 0; y < frame->height; y++)
            for (int x = third * frame->width / 3; x < (third + 1) * frame->width / 3; x++, all++) {
                const unsigned char* p = &rgb[((size_t)y * frame->width + x) * 3];
                n += test(p[0], p[1], p[2]);
            }
        return (double)n / all;
    };
    // Strongly red, clearly green and near-white pixels, judged channel by channel.
    auto red = [](int r, int g, int b) { return r > 120 && g < 70 && b < 70; };
    auto green = [](int r, int g, int b) { return g > 110 && g > r + 30 && g > b + 60; };
    auto white = [](int r, int g, int b) { return r > 170 && g > 170 && b > 170; };
    // Each bike must show its colour in its own third, at least half a percent red or green, and
    // the kx's green must stay out of the other two thirds.
    EXPECT_GT(share(0, red), 0.005);
    EXPECT_LT(share(0, green), 0.001);
    EXPECT_GT(share(1, green), 0.005);
    EXPECT_LT(share(2, green), 0.001);
    EXPECT_GT(share(2, white), 0.003);
    // Drawing all three must leave no message.
    EXPECT_EQ(messages(), "");
}

} // namespace
