// tests/window/scene_test.cpp — the scene drawn on a real GL context from the game's own data:
// rabbithill's ground, three bikes standing at the start with their riders and plates (one a
// fading ghost), banners, marshals, a start flap and the sky, seen from behind the first bike
// and from its rider's eyes, with and without the shader programs. The pictures are kept for
// a person to look at and compared with stored ones within a tolerance.
#include "bike/bike.h"
#include "bike/catalogue.h"
#include "core/race_state.h"
#include "core/run_settings.h"
#include "core/settings.h"
#include "platform/gl.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "race/timing.h"
#include "render/render.h"
#include "render/scene.h"
#include "render/scene_lists.h"
#include "render/shaders.h"
#include "resources/images.h"
#include "resources/model.h"
#include "resources/textures.h"
#include "resources/writers.h"
#include "support/game_folders.h"
#include "support/png_file.h"
#include "tools/mkdata/rabbithill_layout.h"
#include "track/flaggers.h"
#include "track/lighting.h"
#include "track/particles.h"
#include "track/start_flaps.h"
#include "track/terrain.h"
#include "track/track.h"
#include "window/pictures.h"
#include "window/scene.h"

#include <gtest/gtest.h>

#include <ode/ode.h>

#include <cmath>
#include <filesystem>

namespace {

constexpr int width = 640, height = 360;
const std::string stored = TARVIK_SOURCE_DIR "/tests/window/pictures/";

// A picture of size w x h from a function of (x, y) giving RGBA.
template <typename F>
std::string picture(int w, int h, F colour) {
    std::vector<unsigned char> rgba((size_t)w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) colour(x, y, &rgba[4 * ((size_t)y * w + x)]);
    return png_encode(w, h, 4, rgba.data());
}

void set(unsigned char* p, int r, int g, int b, int a = 255) {
    p[0] = (unsigned char)r, p[1] = (unsigned char)g, p[2] = (unsigned char)b,
    p[3] = (unsigned char)a;
}

// A person in a coloured shirt holding a board of another colour: a marshal's picture.
std::string person(int shirt_r, int shirt_g, int shirt_b, int board_r, int board_g, int board_b) {
    return picture(32, 64, [&](int x, int y, unsigned char* p) {
        set(p, 0, 0, 0, 0);
        double dx = x - 15.5;
        if (y < 12 && dx * dx + (y - 6) * (y - 6) < 25) set(p, 230, 190, 160);         // head
        if (y >= 12 && y < 38 && std::fabs(dx) < 8) set(p, shirt_r, shirt_g, shirt_b); // body
        if (y >= 38 && std::fabs(dx) < 7 && std::fabs(dx) > 1) set(p, 40, 40, 60);     // legs
        if (y >= 14 && y < 30 && x >= 20) set(p, board_r, board_g, board_b);           // board
    });
}

class scene_gl : public drawing_test {
  protected:
    terrain& ground = current_track.ground_terrain;
    flaggers& people = current_track.people;
    std::vector<bike*> bikes;

    scene_gl() : drawing_test(width, height) {}
    void SetUp() override {
        drawing_test::SetUp();
        if (HasFatalFailure()) return;
        settings_reset();
        fonts_setup();
        build_scene();
    }
    void TearDown() override {
        for (bike* b : bikes) bike_destroy(b);
        race_slots_clear();
        bike_set_terrain(nullptr);
        physics_world_destroy();
        scene_lists_free();
        current_track.statues.clear();
        current_track.people = flaggers{};
        current_track.billboards.clear();
        current_track.ground = {};
        particles.billboards = nullptr;
        terrain_free(&ground);
        plate_number_drawer = nullptr;
        settings_reset();
        drawing_test::TearDown();
    }
    void write(const char* name, const std::string& bytes) {
        ASSERT_TRUE(write_whole_file(home + name, bytes));
    }

    void build_scene() {
        // Sky: blue overhead fading to a pale horizon; the lower half is hidden by the ground.
        std::string side = picture(64, 64, [](int, int y, unsigned char* p) {
            double t = std::min(1.0, y / 32.0);
            set(p, (int)(70 + 150 * t), (int)(130 + 95 * t), (int)(215 + 30 * t));
        });
        for (const char* n :
             {"test_sky_n.png", "test_sky_e.png", "test_sky_s.png", "test_sky_w.png"})
            write(n, side);
        write("test_sky_u.png",
              picture(8, 8, [](int, int, unsigned char* p) { set(p, 70, 130, 215); }));
        write("test_banner.png", picture(64, 16, [](int x, int y, unsigned char* p) {
                  bool stripe = (x / 8) % 2 == 0;
                  set(p, stripe ? 250 : 20, stripe ? 200 : 20, stripe ? 0 : 20);
                  if (y < 2 || y > 13) set(p, 255, 255, 255);
              }));
        const char* boards[5] = {"test_m1.png", "test_m2.png", "test_m3.png", "test_m4.png",
                                 "test_m5.png"};
        write(boards[0], person(240, 120, 0, 255, 255, 255));
        write(boards[1], person(240, 120, 0, 20, 20, 20));
        write(boards[2], person(240, 120, 0, 220, 30, 30));
        write(boards[3], person(240, 120, 0, 30, 200, 30));
        write(boards[4], person(240, 120, 0, 240, 120, 0));
        write("test_flag.png", person(30, 60, 220, 250, 230, 0));
        write("test_lap.png", picture(32, 32, [](int x, int y, unsigned char* p) {
                  set(p, 255, 255, 255);
                  if (x < 2 || y < 2 || x > 29 || y > 29) set(p, 20, 20, 20);
              }));

        lighting_reset(&track_lighting);
        const char* skies[5] = {"@test_sky_n.png", "@test_sky_e.png", "@test_sky_s.png",
                                "@test_sky_w.png", "@test_sky_u.png"};
        for (int i = 0; i < 5; ++i) track_lighting.sky[i] = skies[i];
        const float sun[3] = {-0.5f, 1, -0.4f};
        float l = std::sqrt(sun[0] * sun[0] + sun[1] * sun[1] + sun[2] * sun[2]);
        for (int i = 0; i < 3; ++i) track_lighting.sun_vector[i] = sun[i] / l;
        track_lighting.fog_density = 0.0015f;
        const float haze[4] = {0.8f, 0.85f, 0.9f, 1};
        std::copy(haze, haze + 4, track_lighting.fog_color);

        ASSERT_TRUE(terrain_load(&ground, "@rabbithill", 0));
        current_track.ground = terrain_ground_view(&ground);
        ASSERT_TRUE(physics_world_create());
        bike_set_terrain(&ground);
        const char* models[3] = {"crf450(2013)", "kx250f(2013)", "yz125"};
        const char* numbers[3] = {"7", "23", "118"};
        const int kinds[3] = {rider_local, rider_robot, rider_remote};
        const int spots[3] = {0, 1, 2};
        for (int i = 0; i < 3; ++i) {
            bike* b = bike_create(bike_info_find(models[i]), i + 1, numbers[i]);
            ASSERT_NE(b, nullptr);
            start_spot s = rabbithill_start_spot(spots[i]);
            bike_stand(b, &ground, s.x, s.z, s.dir_x, s.dir_z, 0);
            bikes.push_back(b);
            race_state.slots[i].bike = b;
            race_state.slots[i].kind = kinds[i];
        }
        // A few ticks to settle on the suspension.
        for (int t = 0; t < 24; ++t) {
            for (bike* b : bikes) bike_contacts(b);
            physics_world_step(tick_length);
            for (bike* b : bikes) bike_post_step(b, 0);
        }
        race_state.tick_count = 0;
        race_state.viewed_slot = 0;

        // Banners beside the start, a start marshal, the lap board and a flag marshal.
        reset_particles();
        start_spot front = rabbithill_start_spot(0);
        double lx = front.dir_z, lz = -front.dir_x; // the rider's left
        unsigned banner = texture_load("@test_banner.png");
        for (int i = 0; i < 4; ++i) {
            billboard_entry e;
            float x = (float)(front.x + lx * 26 + front.dir_x * (i * 14 - 30));
            float z = (float)(front.z + lz * 26 + front.dir_z * (i * 14 - 30));
            e.position[0] = x, e.position[2] = z;
            e.position[1] = (float)terrain_height(&ground, x, z);
            e.width = 12, e.height = 3;
            e.texture = "@test_banner.png";
            e.texture_id = banner;
            for (auto& c : e.tint) c = 255;
            current_track.billboards.push_back(e);
        }
        people.has_start_marshal = 1;
        start_marshal& m = people.marshal;
        float mx = (float)(front.x - lx * 14 + front.dir_x * 12),
              mz = (float)(front.z - lz * 14 + front.dir_z * 12);
        const float from[3] = {mx, 0, mz}, to[3] = {mx - (float)lx * 10, 0, mz - (float)lz * 10};
        std::copy(from, from + 3, m.from);
        std::copy(to, to + 3, m.to);
        m.width = 2.5f, m.height = 5.5f, m.walk_time = 3;
        for (int i = 0; i < 5; ++i) m.textures[i] = std::string("@") + boards[i];
        people.has_lap_board = 1;
        const float board[3] = {(float)(front.x + lx * 12 + front.dir_x * 30), 4,
                                (float)(front.z + lz * 12 + front.dir_z * 30)};
        std::copy(board, board + 3, people.board.position);
        people.board.width = people.board.height = 3;
        for (auto& t : people.board.textures) t = "@test_lap.png";
        flag_marshal f = {{(float)(front.x + lx * 20 + front.dir_x * 45), 0,
                           (float)(front.z + lz * 20 + front.dir_z * 45)},
                          2.5f,
                          5.5f,
                          {-1, -1, -1, -1},
                          "@test_flag.png",
                          "@test_flag.png"};
        people.marshals.push_back(f);
        race_timing.race_laps = 3;
        race_timing.halfway_lap = 2;

        // The start flaps in front of the first two places, raised as before the drop.
        model* flap = model_load("@startgate.rw");
        unsigned flap_texture = texture_load("@startgate.ppm");
        for (int i = 0; i < 2; ++i) {
            start_spot s = rabbithill_start_spot(i);
            statue_object st = {};
            st.entry.position[0] = (float)(s.x + s.dir_x * 3);
            st.entry.position[2] = (float)(s.z + s.dir_z * 3);
            st.world_y = terrain_height(&ground, st.entry.position[0], st.entry.position[2]);
            // Facing along the lap: the model's z axis points back against the travel.
            std::vector<start_flap> raised(1);
            raised[0] = {1,
                         st.entry.position[0],
                         st.entry.position[2],
                         std::atan2(-s.dir_x, -s.dir_z),
                         1,
                         -1,
                         {}};
            start_flaps_reset(raised, current_track.ground, 0, 1);
            st.orientation = raised[0].orientation;
            st.model_handle = flap;
            st.texture = flap_texture;
            current_track.statues.push_back(st);
        }
    }

    // The camera at eye looking at target, as a rotation of right, up and backward columns.
    static void look(vec3 eye, vec3 target, float r[9]) {
        vec3 back = normalize(eye - target), right = normalize(cross({0, 1, 0}, back)),
             up = cross(back, right);
        const vec3 c[3] = {right, up, back};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                r[3 * row + col] = (float)(row == 0 ? c[col].x : row == 1 ? c[col].y : c[col].z);
    }

    std::vector<unsigned char> draw(vec3 eye, const float r[9], int riding, const char* name) {
        window_frame* frame = window_begin_frame(w);
        EXPECT_NE(frame, nullptr);
        if (!frame) return {};
        gl_initial_state(0);
        set_projection(frame->width, frame->height, settings.fov.value);
        scene_draw(eye, r, frame->width, frame->height, 0, riding);
        std::vector<unsigned char> rgb((size_t)frame->width * frame->height * 3);
        EXPECT_TRUE(read_frame_pixels(frame->width, frame->height, rgb.data()));
        window_end_frame(w);
        write_png_bottom_up(name, frame->width, frame->height, rgb.data());
        return rgb;
    }

    // The chase camera behind the first bike.
    void chase_camera(vec3* eye, float r[9]) {
        const dReal* p = dBodyGetPosition(bikes[0]->body[frame_body]);
        start_spot s = rabbithill_start_spot(0);
        vec3 target = {p[0], p[1] + 1, p[2]};
        *eye = target - vec3{s.dir_x, 0, s.dir_z} * 13 + vec3{3, 4, 0};
        look(*eye, target, r);
    }
    std::vector<unsigned char> chase(const char* name) {
        vec3 eye;
        float r[9];
        chase_camera(&eye, r);
        return draw(eye, r, 0, name);
    }

    // The rider's eyes on the first bike, looking down the start straight.
    std::vector<unsigned char> riding(const char* name) {
        dBodyID head = bikes[0]->body[rider_body];
        dVector3 p;
        dBodyGetRelPointPos(head, 0, 0.5, -0.4, p); // the riding view's eye
        start_spot s = rabbithill_start_spot(0);
        vec3 eye = {p[0], p[1], p[2]};
        vec3 forward = {s.dir_x, -0.05, s.dir_z};
        float r[9];
        look(eye, eye + forward, r);
        return draw(eye, r, 1, name);
    }
};

// Shares of the picture by colour, over a box (fractions of the width and height from the
// top left).
template <typename F>
double share(const std::vector<unsigned char>& rgb, double x0, double y0, double x1, double y1,
             F test) {
    size_t n = 0, all = 0;
    for (int y = (int)(y0 * height); y < (int)(y1 * height); ++y)
        for (int x = (int)(x0 * width); x < (int)(x1 * width); ++x, ++all) {
            const unsigned char* p = &rgb[3 * ((size_t)(height - 1 - y) * width + x)];
            n += test(p[0], p[1], p[2]);
        }
    return all ? (double)n / all : 0;
}

TEST_F(scene_gl, bikes_riders_plates_sky_banners_and_marshals) {
    std::vector<unsigned char> fixed = chase("scene_chase_fixed.png");
    ASSERT_FALSE(fixed.empty());
    EXPECT_GT(render_stats.ground_triangles, 1000);
    EXPECT_GT(render_stats.model_triangles, 1000);
    EXPECT_GT(render_stats.texture_binds, 10);
    EXPECT_GT(render_stats.billboards, 4) << "banners, marshals and the lap board";
    auto sky = [](int r, int g, int b) { return b > 200 && b > r + 20 && g > 120; };
    auto red = [](int r, int g, int b) { return r > 120 && g < 70 && b < 70; };
    auto banner = [](int r, int g, int b) { return r > 180 && g > 140 && b < 60; };
    auto shirt = [](int r, int g, int b) { return r > 180 && g > 80 && g < 160 && b < 60; };
    EXPECT_GT(share(fixed, 0, 0, 1, 0.2, sky), 0.5) << "sky above";
    EXPECT_GT(share(fixed, 0.3, 0.3, 0.7, 0.9, red), 0.01) << "the red bike and rider";
    EXPECT_GT(share(fixed, 0, 0, 1, 1, banner), 0.002) << "yellow banner stripes";
    EXPECT_GT(share(fixed, 0, 0, 1, 1, shirt), 0.0003) << "the start marshal's orange shirt";

    // From the side, for a person to look at: the bike, the seated rider, the side plate.
    {
        const dReal* p = dBodyGetPosition(bikes[0]->body[frame_body]);
        start_spot s = rabbithill_start_spot(0);
        vec3 target = {p[0], p[1] + 0.5, p[2]}, right = {-s.dir_z, 0, s.dir_x};
        vec3 eye = target + right * 9 + vec3{0, 1.5, 0};
        float r[9];
        look(eye, target, r);
        std::vector<unsigned char> side = draw(eye, r, 0, "scene_side.png");
        EXPECT_GT(share(side, 0.25, 0.2, 0.75, 0.9, red), 0.008);
    }
    std::vector<unsigned char> seat = riding("scene_riding_fixed.png");
    ASSERT_FALSE(seat.empty());
    EXPECT_GT(share(seat, 0, 0, 1, 0.15, sky), 0.5);

    ASSERT_TRUE(gl_shaders_usable());
    ASSERT_TRUE(gl_build_shaders());
    run_settings.shaders = 1;
    model_cache_free(); // display lists again, with the shaders' attributes
    for (bike* b : bikes) {
        bike_free_assets(b);
        bike_load_assets(b, b->info, {}, b->number_text);
    }
    current_track.statues[0].model_handle = current_track.statues[1].model_handle =
        model_load("@startgate.rw");
    std::vector<unsigned char> shaded = chase("scene_chase_shaders.png");
    EXPECT_LT(differing(fixed, shaded), 0.08) << "the programs light as the fixed pipeline";
    std::vector<unsigned char> seat_shaded = riding("scene_riding_shaders.png");
    EXPECT_LT(differing(seat, seat_shaded), 0.08);

    // Against the stored pictures of the same views.
    for (auto [name, now] :
         {std::pair{"scene_chase_fixed.png", &fixed}, std::pair{"scene_riding_fixed.png", &seat},
          std::pair{"scene_chase_shaders.png", &shaded}}) {
        std::vector<unsigned char> then = read_picture(stored + name);
        ASSERT_FALSE(then.empty()) << "no stored " << name;
        EXPECT_LT(differing(*now, then), 0.03) << name;
    }
    for (int i = 0; i < message_ring_size; ++i)
        EXPECT_EQ(strstr(message_ring.lines[i], "Warning"), nullptr) << message_ring.lines[i];
}

TEST_F(scene_gl, flat_shading_clears_and_a_ghost_fades_near_the_player) {
    run_settings.flat_shading = 1;
    track_lighting.fog_density = 0;
    std::vector<unsigned char> flat = chase("scene_flat.png");
    ASSERT_FALSE(flat.empty());
    // No sky: the clear colour of start-up shows above the ground.
    auto clear = [](int r, int g, int b) {
        return std::abs(r - 50) < 4 && std::abs(g - 153) < 4 && std::abs(b - 204) < 4;
    };
    EXPECT_GT(share(flat, 0, 0, 0.5, 0.1, clear), 0.9); // the hills beyond the tape on the right
    run_settings.flat_shading = 0;

    // The ghost (the remote rider, 8 ft beside the player) draws as any rider beyond the fade
    // distance, blended within it, and not at all nearer than half of it.
    settings.ghost_fade_distance.value = 1;
    chase("scene_ghost_far.png");
    int whole = render_stats.triangles;
    settings.ghost_fade_distance.value = 1000;
    chase("scene_ghost_near.png");
    int hidden = render_stats.triangles;
    EXPECT_LT(hidden, whole);
    settings.ghost_fade_distance.value = 12;
    chase("scene_ghost_fading.png");
    // Blended, without the reflective layer.
    EXPECT_GT(render_stats.triangles, hidden + (whole - hidden) / 2) << "fading, drawn blended";

    // The riding view: the first-person rider, or none; the swingarm and rear wheel come back
    // once the rider is off the bike.
    riding("scene_riding_first_person.png");
    int first_person = render_stats.model_triangles;
    settings.hide_rider.index = 1;
    riding("scene_riding_no_rider.png");
    int no_rider = render_stats.model_triangles;
    EXPECT_LT(no_rider, first_person);
    // Looking back from the seat, where the rear wheel would be in sight.
    dBodyID head = bikes[0]->body[rider_body];
    dVector3 p;
    dBodyGetRelPointPos(head, 0, 0.5, -0.4, p);
    const dReal* rear = dBodyGetPosition(bikes[0]->body[rear_wheel_body]);
    vec3 eye = {p[0], p[1], p[2]};
    float back[9];
    look(eye, {rear[0], rear[1], rear[2]}, back);
    draw(eye, back, 1, "scene_riding_back.png");
    int on_the_bike = render_stats.model_triangles;
    bikes[0]->crash_timer = 100;
    draw(eye, back, 1, "scene_riding_crashed.png");
    EXPECT_GT(render_stats.model_triangles, on_the_bike);
    bikes[0]->crash_timer = 0;
}

// Bikes wholly behind the camera cost nothing; in front of it they are drawn whole.
TEST_F(scene_gl, bikes_outside_the_view_are_not_drawn) {
    auto bike_triangles = [&](vec3 eye, vec3 target, const char* name) {
        float r[9];
        look(eye, target, r);
        for (int i = 0; i < 3; ++i) race_state.slots[i].bike = nullptr;
        draw(eye, r, 0, "scene_cull_bare.png");
        int bare = render_stats.model_triangles; // the start flaps
        for (int i = 0; i < 3; ++i) race_state.slots[i].bike = bikes[i];
        draw(eye, r, 0, name);
        return render_stats.model_triangles - bare;
    };
    const dReal* p = dBodyGetPosition(bikes[0]->body[frame_body]);
    start_spot s = rabbithill_start_spot(0);
    vec3 at = {p[0], p[1] + 2, p[2]}, ahead = vec3{s.dir_x, 0, s.dir_z}, up = {0, 3, 0};
    EXPECT_EQ(bike_triangles(at + ahead * 12 + up, at + ahead * 40, "scene_cull_away.png"), 0)
        << "the bikes are behind the camera";
    EXPECT_GT(bike_triangles(at + ahead * 12 + up, at, "scene_cull_towards.png"), 3 * 3000)
        << "seen from the front, all three";
}

TEST_F(scene_gl, a_flare_shows_over_a_bright_source_and_not_behind_the_ground) {
    // A white sky: the source of a flare in it is bright in every colour.
    std::string white = picture(8, 8, [](int, int, unsigned char* p) { set(p, 255, 255, 255); });
    for (const char* n :
         {"test_sky_n.png", "test_sky_e.png", "test_sky_s.png", "test_sky_w.png", "test_sky_u.png"})
        write(n, white);
    write("test_flare.png", picture(16, 16, [](int x, int y, unsigned char* p) {
              double dx = x - 7.5, dy = y - 7.5;
              int a = dx * dx + dy * dy < 56 ? 255 : 0;
              set(p, 255, 255, 255, a);
          }));
    settings.lens_flare.index = 1;
    vec3 eye;
    float r[9];
    chase_camera(&eye, r);
    // One element, mirrored through the screen centre onto the ground, in magenta.
    auto flare_towards = [&](double x, double y) {
        lens_flare f;
        f.elements.push_back({{0, -1}, {1, 0, 1}, 0.08f, "@test_flare.png"});
        for (int i = 0; i < 3; ++i)
            f.where[i] = (float)(x * r[3 * i] + y * r[3 * i + 1] - r[3 * i + 2]);
        f.directional = 1;
        track_lighting.flares = {f};
        scene_lists_free(); // the flare's textures are looked up again
    };
    auto magenta = [](int r, int g, int b) { return r > 200 && b > 200 && g < 160; };
    flare_towards(0.6, 0.7);
    std::vector<unsigned char> seen = draw(eye, r, 0, "scene_flare.png");
    EXPECT_GT(share(seen, 0, 0.5, 0.5, 1, magenta), 0.002) << "the element on the ground";
    settings.lens_flare.index = 0;
    EXPECT_EQ(share(draw(eye, r, 0, "scene_flare_off.png"), 0, 0, 1, 1, magenta), 0);
    settings.lens_flare.index = 1;
    flare_towards(0.6, -0.3); // below the horizon: the ground hides it
    EXPECT_EQ(share(draw(eye, r, 0, "scene_flare_hidden.png"), 0, 0, 1, 1, magenta), 0);
}

// Rabbithill as the track loader leaves it: its sky, banners, marshals and hay bales around a
// bike on the start straight. Kept for a person to look at.
TEST_F(scene_gl, rabbithill_as_loaded) {
    for (bike* b : bikes) bike_destroy(b);
    bikes.clear();
    race_slots_clear();
    bike_set_terrain(nullptr);
    scene_lists_free();
    current_track.statues.clear();
    terrain_free(&ground);
    ASSERT_TRUE(load_track("@rabbithill"));
    bike_set_terrain(&ground);
    bike* b = bike_create(bike_info_find("crf450(2013)"), 1, "7");
    ASSERT_NE(b, nullptr);
    start_spot s = rabbithill_start_spot(0);
    bike_stand(b, &ground, s.x, s.z, s.dir_x, s.dir_z, 0);
    bikes.push_back(b);
    race_state.slots[0].bike = b;
    race_state.slots[0].kind = rider_local;
    std::vector<unsigned char> seen = chase("scene_rabbithill.png");
    ASSERT_FALSE(seen.empty());
    EXPECT_GT(render_stats.model_triangles, 1000);
    EXPECT_GT(render_stats.ground_triangles, 1000);
    free_track();
}

} // namespace
