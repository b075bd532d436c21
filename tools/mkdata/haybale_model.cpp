// tools/mkdata/haybale_model.cpp — "haybale.rw": a rectangular straw bale lying on the ground
// (origin at the middle of its foot, long side along x), "haybale.ppm" with loose straw and
// two strands of twine, and "haybale.shp": a row of soft spheres a bike bounces off.
#include "tools/mkdata/track_objects.h"

#include "resources/images.h"
#include "tools/mkdata/models.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr float length = 3.6f, depth = 1.6f, height = 1.4f; // ft
constexpr int picture_w = 128, picture_h = 64;

rw_model bale() {
    rw_mesh m = new_mesh(4, 0.9f, 0.8f, 0.55f);
    add_box(m, {0, height / 2, 0}, {length / 2, height / 2, depth / 2}, {0, 0, 1, 1});
    rw_model model;
    model.meshes = {m};
    return model;
}

std::string bale_picture() {
    canvas c = make_canvas(picture_w, picture_h, {0.80f, 0.68f, 0.36f, 1});
    paint_region(c, {0, 0, 1, 1}, {0.82f, 0.70f, 0.38f, 1}, 0.18f, 77);
    // Straw: short light and dark strokes lying mostly along the bale.
    uint32_t h = 12345;
    auto next = [&h] {
        h = h * 1664525u + 1013904223u;
        return (h >> 8) / 16777216.0f;
    };
    for (int k = 0; k < 260; ++k) {
        float x = next() * picture_w, y = next() * picture_h, a = (next() - 0.5f) * 0.7f;
        float l = 4 + next() * 8, shade = next();
        colour col =
            shade < 0.5f ? colour{0.95f, 0.86f, 0.55f, 0.8f} : colour{0.55f, 0.43f, 0.20f, 0.6f};
        draw_strokes(c, {{{x, y}, {x + l * std::cos(a), y + l * std::sin(a)}}}, 0.5f, col);
    }
    for (float x : {picture_w * 0.3f, picture_w * 0.7f})
        draw_strokes(c, {{{x, 0}, {x + 1, (float)picture_h}}}, 1.1f, {0.35f, 0.25f, 0.12f, 1});
    return canvas_ppm(c);
}

std::vector<shape_sphere> bale_spheres() {
    std::vector<shape_sphere> s;
    for (int i = 0; i < 4; ++i) {
        float x = -length / 2 + depth / 2 + i * (length - depth) / 3;
        s.push_back({{x, height / 2, 0}, depth / 2, 0.9f, 2000, 300}); // straw gives
    }
    return s;
}

} // namespace

std::vector<archive_member> make_hay_bale() {
    return {model_member("haybale.rw", bale()),
            {"haybale.ppm", bale_picture()},
            {"haybale.shp", shape_text(bale_spheres())}};
}
