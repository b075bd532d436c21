// render/ground.cpp — the ground's frame: the camera windows and one block composed, the
// chosen nodes drawn as textured fans, and the background work between frames.
#include "core/run_settings.h"
#include "platform/log.h"
#include "render/ground_internal.h"
#include "render/shaders.h"
#include "track/terrain.h"

#include <cstring>

// The terrain ground_draw, lod_step and lod_finish act on.
terrain* ground_current_terrain();

namespace {

// Resized on each terrain_draw; point v sits at 5 * v, so a fan's first and count index it
// directly and also serve as DrawElements indices.
std::vector<float> vertices;   // x, y, z, s, t of every fan point
// Triples (first, v, v + 1) from the bound block's fans; flush sends and empties them.
std::vector<GLuint> triangles; // the fans of one block as triangles
std::vector<GLuint> magnified; // those of them seen only magnified

// With normal maps and multitexture, this also binds the block's normal and specular maps on units
// 1 and 2. It ends on unit 0, so later texture calls reach the colour texture.
void bind_block(const ground_state* g, const lod_fan& f) {
    const block_textures& b =
        f.level == whole_level ? g->whole[(size_t)f.block] : g->levels[f.level].slot[f.block];
    gl.BindTexture(GL_TEXTURE_2D, b.colour);
    if (g->normals && gl.ActiveTextureARB) {
        gl.ActiveTextureARB(GL_TEXTURE1_ARB);
        gl.BindTexture(GL_TEXTURE_2D, b.normal);
        gl.ActiveTextureARB(GL_TEXTURE2_ARB);
        gl.BindTexture(GL_TEXTURE_2D, b.specular);
        gl.ActiveTextureARB(GL_TEXTURE0_ARB);
    }
}

// The minification filter of the bound block's textures.
void set_min_filter(const ground_state* g, GLint filter) {
    // Changes the textures bound on units 0 to 2, so flush calls it while the queued block is
    // still bound.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    if (g->normals && gl.ActiveTextureARB) {
        for (GLenum unit : {GL_TEXTURE1_ARB, GL_TEXTURE2_ARB}) {
            gl.ActiveTextureARB(unit);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        }
        gl.ActiveTextureARB(GL_TEXTURE0_ARB);
    }
}

// Runs once, on the first terrain_draw; a renderer name containing the string sets split_decals,
// which makes draw_decals cut large decals into pieces.
void first_draw(ground_state* g) {
    g->first_draw = false;
    const GLubyte* renderer = gl.GetString ? gl.GetString(GL_RENDERER) : nullptr;
    if (renderer && strstr((const char*)renderer, "ATI Radeon X1270")) {
        log_printf("Working around ATI Radeon X1270 bug\n");
        g->split_decals = true;
    }
}

} // namespace

void ground_update(const terrain* t, const vec3& eye, const vec3& view) {
    ground_state* g = ground_of(t);
    if (!g || g->whole.empty()) return;
    g->camera = {eye, view};
    g->have_camera = true;
    ground_update_blocks(g);
}

// Chooses the nodes for the stored camera, builds their fans and fills vertices from the
// heightfield. It then draws block by block, as indexed triangles or immediate-mode fans, and ends
// with the fixed pipeline in GL_MODULATE.
void terrain_draw(const terrain* t) {
    ground_state* g = ground_of(t);
    if (!g || g->whole.empty() || !gl.Begin) return;
    if (g->first_draw) first_draw(g);
    lod_choose_nodes(&g->tree, t, g->camera);
    lod_build_mesh(g->tree, t, g->camera, g, &g->mesh);
    ground_stats.rim_vertices = g->mesh.rim_vertices;
    ground_stats.triangles = g->mesh.rim_vertices - (int)g->mesh.fans.size();
    ground_stats.decals_drawn = 0;
    ground_stats.magnified = 0;

    const lod_mesh& m = g->mesh;
    // points holds (i, k) sample pairs, so it describes size / 2 points of 5 floats each.
    vertices.resize(m.points.size() / 2 * 5);
    for (const lod_fan& f : m.fans)
        for (int v = f.first; v < f.first + f.count; ++v) {
            int i = m.points[2 * (size_t)v], k = m.points[2 * (size_t)v + 1];
            float* out = &vertices[5 * (size_t)v];
            out[0] = i * t->spacing;
            out[1] = t->heights[(size_t)i + (size_t)k * t->grid_size];
            out[2] = k * t->spacing;
            // Relative to the block, so that its far edge reaches 1.
            out[3] = (float)(i - f.origin_i) / f.side;
            out[4] = (float)(k - f.origin_k) / f.side;
        }
    // Enabled first so the untextured case can turn it off; without normal maps, GL_DECAL lets the
    // RGB texture replace the vertex colour.
    gl.Enable(GL_TEXTURE_2D);
    if (g->untextured) {
        gl.Disable(GL_TEXTURE_2D);
    } else if (g->normals) {
        shader_use(shader_terrain);
    } else {
        shader_use(shader_fixed);
        gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    }
    bool arrays = !run_settings.no_vertex_arrays && gl.DrawElements;
    if (arrays) {
        gl.EnableClientState(GL_VERTEX_ARRAY);
        gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
        gl.VertexPointer(3, GL_FLOAT, 5 * sizeof(float), vertices.data());
        gl.TexCoordPointer(2, GL_FLOAT, 5 * sizeof(float), vertices.data() + 3);
    }
    // -1 matches no block, so the first textured fan binds.
    int bound_level = -1, bound_block = -1;
    // With mipmaps, the triangles seen only magnified are drawn with the minification filter
    // set like the magnification one, which leaves the picture as it is.
    ground_sight sight{};
    // Splitting needs index lists to sort into, mipmaps (otherwise both filters agree) and
    // textures; a focal value of 0 or less turns it off.
    bool split = arrays && g->mipmaps && !g->untextured && g->plain_magnified;
    if (split) {
        const lod_camera& c = g->camera;
        sight = {{(float)c.eye.x, (float)c.eye.y, (float)c.eye.z},
                 {(float)c.view.x, (float)c.view.y, (float)c.view.z},
                 ground_focal(),
                 0};
        split = sight.focal > 0;
    }
    // With arrays, the fans of one block go to GL together as triangles.
    auto flush = [&]() {
        if (!magnified.empty()) {
            set_min_filter(g, block_mag_filter);
            ground_stats.magnified += (int)magnified.size() / 3;
            gl.DrawElements(GL_TRIANGLES, (GLsizei)magnified.size(), GL_UNSIGNED_INT,
                            magnified.data());
            set_min_filter(g, block_mipmap_filter);
        }
        if (!triangles.empty())
            gl.DrawElements(GL_TRIANGLES, (GLsizei)triangles.size(), GL_UNSIGNED_INT,
                            triangles.data());
        triangles.clear();
        magnified.clear();
    };
    for (const lod_fan& f : m.fans) {
        // Consecutive fans of one block share one bind and one flush; untextured ground is flushed
        // once at the end.
        if (!g->untextured && (f.level != bound_level || f.block != bound_block)) {
            if (arrays) flush();
            bind_block(g, f);
            bound_level = f.level, bound_block = f.block;
            // e.g. block_size 256 over 16 samples at spacing 2: 256 / 32 = 8 texels per unit.
            sight.texels_per_unit = g->block_size / (f.side * t->spacing);
        }
        if (arrays) {
            const float* centre = &vertices[5 * (size_t)f.first];
            // Each neighbouring rim pair with the centre makes one triangle: a fan of 6 points
            // yields 4.
            for (int v = f.first + 1; v + 1 < f.first + f.count; ++v) {
                const float* b = &vertices[5 * (size_t)v];
                bool seen_magnified = split && ground_triangle_magnified(centre, b, b + 5, sight);
                std::vector<GLuint>& out = seen_magnified ? magnified : triangles;
                out.push_back((GLuint)f.first);
                out.push_back((GLuint)v);
                out.push_back((GLuint)v + 1);
            }
            continue;
        }
        gl.Begin(GL_TRIANGLE_FAN);
        for (int v = f.first; v < f.first + f.count; ++v) {
            const float* p = &vertices[5 * (size_t)v];
            gl.TexCoord2f(p[3], p[4]);
            gl.Vertex3f(p[0], p[1], p[2]);
        }
        gl.End();
    }
    // Sends the last block's triangles.
    if (arrays) flush();
    if (arrays) {
        gl.DisableClientState(GL_VERTEX_ARRAY);
        gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    shader_use(shader_fixed);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Stamps record g->frame, so blocks marked stale later sort after those marked now.
    ground_advance_frame(g);
}

int ground_draw_terrain(const terrain* t, const vec3& eye, const float rotation[9]) {
    ground_state* g = ground_of(t);
    if (!g || g->whole.empty() || !gl.Begin) return 0;
    // The negated third column, the backward direction, is the view.
    vec3 view = {-rotation[2], -rotation[5], -rotation[8]};
    ground_update(t, eye, view);
    terrain_draw(t);
    return 1;
}

void ground_draw(const vec3& eye, const float rotation[9]) {
    ground_draw_terrain(ground_current_terrain(), eye, rotation);
}

void lod_step(int budget) {
    terrain* t = ground_current_terrain();
    ground_state* g = ground_of(t);
    if (!g) return;
    lod_prepare(&g->tree, t, budget);
    if (g->low_count > 0) ground_step_low_detail(g);
}

void lod_finish() {
    terrain* t = ground_current_terrain();
    ground_state* g = ground_of(t);
    if (!g) return;
    lod_prepare(&g->tree, t, -1);
    if (g->low_count > 0) ground_step_low_detail(g);
    // Makes the next ground_update_blocks treat every window as fresh, clearing each slot's
    // composed flag and stamp so that all near blocks are composed again, one per update.
    g->windows_valid = false;
}
