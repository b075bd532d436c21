// tools/mkdata/bike_set.cpp — a bike set: frame (with tank, seat, engine, radiators, shock
// and exhaust), fork upper (clamps, stanchions, bars, front fender), fork lower (sliders),
// swingarm, side plates and front plate, with its texture. Built in the bike's build
// coordinates and moved into each body's own. The frame and the fork have level-of-detail
// chains.
#include "tools/mkdata/models.h"

#include "bike/bike_info.h"

#include <cmath>
#include <functional>
#include <map>

namespace {

// The bike texture's atlas.
constexpr uv_rect plastic = {0, 0, 0.5f, 0.25f}, accent = {0.5f, 0, 0.75f, 0.25f},
                  frame_paint = {0.75f, 0, 1, 0.25f}, engine = {0, 0.25f, 0.25f, 0.5f},
                  alloy = {0.25f, 0.25f, 0.5f, 0.5f}, seat = {0.5f, 0.25f, 0.75f, 0.5f},
                  exhaust = {0.75f, 0.25f, 1, 0.5f}, rubber = {0, 0.5f, 0.25f, 0.75f},
                  radiator = {0.25f, 0.5f, 0.5f, 0.75f}, chrome = {0.5f, 0.5f, 0.75f, 0.75f},
                  shroud = {0, 0.75f, 1, 1};
// The number plates map their texture in full rather than one atlas cell.
constexpr uv_rect whole = {0, 0, 1, 1};

// Every bike_info position is a float3; this converts one into the vec3 that the mesh helpers
// take, component for component.
vec3 v(float3 p) {
    return {p.x, p.y, p.z};
}

// Level of detail: round parts get fewer sides far away.
struct detail {
    // The frame's chain uses 14, 10, 8 and 4 sides; the fork and swingarm take a plain side count
    // instead.
    int sides;
    // When false, which only happens at the frame's farthest level, the shock spring is left out.
    bool small_parts;
};

// A tube through the points, mitred at its bends.
void add_path(rw_mesh& m, const std::vector<vec3>& points, double radius, int sides, uv_rect r) {
    // Forwards unchanged to add_bent_tube, which does the mitring.
    add_bent_tube(m, points, radius, sides, r);
}

// A one-mesh model moved into the coordinates of the body built at origin.
rw_model body_model(rw_mesh m, vec3 origin) {
    rw_model model;
    model.meshes = {std::move(m)};
    // Subtracting the origin puts the body's build position at the model's (0, 0, 0), so a point
    // at origin ends up at zero.
    translate(model, -origin);
    return model;
}

void mirror_path(rw_mesh& m, std::vector<vec3> points, double radius, int sides, uv_rect r) {
    // The points come by value, so negating x below leaves the caller's list alone; the second
    // path is the first reflected across x = 0, so {0.3, 2.55, 3.3} gets a twin at {-0.3, 2.55,
    // 3.3}.
    add_path(m, points, radius, sides, r);
    for (vec3& p : points) p.x = -p.x;
    add_path(m, points, radius, sides, r);
}

rw_model frame(const bike_set_params& p, const bike_info& info, detail d) {
    // The size scales only the engine, radiators and tank; the spars, cradle, subframe, exhaust
    // and fenders sit at fixed build coordinates for every class.
    double s = p.size;
    rw_mesh paint = new_mesh(30, 0.7f, 0.7f, 0.7f), dull = new_mesh(8, 0.25f, 0.25f, 0.25f);
    int n = d.sides;
    // Steering head, twin spars to the pivot, the cradle under the engine, the subframe.
    vec3 axis = normalize(v(info.steer_position) - v(info.fork_position));
    // Both ends of the steering head lie on the steering axis: the top 0.1 below the steer
    // position, the bottom a further 0.65 down.
    vec3 head_top = v(info.steer_position) - axis * 0.1, head_bottom = head_top - axis * 0.65;
    add_tube(paint, head_bottom, head_top, 0.12, 0.12, n, frame_paint);
    mirror_path(paint,
                {head_top - axis * 0.15, {0.3, 2.55, 3.3}, {0.32, 2.2, 4.05}, {0.32, 1.5, 4.2}},
                0.09, n, frame_paint);
    mirror_path(
        paint,
        {head_bottom, {0.15, 1.3, 2.55}, {0.2, 0.88, 2.95}, {0.2, 0.88, 3.85}, {0.3, 1.45, 4.2}},
        0.07, n, frame_paint);
    mirror_path(paint, {{0.3, 2.5, 3.95}, {0.25, 3.05, 5.7}}, 0.05, n, frame_paint);
    mirror_path(paint, {{0.31, 1.9, 4.25}, {0.25, 2.95, 5.3}}, 0.045, n, frame_paint);
    // Engine: crankcase, cylinder and head, covers.
    add_box(dull, {0, 1.3, 3.35}, {0.26 * s, 0.36 * s, 0.48 * s}, engine);
    // The barrel leans back: the unit direction is about (0, 0.97, -0.24), so at size 1 the top
    // lies about 0.73 above and 0.18 in front of the base.
    vec3 barrel_axis = normalize(vec3{0, 1, -0.25});
    vec3 base = {0, 1.6, 3.05}, top = base + barrel_axis * (0.75 * s);
    if (p.two_stroke) {
        // The fins sit at fractions 1/12, 3/12 and so on up to 11/12 of the barrel, so none of
        // them lies exactly at either end.
        for (int f = 0; f < 6; ++f) // cooling fins
            add_box(dull, mix(base, top, (f + 0.5) / 6), {0.26 * s, 0.025, 0.24 * s}, engine);
        add_tube(dull, base, top, 0.17 * s, 0.17 * s, n, alloy);
    } else {
        // A four-stroke gets a thicker barrel and a head box set 0.12 times the size beyond its
        // top.
        add_tube(dull, base, top, 0.2 * s, 0.2 * s, n, alloy);
        add_box(dull, top + barrel_axis * (0.12 * s), {0.25 * s, 0.14 * s, 0.26 * s}, engine);
    }
    // The two engine covers differ in size and place, so the engine is not symmetric.
    add_ellipsoid(dull, {0.27 * s, 1.3, 3.3}, {0.08, 0.3 * s, 0.34 * s}, n, n / 2, alloy);
    add_ellipsoid(dull, {-0.27 * s, 1.35, 3.5}, {0.07, 0.22 * s, 0.26 * s}, n, n / 2, alloy);
    // Radiators behind the shrouds, the shock, the foot pegs.
    for (double side : {-1.0, 1.0}) {
        add_box(dull, {side * 0.36, 2.2, 2.6}, {0.05, 0.36 * s, 0.22 * s}, radiator);
        // Index 0 is the left peg (negative x) and index 1 the right; the peg offsets are relative
        // to the frame position.
        vec3 peg = v(info.frame_position) + v(info.foot_peg[side < 0 ? 0 : 1]);
        add_box(dull, peg, {0.14, 0.03, 0.07}, alloy);
    }
    add_tube(dull, {0, 2.9, 4.3}, {0, 1.85, 4.6}, 0.09, 0.09, n, alloy);
    if (d.small_parts)
        add_tube(dull, {0, 2.75, 4.34}, {0, 2.0, 4.56}, 0.15, 0.15, n, accent); // spring
    // Exhaust: the header from the cylinder's front, then one or two silencers up the back.
    std::vector<vec3> header;
    // The header starts 0.25 below the barrel top and 0.15 further toward negative z.
    vec3 port = top - vec3{0, 0.25, 0.15};
    if (p.two_stroke) {
        header = {port, {0.1, 1.5, 2.25}, {0.3, 1.15, 2.85}, {0.36, 1.45, 3.8}, {0.36, 2.35, 4.55}};
        for (size_t i = 0; i + 1 < header.size(); ++i) {
            // With five points there are four segments: the first starts at radius 0.1, the last
            // (i = 3, since 3 + 2 equals 5) ends at 0.08, and every other end is 0.2.
            double r0 = i == 0 ? 0.1 : 0.2, r1 = i + 2 == header.size() ? 0.08 : 0.2;
            add_tube(dull, header[i], header[i + 1], r0, r1, n, exhaust);
        }
    } else {
        header = {port, {0.2, 1.9, 2.45}, {0.36, 1.5, 2.8}, {0.38, 1.55, 3.6}, {0.38, 2.35, 4.5}};
        add_path(dull, header, 0.075, n, exhaust);
    }
    // With one pipe the only silencer is on the right; a second pipe puts one on the left and adds
    // the header that crosses to feed it.
    for (int k = 0; k < p.pipes; ++k) {
        double side = k == 0 ? 1 : -1;
        add_tube(dull, {side * 0.38, 2.5, 4.65}, {side * 0.38, 3.15, 5.95}, 0.17, 0.15, n, exhaust);
        if (k == 1)
            add_path(dull, {{-0.1, 2.2, 2.7}, {-0.38, 1.6, 3.2}, {-0.38, 2.45, 4.6}}, 0.07, n,
                     exhaust);
    }
    // Plastics: tank, shrouds, seat, rear fender, side panels.
    rw_mesh plastics = new_mesh(40, 0.5f, 0.5f, 0.5f);
    // The tank gets four more sides and two more rings than n, so even the four-sided level keeps
    // an 8 by 4 ellipsoid.
    add_ellipsoid(plastics, {0, 2.9, 3.1}, {0.34 * s, 0.26 * s, 0.6 * s}, n + 4, n / 2 + 2, shroud);
    for (double side : {-1.0, 1.0})
        add_panel(plastics, {side * 0.42, 1.95, 2.35}, {side * 0.46, 2.0, 3.25},
                  {side * 0.4, 2.95, 3.3}, {side * 0.44, 2.85, 2.25}, 0.05, shroud);
    add_box(plastics, {0, 3.33, 4.45}, {0.27, 0, 0}, {0, 0.12, -0.02}, {0, 0.02, 1.1}, seat);
    // The rear fender is two panels that share the edge at z = 6.85, the second dropping toward
    // 7.25.
    add_panel(plastics, {-0.3, 3.3, 5.2}, {0.3, 3.3, 5.2}, {0.24, 3.5, 6.85}, {-0.24, 3.5, 6.85},
              0.05, plastic);
    add_panel(plastics, {-0.24, 3.5, 6.85}, {0.24, 3.5, 6.85}, {0.2, 3.3, 7.25}, {-0.2, 3.3, 7.25},
              0.05, plastic);
    add_box(dull, {0, 2.8, 4.9}, {0.27, 0.32, 0.45}, rubber); // the air box under the seat
    for (double side : {-1.0, 1.0})
        add_panel(plastics, {side * 0.34, 2.6, 4.3}, {side * 0.34, 2.65, 5.0},
                  {side * 0.32, 3.25, 5.3}, {side * 0.34, 3.15, 4.3}, 0.04, plastic);
    rw_model m;
    m.meshes = {paint, dull, plastics};
    // The frame body's origin is its build position, so moving by its negative puts everything in
    // the frame's own coordinates.
    translate(m, -v(info.frame_position));
    return m;
}

// The fork legs run parallel to the steering axis through the fork's build position.
vec3 fork_point(const bike_info& info, double side, double t) {
    // The axis is a unit vector, so t is a distance in build units from the fork's build position;
    // side 1 with t = 0 gives the fork position plus half the fork spacing in x.
    vec3 axis = normalize(v(info.steer_position) - v(info.fork_position));
    return v(info.fork_position) + vec3{side * info.fork_spacing / 2, 0, 0} + axis * t;
}

rw_model fork_upper(const bike_info& info, int n) {
    rw_mesh shine = new_mesh(-1, 0.9f, 0.9f, 0.9f, 0.7f), parts = new_mesh(24, 0.5f, 0.5f, 0.5f),
            fender = new_mesh(40, 0.5f, 0.5f, 0.5f);
    // The stanchions run from t = 0.2 to 1.0 and the outer tubes from 0.9 to 1.45, overlapping
    // between 0.9 and 1.0.
    for (double side : {-1.0, 1.0}) {
        add_tube(shine, fork_point(info, side, 0.2), fork_point(info, side, 1.0), 0.075, 0.075, n,
                 chrome);
        add_tube(parts, fork_point(info, side, 0.9), fork_point(info, side, 1.45), 0.1, 0.1, n,
                 alloy);
    }
    vec3 axis = normalize(v(info.steer_position) - v(info.fork_position));
    // The cross product is perpendicular to both x and the steering axis; the factor -1 turns it
    // to the side the comment names.
    vec3 up = normalize(cross(vec3{1, 0, 0}, axis)) * -1; // across the clamps, forward-up
    // Two clamps, at t = 0.95 and 1.4, each centred between the legs and nudged 0.05 in z.
    for (double t : {0.95, 1.4}) {
        vec3 c = mix(fork_point(info, -1, t), fork_point(info, 1, t), 0.5);
        add_box(parts, c + vec3{0, 0, 0.05}, {0.52, 0, 0}, axis * 0.06, up * 0.14, alloy);
    }
    // The grips are offsets from the steer position, index 0 left and index 1 right, matching side
    // below.
    vec3 grip[2] = {v(info.steer_position) + v(info.bar_grip[0]),
                    v(info.steer_position) + v(info.bar_grip[1])};
    vec3 clamp_top = mix(fork_point(info, -1, 1.45), fork_point(info, 1, 1.45), 0.5);
    // The bar's middle sits 0.55 above and 0.25 toward positive z from the top clamp's centre.
    vec3 bar_mid = clamp_top + vec3{0, 0.55, 0.25};
    for (int k = 0; k < 2; ++k) {
        double side = k ? 1 : -1;
        add_tube(parts, clamp_top + vec3{side * 0.2, 0.05, 0}, bar_mid + vec3{side * 0.2, 0, 0},
                 0.05, 0.05, n, alloy);
        vec3 bend = bar_mid + vec3{side * 0.45, 0.02, 0.02};
        // The bar stops 0.3 inside the grip point; the grip rubber runs from 0.32 inside to 0.12
        // outside it, covering the bar's end.
        add_path(parts, {bar_mid, bend, grip[k] - vec3{side * 0.3, 0, 0}}, 0.045, n, alloy);
        add_tube(parts, grip[k] - vec3{side * 0.32, 0, 0}, grip[k] + vec3{side * 0.12, 0, 0}, 0.065,
                 0.065, n, rubber);
        add_box(parts, grip[k] + vec3{-side * 0.35, -0.02, -0.25}, {0.02, 0.02, 0.22},
                alloy); // lever
    }
    add_tube(parts, bar_mid + vec3{-0.2, 0, 0}, bar_mid + vec3{0.2, 0, 0}, 0.06, 0.06, n, rubber);
    // The front fender below the lower clamp, over the tyre.
    vec3 under = mix(fork_point(info, -1, 0.9), fork_point(info, 1, 0.9), 0.5) - axis * 0.1;
    add_panel(fender, under + vec3{-0.3, 0, -0.9}, under + vec3{0.3, 0, -0.9},
              under + vec3{0.26, 0.02, 0.35}, under + vec3{-0.26, 0.02, 0.35}, 0.04, plastic);
    add_panel(fender, under + vec3{-0.3, 0, -0.9}, under + vec3{0.3, 0, -0.9},
              under + vec3{0.3, -0.12, -1.35}, under + vec3{-0.3, -0.12, -1.35}, 0.04, plastic);
    rw_model m;
    m.meshes = {parts, fender, shine};
    // The upper fork's body origin is the steer position, unlike the lower fork, whose origin is
    // the fork position.
    translate(m, -v(info.steer_position));
    return m;
}

rw_model fork_lower(const bike_info& info, int n) {
    rw_mesh m = new_mesh(24, 0.5f, 0.5f, 0.5f);
    vec3 axle = v(info.front_wheel.position);
    for (double side : {-1.0, 1.0}) {
        // The sliders run from t = -0.85 to 0.35, so they overlap the stanchions, which start at
        // 0.2.
        vec3 bottom = fork_point(info, side, -0.85), top = fork_point(info, side, 0.35);
        add_tube(m, bottom, top, 0.11, 0.11, n, alloy);
        // The lug takes the leg's x but the axle's height and depth; the box sits halfway between
        // it and the slider's bottom.
        vec3 lug = {side * info.fork_spacing / 2, axle.y, axle.z};
        add_box(m, mix(bottom, lug, 0.5), {0.07, 0.12, 0.12}, engine);
        // A short rubber seal, 0.05 long, continues the slider past its top along the leg's own
        // direction.
        add_tube(m, top - vec3{0, 0, 0}, top + normalize(top - bottom) * 0.05, 0.12, 0.12, n,
                 rubber);
    }
    // The axle always gets 8 sides, whatever n the level asks for.
    add_tube(m, axle + vec3{-0.45, 0, 0}, axle + vec3{0.45, 0, 0}, 0.04, 0.04, 8, alloy);
    return body_model(m, v(info.fork_position));
}

rw_model swingarm(const bike_info& info, int n) {
    rw_mesh m = new_mesh(24, 0.5f, 0.5f, 0.5f);
    vec3 pivot = v(info.swingarm_pivot), axle = v(info.rear_wheel.position);
    double half = info.frame_box.x / 2;
    for (double side : {-1.0, 1.0}) {
        // Each arm runs from the pivot to 0.15 beyond the axle in z, at plus or minus half the
        // frame box width.
        vec3 a = {side * half, pivot.y, pivot.z}, b = {side * half, axle.y, axle.z + 0.15};
        vec3 along = normalize(b - a), across = {side, 0, 0};
        // The box's three vectors come from the arm's direction, the outward x direction and their
        // cross product, so the box lies along a to b whatever the arm's slope.
        add_box(m, mix(a, b, 0.5), across * 0.05, cross(along, across) * side * 0.09,
                along * (length(b - a) / 2), alloy);
        add_box(m, {side * half, axle.y, axle.z}, {0.06, 0.1, 0.14}, engine);
    }
    // The cross brace sits 0.45 behind the pivot and spans the full width between the arms.
    add_box(m, {0, pivot.y + 0.05, pivot.z + 0.45}, {half, 0.07, 0.09}, alloy);
    add_tube(m, {-half - 0.05, pivot.y, pivot.z}, {half + 0.05, pivot.y, pivot.z}, 0.06, 0.06, n,
             engine);
    // The chain slider is only on the left side.
    add_box(m, {-half - 0.06, pivot.y - 0.02, pivot.z + 0.6}, {0.02, 0.06, 0.5}, rubber); // slider
    return body_model(m, v(info.swingarm_position));
}

// The plates show the number texture whole.
rw_model side_plates(const bike_info& info) {
    rw_mesh m = new_mesh(8, 0.3f, 0.3f, 0.3f);
    for (double side : {-1.0, 1.0}) {
        double x = side * 0.37;
        // Seen from outside: the number reads from front to back on the right, back to front
        // on the left.
        vec3 front_low = {x, 2.7, 4.55}, back_low = {x, 2.8, 5.4}, back_high = {x, 3.3, 5.55},
             front_high = {x, 3.25, 4.5};
        if (side > 0)
            add_panel(m, front_low, back_low, back_high, front_high, 0.02, whole);
        else
            add_panel(m, back_low, front_low, front_high, back_high, 0.02, whole);
    }
    // The plates share the frame body's origin, so they sit with the frame.
    return body_model(m, v(info.frame_position));
}

rw_model front_plate(const bike_info& info) {
    rw_mesh m = new_mesh(8, 0.3f, 0.3f, 0.3f);
    vec3 axis = normalize(v(info.steer_position) - v(info.fork_position));
    // The plate is centred between the legs at t = 1.55, just above the outer tubes' tops at 1.45,
    // then moved 0.25 toward negative z.
    vec3 c = mix(fork_point(info, -1, 1.55), fork_point(info, 1, 1.55), 0.5) + vec3{0, 0, -0.25};
    vec3 across = {-1, 0, 0}; // seen from the front, the number's left is the bike's right
    // The panel is 0.76 wide and 0.6 tall along the steering axis, so it leans with the fork.
    add_panel(m, c - across * 0.38 - axis * 0.3, c + across * 0.38 - axis * 0.3,
              c + across * 0.38 + axis * 0.3, c - across * 0.38 + axis * 0.3, 0.03, whole);
    // Like the upper fork, the plate uses the steer position as its origin, so it turns with the
    // bars.
    return body_model(m, v(info.steer_position));
}

std::string bike_picture(const bike_set_params& p) {
    // Each atlas cell is painted on a 512 by 512 canvas, and stripes are then laid over some
    // cells; a cell's later paint covers its earlier paint.
    canvas c = make_canvas(512, 512, {0, 0, 0, 1});
    colour dark = {0.13f, 0.13f, 0.14f, 1}, white = {0.96f, 0.96f, 0.96f, 1};
    paint_region(c, plastic, p.plastic, 0, 51);
    paint_stripes(c, plastic, p.accent, 64, 10, 0.5f);
    paint_region(c, accent, p.accent, 0, 52);
    paint_region(c, frame_paint, p.frame, 0, 53);
    paint_region(c, engine, {0.2f, 0.2f, 0.22f, 1}, 0.15f, 54);
    paint_stripes(c, engine, {0.35f, 0.35f, 0.37f, 1}, 8, 3);
    paint_region(c, alloy, {0.72f, 0.73f, 0.75f, 1}, 0.06f, 55);
    paint_region(c, seat, p.seat, 0.2f, 56);
    paint_stripes(c, seat, dark, 12, 3, 1);
    paint_region(c, exhaust, {0.6f, 0.58f, 0.55f, 1}, 0.1f, 57);
    paint_region(c, rubber, dark, 0.2f, 58);
    paint_region(c, radiator, {0.25f, 0.25f, 0.26f, 1}, 0.05f, 59);
    paint_stripes(c, radiator, {0.5f, 0.5f, 0.5f, 1}, 4, 1);
    paint_region(c, chrome, {0.85f, 0.86f, 0.9f, 1}, 0, 60);
    // Shrouds and tank: the plastic with a sweep of the accent colour and the game's name.
    paint_region(c, shroud, p.plastic, 0, 61);
    float x0, y0, x1, y1;
    // The shroud cell spans the full width, so the offsets are pixels from its left edge: the
    // accent band runs from x0 to x0 + 100 at y1 and from x0 + 200 to x0 + 300 at y0, and the
    // white band, 20 pixels wide, starts 10 pixels after it.
    region_pixels(c, shroud, &x0, &y0, &x1, &y1);
    fill_polygon(c, {{x0, y1}, {x0 + 200, y0}, {x0 + 300, y0}, {x0 + 100, y1}}, p.accent);
    fill_polygon(c, {{x0 + 110, y1}, {x0 + 310, y0}, {x0 + 330, y0}, {x0 + 130, y1}}, white);
    draw_glyph_text(c, "TARVIK", x0 + 300, y1 - 40, 2.4f, 2.5f, white);
    return canvas_png(c, 3);
}

} // namespace

bike_set_params generic_bike_set() {
    return {"generic",
            false,
            1,
            1.0f,
            {0.85f, 0.08f, 0.06f, 1},
            {0.98f, 0.98f, 0.98f, 1},
            {0.75f, 0.76f, 0.78f, 1},
            {0.1f, 0.1f, 0.11f, 1}};
}

namespace {

// Many sets share a part's shape: each distinct model file is built and compressed once.
archive_member shared_member(const std::string& name, const std::string& key,
                             const std::function<rw_model()>& make) {
    // The cache lives for the whole run and is keyed by the shape, not by the member's name, so
    // two sets whose keys match get the same bytes under their own names; the key must therefore
    // hold everything the shape depends on. The name given to model_member is dropped, and only
    // its data is kept.
    static std::map<std::string, std::string> made;
    auto at = made.find(key);
    if (at == made.end()) at = made.emplace(key, model_member("", make()).data).first;
    return {name + ".gz", at->second};
}

} // namespace

std::vector<archive_member> make_bike_set(const bike_set_params& p) {
    std::vector<archive_member> set = make_bike_models(p);
    // A set with a paint word gets no texture here; the caller adds that texture itself.
    if (p.paint_word.empty()) set.push_back({p.file_base + ".png", bike_picture(p)});
    return set;
}

std::vector<archive_member> make_bike_models(const bike_set_params& p) {
    const bike_info& info = bike_info_shared();
    const std::string& b = p.file_base;
    const std::string& w = p.paint_word;
    // Appended piece by piece: g++ 12 warns falsely on the chained concatenation.
    std::string engine = std::to_string(p.two_stroke);
    engine += std::to_string(p.pipes);
    engine += "/";
    engine += std::to_string(p.size);
    // Colours are not in the key, so every maker's set with the same engine settings shares one
    // frame file per level.
    auto frame_at = [&](const char* lod, detail d) {
        return shared_member(b + "_frame" + w + lod + ".rw", "frame" + engine + lod,
                             [&] { return frame(p, info, d); });
    };
    // Parts shared by every set; the fork's round parts get fewer sides from 16 ft on.
    auto part_at = [&](const std::string& part, const char* lod,
                       const std::function<rw_model()>& make) {
        // The key holds only the part and the level, because these parts are built from
        // bike_info_shared alone, the same for every set.
        return shared_member(b + "_" + part + w + lod + ".rw", part + lod, make);
    };
    // The frame gets four levels and each half of the fork two; the swingarm and the plates have
    // one level each.
    return {
        frame_at("", {14, true}),
        frame_at("_lod4", {10, true}),
        frame_at("_lod5", {8, true}),
        frame_at("_lod7", {4, false}),
        part_at("fork_upper", "", [&] { return fork_upper(info, 12); }),
        part_at("fork_upper", "_lod4", [&] { return fork_upper(info, 6); }),
        part_at("fork_lower", "", [&] { return fork_lower(info, 12); }),
        part_at("fork_lower", "_lod4", [&] { return fork_lower(info, 6); }),
        shared_member(b + "_swingarm" + w + ".rw", "swingarm", [&] { return swingarm(info, 10); }),
        shared_member(b + "_side_plates" + w + ".rw", "side_plates",
                      [&] { return side_plates(info); }),
        shared_member(b + "_front_plate" + w + ".rw", "front_plate",
                      [&] { return front_plate(info); })};
}

// Lets code outside this file's anonymous namespace make a set's texture on its own.
std::string make_bike_picture(const bike_set_params& p) {
    return bike_picture(p);
}

std::vector<archive_member> make_models() {
    std::vector<archive_member> all;
    // Members are added in this order: wheels, riders, start gate, the generic set, then the
    // catalogue's bikes.
    for (auto part : {make_wheel_models(), make_rider_models(), make_startgate(),
                      make_bike_set(generic_bike_set()), make_catalogue_bikes()})
        for (archive_member& m : part) all.push_back(std::move(m));
    return all;
}
