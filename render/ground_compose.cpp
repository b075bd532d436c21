// render/ground_compose.cpp — composing one ground block: the tiles of its cells, the
// decals over them and the baked shading, either on the processor into a buffer sent with
// glTexSubImage2D, or drawn by GL into the block's texture (a framebuffer object, or the
// frame's corner copied with glCopyTexSubImage2D).
#include "core/run_settings.h"
#include "platform/log.h"
#include "platform/messages.h"
#include "render/ground_internal.h"
#include "render/shaders.h"
#include "track/terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// 1 - 2 * 0.0625 = 0.875 of the tile spans each cell.
constexpr float tile_inset = 0.0625f; // the cell shows the tile's central part

// A block's square in samples and the textures composed for it.
struct block_area {
    int origin_i, origin_k, side; // samples
    block_textures* textures;
};

// Whole blocks lie row-major, whole_side to a row; near blocks come from the slot's window
// position, e.g. level 2 (8 samples) at column 5 starts at sample 40.
block_area area_of(ground_state* g, int level, int block) {
    if (level == whole_level)
        return {(block % g->whole_side) * whole_block_samples,
                (block / g->whole_side) * whole_block_samples, whole_block_samples,
                &g->whole[(size_t)block]};
    int col, row;
    near_block_of_slot(g, level, block, &col, &row);
    int side = 1 << (level + 1);
    return {col * side, row * side, side, &g->levels[level].slot[block]};
}

// Linear search by pixel pointer; a null result skips the tile or decal in processor composition.
const soft_picture* picture_of(const ground_state* g, const uint8_t* pixels) {
    for (const auto& p : g->pictures)
        if (p->picture.rgba.data() == pixels) return &p->picture;
    return nullptr;
}

// The mip level whose texels come closest to one a pixel without going below.
int mip_for(const soft_picture& p, double texels_x, double texels_y, double pixels_x,
            double pixels_y) {
    // Halves until either ratio is 1 or below, or the picture runs out of levels or sides: e.g.
    // 256 texels over 40 pixels goes 6.4, 3.2, 1.6, 0.8 and gives level 3.
    double sx = texels_x / pixels_x, sy = texels_y / pixels_y;
    int level = 0, w = p.width, h = p.height;
    while (sx > 1 && sy > 1 && w >= 2 && h >= 2 && level + 1 < p.levels) {
        ++level, sx /= 2, sy /= 2;
        w = std::max(w / 2, 1), h = std::max(h / 2, 1);
    }
    return level;
}

// A decal's corners (s, t) = (0, 0), (1, 0), (1, 1), (0, 1), in world x and z.
void decal_corners(const decal& d, double out[8]) {
    // Width runs along (cos, -sin) and height along (sin, cos) about the centre; at angle 0,
    // corner (0, 0) is (x - w / 2, z - size / 2).
    const double st[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    double w = d.size * d.aspect;
    for (int c = 0; c < 4; ++c) {
        double s = st[c][0] - 0.5, t = st[c][1] - 0.5;
        out[2 * c] = d.x + s * w * d.cos_angle + t * d.size * d.sin_angle;
        out[2 * c + 1] = d.z - s * w * d.sin_angle + t * d.size * d.cos_angle;
    }
}

// Compares the corners' bounding box with the block square in world units, edges included; a box
// that meets the block may still hold a decal that does not.
bool decal_meets(const terrain* t, const decal& d, const block_area& a) {
    double c[8];
    decal_corners(d, c);
    double x0 = a.origin_i * t->spacing, z0 = a.origin_k * t->spacing, s = a.side * t->spacing;
    double lx = std::min({c[0], c[2], c[4], c[6]}), hx = std::max({c[0], c[2], c[4], c[6]});
    double lz = std::min({c[1], c[3], c[5], c[7]}), hz = std::max({c[1], c[3], c[5], c[7]});
    return hx >= x0 && lx <= x0 + s && hz >= z0 && lz <= z0 + s;
}

void upload_rgb(ground_state* g, unsigned id, std::vector<uint8_t>& rgb) {
    // Nothing happens for texture 0 or without TexSubImage2D.
    if (!id || !gl.TexSubImage2D) return;
    int size = g->block_size;
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1); // the small mip levels have odd row lengths
    gl.BindTexture(GL_TEXTURE_2D, id);
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size, size, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    if (!g->mipmaps) return;
    // A copy, since each pass replaces it with the next smaller level.
    std::vector<uint8_t> level = rgb;
    // Each level averages 2 x 2 texels, with +2 rounding to nearest, down to 1 x 1: a block of 256
    // gets levels 1 to 8.
    for (int mip = 1; size > 1; ++mip) {
        int half = std::max(size / 2, 1);
        std::vector<uint8_t> next((size_t)half * half * 3);
        for (int y = 0; y < half; ++y)
            for (int x = 0; x < half; ++x)
                for (int c = 0; c < 3; ++c) {
                    // Top-left byte of the 2 x 2 group; +3 is the next pixel, and row is the next
                    // row.
                    const uint8_t* p = &level[3 * ((size_t)(2 * y) * size + 2 * x) + c];
                    size_t row = 3 * (size_t)size;
                    next[3 * ((size_t)y * half + x) + c] =
                        (uint8_t)((p[0] + p[3] + p[row] + p[row + 3] + 2) / 4);
                }
        level.swap(next);
        size = half;
        gl.TexSubImage2D(GL_TEXTURE_2D, mip, 0, 0, size, size, GL_RGB, GL_UNSIGNED_BYTE,
                         level.data());
    }
}

// Clears to black and draws each cell's tile over its 2 x 2 samples, then the decals, then
// soft_shade. It uploads only the colour texture.
void compose_soft(ground_state* g, const block_area& a) {
    const terrain* t = g->t;
    int size = g->block_size;
    bool vector = run_settings.use_mmx != 0;
    std::fill(g->block_rgb.begin(), g->block_rgb.end(), 0);
    soft_target dst{g->block_rgb.data(), size, size};
    // Pixels per sample: e.g. block_size 256 over 32 samples gives 8, so 16 cells of 16 pixels.
    double per_sample = (double)size / a.side;
    int cells = std::max(a.side / 2, 1), r = 1 << g->n;
    for (int ck = 0; ck < cells; ++ck)
        for (int ci = 0; ci < cells; ++ci) {
            int cx = a.origin_i / 2 + ci, cz = a.origin_k / 2 + ck;
            // Cells past the tile map's r x r, and unknown tile indices, are left black.
            if (cx >= r || cz >= r) continue;
            const tile_table& tiles = t->tiles;
            int index = t->tile_map[(size_t)cz * r + cx];
            if (index >= tiles.count()) continue;
            const soft_picture* p = picture_of(g, tiles.tiles[(size_t)index].texture.pixels);
            if (!p) continue;
            float x0 = (float)(ci * 2 * per_sample), y0 = (float)(ck * 2 * per_sample),
                  x1 = (float)((ci + 1) * 2 * per_sample), y1 = (float)((ck + 1) * 2 * per_sample);
            double span = 1 - 2 * tile_inset;
            // Mip chosen for the central part of the tile over the cell's pixels.
            int mip = mip_for(*p, span * p->width, span * p->height, x1 - x0, y1 - y0);
            soft_level lv = soft_picture_level(*p, mip);
            const float q[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
            const float st[4] = {tile_inset * lv.width, tile_inset * lv.height,
                                 (1 - tile_inset) * lv.width, (1 - tile_inset) * lv.height};
            blit_quad(dst, q, lv, st, vector);
        }
    // Decals follow the tiles in the terrain's order, each tested against the block first.
    for (const decal& d : t->decals) {
        const soft_picture* p = picture_of(g, d.texture.pixels);
        if (!p || !decal_meets(t, d, a)) continue;
        double c[8];
        decal_corners(d, c);
        float q[8];
        for (int i = 0; i < 4; ++i) {
            // World units to samples, then to pixels from the block's origin; corners outside the
            // block give coordinates beyond 0 .. size.
            q[2 * i] = (float)((c[2 * i] / t->spacing - a.origin_i) * per_sample);
            q[2 * i + 1] = (float)((c[2 * i + 1] / t->spacing - a.origin_k) * per_sample);
        }
        double wide = std::fabs(d.size * d.aspect) / t->spacing * per_sample,
               tall = std::fabs(d.size) / t->spacing * per_sample;
        // Mip chosen for the whole picture over the decal's width and height in pixels.
        soft_level lv = soft_picture_level(*p, mip_for(*p, p->width, p->height, wide, tall));
        const float st[4] = {0, 0, (float)lv.width, (float)lv.height};
        blit_quad(dst, q, lv, st, vector);
    }
    // Shading comes last, over tiles and decals, at 1 / per_sample samples per pixel.
    soft_shade(dst, t->shading.data(), t->grid_size, (float)a.origin_i, (float)a.origin_k,
               (float)(1.0 / per_sample), vector);
    upload_rgb(g, a.textures->colour, g->block_rgb);
}

// ---- GL composition ---------------------------------------------------------------------------

struct saved_state {
    GLint viewport[4];
    GLint depth_test, blend, cull, fog, lighting, texture;
};

// Drawn at z = -1, where the projection compose_gl sets maps -1 .. 1 onto the whole block
// viewport.
void quad(float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1) {
    gl.Begin(GL_QUADS);
    gl.TexCoord2f(s0, t0), gl.Vertex3f(x0, y0, -1);
    gl.TexCoord2f(s1, t0), gl.Vertex3f(x1, y0, -1);
    gl.TexCoord2f(s1, t1), gl.Vertex3f(x1, y1, -1);
    gl.TexCoord2f(s0, t1), gl.Vertex3f(x0, y1, -1);
    gl.End();
}

// Block coordinates (-1 .. 1) of a sample position.
float block_x(const block_area& a, double samples) {
    // e.g. origin 40 and side 8: sample 44 gives 0, and sample 48 gives 1.
    return (float)(-1 + 2 * (samples - a.origin_i) / a.side);
}
float block_y(const block_area& a, double samples) {
    return (float)(-1 + 2 * (samples - a.origin_k) / a.side);
}

// Covers each cell's 2 x 2 samples with its tile's central part. It uses the tile's colour texture
// when textures is null, else the table entry for that tile index; id 0 draws nothing.
void draw_tiles(ground_state* g, const block_area& a, const std::vector<unsigned>* textures) {
    const terrain* t = g->t;
    int cells = std::max(a.side / 2, 1), r = 1 << g->n;
    for (int ck = 0; ck < cells; ++ck)
        for (int ci = 0; ci < cells; ++ci) {
            int cx = a.origin_i / 2 + ci, cz = a.origin_k / 2 + ck;
            if (cx >= r || cz >= r) continue;
            int index = t->tile_map[(size_t)cz * r + cx];
            unsigned id = 0;
            if (textures)
                id = (size_t)index < textures->size() ? (*textures)[(size_t)index] : 0;
            else if (index < t->tiles.count())
                id = t->tiles.tiles[(size_t)index].texture.id;
            if (!id) continue;
            gl.BindTexture(GL_TEXTURE_2D, id);
            quad(block_x(a, 2 * cx), block_y(a, 2 * cz), block_x(a, 2 * cx + 2),
                 block_y(a, 2 * cz + 2), tile_inset, tile_inset, 1 - tile_inset, 1 - tile_inset);
        }
}

void draw_decals(ground_state* g, const block_area& a, int which) {
    const terrain* t = g->t;
    for (const decal& d : t->decals) {
        // 0 is colour, 1 normal, 2 specular; decals without that texture are skipped.
        unsigned id = which == 0   ? d.texture.id
                      : which == 1 ? d.normal_texture
                                   : d.specular_texture;
        if (!id || !decal_meets(t, d, a)) continue;
        double c[8];
        decal_corners(d, c);
        // The driver work-around draws large decals in pieces of at most 256 units.
        int pieces = 1;
        // Powers of two: size 600 gives 4, so 4 x 4 quads of 150.
        if (g->split_decals && d.size > 256)
            while (d.size / pieces > 256) pieces *= 2;
        gl.BindTexture(GL_TEXTURE_2D, id);
        gl.Begin(GL_QUADS);
        for (int v = 0; v < pieces; ++v)
            for (int u = 0; u < pieces; ++u) {
                // Each piece's corners, in decal_corners' s, t order.
                const int corner[4][2] = {{u, v}, {u + 1, v}, {u + 1, v + 1}, {u, v + 1}};
                for (const auto& k : corner) {
                    double s = (double)k[0] / pieces, tt = (double)k[1] / pieces;
                    // Bilinear over the corners (the decal is a parallelogram).
                    double x = c[0] + s * (c[2] - c[0]) + tt * (c[6] - c[0]);
                    double z = c[1] + s * (c[3] - c[1]) + tt * (c[7] - c[1]);
                    gl.TexCoord2f((float)s, (float)tt);
                    gl.Vertex3f(block_x(a, x / t->spacing), block_y(a, z / t->spacing), -1);
                }
            }
        gl.End();
        // Counted once per decal and texture kind drawn.
        ++ground_stats.decals_drawn;
    }
}

// The low-detail texture holding a block, and the texture coordinates of its corners.
int low_detail_of(const ground_state* g, const block_area& a, float st[4]) {
    int q = g->low_count;
    // Texture i starts at low_detail_step * i - low_detail_border; i is the last one starting at
    // or before the block's origin, clamped to the grid.
    int i = clamp((a.origin_i + low_detail_border) / low_detail_step, 0, q - 1);
    int k = clamp((a.origin_k + low_detail_border) / low_detail_step, 0, q - 1);
    int index = i + k * q;
    double bx = low_detail_step * i - low_detail_border,
           bz = low_detail_step * k - low_detail_border;
    double w = g->low_width[(size_t)index], h = g->low_height[(size_t)index];
    // Offsets from the texture's start in samples, +0.5 to reach texel centres, over its width and
    // height.
    st[0] = (float)((a.origin_i - bx + 0.5) / w);
    st[1] = (float)((a.origin_k - bz + 0.5) / h);
    st[2] = (float)((a.origin_i + a.side - bx + 0.5) / w);
    st[3] = (float)((a.origin_k + a.side - bz + 0.5) / h);
    return index;
}

// Renders into one texture of the block; false when the target can't be drawn into.
bool begin_target(ground_state* g, unsigned texture) {
    // Only method 3 draws into a framebuffer; the others draw into the current buffer's corner,
    // which end_target copies. An incomplete framebuffer is reported and unbound, and that texture
    // is skipped.
    if (g->method == 3) {
        gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, g->framebuffer);
        gl.FramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                                   texture, 0);
        GLenum status = gl.CheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
        if (status != GL_FRAMEBUFFER_COMPLETE_EXT) {
            char text[64];
            snprintf(text, sizeof text, "Framebuffer error %x", (unsigned)status);
            print_message(text);
            gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
            return false;
        }
    }
    return true;
}

void end_target(ground_state* g, unsigned texture) {
    if (g->method == 3) {
        gl.FramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, 0,
                                   0);
        gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    } else if (gl.CopyTexSubImage2D) {
        gl.BindTexture(GL_TEXTURE_2D, texture);
        gl.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, g->block_size, g->block_size);
    }
    if (g->mipmaps && g->method == 3 && gl.GenerateMipmapEXT) {
        gl.BindTexture(GL_TEXTURE_2D, texture);
        gl.GenerateMipmapEXT(GL_TEXTURE_2D);
    }
}

// Tiles are drawn opaque with blending off, and decals alpha-blended with a white colour under
// GL_MODULATE. Without normal maps, the low-detail texture is then multiplied in.
void compose_colour(ground_state* g, const block_area& a) {
    if (!begin_target(g, a.textures->colour)) return;
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    gl.Disable(GL_BLEND);
    draw_tiles(g, a, nullptr);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    gl.Color4f(1, 1, 1, 1);
    draw_decals(g, a, 0);
    if (!g->normals) {
        // dst * src + src * dst: twice the product, so that 128 is full brightness.
        float st[4];
        int low = low_detail_of(g, a, st);
        gl.BlendFunc(GL_DST_COLOR, GL_SRC_COLOR);
        gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        gl.BindTexture(GL_TEXTURE_2D, g->low[(size_t)low]);
        quad(-1, -1, 1, 1, st[0], st[1], st[2], st[3]);
    }
    gl.Disable(GL_BLEND);
    end_target(g, a.textures->colour);
}

// The block's part of the low-detail texture is the base of the normal target. Tile and decal
// normal maps are blended over it with shader_terrain_normals, but only when multitexture is
// loaded.
void compose_normals(ground_state* g, const block_area& a) {
    float st[4];
    int low = low_detail_of(g, a, st);
    if (begin_target(g, a.textures->normal)) {
        gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        gl.BindTexture(GL_TEXTURE_2D, g->low[(size_t)low]);
        quad(-1, -1, 1, 1, st[0], st[1], st[2], st[3]);
        if (gl.ActiveTextureARB) {
            // Unit 1 reads the base normals at the vertex through texture matrix 1.
            gl.ActiveTextureARB(GL_TEXTURE1_ARB);
            gl.BindTexture(GL_TEXTURE_2D, g->low[(size_t)low]);
            gl.MatrixMode(GL_TEXTURE);
            gl.LoadIdentity();
            // Maps -1 .. 1 onto st[0] .. st[2] and st[1] .. st[3]: -1 gives the centre minus the
            // half extent, which is st[0].
            gl.Translatef((st[0] + st[2]) / 2, (st[1] + st[3]) / 2, 0);
            gl.Scalef((st[2] - st[0]) / 2, (st[3] - st[1]) / 2, 1);
            gl.ActiveTextureARB(GL_TEXTURE0_ARB);
            gl.MatrixMode(GL_MODELVIEW);
            gl.Enable(GL_BLEND);
            gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            shader_use(shader_terrain_normals);
            draw_tiles(g, a, &g->tile_normal);
            draw_decals(g, a, 1);
            shader_use(shader_fixed);
            gl.ActiveTextureARB(GL_TEXTURE1_ARB);
            gl.MatrixMode(GL_TEXTURE);
            // Unit 1's texture matrix is reset to identity for later drawing.
            gl.LoadIdentity();
            gl.MatrixMode(GL_MODELVIEW);
            gl.ActiveTextureARB(GL_TEXTURE0_ARB);
            gl.Disable(GL_BLEND);
        }
        end_target(g, a.textures->normal);
    }
    if (begin_target(g, a.textures->specular)) {
        // Where no tile or decal covers it, the specular texture keeps this clear colour.
        gl.ClearColor(0, 1, 1, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        gl.Enable(GL_BLEND);
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        draw_tiles(g, a, &g->tile_specular);
        draw_decals(g, a, 2);
        gl.Disable(GL_BLEND);
        end_target(g, a.textures->specular);
    }
}

// Method 2 draws in the frame's corner: it is kept in a scratch texture meanwhile.
void keep_corner(ground_state* g, bool restore) {
    // The scratch texture is made once, at block_size with nearest filtering. Saving copies the
    // corner into it; restoring draws it back over the block viewport with blending off.
    if (!gl.CopyTexSubImage2D) return;
    int size = g->block_size;
    if (!g->scratch) {
        gl.GenTextures(1, &g->scratch);
        gl.BindTexture(GL_TEXTURE_2D, g->scratch);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB, size, size, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    }
    gl.BindTexture(GL_TEXTURE_2D, g->scratch);
    if (!restore) {
        gl.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, size, size);
        return;
    }
    gl.Disable(GL_BLEND);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    quad(-1, -1, 1, 1, 0, 0, 1, 1);
}

// Sets a block_size viewport in which the z = -1 square fills the view, with depth, culling, fog
// and lighting off. It then composes and restores what was saved.
void compose_gl(ground_state* g, const block_area& a) {
    saved_state s;
    gl.GetIntegerv(GL_VIEWPORT, s.viewport);
    gl.GetIntegerv(GL_DEPTH_TEST, &s.depth_test);
    gl.GetIntegerv(GL_BLEND, &s.blend);
    gl.GetIntegerv(GL_CULL_FACE, &s.cull);
    gl.GetIntegerv(GL_FOG, &s.fog);
    gl.GetIntegerv(GL_LIGHTING, &s.lighting);
    gl.GetIntegerv(GL_TEXTURE_2D, &s.texture);
    GLint clear[4]; // integers scaled so that the largest is 1
    gl.GetIntegerv(GL_COLOR_CLEAR_VALUE, clear);
    shader_use(shader_fixed);
    gl.Viewport(0, 0, g->block_size, g->block_size);
    gl.MatrixMode(GL_PROJECTION);
    gl.PushMatrix();
    gl.LoadIdentity();
    // A half extent of 0.5 at near 0.5 gives 1 at distance 1, so quads at z = -1 span -1 .. 1
    // exactly.
    gl.Frustum(-0.5, 0.5, -0.5, 0.5, 0.5, 2);
    gl.MatrixMode(GL_MODELVIEW);
    gl.PushMatrix();
    gl.LoadIdentity();
    gl.Disable(GL_DEPTH_TEST);
    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_FOG);
    gl.Disable(GL_LIGHTING);
    gl.Enable(GL_TEXTURE_2D);
    gl.Color4f(1, 1, 1, 1);
    if (g->method == 2) keep_corner(g, false);
    compose_colour(g, a);
    if (g->normals) compose_normals(g, a);
    // Restored after both textures are composed, over the corner they were drawn in.
    if (g->method == 2) keep_corner(g, true);
    gl.MatrixMode(GL_PROJECTION);
    gl.PopMatrix();
    gl.MatrixMode(GL_MODELVIEW);
    gl.PopMatrix();
    gl.Viewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
    gl.DepthMask(GL_TRUE);
    // The integer clear colour is scaled by 2147483647, so dividing brings it back to 0 .. 1.
    auto unit = [&](int i) { return (GLclampf)(clear[i] / 2147483647.0); };
    gl.ClearColor(unit(0), unit(1), unit(2), unit(3));
    auto restore = [](GLenum cap, GLint on) { on ? gl.Enable(cap) : gl.Disable(cap); };
    restore(GL_DEPTH_TEST, s.depth_test);
    restore(GL_BLEND, s.blend);
    restore(GL_CULL_FACE, s.cull);
    restore(GL_FOG, s.fog);
    restore(GL_LIGHTING, s.lighting);
    restore(GL_TEXTURE_2D, s.texture);
    // The blend function and texture mode are not saved; they are left at alpha blending and
    // GL_MODULATE.
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

} // namespace

void ground_compose_block(ground_state* g, int level, int block) {
    block_area a = area_of(g, level, block);
    // Method 1 composes on the processor; the other methods need GL loaded. The count rises on
    // every call.
    if (g->method == 1)
        compose_soft(g, a);
    else if (gl.Begin)
        compose_gl(g, a);
    ++ground_stats.blocks_composed;
}
