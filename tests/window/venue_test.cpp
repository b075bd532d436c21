// The default track seen from its edges in the built game: from along the tape looking out, and
// from the highest ground inside it looking round, no edge of the world is in view. The sky
// box is swapped for one whose lower half (below the horizon, what shows past the field's
// edge) is magenta: not one magenta pixel may show. The same views with the track's own sky are
// kept as venue_*.png for a person to look at.
#include "app/cameras.h"
#include "core/settings.h"
#include "platform/window.h"
#include "render/render.h"
#include "render/scene.h"
#include "render/scene_lists.h"
#include "resources/writers.h"
#include "tools/mkdata/rabbithill_venue.h"
#include "track/lighting.h"
#include "track/terrain.h"
#include "track/track.h"
#include "ui/ui.h"
#include "window/game_in_process.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr int width = 480, height = 270;

struct view {
    vec3 eye, forward;
    std::string name;
};

class venue_view : public game_in_process {
  protected:
    venue_view() : game_in_process(width, height) {}
    void SetUp() override {
        game_in_process::SetUp();
        const char* argv[] = {"tarvik", "--nosound", "--hidden-pause"};
        ASSERT_EQ(startup(3, (char**)argv, &window), startup_run_loop);
        menu_open(menu_time_trial);
        menu_frame_end();
        menu_key(menu_keys.down);
        menu_key(menu_keys.enter); // Start
        ASSERT_EQ(menu_page(), no_menu);
        ASSERT_TRUE(track_loaded());
    }

    const terrain& ground() { return current_track.ground_terrain; }
    float ground_at(double x, double z) { return (float)terrain_height(&ground(), x, z); }

    // A view from a rider's eye a little above the ground there, level.
    view rider_view(double x, double z, double heading, const std::string& name) {
        return {{x, ground_at(x, z) + 8, z}, {std::cos(heading), -0.03, std::sin(heading)}, name};
    }

    // Draws the scene from the view; the frame's pixels (rows bottom first), kept as name.
    std::vector<unsigned char> draw(const view& v, const std::string& name) {
        view_rotation r = rotation_look_at(v.eye, v.eye + v.forward);
        window_frame* frame = window_begin_frame(window);
        EXPECT_NE(frame, nullptr);
        if (!frame) return {};
        gl_initial_state(0);
        set_projection(frame->width, frame->height, settings.fov.value);
        scene_draw(v.eye, r.m, frame->width, frame->height, 0, 0);
        std::vector<unsigned char> rgb((size_t)frame->width * frame->height * 3);
        EXPECT_TRUE(read_frame_pixels(frame->width, frame->height, rgb.data()));
        window_end_frame(window);
        write_png_bottom_up(name.c_str(), frame->width, frame->height, rgb.data());
        return rgb;
    }

    // The sky box with magenta below its horizon, in place of the track's.
    void magenta_below_the_horizon() {
        // Tall sides, so that the filtered band about the horizon stays thin.
        std::vector<unsigned char> side(16 * 256 * 3), top(8 * 8 * 3);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 16; ++x) {
                unsigned char* p = &side[3 * (y * 16 + x)];
                bool below = y >= 128;
                p[0] = below ? 255 : 90, p[1] = below ? 0 : 150, p[2] = 255;
            }
        for (size_t i = 0; i < top.size(); i += 3) top[i] = 90, top[i + 1] = 150, top[i + 2] = 255;
        const char* faces[5] = {"n", "e", "s", "w", "u"};
        for (int i = 0; i < 5; ++i) {
            std::string name = std::string("venue_sky_") + faces[i] + ".png";
            ASSERT_TRUE(write_whole_file(home + name, i < 4 ? png_encode(16, 256, 3, side.data())
                                                            : png_encode(8, 8, 3, top.data())));
            track_lighting.sky[i] = "@" + name;
        }
        scene_lists_free(); // the next frame loads them
    }

    // The views: from the tape all round, looking out and along it; from the highest ground
    // inside the tape looking round.
    std::vector<view> edge_views() {
        std::vector<view> views;
        const std::vector<venue_point>& stakes = venue_fence();
        const double middle = ground().world_size / 2;
        constexpr int places = 12;
        for (int k = 0; k < places; ++k) {
            const venue_point& s = stakes[k * stakes.size() / places];
            // A few feet inside the tape, looking out, and out to either side.
            double out = std::atan2(s.z - middle, s.x - middle);
            double x = s.x - 4 * std::cos(out), z = s.z - 4 * std::sin(out);
            for (int turn = -1; turn <= 1; ++turn)
                views.push_back(rider_view(x, z, out + turn * 0.8,
                                           "venue_tape_" + std::to_string(k) + "_" +
                                               std::to_string(turn + 1) + ".png"));
        }
        double top_x = 0, top_z = 0;
        float top = -1e9f;
        for (double z = 0; z < ground().world_size; z += 10)
            for (double x = 0; x < ground().world_size; x += 10)
                if (venue_outside((float)x, (float)z) <= 0 && ground_at(x, z) > top)
                    top = ground_at(x, z), top_x = x, top_z = z;
        for (int k = 0; k < 6; ++k)
            views.push_back(
                rider_view(top_x, top_z, k * M_PI / 3, "venue_top_" + std::to_string(k) + ".png"));
        return views;
    }
};

// Pixels of the magenta sky below the horizon: seen only past the field's edge.
double magenta_share(const std::vector<unsigned char>& rgb) {
    size_t n = 0;
    for (size_t i = 0; i < rgb.size(); i += 3)
        n += rgb[i] > 170 && rgb[i + 1] < 60 && rgb[i + 2] > 170;
    return rgb.empty() ? 1 : (double)n / (rgb.size() / 3);
}

TEST_F(venue_view, no_edge_of_the_world_is_in_view) {
    std::vector<view> views = edge_views();
    for (const view& v : views) draw(v, v.name); // with the track's own sky, to look at
    magenta_below_the_horizon();
    for (const view& v : views) {
        std::vector<unsigned char> rgb = draw(v, "void_" + v.name);
        EXPECT_EQ(magenta_share(rgb), 0) << v.name << " from " << v.eye.x << " " << v.eye.z;
    }
}

} // namespace
