// tools/mkdata/track_pictures.cpp — the pictures around a track: a summer sky with drifting
// cumulus over a ring of distant wooded hills, the sun's glow and its lens flare, the marshals
// in orange vests with their boards and flags, and the sponsor banners of the game's own
// made-up brands.
#include "tools/mkdata/track_objects.h"

#include "core/vec3.h"
#include "resources/images.h"
#include "resources/writers.h"
#include "tools/mkdata/lattice_hash.h"
#include "tools/mkdata/rabbithill.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int sky_size = 256, env_size = 128, flare_size = 64;
constexpr int person_w = 64, person_h = 128;

// Lattice value noise with smooth steps, and its sum over octaves.
float lattice(int x, int y, unsigned seed) {
    return (lattice_hash(x, y, seed) & 0xFFFF) / 65535.0f;
}
float value_noise(float x, float y, unsigned seed) {
    int ix = (int)std::floor(x), iy = (int)std::floor(y);
    float fx = x - ix, fy = y - iy;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
    float c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
    return mix(mix(a, b, fx), mix(c, d, fx), fy);
}
float fbm(float x, float y, unsigned seed) {
    float sum = 0, amplitude = 0.5f;
    for (int octave = 0; octave < 5; ++octave) {
        sum += amplitude * value_noise(x, y, seed + octave);
        x = x * 2.03f + 17.1f;
        y = y * 2.03f - 5.3f;
        amplitude *= 0.5f;
    }
    return sum;
}

colour rgb(float r, float g, float b, float a = 1) {
    return {r, g, b, a};
}

// The far hills round the horizon, as elevations (radians) at an azimuth: a wooded ridge
// everywhere above the horizon, its crest ragged with the tops of trees.
float far_ridge(float azimuth) {
    return 0.040f + 0.012f * std::sin(2 * azimuth + 0.4f) + 0.008f * std::sin(5 * azimuth + 1.3f) +
           0.008f * (value_noise(azimuth * 4, 0, 91) - 0.5f);
}
float far_treetops(float azimuth) {
    float crowns = value_noise(azimuth * 90, 3, 92), clumps = value_noise(azimuth * 23, 7, 93);
    return far_ridge(azimuth) + 0.004f + 0.006f * crowns * crowns + 0.004f * clumps;
}

// The sky seen along the unit direction d.
colour sky_colour(vec3 d, vec3 sun) {
    const colour zenith = rgb(0.22f, 0.44f, 0.80f), horizon = rgb(0.78f, 0.85f, 0.92f);
    const colour woods = rgb(0.20f, 0.30f, 0.22f);
    float e = (float)d.y;
    float azimuth = (float)std::atan2(d.x, -d.z);
    float trees = far_treetops(azimuth);
    if (e < trees) {
        // Woods blue with distance: the ridge's top hazier than the land below the horizon,
        // the crowns along the crest a little lighter where the light catches them.
        float depth = clamp01((trees - e) / (trees + 0.05f));
        colour land = mix(horizon, woods, 0.35f + 0.35f * depth);
        if (e > far_ridge(azimuth)) land = mix(land, horizon, 0.08f);
        return land;
    }
    colour c = mix(horizon, zenith, std::pow(clamp01(e), 0.55f));
    if (e > 0.005f) {
        // Clouds on a flat layer: far ones crowd toward the horizon and fade into its haze.
        float k = 1.6f / (e + 0.08f);
        float px = (float)d.x * k, pz = (float)d.z * k;
        float n = fbm(px * 0.9f, pz * 0.9f, 7);
        float cover = smoothstep(0.50f, 0.68f, n) * smoothstep(0.02f, 0.25f, e);
        colour cloud = mix(rgb(1, 1, 0.98f), rgb(0.70f, 0.72f, 0.78f), smoothstep(0.62f, 0.85f, n));
        c = mix(c, cloud, cover * 0.92f);
    }
    double toward = dot(d, sun);
    if (toward > 0) {
        float glow = (float)(0.55 * std::pow(toward, 300) + 0.18 * std::pow(toward, 12));
        c = mix(c, rgb(1, 0.96f, 0.82f), clamp01(glow));
        if (toward > 0.99965) c = rgb(1, 1, 0.97f); // the disc, about 3 degrees across
    }
    return c;
}

void set_pixel(canvas& c, int x, int y, colour col) {
    float* p = &c.rgba[4 * ((size_t)y * c.width + x)];
    p[0] = col.r, p[1] = col.g, p[2] = col.b, p[3] = col.a;
}

// Flare pictures: white on black, added to the view.
canvas flare_picture(int kind) {
    canvas c = make_canvas(flare_size, flare_size, rgb(0, 0, 0));
    for (int y = 0; y < flare_size; ++y)
        for (int x = 0; x < flare_size; ++x) {
            float dx = (x + 0.5f) / flare_size * 2 - 1, dy = (y + 0.5f) / flare_size * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy), v;
            if (kind == 0) {
                v = std::exp(-r * r * 9) + 0.25f * std::exp(-r * 3) * (1 - smoothstep(0.8f, 1, r));
            } else if (kind == 1) {
                v = std::exp(-std::pow((r - 0.72f) / 0.09f, 2)) * 0.9f;
            } else {
                float a = std::atan2(dy, dx), sector = (float)(M_PI / 3);
                float edge =
                    std::cos(sector / 2) / std::cos(std::fmod(a + 8 * sector, sector) - sector / 2);
                v = 0.6f * (1 - smoothstep(0.8f * edge, 0.9f * edge, r));
            }
            v = clamp01(v);
            set_pixel(c, x, y, rgb(v, v, v));
        }
    return c;
}

// People at the track side, drawn in a 64 x 128 picture with their feet at the bottom.
enum class arms { down, up, one_up, walking };

const colour vest = rgb(1, 0.45f, 0.05f), stripe = rgb(0.85f, 0.88f, 0.9f),
             jeans = rgb(0.16f, 0.22f, 0.38f), skin = rgb(0.86f, 0.67f, 0.52f),
             cap = rgb(0.12f, 0.14f, 0.20f), boots = rgb(0.12f, 0.10f, 0.08f);

// Draws the person; the hands' positions come back for what they hold.
void draw_person(canvas& c, arms pose, point* left_hand, point* right_hand) {
    bool walking = pose == arms::walking;
    point hip = {32, 80};
    point lf = walking ? point{22, 122} : point{27, 123},
          rf = walking ? point{43, 121} : point{37, 123};
    draw_strokes(c, {{hip, {29, 100}, lf}, {hip, {35, 100}, rf}}, 4, jeans);
    fill_rounded_box(c, lf.x - 5, lf.y - 2, lf.x + 4, lf.y + 4, 2, boots);
    fill_rounded_box(c, rf.x - 4, rf.y - 2, rf.x + 5, rf.y + 4, 2, boots);
    point ls = {23, 49}, rs = {41, 49};
    *left_hand = pose == arms::up ? point{17, 20} : walking ? point{16, 78} : point{19, 80};
    *right_hand = pose == arms::up || pose == arms::one_up ? point{47, 20}
                  : walking                                ? point{47, 74}
                                                           : point{45, 80};
    point le = {(ls.x + left_hand->x) / 2 - 2, (ls.y + left_hand->y) / 2},
          re = {(rs.x + right_hand->x) / 2 + 2, (rs.y + right_hand->y) / 2};
    draw_strokes(c, {{ls, le, *left_hand}, {rs, re, *right_hand}}, 3.2f, rgb(0.2f, 0.3f, 0.45f));
    fill_rounded_box(c, 21, 45, 43, 84, 5, vest);
    fill_rounded_box(c, 21, 62, 43, 65, 0.5f, stripe);
    fill_rounded_box(c, 21, 72, 43, 75, 0.5f, stripe);
    fill_circle(c, left_hand->x, left_hand->y, 3, skin);
    fill_circle(c, right_hand->x, right_hand->y, 3, skin);
    fill_circle(c, 32, 36, 8, skin);
    fill_rounded_box(c, 23, 26, 41, 34, 3, cap);
    fill_rounded_box(c, 32, 31, 46, 34, 1.5f, cap);
}

// A board held at the point with a number on it; narrow when seen edge-on.
void draw_board(canvas& c, point at, float half_width, const char* text) {
    fill_rounded_box(c, at.x - half_width, at.y - 16, at.x + half_width, at.y + 6, 1.5f,
                     rgb(0.2f, 0.2f, 0.2f));
    if (half_width < 4) return;
    fill_rounded_box(c, at.x - half_width + 1.5f, at.y - 14.5f, at.x + half_width - 1.5f,
                     at.y + 4.5f, 1, rgb(0.97f, 0.97f, 0.95f));
    float scale = std::min(0.75f, (2 * half_width - 6) / glyph_text_width(text, 1));
    float width = glyph_text_width(text, scale);
    draw_glyph_text(c, text, at.x - width / 2, at.y + 2, scale, 1.6f, rgb(0.05f, 0.05f, 0.05f));
}

// A flag on a pole from the hand: waved high over the head, or hanging rolled down.
void draw_flag(canvas& c, point hand, bool waving, colour col, bool chequered) {
    point top = waving ? point{hand.x - 3, hand.y - 19} : point{hand.x + 1, hand.y - 26};
    draw_strokes(c, {{{hand.x, hand.y + 4}, top}}, 1.2f, rgb(0.35f, 0.3f, 0.25f));
    if (!waving) {
        fill_polygon(
            c, {top, {top.x + 5, top.y + 2}, {top.x + 4, top.y + 20}, {top.x + 1, top.y + 18}},
            col);
        return;
    }
    // The cloth flies to the left of the pole: 24 x 16 with a slight wave.
    polyline cloth = {top,
                      {top.x - 12, top.y + 3},
                      {top.x - 24, top.y},
                      {top.x - 24, top.y + 16},
                      {top.x - 12, top.y + 19},
                      {top.x, top.y + 16}};
    fill_polygon(c, cloth, col);
    if (!chequered) return;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 4; ++j) {
            if ((i + j) % 2 == 0) continue;
            float x0 = top.x - 24 + 4 * i, y0 = top.y + 1.5f + 3.6f * j;
            fill_polygon(c, {{x0, y0}, {x0 + 4, y0}, {x0 + 4, y0 + 3.6f}, {x0, y0 + 3.6f}},
                         rgb(0.05f, 0.05f, 0.05f));
        }
}

canvas person_canvas() {
    return make_canvas(person_w, person_h, rgb(0, 0, 0, 0));
}

// The start marshal: the 30 second board, turning it, the 5 second board, walking off with
// it, standing aside.
canvas start_marshal(int picture) {
    canvas c = person_canvas();
    point l, r;
    if (picture <= 2) {
        draw_person(c, arms::up, &l, &r);
        draw_board(c, {32, 20}, picture == 1 ? 2 : 16,
                   picture == 0   ? "30"
                   : picture == 2 ? "5"
                                  : "");
    } else {
        draw_person(c, picture == 3 ? arms::walking : arms::down, &l, &r);
        draw_board(c, {r.x + 2, r.y + 8}, 2, "");
    }
    return c;
}

// The lap board marshal: green flag down, the half-way board, the white flag, the chequered.
canvas lap_board(int picture) {
    canvas c = person_canvas();
    point l, r;
    draw_person(c, picture == 0 ? arms::down : arms::one_up, &l, &r);
    if (picture == 0) draw_flag(c, r, false, rgb(0.1f, 0.65f, 0.2f), false);
    if (picture == 1) draw_board(c, {40, 22}, 14, "1/2");
    if (picture == 2) draw_flag(c, r, true, rgb(0.98f, 0.98f, 0.98f), false);
    if (picture == 3) draw_flag(c, r, true, rgb(0.97f, 0.97f, 0.97f), true);
    return c;
}

// A flag marshal: the yellow flag rolled down, or waved for a rider down ahead.
canvas flag_marshal(bool alert) {
    canvas c = person_canvas();
    point l, r;
    draw_person(c, alert ? arms::one_up : arms::down, &l, &r);
    draw_flag(c, r, alert, rgb(1, 0.86f, 0.05f), false);
    return c;
}

struct banner_design {
    const char* file;
    const char* name;
    const char* tagline;
    colour ground, ink, accent;
};

const banner_design banners[] = {
    {"banner-braap.png", "BRAAP OIL", "racing two-stroke oil", rgb(0.85f, 0.1f, 0.08f),
     rgb(1, 1, 1), rgb(1, 0.85f, 0.1f)},
    {"banner-knobby.png", "KNOBBY TYRES", "grip in every rut", rgb(0.08f, 0.08f, 0.1f),
     rgb(1, 0.8f, 0.05f), rgb(0.95f, 0.95f, 0.95f)},
    {"banner-rutmaster.png", "RUTMASTER", "suspension", rgb(0.05f, 0.3f, 0.75f), rgb(1, 1, 1),
     rgb(0.3f, 0.8f, 1)},
    {"banner-holeshot.png", "HOLESHOT", "energy drink", rgb(0.2f, 0.75f, 0.1f),
     rgb(0.05f, 0.05f, 0.05f), rgb(1, 1, 1)},
    {"banner-roost.png", "ROOST", "goggles and gear", rgb(1, 0.5f, 0.05f), rgb(0.05f, 0.05f, 0.1f),
     rgb(1, 1, 1)},
    {"banner-tarvik.png", "TARVIK", "motocross", rgb(0.97f, 0.97f, 0.95f), rgb(0.1f, 0.15f, 0.5f),
     rgb(0.85f, 0.1f, 0.08f)},
};

canvas banner(const banner_design& d) {
    constexpr int w = 256, h = 64;
    canvas c = make_canvas(w, h, d.accent);
    fill_rounded_box(c, 3, 3, w - 3, h - 3, 2, d.ground);
    // A slanted stripe at each end, as printed banners have.
    fill_polygon(c, {{3, 3}, {22, 3}, {12, h - 3}, {3, h - 3}}, d.accent);
    fill_polygon(c, {{w - 3, 3}, {w - 12, 3}, {w - 22, h - 3}, {w - 3, h - 3}}, d.accent);
    float scale = 1.45f, width = glyph_text_width(d.name, scale);
    if (width > w - 56) {
        scale *= (w - 56) / width;
        width = glyph_text_width(d.name, scale);
    }
    draw_glyph_text(c, d.name, (w - width) / 2, 38, scale, 2.4f * scale, d.ink);
    float small = 0.55f, tag_width = glyph_text_width(d.tagline, small);
    draw_glyph_text(c, d.tagline, (w - tag_width) / 2, 55, small, 1.1f, d.accent);
    return c;
}

} // namespace

canvas sky_face(const char* face, vec3 sun) {
    vec3 forward, right, up = {0, 1, 0};
    switch (face[0]) {
    case 'n': forward = {0, 0, -1}, right = {1, 0, 0}; break;
    case 'e': forward = {1, 0, 0}, right = {0, 0, 1}; break;
    case 's': forward = {0, 0, 1}, right = {-1, 0, 0}; break;
    case 'w': forward = {-1, 0, 0}, right = {0, 0, -1}; break;
    default: // north at the picture's bottom, as the sky box lays the top face
        forward = {0, 1, 0}, right = {1, 0, 0}, up = {0, 0, 1};
        break;
    }
    canvas c = make_canvas(sky_size, sky_size, rgb(0, 0, 0));
    for (int y = 0; y < sky_size; ++y)
        for (int x = 0; x < sky_size; ++x) {
            double a = (x + 0.5) / sky_size * 2 - 1, b = 1 - (y + 0.5) / sky_size * 2;
            set_pixel(c, x, y, sky_colour(normalize(forward + a * right + b * up), sun));
        }
    return c;
}

canvas sky_environment(vec3 sun) {
    canvas c = make_canvas(env_size, env_size, rgb(0, 0, 0));
    for (int y = 0; y < env_size; ++y)
        for (int x = 0; x < env_size; ++x) {
            double nx = (x + 0.5) / env_size * 2 - 1, ny = 1 - (y + 0.5) / env_size * 2;
            double r2 = nx * nx + ny * ny;
            if (r2 > 1) r2 = 1;
            double nz = std::sqrt(1 - r2);
            vec3 reflected = {2 * nz * nx, 2 * nz * ny, 2 * nz * nz - 1};
            set_pixel(c, x, y, sky_colour(normalize(reflected), sun));
        }
    return c;
}

const std::vector<std::string>& banner_pictures() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const banner_design& d : banners) n.push_back(std::string("@") + d.file);
        return n;
    }();
    return names;
}

std::vector<archive_member> make_track_pictures() {
    vec3 sun = rabbithill_light().sun_direction;
    std::vector<archive_member> m;
    for (const char* face : {"n", "e", "s", "w", "u"})
        m.push_back({std::string("sky-") + face + ".ppm", canvas_ppm(sky_face(face, sun))});
    m.push_back({"sky-env.ppm", canvas_ppm(sky_environment(sun))});
    const char* flares[] = {"flare-glow.png", "flare-ring.png", "flare-hex.png"};
    for (int k = 0; k < 3; ++k) m.push_back({flares[k], canvas_png(flare_picture(k), 3)});
    for (int k = 0; k < 5; ++k)
        m.push_back(
            {"marshal-start" + std::to_string(k + 1) + ".png", canvas_png(start_marshal(k), 4)});
    const char* lap[] = {"lapboard-normal.png", "lapboard-half.png", "lapboard-last.png",
                         "lapboard-finished.png"};
    for (int k = 0; k < 4; ++k) m.push_back({lap[k], canvas_png(lap_board(k), 4)});
    m.push_back({"marshal-flag.png", canvas_png(flag_marshal(false), 4)});
    m.push_back({"marshal-flag-alert.png", canvas_png(flag_marshal(true), 4)});
    for (const banner_design& d : banners) m.push_back({d.file, canvas_png(banner(d), 3)});
    for (archive_member& t : make_tree_pictures()) m.push_back(std::move(t));
    return m;
}

bool write_track_pictures(const std::string& folder) {
    vec3 sun = rabbithill_light().sun_direction;
    bool ok = true;
    for (const char* face : {"n", "e", "s", "w", "u"})
        ok = write_whole_file(folder + "/sky-" + face + ".png",
                              canvas_png(sky_face(face, sun), 3)) &&
             ok;
    ok = write_whole_file(folder + "/sky-env.png", canvas_png(sky_environment(sun), 3)) && ok;
    for (const archive_member& m : make_track_pictures())
        if (m.name.size() > 4 && m.name.compare(m.name.size() - 4, 4, ".png") == 0)
            ok = write_whole_file(folder + "/" + m.name, m.data) && ok;
    return ok;
}
