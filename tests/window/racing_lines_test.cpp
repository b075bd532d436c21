// tests/window/racing_lines_test.cpp — the robots' racing lines drawn over rabbithill on a real
// GL context from the game's own data: lines laid by hand along the lap beside the centreline,
// seen from above the start straight with the debugging level that shows them and without it.
// Each line point near the camera must show in its own colour where it falls on the screen,
// and the frame after must be as if the lines had never been drawn. The pictures are kept for
// a person to look at.
#include "core/run_settings.h"
#include "core/settings.h"
#include "platform/gl.h"
#include "platform/window.h"
#include "race/lines.h"
#include "render/line_draw.h"
#include "render/render.h"
#include "render/scene.h"
#include "render/text.h"
#include "support/png_file.h"
#include "tools/mkdata/rabbithill_layout.h"
#include "track/terrain.h"
#include "track/track.h"
#include "window/pictures.h"
#include "window/scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

constexpr int width = 640, height = 360;

// The lines laid by hand: sideways offset from the centreline (ft, to the left) and speed.
struct laid_line {
    float offset, speed;
};
// Four lines over both laps' segments: standing, middling and fast on the ground, and one in
// the air.
constexpr laid_line first_lap_lines[2] = {{-8, 0}, {0, 45}};
constexpr laid_line normal_lap_lines[2] = {{8, 90}, {16, -128 + 40}};

class racing_lines_gl : public drawing_test {
  protected:
    terrain& ground = current_track.ground_terrain;
    vec3 start, ahead;
    vec3 eye; // the camera
    float r[9];

    racing_lines_gl() : drawing_test(width, height) {}
    void SetUp() override {
        drawing_test::SetUp();
        if (HasFatalFailure()) return;
        settings_reset();
        fonts_setup();
        ASSERT_TRUE(load_track("@rabbithill"));
        lines_create(10, 10);
        ASSERT_EQ(line_store.segments.size(), 20u);
        lay_lines();
        // The start grid's front place and the way down the start straight.
        start_spot s = rabbithill_start_spot(0);
        ahead = {s.dir_x, 0, s.dir_z};
        start = {s.x, (double)terrain_height(&ground, s.x, s.z), s.z};
    }
    void TearDown() override {
        lines_free();
        free_track();
        settings_reset();
        drawing_test::TearDown();
    }

    // The lap split into ten segments by distance; both laps' segments cover it.
    void lay_lines() {
        std::vector<centreline_sample> lap = rabbithill_centreline(6);
        float length = rabbithill_lap_length();
        for (const centreline_sample& c : lap) {
            int k = std::min(9, (int)(c.distance / length * 10));
            for (int lap_part = 0; lap_part < 2; ++lap_part) {
                const laid_line* lines = lap_part ? normal_lap_lines : first_lap_lines;
                line_segment& seg = line_store.segments[lap_part * 10 + k];
                for (int i = 0; i < 2; ++i) {
                    float x = c.x + c.dir_z * lines[i].offset, z = c.z - c.dir_x * lines[i].offset;
                    float y = (float)terrain_height(&ground, x, z);
                    seg.slots[i].points.push_back({x, y, z, lines[i].speed, 0});
                    seg.slots[i].id = 1 + i;
                }
            }
        }
    }

    // The camera at from looking at target: r's columns its right, up and backward axes.
    void look(vec3 from, vec3 target) {
        eye = from;
        vec3 back = normalize(from - target), right = normalize(cross({0, 1, 0}, back)),
             up = cross(back, right);
        const vec3 c[3] = {right, up, back};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                r[3 * row + col] = (float)(row == 0 ? c[col].x : row == 1 ? c[col].y : c[col].z);
    }

    // Where a world point falls in the picture, pixels from the bottom left; false when it is
    // behind the camera or not within the picture by a margin.
    bool project(vec3 p, int* px, int* py) const {
        vec3 d = p - eye;
        double vx = d.x * r[0] + d.y * r[3] + d.z * r[6];
        double vy = d.x * r[1] + d.y * r[4] + d.z * r[7];
        double vz = d.x * r[2] + d.y * r[5] + d.z * r[8];
        if (vz > -1) return false;
        double sx = vx / -vz, sy = vy / -vz;
        *px = (int)std::lround(width * (sx + half_width) / (2 * half_width));
        *py = (int)std::lround(height * (sy + half_height) / (2 * half_height));
        return *px >= 4 && *px < width - 4 && *py >= 4 && *py < height - 4;
    }

    std::vector<unsigned char> draw(int debug_level, const char* name) {
        run_settings.debug_level = debug_level;
        window_frame* frame = window_begin_frame(w);
        EXPECT_NE(frame, nullptr);
        if (!frame) return {};
        gl_initial_state(0);
        set_projection(frame->width, frame->height, settings.fov.value);
        scene_draw(eye, r, frame->width, frame->height, 0, 0);
        std::vector<unsigned char> rgb((size_t)frame->width * frame->height * 3);
        EXPECT_TRUE(read_frame_pixels(frame->width, frame->height, rgb.data()));
        window_end_frame(w);
        write_png_bottom_up(name, frame->width, frame->height, rgb.data());
        return rgb;
    }
};

// Whether a pixel within 2 of (x, y) has the colour, each component within 40.
bool colour_near(const std::vector<unsigned char>& rgb, int x, int y, const float colour[3]) {
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const unsigned char* p = &rgb[3 * ((size_t)(y + dy) * width + x + dx)];
            bool same = true;
            for (int i = 0; i < 3; ++i) same = same && std::abs(p[i] - colour[i] * 255) <= 40;
            if (same) return true;
        }
    return false;
}

TEST_F(racing_lines_gl, each_near_line_point_shows_in_its_colour_only_when_debugging) {
    // A view from further back and higher first, drawn again after the lines: whatever they
    // leave behind in the GL shows there.
    look(start - ahead * 80 + vec3{0, 40, 0}, start + ahead * 30);
    std::vector<unsigned char> other = draw(0, "racing_lines_other.png");
    look(start - ahead * 25 + vec3{0, 14, 0}, start + ahead * 30);
    std::vector<unsigned char> before = draw(0, "racing_lines_off.png");
    std::vector<unsigned char> shown = draw(2, "racing_lines_on.png");
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(shown.empty());

    // Points close enough to be drawn opaque, on the ground in front of the camera.
    int checked = 0, seen = 0, seen_before = 0;
    for (const line_segment& seg : line_store.segments)
        for (const line_candidate& c : seg.slots)
            for (const line_point& p : c.points) {
                vec3 at = {p.x, p.y + 0.5, p.z};
                if (length(at - eye) > 60) continue; // opaque enough to keep its colour
                int x, y;
                if (!project(at, &x, &y)) continue;
                float colour[3];
                line_point_colour(p, colour);
                ++checked;
                seen += colour_near(shown, x, y, colour);
                seen_before += colour_near(before, x, y, colour);
            }
    ASSERT_GE(checked, 12) << "the camera looks at the lines";
    EXPECT_GE(seen, checked * 9 / 10) << "the lines where their points are, in their colours";
    EXPECT_LE(seen_before, checked / 20) << "nothing of the lines' colours without them";
    EXPECT_LT(differing(before, shown), 0.1) << "the lines over the scene, not in its place";
    look(start - ahead * 80 + vec3{0, 40, 0}, start + ahead * 30);
    EXPECT_LT(differing(other, draw(0, "racing_lines_after.png")), 0.0005)
        << "the next frame as if no lines had been drawn";
}

} // namespace
