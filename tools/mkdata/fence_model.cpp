// tools/mkdata/fence_model.cpp — the course tape round a venue in pieces of one to four spans:
// "fence.rw" is a wooden stake at the origin (driven in, painted orange at the top) with the
// red and white tape from it along +x to where the next stake stands, sagging a little;
// "fence2.rw" to "fence4.rw" carry on with more stakes and spans, so that a straight run of
// tape costs one statue; each has cheaper variants for the distance. "fence.ppm" holds the wood
// and the tape's stripes, and "fence*.shp" spheres along the stakes and the tape, soft, that
// hold a bike back.
#include "tools/mkdata/track_objects.h"

#include "resources/images.h"
#include "tools/mkdata/models.h"
#include "tools/mkdata/rabbithill_venue.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr float stake_top = 4, stake_foot = -1.5f; // ft; driven in so that it never floats
constexpr float stake_half = 0.09f;                // ft, half its side
constexpr float tape_height = 3.2f, tape_half = 0.17f, tape_sag = 0.3f; // ft
constexpr float span = fence_stake_spacing;
constexpr uv_rect wood = {0, 0, 1, 0.5f},
                  tape = {0, 0.5f, 1, 1}; // each the full width: the tape repeats
constexpr int picture_w = 64, picture_h = 64;

// The tape's middle line at x along a span.
float tape_y(float x) {
    float u = x / span * 2 - 1;
    return tape_height - tape_sag * (1 - u * u);
}

// A ribbon of the tape from x0, seen from both sides, in pieces along the span.
void add_tape(rw_mesh& m, float x0, int pieces) {
    for (float side : {-1.0f, 1.0f}) {
        vec3 n = {0, 0, side};
        int last_low = -1, last_high = -1;
        for (int p = 0; p <= pieces; ++p) {
            float x = span * p / pieces, y = tape_y(x);
            // The stripes repeat every foot or so; the texture holds four of them.
            double u = x / span * 3;
            int low = add_vertex(m, {x0 + x, y - tape_half, side * 0.005}, n, tape, u, 1);
            int high = add_vertex(m, {x0 + x, y + tape_half, side * 0.005}, n, tape, u, 0);
            if (p > 0) {
                add_triangle(m, last_low, low, high);
                add_triangle(m, last_low, high, last_high);
            }
            last_low = low, last_high = high;
        }
    }
}

rw_model spans_model(int spans, int tape_pieces) {
    rw_mesh m = new_mesh(6, 1, 1, 1);
    for (int k = 0; k < spans; ++k) {
        add_box(m, {k * span, (stake_top + stake_foot) / 2, 0},
                {stake_half, (stake_top - stake_foot) / 2, stake_half}, wood);
        add_tape(m, k * span, tape_pieces);
    }
    rw_model model;
    model.meshes = {m};
    return model;
}

std::string fence_picture() {
    canvas c = make_canvas(picture_w, picture_h, {1, 1, 1, 1});
    paint_region(c, wood, {0.66f, 0.52f, 0.34f, 1}, 0.1f, 61);
    // The stake's top painted orange: the wood's top rows are the stake's top.
    paint_region(c, {0, 0, 1, 0.07f}, {0.98f, 0.45f, 0.05f, 1}, 0.04f, 62);
    paint_region(c, tape, {0.96f, 0.96f, 0.94f, 1}, 0.02f, 63);
    // Four red stripes across the tape's half of the picture, slanted.
    float top = picture_h * tape.y0, bottom = picture_h * tape.y1;
    for (int k = 0; k < 4; ++k) {
        float left = picture_w * k / 4.0f;
        for (float shift : {0.0f, (float)picture_w}) // the stripe that wraps round
            fill_polygon(c,
                         {{left + shift, top},
                          {left + shift + picture_w / 8.0f, top},
                          {left + shift + picture_w / 8.0f - 6, bottom},
                          {left + shift - 6, bottom}},
                         {0.85f, 0.08f, 0.06f, 1});
    }
    return canvas_ppm(c);
}

// Each stake from the ground up, and the tape as a row of spheres across its height: a bike
// that rides into either is held back softly, as the tape gives.
std::vector<shape_sphere> fence_spheres(int spans) {
    std::vector<shape_sphere> s;
    constexpr int per_span = 8;
    for (int k = 0; k < spans; ++k) {
        for (float y : {0.6f, 1.8f, 3.0f}) s.push_back({{k * span, y, 0}, 0.35f, 0.4f, 3000, 300});
        for (int j = 1; j <= per_span; ++j) {
            float x = span * j / (per_span + 1);
            s.push_back({{k * span + x, tape_y(x) - 0.3f, 0}, 0.5f, 0.3f, 800, 200});
        }
    }
    return s;
}

} // namespace

std::string fence_model_name(int spans) {
    return spans == 1 ? "@fence.rw" : "@fence" + std::to_string(spans) + ".rw";
}
std::string fence_shape_name(int spans) {
    return spans == 1 ? "@fence.shp" : "@fence" + std::to_string(spans) + ".shp";
}

std::vector<archive_member> make_fence() {
    std::vector<archive_member> m;
    for (int spans = 1; spans <= fence_most_spans; ++spans) {
        std::string base = fence_model_name(spans).substr(1); // without the "@"
        base.resize(base.size() - 3);
        m.push_back(model_member(base + ".rw", spans_model(spans, 8)));
        m.push_back(model_member(base + "_lod6.rw", spans_model(spans, 2))); // from 64 ft
        m.push_back(model_member(base + "_lod8.rw", spans_model(spans, 1))); // from 256 ft
        m.push_back({fence_shape_name(spans).substr(1), shape_text(fence_spheres(spans))});
    }
    m.push_back({"fence.ppm", fence_picture()});
    return m;
}
