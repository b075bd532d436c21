// tools/mkdata/startgate_model.cpp — "startgate.rw": one flap of the start gate, a steel plate
// with a striped lip, made standing as it waits for the drop and laid down by the tilt the game
// takes off it at the drop (see startgate_flap.h); with "startgate.ppm", the plate's grey
// with the name across it, the lip's hazard stripes and the dark steel of its ribs.
#include "tools/mkdata/models.h"
#include "tools/mkdata/startgate_flap.h"

#include "resources/images.h"

namespace {

constexpr uv_rect lip = {0, 0, 1, 0.22f}, plate = {0, 0.22f, 1, 0.8f}, rib = {0, 0.8f, 1, 1};
constexpr int picture_w = 128, picture_h = 64;

rw_model flap() {
    rw_mesh m = new_mesh(16, 0.4f, 0.4f, 0.4f);
    // Facing the riders (+z); its top row of texels along the top edge.
    add_panel(m, flap_foot(-1), flap_foot(1), flap_top(1), flap_top(-1), flap_thickness, plate);
    add_panel(m, flap_top(-1), flap_top(1), flap_lip_end(1), flap_lip_end(-1), flap_thickness, lip);
    // Ribs down its front, away from the riders, short of the lip.
    double h = (flap_plate_height - 0.2 + flap_plate_below) / 2;
    for (double x : {-1.1, 0.0, 1.1})
        add_box(m, flap_foot(0) + vec3{x, h, -flap_thickness / 2 - 0.03}, {0.04, h, 0.03}, rib);
    for (rw_vertex& v : m.vertices) {
        vec3_store(flap_laid_down(vec3_from(v.position)), v.position);
        vec3_store(flap_laid_down(vec3_from(v.normal)), v.normal);
    }
    rw_model model;
    model.meshes = {m};
    return model;
}

std::string flap_picture() {
    canvas c = make_canvas(picture_w, picture_h, {0, 0, 0, 1});
    paint_region(c, plate, {0.62f, 0.64f, 0.66f, 1}, 0.12f, 41);
    paint_region(c, lip, {0.95f, 0.78f, 0.05f, 1}, 0.05f, 42);
    paint_stripes(c, lip, {0.08f, 0.08f, 0.08f, 1}, 12, 6, 1);
    paint_region(c, rib, {0.3f, 0.3f, 0.32f, 1}, 0.1f, 43);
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
