// render/sky.cpp — the sky box: five pictures on the sides and top of a cube around the eye,
// drawn first without depth writes so everything else covers it.
#include "render/scene_parts.h"

#include "platform/gl.h"
#include "render/scene.h"
#include "render/scene_lists.h"

namespace {

constexpr float sky_scale = 2886; // ft from the eye to the middle of a side
constexpr float edge_low = 1.0f / 128, edge_high = 127.0f / 128; // texture edges never sampled

// Corners of each side seen from inside: bottom left, bottom right, top right, top left.
// North is -z, east +x.
constexpr float sides[5][4][3] = {
    {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}}, // north
    {{1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1}},     // east
    {{1, -1, 1}, {-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}},     // south
    {{-1, -1, 1}, {-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}}, // west
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},     // up: north at the picture's bottom
};
constexpr float corners_uv[4][2] = {
    {edge_low, edge_high}, {edge_high, edge_high}, {edge_high, edge_low}, {edge_low, edge_low}};

} // namespace

void sky_draw() {
    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_LIGHTING);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_TEXTURE_2D);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    for (int side = 0; side < 5; ++side) {
        unsigned texture = scene_lists_sky(side);
        if (!texture) continue;
        gl.BindTexture(GL_TEXTURE_2D, texture);
        ++render_stats.texture_binds;
        gl.Begin(GL_QUADS);
        for (int c = 0; c < 4; ++c) {
            gl.TexCoord2f(corners_uv[c][0], corners_uv[c][1]);
            const float* p = sides[side][c];
            gl.Vertex3f(p[0] * sky_scale, p[1] * sky_scale, p[2] * sky_scale);
        }
        gl.End();
        render_stats.triangles += 2;
        render_stats.vertices += 4;
    }
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    gl.Enable(GL_CULL_FACE);
    gl.DepthMask(GL_TRUE);
}
