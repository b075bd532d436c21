// render/billboard_draw.cpp — the billboard pass: camera-facing pictures standing on their
// base, back to front, in runs of one texture.
#include "core/settings.h"
#include "platform/gl.h"
#include "render/scene.h"
#include "render/scene_parts.h"

namespace {

// Kept between calls so that their storage is reused each frame; order holds the refs being drawn
// and scratch is the radix sort's second buffer.
std::vector<billboard_ref> order, scratch;

} // namespace

void billboards_draw(const std::vector<billboard_sprite>& sprites, const vec3& eye,
                     const float rotation[9]) {
    render_stats.billboards = 0;
    // The third column of the camera rotation, which billboard_collect treats as the camera's
    // backward axis.
    const double d[3] = {rotation[2], rotation[5], rotation[8]};
    const double at[3] = {eye.x, eye.y, eye.z};
    double right[2];
    // When the camera looks straight up or down there is no horizontal right vector, so nothing is
    // drawn and the billboard count stays 0.
    if (!billboard_right(d, right)) return;
    billboard_collect(sprites, d, at, &order);
    billboard_radix_sort(&order, &scratch);
    // Ascending keys along the backward axis put the farthest pictures first, so they are drawn
    // back to front before same-texture regrouping.
    billboard_group(sprites, at, right, settings.billboard_optimize_lookahead, &order);
    if (order.empty()) return;

    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.Disable(GL_LIGHTING);
    gl.Enable(GL_TEXTURE_2D);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Depth writes are off so that a picture's transparent parts do not hide pictures drawn after
    // it.
    gl.DepthMask(GL_FALSE);
    unsigned bound = 0;
    bool open = false;
    for (const billboard_ref& r : order) {
        const billboard_sprite& b = sprites[r.index];
        // GL_QUADS runs are broken only where the texture changes, since a texture cannot be bound
        // between Begin and End; open forces the first bind.
        if (b.texture != bound || !open) {
            if (open) gl.End();
            gl.BindTexture(GL_TEXTURE_2D, b.texture);
            ++render_stats.texture_binds;
            bound = b.texture;
            gl.Begin(GL_QUADS);
            open = true;
        }
        // Half the width along the camera's horizontal right vector, so each quad turns about the
        // vertical axis to face the camera and stands on its base at y.
        float hx = (float)right[0] * b.width / 2, hz = (float)right[1] * b.width / 2;
        float x = b.position[0], y = b.position[1], z = b.position[2], top = y + b.height;
        gl.Color4ub(b.tint[0], b.tint[1], b.tint[2], b.tint[3]);
        gl.TexCoord2f(0, 1);
        gl.Vertex3f(x - hx, y, z - hz);
        gl.TexCoord2f(1, 1);
        gl.Vertex3f(x + hx, y, z + hz);
        gl.TexCoord2f(1, 0);
        gl.Vertex3f(x + hx, top, z + hz);
        gl.TexCoord2f(0, 0);
        gl.Vertex3f(x - hx, top, z - hz);
    }
    if (open) gl.End();
    render_stats.billboards = (int)order.size();
    render_stats.triangles += 2 * (int)order.size();
    render_stats.vertices += 4 * (int)order.size();
    // Restores the colour, depth writes, culling and blending that the rest of the frame expects.
    gl.Color4f(1, 1, 1, 1);
    gl.DepthMask(GL_TRUE);
    gl.Enable(GL_CULL_FACE);
    gl.Disable(GL_BLEND);
}
