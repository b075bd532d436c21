// tools/mkdata/tree_pictures.cpp — the trees on the hills round a venue, as billboard pictures:
// two spruces of drooping tiers and two round broadleaves of leaf clumps, each on a clear
// ground of its own foliage colour (so that filtering leaves no dark fringe), lit from above,
// the foot of the trunk at the picture's bottom middle.
#include "tools/mkdata/track_objects.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr int tree_w = 128, tree_h = 256;

// A fixed sequence of fractions 0..1 for each picture.
struct draw_random {
    uint32_t state;
    float next() {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 16777216.0f;
    }
};

colour shade(colour c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

void trunk(canvas& c, float top, float half_width, colour bark) {
    fill_polygon(c,
                 {{tree_w / 2.0f - half_width, (float)tree_h},
                  {tree_w / 2.0f - half_width * 0.6f, top},
                  {tree_w / 2.0f + half_width * 0.6f, top},
                  {tree_w / 2.0f + half_width, (float)tree_h}},
                 bark);
}

// A spruce: tiers of drooping branches, narrowing to the top, each tier lighter where the
// light falls on its upper side.
canvas spruce(unsigned seed, colour needles) {
    canvas c = make_canvas(tree_w, tree_h, {needles.r, needles.g, needles.b, 0});
    draw_random r{seed};
    trunk(c, tree_h * 0.35f, 4, {0.30f, 0.22f, 0.16f, 1});
    const float apex = 4, foot = tree_h - 22, cx = tree_w / 2.0f;
    constexpr int tiers = 11;
    for (int j = 0; j < tiers; ++j) {
        float u = (float)j / tiers; // 0 at the lowest tier
        float bottom = mix(foot, apex + 26, u), top = mix(foot - 70, apex, std::pow(u, 0.8f));
        float half = (1 - u) * (tree_w / 2.0f - 4) + 7;
        polyline tier = {{cx, top}};
        constexpr int teeth = 6;
        for (int s = 1; s <= teeth; ++s) { // the right side, down to the drooping tip
            float f = (float)s / teeth, jag = (s % 2) * 4 * r.next();
            tier.push_back({cx + half * f - jag, mix(top, bottom, std::pow(f, 0.7f)) - jag});
        }
        tier.push_back({cx + half * 0.5f, bottom - 6 - 3 * r.next()});
        tier.push_back({cx, bottom - 10});
        tier.push_back({cx - half * 0.5f, bottom - 6 - 3 * r.next()});
        for (int s = teeth; s >= 1; --s) {
            float f = (float)s / teeth, jag = (s % 2) * 4 * r.next();
            tier.push_back({cx - half * f + jag, mix(top, bottom, std::pow(f, 0.7f)) - jag});
        }
        fill_polygon(c, tier, shade(needles, 0.75f + 0.1f * u));
        // Needle clumps: light on the tier's top, dark under it.
        for (int k = 0; k < 40; ++k) {
            float a = r.next() * 2 - 1, b = r.next();
            float x = cx + a * half * (0.3f + 0.7f * b), y = mix(top, bottom, 0.25f + 0.6f * b);
            y = std::min(y, mix(top, bottom, std::pow(std::fabs(a), 0.7f)) + 8);
            float light = 0.8f + 0.5f * (1 - b) + 0.15f * u;
            fill_circle(c, x, y, 2 + 2.5f * r.next(), shade(needles, light));
        }
    }
    return c;
}

// A broadleaf: a short trunk and a round crown of overlapping leaf clumps, lit from above.
canvas broadleaf(unsigned seed, colour leaves) {
    canvas c = make_canvas(tree_w, tree_h, {leaves.r, leaves.g, leaves.b, 0});
    draw_random r{seed};
    trunk(c, tree_h * 0.45f, 6, {0.33f, 0.27f, 0.21f, 1});
    const float cx = tree_w / 2.0f, cy = tree_h * 0.42f, rx = tree_w / 2.0f - 10,
                ry = tree_h * 0.33f;
    // Boughs into the crown.
    for (float side : {-1.0f, 1.0f})
        draw_strokes(c, {{{cx, tree_h * 0.62f}, {cx + side * 22, tree_h * 0.45f}}}, 2.5f,
                     {0.30f, 0.24f, 0.18f, 1});
    for (int k = 0; k < 420; ++k) {
        float a = r.next() * 2 * (float)M_PI, d = std::sqrt(r.next());
        float x = cx + std::cos(a) * d * rx, y = cy + std::sin(a) * d * ry;
        float height = 1 - (y - (cy - ry)) / (2 * ry); // 1 at the crown's top
        float light = 0.55f + 0.6f * height + 0.2f * (r.next() - 0.5f);
        fill_circle(c, x, y, 5 + 7 * r.next() * (1 - 0.5f * d), shade(leaves, light));
    }
    return c;
}

const char* const names[] = {"tree-spruce1.png", "tree-spruce2.png", "tree-broadleaf1.png",
                             "tree-broadleaf2.png"};

canvas tree_picture(int kind) {
    switch (kind) {
    case 0: return spruce(17, {0.16f, 0.30f, 0.17f, 1});
    case 1: return spruce(29, {0.19f, 0.33f, 0.21f, 1});
    case 2: return broadleaf(41, {0.30f, 0.45f, 0.18f, 1});
    default: return broadleaf(53, {0.26f, 0.40f, 0.16f, 1});
    }
}

} // namespace

const std::vector<std::string>& tree_pictures() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> n;
        for (const char* name : names) n.push_back(std::string("@") + name);
        return n;
    }();
    return list;
}

std::vector<archive_member> make_tree_pictures() {
    std::vector<archive_member> m;
    for (int k = 0; k < (int)std::size(names); ++k)
        m.push_back({names[k], canvas_png(tree_picture(k), 4)});
    return m;
}
