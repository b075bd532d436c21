// render/line_draw.cpp — the debugging view of the racing lines: each candidate of each
// segment as GL line strips, broken where a point is too far from the camera to be seen.
// Reads line_store through the caller; writes GL state and the frame's vertex count.
#include "render/line_draw.h"

#include "platform/gl.h"
#include "race/lines.h"
#include "render/scene.h"

#include <cmath>

namespace {

constexpr double full_alpha_distance = 50;  // ft: opaque up to here
constexpr double zero_alpha_distance = 600; // ft: gone from here
constexpr float lift = 0.5f;                // ft up, so a line lying on the ground stays seen
constexpr float line_width = 2;             // pixels
constexpr float fast_speed = 90;            // ft/s: the speed drawn fully cyan

} // namespace

float line_point_alpha(double distance) {
    return (float)clamp01((zero_alpha_distance - distance) /
                          (zero_alpha_distance - full_alpha_distance));
}

void line_point_colour(const line_point& p, float rgb[3]) {
    if (p.speed < 0) {
        rgb[0] = 1, rgb[1] = 0.85f, rgb[2] = 0;
        return;
    }
    float t = clamp01(p.speed / fast_speed);
    rgb[0] = 1 - t, rgb[1] = t, rgb[2] = 1;
}

void racing_lines_draw(const line_store_record& store, const vec3& eye) {
    gl.Disable(GL_TEXTURE_2D);
    gl.Disable(GL_LIGHTING);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.DepthMask(GL_FALSE);
    gl.LineWidth(line_width);
    int points = 0;
    for (const line_segment& s : store.segments)
        for (const line_candidate& c : s.slots) {
            bool open = false;
            for (const line_point& p : c.points) {
                double dx = p.x - eye.x, dy = p.y + lift - eye.y, dz = p.z - eye.z;
                float alpha = line_point_alpha(std::sqrt(dx * dx + dy * dy + dz * dz));
                if (alpha < line_alpha_cut) {
                    // A strip needs two points; a lone one draws nothing, which is right.
                    if (open) gl.End();
                    open = false;
                    continue;
                }
                if (!open) gl.Begin(GL_LINE_STRIP);
                open = true;
                float rgb[3];
                line_point_colour(p, rgb);
                gl.Color4f(rgb[0], rgb[1], rgb[2], alpha);
                gl.Vertex3f(p.x, p.y + lift, p.z);
                ++points;
            }
            if (open) gl.End();
        }
    render_stats.vertices += points;
    gl.LineWidth(1);
    gl.Color4f(1, 1, 1, 1);
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_BLEND);
    gl.Enable(GL_TEXTURE_2D);
}
