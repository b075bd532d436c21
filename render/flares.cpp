// render/flares.cpp — lens flares: each flare's source is projected, read back from the
// frame (colour, then depth) to see whether it shows, and its elements drawn additively
// along the line through the screen centre.
#include "render/flares.h"

#include "core/settings.h"
#include "platform/gl.h"
#include "render/scene.h"
#include "render/scene_lists.h"
#include "track/lighting.h"

#include <algorithm>
#include <cmath>

namespace {

// A source counts as bright only when every channel of its pixel exceeds this.
constexpr int bright_component = 223;     // a source pixel is brighter in every colour
constexpr double directional_depth = 0.4; // of the way to the far plane, for the sun
constexpr double point_depth_scale = 0.00020001;
constexpr double point_depth_start = 0.25; // ft

} // namespace

// view is in camera coordinates with -z ahead; sx and sy are tangents of the angles to the view
// axis, and px, py the pixel they fall on.
bool flare_project(const flare_view& v, const double view[3], double* sx, double* sy, int* px,
                   int* py) {
    double ahead = -view[2];
    // Tests against the view's half extents at unit distance; a point behind the camera fails
    // here, leaving only the camera's own point to the next test.
    if (!(ahead * v.half_width >= std::fabs(view[0]) &&
          ahead * v.half_height >= std::fabs(view[1])))
        return false;
    if (ahead <= 0) return false; // the camera's own point
    *sx = view[0] / ahead;
    *sy = view[1] / ahead;
    *px = (int)(v.width * clamp01((*sx + v.half_width) / (2 * v.half_width)));
    *py = (int)(v.height * clamp01((*sy + v.half_height) / (2 * v.half_height)));
    // A tangent exactly on the right or top edge maps to px = width or py = height and is
    // rejected.
    return *px >= 0 && *px < v.width && *py >= 0 && *py < v.height;
}

double flare_edge_intensity(const flare_view& v, double sx, double sy) {
    // The fade band is 1/32 of the smaller half extent: with half extents 1 and 0.75 it is 0.0234,
    // so sx = 0.99 gives 0.01 / 0.0234 = 0.43.
    double n = std::min(v.half_width, v.half_height) / 32.0;
    double ex = clamp01((v.half_width - std::fabs(sx)) / n);
    double ey = clamp01((v.half_height - std::fabs(sy)) / n);
    return std::min(ex, ey);
}

double flare_linear_depth(const flare_view& v, double depth) {
    double n = v.near_plane, f = v.far_plane;
    // Turns a perspective depth-buffer value into the fraction of the way from the near to the far
    // plane: 0 gives 0, 1 gives 1.
    return (n * -f / ((f - n) * depth - f) - n) / (f - n);
}

bool flare_unhidden(bool directional, double linear_depth, double distance_ahead) {
    // The sun shows when nothing lies in the nearest 0.4 of the view along its pixel.
    if (directional) return linear_depth >= directional_depth;
    // A point source's threshold grows with its distance ahead: at 1000.25 ft it is 1000 *
    // 0.00020001 = 0.20001.
    return linear_depth >= clamp01((distance_ahead - point_depth_start) * point_depth_scale);
}

void flares_draw(const vec3& eye, const float rotation[9], const flare_view& v) {
    const std::vector<lens_flare>& flares = track_lighting.flares;
    // Nothing happens when the setting is off, the track has no flares, or the GL entry point is
    // not loaded.
    if (!settings.lens_flare.index || flares.empty() || !gl.GetFloatv) return;
    struct seen {
        size_t flare;
        double sx, sy, intensity;
    };
    std::vector<seen> shown;
    for (size_t i = 0; i < flares.size(); ++i) {
        const lens_flare& fl = flares[i];
        vec3 w = {fl.where[0], fl.where[1], fl.where[2]};
        // A directional flare's place is a direction, so the eye is not taken off it.
        if (!fl.directional) w -= eye;
        double view[3];
        // Multiplying by the transpose of the camera rotation takes the world vector into camera
        // coordinates.
        for (int j = 0; j < 3; ++j)
            view[j] = w.x * rotation[j] + w.y * rotation[3 + j] + w.z * rotation[6 + j];
        double sx, sy;
        int px, py;
        if (!flare_project(v, view, &sx, &sy, &px, &py)) continue;
        unsigned char rgb[3];
        // Reads the frame already drawn, so this pass must come after the scene.
        gl.ReadPixels(px, py, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        if (rgb[0] <= bright_component || rgb[1] <= bright_component || rgb[2] <= bright_component)
            continue;
        float depth = 1;
        gl.ReadPixels(px, py, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        if (!flare_unhidden(fl.directional, flare_linear_depth(v, depth), -view[2])) continue;
        double intensity = flare_edge_intensity(v, sx, sy);
        if (intensity > 0) shown.push_back({i, sx, sy, intensity});
    }
    if (shown.empty()) return;
    gl.Enable(GL_BLEND);
    // Additive blending: each element brightens what is behind it, scaled by the colour set below.
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    gl.Enable(GL_TEXTURE_2D);
    gl.DepthMask(GL_FALSE);
    gl.MatrixMode(GL_MODELVIEW);
    // With an identity modelview, an element at z = -1 has x, y equal to tangents, and (sx, sy,
    // -1) lies on the same ray as the source, so it lands on the source's pixel.
    gl.LoadIdentity();
    for (const seen& s : shown) {
        const lens_flare& fl = flares[s.flare];
        for (size_t e = 0; e < fl.elements.size(); ++e) {
            const flare_element& el = fl.elements[e];
            unsigned texture = scene_lists_flare_texture(s.flare, e);
            if (!texture) continue;
            gl.BindTexture(GL_TEXTURE_2D, texture);
            ++render_stats.texture_binds;
            double g = el.place[0], h = el.place[1];
            // h moves the element along the line from the screen centre through the source and g
            // across it: h = 1, g = 0 sits on the source, h = -1 mirrors it through the centre.
            float cx = (float)(s.sx * h + s.sy * g), cy = (float)(s.sy * h - s.sx * g);
            float r = el.size, k = (float)s.intensity;
            // Intensity scales the colour rather than alpha, so elements fade toward the screen
            // edge under additive blending.
            gl.Color4f(k * el.color[0], k * el.color[1], k * el.color[2], 1);
            gl.Begin(GL_QUADS);
            gl.TexCoord2f(0, 1);
            gl.Vertex3f(cx - r, cy + r, -1);
            gl.TexCoord2f(0, 0);
            gl.Vertex3f(cx - r, cy - r, -1);
            gl.TexCoord2f(1, 0);
            gl.Vertex3f(cx + r, cy - r, -1);
            gl.TexCoord2f(1, 1);
            gl.Vertex3f(cx + r, cy + r, -1);
            gl.End();
        }
    }
    // Puts back depth writes, blending and colour for the drawing that follows.
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_BLEND);
    gl.Color4f(1, 1, 1, 1);
}
