// render/ground_plain.cpp — the ground as one plain mesh over the height field, every vertex
// coloured by the mean colour of its tile's texture times the baked shading. It stands in for
// the terrain renderer; the mesh is rebuilt when the terrain or its heights change.
#include "platform/gl.h"
#include "render/scene.h"
#include "render/scene_parts.h"
#include "resources/textures.h"
#include "track/terrain.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr int mesh_cells = 128;                     // cells a side at most; finer grids are thinned
constexpr uint8_t unknown_tile[3] = {128, 104, 80}; // dirt, for a tile whose picture is missing
constexpr float full_shading = 128;                 // a shading byte of full brightness

struct plain_mesh {
    const terrain* source = nullptr;
    int32_t change_count = -1;
    size_t height_count = 0;
    std::vector<float> positions;
    std::vector<uint8_t> colours;
    std::vector<uint32_t> indices;
    unsigned list = 0; // the mesh compiled, 0 before it is
};
plain_mesh mesh;

// The mean colour of each tile's picture.
std::vector<std::array<uint8_t, 3>> tile_colours(const terrain& t) {
    std::vector<std::array<uint8_t, 3>> out;
    for (const tile& tl : t.tiles.tiles) {
        std::array<uint8_t, 3> c = {unknown_tile[0], unknown_tile[1], unknown_tile[2]};
        const uint8_t* pixels = nullptr;
        int w = 0, h = 0;
        if (!tl.texture_name.empty() && image_load(tl.texture_name.c_str(), &pixels, &w, &h) &&
            w > 0 && h > 0) {
            uint64_t sum[3] = {};
            for (size_t i = 0; i < (size_t)w * h; ++i)
                for (int k = 0; k < 3; ++k) sum[k] += pixels[3 * i + k];
            for (int k = 0; k < 3; ++k) c[k] = (uint8_t)(sum[k] / ((uint64_t)w * h));
        }
        out.push_back(c);
    }
    return out;
}

void draw_arrays() {
    gl.EnableClientState(GL_VERTEX_ARRAY);
    gl.EnableClientState(GL_COLOR_ARRAY);
    gl.VertexPointer(3, GL_FLOAT, 0, mesh.positions.data());
    gl.ColorPointer(3, GL_UNSIGNED_BYTE, 0, mesh.colours.data());
    gl.DrawElements(GL_TRIANGLES, (GLsizei)mesh.indices.size(), GL_UNSIGNED_INT,
                    mesh.indices.data());
    gl.DisableClientState(GL_COLOR_ARRAY);
    gl.DisableClientState(GL_VERTEX_ARRAY);
}

void free_list() {
    if (mesh.list && gl.DeleteLists) gl.DeleteLists(mesh.list, 1);
    mesh.list = 0;
}

void build(const terrain& t) {
    free_list();
    mesh.source = &t;
    mesh.change_count = t.change_count;
    mesh.height_count = t.heights.size();
    int g = t.grid_size, step = std::max(1, (g - 1) / mesh_cells), n = (g - 1) / step + 1;
    int tiles_side = 1 << t.size_log2;
    auto colours = tile_colours(t);
    mesh.positions.assign((size_t)n * n * 3, 0);
    mesh.colours.assign((size_t)n * n * 3, 0);
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < n; ++i) {
            int si = std::min(i * step, g - 1), sk = std::min(k * step, g - 1);
            size_t v = (size_t)k * n + i, s = (size_t)sk * g + si;
            mesh.positions[3 * v] = si * t.spacing;
            mesh.positions[3 * v + 1] = t.heights[s];
            mesh.positions[3 * v + 2] = sk * t.spacing;
            int ti = std::min(si / 2, tiles_side - 1), tk = std::min(sk / 2, tiles_side - 1);
            size_t cell = (size_t)tk * tiles_side + ti;
            int tile = cell < t.tile_map.size() ? t.tile_map[cell] : 0;
            const uint8_t* base = tile < (int)colours.size() ? colours[tile].data() : unknown_tile;
            for (int c = 0; c < 3; ++c) {
                float shade =
                    3 * s + c < t.shading.size() ? t.shading[3 * s + c] / full_shading : 1;
                mesh.colours[3 * v + c] = (uint8_t)std::min(255.0f, base[c] * shade);
            }
        }
    mesh.indices.clear();
    for (int k = 0; k + 1 < n; ++k)
        for (int i = 0; i + 1 < n; ++i) {
            uint32_t a = k * n + i, b = a + 1, c = a + n, d = c + 1;
            // Counter-clockwise seen from above.
            for (uint32_t x : {a, c, b, b, c, d}) mesh.indices.push_back(x);
        }
    // Compiled once, the mesh is drawn without sending it again every frame.
    if (gl.GenLists && (mesh.list = gl.GenLists(1))) {
        gl.NewList(mesh.list, GL_COMPILE);
        draw_arrays();
        gl.EndList();
    }
}

} // namespace

void ground_plain_draw(const terrain* t, const vec3&) {
    if (!t || t->grid_size < 2 || t->heights.size() < (size_t)t->grid_size * t->grid_size) return;
    if (mesh.source != t || mesh.change_count != t->change_count ||
        mesh.height_count != t->heights.size() || t->heights_changed)
        build(*t);
    gl.Disable(GL_LIGHTING);
    gl.Disable(GL_TEXTURE_2D);
    gl.Disable(GL_BLEND);
    if (mesh.list)
        gl.CallList(mesh.list);
    else
        draw_arrays();
    gl.Color4f(1, 1, 1, 1);
    gl.Enable(GL_TEXTURE_2D);
    render_stats.ground_triangles += (int)mesh.indices.size() / 3;
    render_stats.triangles += (int)mesh.indices.size() / 3;
    render_stats.vertices += (int)mesh.positions.size() / 3;
}

void ground_plain_free() {
    free_list();
    mesh = plain_mesh{};
}
