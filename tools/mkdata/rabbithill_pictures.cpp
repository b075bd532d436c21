// tools/mkdata/rabbithill_pictures.cpp — pictures of "rabbithill" for looking at the ground
// while shaping it: the tiles as they are textured and shaded, contour lines every 2 ft, the
// starting grid and the finish line, the tape round the venue and the trees beyond it; and
// the track's height along the lap.
#include "tools/mkdata/ground_tiles.h"
#include "tools/mkdata/rabbithill.h"
#include "tools/mkdata/rabbithill_venue.h"
#include "tools/mkdata/raster.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int map_side = 1024;

colour tile_texel(int tile, double x, double z, float tile_size) {
    // The ground shows the middle of each tile's texture, as the renderer composes it.
    double u = x / tile_size - std::floor(x / tile_size),
           v = z / tile_size - std::floor(z / tile_size);
    int px = clamp((int)((0.0625 + u * 0.875) * ground_tile_pixels), 0, ground_tile_pixels - 1);
    int py = clamp((int)((0.0625 + v * 0.875) * ground_tile_pixels), 0, ground_tile_pixels - 1);
    const unsigned char* p =
        &ground_tile_pixels_of(tile)[((size_t)py * ground_tile_pixels + px) * 3];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
}

float shading_at(const terrain& t, double x, double z, int channel) {
    double fx = clamp(x / t.spacing, 0.0, t.grid_size - 1.001),
           fz = clamp(z / t.spacing, 0.0, t.grid_size - 1.001);
    int i = (int)fx, k = (int)fz;
    double a = fx - i, b = fz - k;
    auto s = [&](int di, int dk) {
        return t.shading[((size_t)(i + di) + (size_t)(k + dk) * t.grid_size) * 3 + channel];
    };
    return (float)mix(mix((double)s(0, 0), (double)s(1, 0), a),
                      mix((double)s(0, 1), (double)s(1, 1), a), b) /
           128.0f;
}

// The point across the track at a distance along the lap, offset ft to the left.
struct view {
    float x0, z0, scale;
};
point across(const rabbithill_ground& g, float distance, float offset, view v) {
    const centreline_sample& c = g.line[(size_t)distance % g.line.size()];
    return {(c.x + c.dir_z * offset - v.x0) * v.scale, (c.z - c.dir_x * offset - v.z0) * v.scale};
}

} // namespace

std::string make_rabbithill_map_picture(const rabbithill_ground& g, float x0, float z0,
                                        float side) {
    const terrain& t = g.ground;
    float scale = map_side / side; // pixels a foot
    canvas c = make_canvas(map_side, map_side, {0, 0, 0, 1});
    std::vector<float> heights((size_t)map_side * map_side);
    for (int py = 0; py < map_side; ++py)
        for (int px = 0; px < map_side; ++px) {
            double x = x0 + (px + 0.5) / scale, z = z0 + (py + 0.5) / scale;
            heights[(size_t)py * map_side + px] = (float)terrain_height(&t, x, z);
            colour texel = tile_texel(terrain_tile_at(&t, x, z), x, z, t.tile_size);
            float* out = &c.rgba[((size_t)py * map_side + px) * 4];
            out[0] = texel.r * shading_at(t, x, z, 0);
            out[1] = texel.g * shading_at(t, x, z, 1);
            out[2] = texel.b * shading_at(t, x, z, 2);
        }
    for (int py = 0; py + 1 < map_side; ++py)
        for (int px = 0; px + 1 < map_side; ++px) {
            float h = heights[(size_t)py * map_side + px];
            for (float other : {heights[(size_t)py * map_side + px + 1],
                                heights[(size_t)(py + 1) * map_side + px]}) {
                if (std::floor(h / 2) == std::floor(other / 2)) continue;
                bool major = std::floor(h / 10) != std::floor(other / 10);
                float* out = &c.rgba[((size_t)py * map_side + px) * 4];
                for (int ch = 0; ch < 3; ++ch) out[ch] *= major ? 0.6f : 0.85f;
                break;
            }
        }
    // The trees from above, and the tape.
    for (const venue_tree& t : venue_trees())
        fill_circle(c, (t.x - x0) * scale, (t.z - z0) * scale, t.width / 2 * scale,
                    {0.12f, 0.24f, 0.12f, 0.8f});
    polyline tape;
    for (const venue_point& p : venue_fence())
        tape.push_back({(p.x - x0) * scale, (p.z - z0) * scale});
    tape.push_back(tape.front());
    draw_strokes(c, {tape}, std::max(0.8f, 0.15f * scale), {0.9f, 0.1f, 0.08f, 1});
    // The gate and the grid behind it, and the finish line.
    const colour white{1, 1, 1, 1}, yellow{1, 0.85f, 0.1f, 1}, black{0, 0, 0, 1};
    view v{x0, z0, scale};
    float pen = std::max(1.2f, 0.6f * scale); // marks stay visible on the whole field
    // Each place with its flap ahead of it.
    for (int k = 0; k < start_grid_places; ++k) {
        start_spot s = rabbithill_start_spot(k);
        auto at = [&](float ahead, float left) {
            return point{(s.x + s.dir_x * ahead + s.dir_z * left - v.x0) * v.scale,
                         (s.z + s.dir_z * ahead - s.dir_x * left - v.z0) * v.scale};
        };
        draw_strokes(c, {{at(3, -1.5f), at(3, 1.5f)}}, pen, white);
        point p = at(0, 0);
        fill_circle(c, p.x, p.y, pen, yellow);
    }
    float finish = rabbithill_finish_distance();
    for (int n = -8; n < 8; ++n)
        draw_strokes(c, {{across(g, finish, n * 2.0f, v), across(g, finish, n * 2.0f + 2, v)}}, pen,
                     n % 2 ? white : black);
    return canvas_png(c, 3);
}

std::string make_rabbithill_profile_picture(const rabbithill_ground& g) {
    constexpr int width = 1800, height = 420;
    const terrain& t = g.ground;
    canvas c = make_canvas(width, height, {0.93f, 0.95f, 0.98f, 1});
    float lap = (float)g.line.size();
    std::vector<float> along(g.line.size());
    for (size_t n = 0; n < g.line.size(); ++n)
        along[n] = (float)terrain_height(&t, g.line[n].x, g.line[n].z);
    float low = *std::min_element(along.begin(), along.end()) - 2;
    float feet = (height - 20) / 48.0f; // pixels a foot of height
    auto feature_colour = [](track_feature f) -> colour {
        switch (f) {
        case track_feature::start:
        case track_feature::finish: return {0.3f, 0.3f, 0.3f, 1};
        case track_feature::berm: return {0.55f, 0.38f, 0.22f, 1};
        case track_feature::tabletop: return {0.8f, 0.3f, 0.2f, 1};
        case track_feature::double_jump: return {0.85f, 0.1f, 0.1f, 1};
        case track_feature::rhythm: return {0.9f, 0.5f, 0.1f, 1};
        case track_feature::whoops: return {0.85f, 0.75f, 0.4f, 1};
        case track_feature::off_camber: return {0.3f, 0.5f, 0.8f, 1};
        default: return {0.45f, 0.4f, 0.35f, 1};
        }
    };
    for (int px = 0; px < width; ++px) {
        size_t n = std::min(g.line.size() - 1, (size_t)((px + 0.5f) / width * lap));
        float top = height - 10 - (along[n] - low) * feet;
        colour col = feature_colour(g.line[n].feature);
        for (int py = std::max(0, (int)top); py < height; ++py) blend_pixel(c, px, py, col, 1);
    }
    return canvas_png(c, 3);
}
