// The game's views at the edge of the field, in the game's own loop on a real display: the
// player's bike stood just inside the west edge of rabbithill, facing into the field, so that
// the chase camera hangs beyond the height field. Every pixel of a view must be drawn afresh:
// frames drawn over a back buffer filled with a marker colour show none of it, in the chase
// view and behind the menu; and the chase view
// taken in the loop right after riding frames keeps nothing of them (the riding view's
// handlebars). The pictures are kept as field_edge_*.png to look at.
#include "app/main_loop.h"
#include "app/startup.h"
#include "app/views.h"
#include "bike/bike.h"
#include "core/race_state.h"
#include "core/settings.h"
#include "platform/gl.h"
#include "platform/window.h"
#include "race/race.h"
#include "render/render.h"
#include "support/png_file.h"
#include "track/terrain.h"
#include "track/track.h"
#include "ui/ui.h"
#include "window/game_in_process.h"

#include <gtest/gtest.h>

#include <ode/ode.h>

#include <cmath>

namespace {

constexpr int width = 480, height = 270;
constexpr int frame_rate = 16; // locked: 8 ticks a frame
using picture = std::vector<unsigned char>;

// The marker left in the back buffer before a frame: pure magenta, which nothing of the game
// draws.
bool marker(const unsigned char* p) {
    return p[0] > 240 && p[1] < 15 && p[2] > 240;
}
double share_of_marker(const picture& p) {
    size_t n = 0;
    for (size_t i = 0; i + 2 < p.size(); i += 3) n += marker(&p[i]);
    return p.empty() ? 1 : (double)n / (p.size() / 3);
}

class field_edge : public game_in_process {
  protected:
    field_edge() : game_in_process(width, height) {}

    void SetUp() override {
        game_in_process::SetUp();
        if (HasFatalFailure()) return;
        race_lineup gate_1{};
        gate_1.codes[0] = 1;
        gate_1.laps = 3;
        start_race(gate_1);
        if (HasFatalFailure()) return;
        b = race_state.slots[0].bike;
        ASSERT_NE(b, nullptr);
        // Across the field to its west edge, facing east into it as on the start straight.
        const terrain& t = current_track.ground_terrain;
        const dReal* p = dBodyGetPosition(b->body[frame_body]);
        double x = edge_gap, z = t.world_size / 2;
        double rise = terrain_height(&t, x, z) - terrain_height(&t, p[0], p[2]);
        bike_move(b, x - p[0], rise, z - p[2]);
        frames(2);
        p = dBodyGetPosition(b->body[frame_body]);
        ASSERT_NEAR(p[0], x, 1) << "standing at the edge";
    }

    // One frame of the view drawn by the game over a back buffer filled with the marker, as
    // the game would show it (the menu over it when one is open).
    picture over_marker(int view, const char* keep_as) {
        window_frame* frame = window_begin_frame(window);
        EXPECT_NE(frame, nullptr);
        if (!frame) return {};
        gl.ClearColor(1, 0, 1, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        set_projection(frame->width, frame->height, settings.fov.value);
        view_draw(view, frame->width, frame->height);
        if (menu_page() != no_menu) menu_draw();
        picture rgb((size_t)frame->width * frame->height * 3);
        EXPECT_TRUE(read_frame_pixels(frame->width, frame->height, rgb.data()));
        window_end_frame(window);
        write_png_bottom_up(keep_as, frame->width, frame->height, rgb.data());
        return rgb;
    }

    static constexpr double edge_gap = 3; // ft from the edge to the bike's frame
    bike* b = nullptr;
};

TEST_F(field_edge, every_pixel_of_a_view_is_drawn_beyond_the_edge) {
    picture chase = over_marker(view_chase, "field_edge_chase_marker.png");
    EXPECT_EQ(share_of_marker(chase), 0) << "the chase camera beyond the edge";
    menu_set_page(0);
    picture menu = over_marker(view_chase, "field_edge_menu_marker.png");
    EXPECT_EQ(share_of_marker(menu), 0) << "behind the menu";
}

// The way a player met it: riding frames first, then Tab to the chase view.
TEST_F(field_edge, the_chase_view_keeps_nothing_of_the_riding_view) {
    ASSERT_EQ(loop_state.view_mode, view_riding);
    frames(frame_rate / 2);
    picture riding = shot("field_edge_riding.png");
    ASSERT_FALSE(riding.empty());
    loop_state.view_mode = view_chase;
    frames(frame_rate / 2);
    picture chase = shot("field_edge_chase.png");
    ASSERT_EQ(chase.size(), riding.size());
    // The riding view's bottom fifth is the handlebars and the number plate; in the chase view
    // the bike is small in the middle, and below it lies what is beyond the edge.
    size_t same = 0, all = 0;
    for (int y = 0; y < height / 5; ++y)
        for (int x = 0; x < width; ++x, ++all) {
            size_t i = 3 * ((size_t)y * width + x);
            same += std::abs(chase[i] - riding[i]) < 8 &&
                    std::abs(chase[i + 1] - riding[i + 1]) < 8 &&
                    std::abs(chase[i + 2] - riding[i + 2]) < 8;
        }
    EXPECT_LT((double)same / all, 0.2) << "the bottom of the chase view repeats the riding view";
}

} // namespace
