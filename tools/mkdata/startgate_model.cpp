// tools/mkdata/startgate_model.cpp — "startgate.rw": one flap of the start gate, hinged along
// x at its foot (the origin) and standing up, its face toward the riders behind it (+z);
// with "startgate.ppm", a steel plate with hazard stripes along the top.
#include "tools/mkdata/models.h"

#include "resources/images.h"

namespace {

constexpr uv_rect plate = {0, 0, 1, 0.8f}, bar = {0, 0.8f, 1, 1};
constexpr int picture_w = 128, picture_h = 64;

rw_model flap() {
    rw_mesh m = new_mesh(16, 0.4f, 0.4f, 0.4f);
    add_panel(m, {-1.6, 0.05, 0}, {1.6, 0.05, 0}, {1.6, 1.7, 0}, {-1.6, 1.7, 0}, 0.06, plate);
    add_tube(m, {-1.65, 0, 0}, {1.65, 0, 0}, 0.06, 0.06, 10, bar);
    for (double x : {-1.1, 0.0, 1.1}) add_box(m, {x, 0.9, 0.05}, {0.04, 0.8, 0.03}, bar);
    rw_model model;
    model.meshes = {m};
    return model;
}

std::string flap_picture() {
    canvas c = make_canvas(picture_w, picture_h, {0, 0, 0, 1});
    paint_region(c, plate, {0.62f, 0.64f, 0.66f, 1}, 0.12f, 41);
    paint_region(c, {0, 0, 1, 0.22f}, {0.95f, 0.78f, 0.05f, 1}, 0.05f, 42);
    paint_stripes(c, {0, 0, 1, 0.22f}, {0.08f, 0.08f, 0.08f, 1}, 12, 6, 1);
    paint_region(c, bar, {0.3f, 0.3f, 0.32f, 1}, 0.1f, 43);
    draw_glyph_text(c, "TARVIK", 34, 42, 0.7f, 1.4f, {0.15f, 0.15f, 0.6f, 1});
    std::vector<uint8_t> rgb((size_t)picture_w * picture_h * 3);
    for (size_t i = 0; i < (size_t)picture_w * picture_h; ++i)
        for (int k = 0; k < 3; ++k) rgb[3 * i + k] = (uint8_t)(c.rgba[4 * i + k] * 255 + 0.5f);
    return pnm_encode("P6", picture_w, picture_h, 255, rgb.data());
}

} // namespace

std::vector<archive_member> make_startgate() {
    return {model_member("startgate.rw", flap()), {"startgate.ppm", flap_picture()}};
}
