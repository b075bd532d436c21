// tools/mkdata/wheel_models.cpp — "front_wheel.rw" and "rear_wheel.rw" with "wheels.png": a
// knobbly tyre, its knobs blocks on a smooth carcass reaching exactly the tyre's outer radius
// (ring + section radius), an environment-mapped rim and spokes, the hub, a brake disc and on
// the rear the sprocket, with cheaper variants from 16 and 64 ft. Wheel coordinates: the axle
// at the origin along x.
#include "tools/mkdata/models.h"

#include "bike/bike_info.h"

#include <cmath>

namespace {

constexpr uv_rect tread = {0, 0, 1, 0.5f}, rim_paint = {0, 0.5f, 0.5f, 0.75f},
                  hub_paint = {0.5f, 0.5f, 1, 0.75f}, spoke_paint = {0, 0.75f, 0.5f, 1},
                  disc_paint = {0.5f, 0.75f, 1, 1};
constexpr int knob_blocks = 40; // around the tyre, each followed by a gap as wide
constexpr double knob_height = 0.07;
// Section angles (rad from straight out) of the centre knobs and of the shoulder knobs.
constexpr double centre_edge = 0.55, shoulder_from = 0.75, shoulder_to = 1.5;
// The carcass runs this far round the section each side; the rest lies inside the rim.
constexpr double carcass_edge = 2.8;
constexpr double knob_sink = 0.025; // knob bases go below the faceted carcass (its sag 0.021)

// How finely a wheel is built: the full model, and the variants drawn from 16 and 64 ft on.
// The knobs are blocks of their own on a smooth carcass, so the carcass stays coarse.
struct wheel_detail {
    int carcass_columns, carcass_rows;
    bool centre_knobs, shoulder_knobs;
    int rim_columns, rim_rows, spokes, spoke_sides, round_sides;
    bool flanges; // the hub's spoke flanges and the sprocket
};
constexpr wheel_detail full_detail = {40, 7, true, true, 32, 4, 32, 3, 10, true},
                       near_detail = {24, 5, true, false, 24, 3, 12, 3, 6, true},
                       far_detail = {20, 4, false, false, 16, 3, 0, 3, 5, false};

// A point of the tyre: th round the axle, ps round the section, r from the section's centre.
vec3 tyre_point(double ring, double th, double ps, double r) {
    double rr = ring + r * std::cos(ps);
    return {r * std::sin(ps), rr * std::cos(th), rr * std::sin(th)};
}
vec3 tyre_normal(double th, double ps) {
    return {std::sin(ps), std::cos(ps) * std::cos(th), std::cos(ps) * std::sin(th)};
}
// Texture fractions of the tread for a place on the tyre.
double tread_u(double th) {
    return th / (2 * M_PI);
}
double tread_y(double ps) {
    return (ps + M_PI) / (2 * M_PI);
}

// A ring of the given profile about the x axis: section half-width w and half-height h. Few
// rows give a polygon with a flat face inward, where the rim is seen.
void add_ring(rw_mesh& m, double radius, double w, double h, int columns, int rows, uv_rect r) {
    add_surface(m, columns, rows, r, [&](double u, double v) {
        double th = 2 * M_PI * u, ps = 2 * M_PI * v - M_PI + M_PI / rows;
        double rr = radius + h * std::cos(ps);
        return surface_point{
            {w * std::sin(ps), rr * std::cos(th), rr * std::sin(th)},
            {h * std::sin(ps), w * std::cos(ps) * std::cos(th), w * std::cos(ps) * std::sin(th)},
            {}};
    });
}

// One knob: a block standing on the carcass between th0..th1 round the axle and ps0..ps1
// round the section, its top at the tyre's outer radius and a little smaller than its base,
// with steep flat walls. Wide knobs get their top split across the section so that it
// follows the tyre's round.
void add_knob(rw_mesh& m, double ring, double section, double th0, double th1, double ps0,
              double ps1) {
    double base = section - knob_height - knob_sink;
    int pieces = ps1 - ps0 > 0.8 ? 2 : 1;
    double inset_th = 0.12 * (th1 - th0), inset_ps = 0.05;
    auto top = [&](int side, int k, vec3* p) {
        double th = side ? th1 - inset_th : th0 + inset_th;
        double ps = mix(ps0 + inset_ps, ps1 - inset_ps, (double)k / pieces);
        *p = tyre_point(ring, th, ps, section);
        return ps;
    };
    auto bottom = [&](int side, int k) {
        double th = side ? th1 : th0, ps = mix(ps0, ps1, (double)k / pieces);
        return tyre_point(ring, th, ps, base);
    };
    double thm = (th0 + th1) / 2, psm = (ps0 + ps1) / 2;
    vec3 outward = tyre_normal(thm, psm);
    // The top.
    for (int k = 0; k < pieces; ++k) {
        int i[4];
        for (int c = 0; c < 4; ++c) {
            int side = c == 1 || c == 2, kk = k + (c >= 2);
            vec3 p;
            double ps = top(side, kk, &p);
            i[c] = add_vertex(m, p, tyre_normal(side ? th1 : th0, ps), tread,
                              tread_u(side ? th1 : th0), tread_y(ps));
        }
        add_triangle(m, i[0], i[1], i[2]);
        add_triangle(m, i[0], i[2], i[3]);
    }
    // The leading and trailing walls, facing round the axle.
    vec3 along = {0, -std::sin(thm), std::cos(thm)};
    for (int side = 0; side < 2; ++side) {
        vec3 n = side ? along : -along;
        double u = tread_u(side ? th1 : th0);
        for (int k = 0; k < pieces; ++k) {
            vec3 t0, t1;
            double pa = top(side, k, &t0), pb = top(side, k + 1, &t1);
            int a = add_vertex(m, bottom(side, k), n, tread, u, tread_y(pa)),
                b = add_vertex(m, bottom(side, k + 1), n, tread, u, tread_y(pb)),
                c = add_vertex(m, t1, n, tread, u + 0.004, tread_y(pb)),
                d = add_vertex(m, t0, n, tread, u + 0.004, tread_y(pa));
            add_triangle(m, a, b, c);
            add_triangle(m, a, c, d);
        }
    }
    // The walls facing across the tread.
    for (int end = 0; end < 2; ++end) {
        int k = end ? pieces : 0;
        double ps = end ? ps1 : ps0;
        vec3 across = {std::cos(ps), -std::sin(ps) * std::cos(thm), -std::sin(ps) * std::sin(thm)};
        vec3 n = end ? across : -across;
        if (dot(n, outward) > 0.9) n = outward; // never lit as if it faced the ground
        vec3 t0, t1;
        top(0, k, &t0), top(1, k, &t1);
        double y = tread_y(ps);
        int a = add_vertex(m, bottom(0, k), n, tread, tread_u(th0), y),
            b = add_vertex(m, bottom(1, k), n, tread, tread_u(th1), y),
            c = add_vertex(m, t1, n, tread, tread_u(th1), y + 0.004),
            d = add_vertex(m, t0, n, tread, tread_u(th0), y + 0.004);
        add_triangle(m, a, b, c);
        add_triangle(m, a, c, d);
    }
}

rw_model wheel(const wheel_info& w, bool front, const wheel_detail& d = full_detail) {
    double ring = w.ring_radius, section = w.section_radius;
    bool any_knobs = d.centre_knobs || d.shoulder_knobs;
    double carcass = any_knobs ? section - knob_height : section;
    rw_mesh tyre = new_mesh(6, 0.15f, 0.15f, 0.15f);
    add_surface(tyre, d.carcass_columns, d.carcass_rows, tread, [&](double u, double v) {
        double th = 2 * M_PI * u, ps = (2 * v - 1) * carcass_edge; // ps = 0 faces outward
        return surface_point{tyre_point(ring, th, ps, carcass), tyre_normal(th, ps), {}};
    });
    // Knobs in two staggered rows: the centre row in even slots, the shoulders in odd ones.
    for (int slot = 0; slot < knob_blocks; ++slot) {
        double th0 = 2 * M_PI * (2 * slot) / (2 * knob_blocks),
               th1 = 2 * M_PI * (2 * slot + 1) / (2 * knob_blocks);
        if (slot % 2 == 0 && d.centre_knobs)
            add_knob(tyre, ring, section, th0, th1, -centre_edge, centre_edge);
        if (slot % 2 == 1 && d.shoulder_knobs) {
            add_knob(tyre, ring, section, th0, th1, shoulder_from, shoulder_to);
            add_knob(tyre, ring, section, th0, th1, -shoulder_to, -shoulder_from);
        }
    }
    double rim_radius = ring - section + 0.03;
    rw_mesh chrome = new_mesh(-1, 0.85f, 0.85f, 0.9f, 0.6f);
    add_ring(chrome, rim_radius, 0.13, 0.045, d.rim_columns, d.rim_rows, rim_paint);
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
    if (d.flanges)
        for (double x : {-0.12, 0.12})
            add_tube(metal, {x - 0.02, 0, 0}, {x + 0.02, 0, 0}, 0.15, 0.15, sides, hub_paint);
    double disc_x = front ? -0.26 : 0.26, disc_r = front ? 0.42 : 0.34;
    add_tube(metal, {disc_x - 0.012, 0, 0}, {disc_x + 0.012, 0, 0}, disc_r, disc_r, 2 * sides,
             disc_paint);
    if (!front && d.flanges) // the sprocket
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
