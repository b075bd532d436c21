// render/sky.cpp — the sky box: five pictures on the sides and top of a cube around the eye,
// and its floor in the colours of the sides' bottom edges. It goes in after the ground, at the
// far end of the depth range and only where the depth is still clear: the picture of a box
// drawn first and covered by the ground, without shading the half of the screen the ground
// covers.
#include "render/scene_parts.h"

#include "platform/gl.h"
#include "render/scene.h"
#include "render/scene_lists.h"
#include "resources/textures.h"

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
constexpr float below[3] = {0, -1, 0}; // the middle of the floor

// Each side's texture and whether its minification filter is the plain bilinear one.
struct side_filter {
    unsigned texture = 0;
    int width = 0;
    bool plain = false;
};
side_filter filters[5];
int32_t filters_generation = -1;

// Where one step of a pixel never moves more than this many texels over a side, the mipmapped
// filter samples level 0 bilinearly anyway (levels round to 0 up to sqrt 2); the plain filter
// then gives the same picture without the driver working out a level for every pixel. The
// margin covers the drivers' approximations of the step.
constexpr float plain_filter_limit = 1.2f;

// The largest texel step of a pixel over a side: a side's edge near a cube corner is seen
// three times foreshortened (its angle from the face's normal has cos^2 = 1/3), and a pixel
// spans at most 1/focal at distance 1.
bool magnified(int texture_width, float focal) {
    float texels_per_unit = texture_width * (edge_high - edge_low) / 2;
    return texture_width > 0 && focal > 0 && 3 * texels_per_unit / focal <= plain_filter_limit;
}

void choose_filter(int side, unsigned texture, float focal) {
    if (gl_caps.major < 1 || (gl_caps.major == 1 && gl_caps.minor < 2))
        return; // the loader may have chosen nearest filters for want of edge clamping
    if (filters_generation != texture_generation) {
        filters_generation = texture_generation;
        for (side_filter& f : filters) f = {};
    }
    side_filter& f = filters[side];
    if (f.texture != texture) {
        // A new texture (a track load) starts with the loader's mipmapped filter.
        f = {texture, 0, false};
        gl.GetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &f.width);
    }
    bool plain = magnified(f.width, focal);
    if (plain == f.plain) return;
    f.plain = plain;
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                     plain ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
}

// The floor below a side: its bottom row of texels drawn in to the point under the eye. Off
// the edge of the field a camera looking down sees past the sides, where no ground lies; the
// floor fills that with the sides' own colours instead of leaving the last frame's pixels.
void draw_floor_part(int side) {
    const float* left = sides[side][0];
    const float* right = sides[side][1];
    gl.Begin(GL_TRIANGLES);
    gl.TexCoord2f(edge_low, edge_high);
    gl.Vertex3f(left[0] * sky_scale, left[1] * sky_scale, left[2] * sky_scale);
    gl.TexCoord2f(0.5f, edge_high);
    gl.Vertex3f(below[0] * sky_scale, below[1] * sky_scale, below[2] * sky_scale);
    gl.TexCoord2f(edge_high, edge_high);
    gl.Vertex3f(right[0] * sky_scale, right[1] * sky_scale, right[2] * sky_scale);
    gl.End();
    render_stats.triangles += 1;
    render_stats.vertices += 3;
}

} // namespace

void sky_draw(float focal) {
    gl.DepthMask(GL_FALSE);
    gl.DepthFunc(GL_LEQUAL);
    gl.DepthRange(1, 1);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_LIGHTING);
    gl.Disable(GL_FOG);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_TEXTURE_2D);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    for (int side = 0; side < 5; ++side) {
        unsigned texture = scene_lists_sky(side);
        if (!texture) continue;
        gl.BindTexture(GL_TEXTURE_2D, texture);
        choose_filter(side, texture, focal);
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
        if (side < 4) draw_floor_part(side);
    }
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    gl.Enable(GL_CULL_FACE);
    gl.DepthRange(0, 1);
    gl.DepthMask(GL_TRUE);
}
