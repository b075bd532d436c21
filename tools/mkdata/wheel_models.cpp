// tools/mkdata/wheel_models.cpp — "front_wheel.rw" and "rear_wheel.rw" with "wheels.png": a
// knobbly tyre whose knobs reach exactly the tyre's outer radius (ring + section radius),
// an environment-mapped rim and spokes, the hub, a brake disc and on the rear the sprocket.
// Wheel coordinates: the axle at the origin along x.
#include "tools/mkdata/models.h"

#include "bike/bike_info.h"

#include <cmath>

namespace {

constexpr uv_rect tread = {0, 0, 1, 0.5f}, rim_paint = {0, 0.5f, 0.5f, 0.75f},
                  hub_paint = {0.5f, 0.5f, 1, 0.75f}, spoke_paint = {0, 0.75f, 0.5f, 1},
                  disc_paint = {0.5f, 0.75f, 1, 1};
constexpr int knob_blocks = 40; // around the tyre
constexpr double knob_height = 0.07;

// How finely a wheel is built: the full model, and the variants drawn from 16 and 64 ft on.
struct wheel_detail {
    int tyre_columns, tyre_rows; // knobs are modelled while a block has three columns
    int rim_columns, spokes, spoke_sides, round_sides;
};
constexpr wheel_detail full_detail = {knob_blocks * 2 * 3, 24, 64, 32, 4, 16},
                       near_detail = {knob_blocks * 2, 8, 32, 16, 3, 8},
                       far_detail = {32, 6, 16, 0, 3, 6};

// A ring of the given profile about the x axis: section half-width w and half-height h.
void add_ring(rw_mesh& m, double radius, double w, double h, int columns, uv_rect r) {
    add_surface(m, columns, 12, r, [&](double u, double v) {
        double th = 2 * M_PI * u, ps = 2 * M_PI * v - M_PI;
        double rr = radius + h * std::cos(ps);
        return surface_point{
            {w * std::sin(ps), rr * std::cos(th), rr * std::sin(th)},
            {h * std::sin(ps), w * std::cos(ps) * std::cos(th), w * std::cos(ps) * std::sin(th)},
            {}};
    });
}

// Knobs in two staggered rows: the centre row on even blocks, the shoulders on odd ones.
bool knob_at(double u, double ps) {
    int block = (int)std::floor(u * knob_blocks * 2) % (knob_blocks * 2);
    double a = std::fabs(ps);
    if (block % 2) return false; // the gap between knobs
    bool even = (block / 2) % 2 == 0;
    return even ? a < 0.55 : a > 0.75 && a < 1.5;
}

rw_model wheel(const wheel_info& w, bool front, const wheel_detail& d = full_detail) {
    double ring = w.ring_radius, section = w.section_radius, base = section - knob_height;
    rw_mesh tyre = new_mesh(6, 0.15f, 0.15f, 0.15f);
    int columns = d.tyre_columns, rows = d.tyre_rows;
    bool knobs = columns >= knob_blocks * 2;
    add_surface(tyre, columns, rows, tread, [&](double u, double v) {
        double th = 2 * M_PI * u, ps = 2 * M_PI * v - M_PI; // ps = 0 faces outward
        // A vertex on either side of each knob's edge keeps its walls steep.
        double sample_u = u + 0.25 / columns;
        double r = knobs ? base + (knob_at(sample_u, ps) ? knob_height : 0) : section;
        double rr = ring + r * std::cos(ps);
        return surface_point{
            {r * std::sin(ps), rr * std::cos(th), rr * std::sin(th)},
            {std::sin(ps), std::cos(ps) * std::cos(th), std::cos(ps) * std::sin(th)},
            {}};
    });
    double rim_radius = ring - section + 0.03;
    rw_mesh chrome = new_mesh(-1, 0.85f, 0.85f, 0.9f, 0.6f);
    add_ring(chrome, rim_radius, 0.13, 0.045, d.rim_columns, rim_paint);
    int spokes = d.spokes;
    for (int k = 0; k < spokes; ++k) {
        double at = 2 * M_PI * k / spokes, side = k % 2 ? 1 : -1;
        double from = at + side * 0.35 * (k % 4 < 2 ? 1 : -1);
        vec3 hub_end = {side * 0.12, 0.13 * std::cos(from), 0.13 * std::sin(from)};
        vec3 rim_end = {side * 0.04, (rim_radius - 0.04) * std::cos(at),
                        (rim_radius - 0.04) * std::sin(at)};
        add_tube(chrome, hub_end, rim_end, 0.012, 0.012, d.spoke_sides, spoke_paint, {}, {}, true);
    }
    rw_mesh metal = new_mesh(24, 0.5f, 0.5f, 0.5f);
    int sides = d.round_sides;
    add_tube(metal, {-0.3, 0, 0}, {0.3, 0, 0}, 0.09, 0.09, sides, hub_paint);
    for (double x : {-0.12, 0.12})
        add_tube(metal, {x - 0.02, 0, 0}, {x + 0.02, 0, 0}, 0.15, 0.15, sides, hub_paint);
    double disc_x = front ? -0.26 : 0.26, disc_r = front ? 0.42 : 0.34;
    add_tube(metal, {disc_x - 0.012, 0, 0}, {disc_x + 0.012, 0, 0}, disc_r, disc_r, 2 * sides,
             disc_paint);
    if (!front) // the sprocket
        add_tube(metal, {-0.3, 0, 0}, {-0.27, 0, 0}, 0.36, 0.36, 3 * sides, hub_paint);
    rw_model m;
    m.meshes = {tyre, metal, chrome};
    return m;
}

std::string wheels_picture(colour rim) {
    canvas c = make_canvas(256, 256, {0, 0, 0, 1});
    paint_region(c, tread, {0.12f, 0.11f, 0.1f, 1}, 0.25f, 7);
    paint_stripes(c, tread, {0.2f, 0.19f, 0.17f, 1}, 8, 3); // knob edges catch the light
    paint_region(c, rim_paint, rim, 0.06f, 8);
    paint_region(c, hub_paint, {0.55f, 0.56f, 0.6f, 1}, 0.08f, 9);
    paint_region(c, spoke_paint, {0.82f, 0.82f, 0.84f, 1}, 0.03f, 10);
    paint_region(c, disc_paint, {0.62f, 0.6f, 0.58f, 1}, 0.15f, 11);
    paint_stripes(c, disc_paint, {0.3f, 0.3f, 0.3f, 1}, 16, 4, 1);
    return canvas_png(c, 3);
}

} // namespace

std::vector<archive_member> make_wheel_models() {
    const bike_info& info = bike_info_shared();
    return {model_member("front_wheel.rw", wheel(info.front_wheel, true)),
            model_member("rear_wheel.rw", wheel(info.rear_wheel, false)),
            // Level-of-detail variants from 16 and 64 ft: most of a field's wheels are far.
            model_member("front_wheel_lod4.rw", wheel(info.front_wheel, true, near_detail)),
            model_member("rear_wheel_lod4.rw", wheel(info.rear_wheel, false, near_detail)),
            model_member("front_wheel_lod6.rw", wheel(info.front_wheel, true, far_detail)),
            model_member("rear_wheel_lod6.rw", wheel(info.rear_wheel, false, far_detail)),
            {"wheels.png", wheels_picture({0.78f, 0.78f, 0.8f, 1})},
            // The alternative the wheel choice offers: gold rims.
            {"wheels-gold.png", wheels_picture({0.85f, 0.66f, 0.2f, 1})},
            // The robot riders' black and blue rims.
            {"wheels-alt1.png", wheels_picture({0.15f, 0.15f, 0.16f, 1})},
            {"wheels-alt2.png", wheels_picture({0.2f, 0.35f, 0.8f, 1})}};
}
