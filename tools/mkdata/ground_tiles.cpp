// tools/mkdata/ground_tiles.cpp — ground tile textures from periodic noise, the blends
// between surfaces, and each tile's grip, rolling resistance, roost and erosion.
#include "tools/mkdata/ground_tiles.h"

#include "core/vec3.h"
#include "tools/mkdata/lattice_hash.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

constexpr int size = ground_tile_pixels;
const char* const surface_names[surface_count] = {"dirt", "hardpack", "grass", "sand"};

// The blends that exist: base surface i with surface j in the corners a mask marks.
struct surface_pair {
    ground_surface i, j;
};
constexpr surface_pair pairs[] = {{surface_dirt, surface_grass},
                                  {surface_dirt, surface_hardpack},
                                  {surface_dirt, surface_sand},
                                  {surface_sand, surface_grass},
                                  {surface_hardpack, surface_sand}};
constexpr int pair_count = sizeof pairs / sizeof pairs[0];
constexpr int masks = 14; // 1..14: 0 and 15 are the plain surfaces

// Corner bits as the transition codes count them.
constexpr int corner_bits[4] = {8, 4, 2, 1};

// Wraps each coordinate into 0..period-1, negatives included, so the noise repeats: x = -1 with
// period 4 gives ((-1 % 4) + 4) % 4 = 3. The hash's low 16 bits are scaled to 0..1.
float lattice(int x, int y, int period, int seed) {
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    return (float)(lattice_hash(x, y, seed) & 0xffff) / 65535.0f;
}

float smooth(float t) {
    return t * t * (3 - 2 * t);
}

// Value noise over the unit square that repeats with it: period lattice cells a side.
float periodic_noise(float u, float v, int period, int seed) {
    // Scales to lattice cells; because lattice() wraps at period, the right and bottom edges meet
    // the left and top and the texture tiles.
    float x = u * period, y = v * period;
    int ix = (int)std::floor(x), iy = (int)std::floor(y);
    float fx = smooth(x - ix), fy = smooth(y - iy);
    // Bilinear blend of the four lattice corners, using the smoothed fractions rather than the raw
    // ones.
    float a = mix(lattice(ix, iy, period, seed), lattice(ix + 1, iy, period, seed), fx);
    float b = mix(lattice(ix, iy + 1, period, seed), lattice(ix + 1, iy + 1, period, seed), fx);
    return mix(a, b, fy);
}

// Each octave doubles the period (period << o), so every octave still repeats over the unit
// square, and weighs 0.55 of the one before. Dividing by the summed weight keeps the result in
// 0..1: three octaves weigh 1 + 0.55 + 0.3025 = 1.8525.
float fractal(float u, float v, int period, int octaves, int seed) {
    float sum = 0, weight = 0, amplitude = 1;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * periodic_noise(u, v, period << o, seed + o);
        weight += amplitude;
        amplitude *= 0.55f;
    }
    return sum / weight;
}

struct rgb {
    float r, g, b;
};
rgb operator*(rgb c, float s) {
    return {c.r * s, c.g * s, c.b * s};
}
rgb blend(rgb a, rgb b, float t) {
    return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t)};
}

// Small stones: a few pixels lighter or darker where the hash says so.
float stones(int x, int y, int seed, int per_thousand) {
    // Hashing x / 2 and y / 2 makes each stone a 2 by 2 block; about per_thousand in 1000 blocks
    // get one, for example 25 gives some 2.5%, and hash bit 12 picks lighter or darker.
    uint32_t h = lattice_hash(x / 2, y / 2, seed);
    if ((int)(h % 1000) >= per_thousand) return 1;
    return (h >> 12) & 1 ? 1.35f : 0.65f;
}

rgb surface_pixel(ground_surface s, int x, int y) {
    // Samples at pixel centres. The default case below serves sand and any other surface value.
    float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
    switch (s) {
    case surface_dirt: {
        float n = fractal(u, v, 4, 5, 11);
        float clods = fractal(u, v, 16, 2, 12);
        rgb c = rgb{0.47f, 0.34f, 0.23f} * (0.72f + 0.56f * n);
        // Only noise above 0.62 is changed: 0.62 gives a factor of 0.8, and 1 gives about 1.03.
        if (clods > 0.62f) c = c * (0.8f + 0.6f * (clods - 0.62f)); // clumps with lit tops
        return c * stones(x, y, 13, 25);
    }
    case surface_hardpack: {
        float n = fractal(u, v, 8, 4, 21);
        // The distance of a noise field from its midpoint, so the dark lines follow where it
        // crosses 0.5, darkened to 0.78 under 0.012.
        float crack = std::fabs(fractal(u, v, 6, 3, 22) - 0.5f);
        rgb c = rgb{0.50f, 0.40f, 0.31f} * (0.86f + 0.28f * n);
        if (crack < 0.012f) c = c * 0.78f;
        return c * stones(x, y, 23, 12);
    }
    case surface_grass: {
        float patches = fractal(u, v, 4, 3, 31);
        float blades =
            periodic_noise(u, v * 0.25f, 64, 32) * 0.6f + periodic_noise(u, v, 128, 33) * 0.4f;
        rgb c = blend(rgb{0.25f, 0.42f, 0.15f}, rgb{0.42f, 0.50f, 0.20f}, patches);
        return c * (0.7f + 0.55f * blades);
    }
    default: {
        float grain = (float)(lattice_hash(x, y, 41) & 0xff) / 255.0f;
        // Six sine bands down the tile, bent sideways by low noise so the ripples wander; grain
        // adds a per-pixel speckle.
        float ripple =
            0.5f + 0.5f * std::sin(2 * 3.14159265f * (v * 6 + 0.8f * fractal(u, v, 4, 2, 42)));
        rgb c = rgb{0.80f, 0.71f, 0.52f} * (0.9f + 0.08f * grain + 0.1f * ripple);
        return c * (0.9f + 0.2f * fractal(u, v, 4, 3, 43));
    }
    }
}

// Three bytes per pixel in row order, each channel clamped to 0..1 and rounded to 0..255.
std::vector<unsigned char> to_bytes(const std::vector<rgb>& pixels) {
    std::vector<unsigned char> bytes;
    bytes.reserve(pixels.size() * 3);
    for (const rgb& c : pixels)
        for (float f : {c.r, c.g, c.b})
            bytes.push_back((unsigned char)std::lround(clamp01(f) * 255));
    return bytes;
}

// Each surface is computed on first use and kept in a function-local static, so the returned
// reference stays valid and blends reuse it.
const std::vector<rgb>& surface_texture(int s) {
    static std::vector<rgb> textures[surface_count];
    if (textures[s].empty())
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                textures[s].push_back(surface_pixel((ground_surface)s, x, y));
    return textures[s];
}

// Corner weights toward surface j, blended across the cell with a ragged edge.
std::vector<unsigned char> blend_texture(const surface_pair& p, int mask) {
    const std::vector<rgb>&a = surface_texture(p.i), &b = surface_texture(p.j);
    float w[4];
    // w[0] to w[3] are the corners at (u, v) = (0,0), (1,0), (0,1) and (1,1), following
    // corner_bits 8, 4, 2 and 1.
    for (int c = 0; c < 4; ++c) w[c] = mask & corner_bits[c] ? 1.0f : 0.0f;
    std::vector<rgb> out(a.size());
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            float weight = mix(mix(w[0], w[1], u), mix(w[2], w[3], u), v);
            // Noise moves the bilinear weight by up to ±0.225, and the ramp maps edge 0.25..0.75
            // onto 0..1. With mask 8 the cell centre has weight 0.25, so it shows surface i unless
            // the noise pushes it up.
            float edge = weight + 0.45f * (fractal(u, v, 8, 4, 51) - 0.5f);
            float t = smooth(clamp01((edge - 0.25f) / 0.5f));
            size_t n = (size_t)y * size + x;
            out[n] = blend(a[n], b[n], t);
        }
    return to_bytes(out);
}

// Grip, rolling resistance, roost and erosion of one surface.
struct surface_physics {
    float friction[3]; // at slip speeds 1, 8 and 25 ft/s
    float roll[2][2];  // (low, high) at 1 and 40 ft/s
    // depth, lower, upper, displacement, radius, max_slope, off, on. At erode 100 a hard
    // sliding pass cuts a few hundredths of a foot into loose dirt and more into sand, so ruts
    // show after a few laps; hard-pack barely wears and grass (depth 0) not at all.
    float erode[8];
    int roost_rgb[3];
    float roost_count, roost_size;
};
constexpr float friction_speeds[3] = {1, 8, 25};
constexpr float roll_speeds[2] = {1, 40};
// Indexed by ground_surface in the same order as surface_names: dirt, hardpack, grass, then sand.
constexpr surface_physics physics[surface_count] = {
    {{1.20f, 1.05f, 0.80f},
     {{6, 20}, {9, 30}},
     {0.07f, 50, 150, 2, 4, 0.25f, 10, 15},
     {122, 88, 60},
     12,
     0.25f},
    {{1.30f, 1.10f, 0.85f},
     {{4, 12}, {6, 18}},
     {0.02f, 80, 200, 1.5f, 3.5f, 0.2f, 12, 18},
     {108, 84, 62},
     6,
     0.2f},
    {{1.00f, 0.80f, 0.55f},
     {{5, 16}, {8, 24}},
     {0, 90, 220, 1.5f, 3.5f, 0.2f, 12, 18},
     {74, 98, 46},
     5,
     0.2f},
    {{0.95f, 0.85f, 0.70f},
     {{14, 45}, {20, 60}},
     {0.12f, 40, 120, 2.5f, 5, 0.3f, 8, 13},
     {206, 186, 140},
     18,
     0.18f},
};

// Friction, rolling resistance and erosion are mixed linearly by share_j. Roost is not mixed: it
// comes from j only above half, so two corners of j still roost as i. Dirt with one grass corner
// has a share of 0.25 and friction at 1 ft/s of mix(1.20, 1.00, 0.25) = 1.15.
std::string tile_lines(ground_surface i, ground_surface j, float share_j,
                       const std::string& texture) {
    const surface_physics &a = physics[i], &b = physics[j];
    const surface_physics& roost = share_j > 0.5f ? b : a;
    std::string text = "texture " + texture + "\n";
    char line[256];
    for (int n = 0; n < 3; ++n) {
        snprintf(line, sizeof line, "friction %.3f %.1f\n",
                 mix(a.friction[n], b.friction[n], share_j), friction_speeds[n]);
        text += line;
    }
    for (int n = 0; n < 2; ++n) {
        snprintf(line, sizeof line, "roll_resist %.2f %.2f %.1f\n",
                 mix(a.roll[n][0], b.roll[n][0], share_j), mix(a.roll[n][1], b.roll[n][1], share_j),
                 roll_speeds[n]);
        text += line;
    }
    snprintf(
        line, sizeof line,
        "roost count=%.0f size=%.2f grow=3 r=%d g=%d b=%d a=255 fade_a=-300 slip_threshold=4\n",
        roost.roost_count, roost.roost_size, roost.roost_rgb[0], roost.roost_rgb[1],
        roost.roost_rgb[2]);
    text += line;
    static const char* const erode_keys[8] = {
        "erode_depth",  "erode_lower",     "erode_upper",     "erode_displacement",
        "erode_radius", "erode_max_slope", "erode_off_speed", "erode_on_speed"};
    for (int n = 0; n < 8; ++n) {
        snprintf(line, sizeof line, "%s %.3f\n", erode_keys[n],
                 mix(a.erode[n], b.erode[n], share_j));
        text += line;
    }
    return text + "addtile\n";
}

// Bits in corner_bits order, highest first: mask 5 gives "0101".
std::string mask_text(int mask) {
    std::string bits;
    for (int c = 0; c < 4; ++c) bits += mask & corner_bits[c] ? '1' : '0';
    return bits;
}

} // namespace

int ground_tile_count() {
    return surface_count + pair_count * masks;
}

// Plain surfaces come first, then masks 1..14 for each pair in turn. Tile surface_count + 15 is
// pair 1 with mask 2, "@dirt-hardpack-0010.png". The archive stores the name without the "@".
std::string ground_tile_texture(int tile) {
    if (tile < surface_count) return std::string("@") + surface_names[tile] + ".png";
    int p = (tile - surface_count) / masks, mask = (tile - surface_count) % masks + 1;
    return std::string("@") + surface_names[pairs[p].i] + "-" + surface_names[pairs[p].j] + "-" +
           mask_text(mask) + ".png";
}

// Sized once to the tile count; each tile's pixels are built on first request and kept.
const std::vector<unsigned char>& ground_tile_pixels_of(int tile) {
    static std::vector<std::vector<unsigned char>> cache(ground_tile_count());
    std::vector<unsigned char>& pixels = cache[tile];
    if (pixels.empty()) {
        if (tile < surface_count) {
            pixels = to_bytes(surface_texture(tile));
        } else {
            int p = (tile - surface_count) / masks, mask = (tile - surface_count) % masks + 1;
            pixels = blend_texture(pairs[p], mask);
        }
    }
    return pixels;
}

// Reduces four corners to the two commonest surfaces, so a third surface's corners show the base.
// For dirt, dirt, grass, sand: dirt comes first, grass wins the tie with sand by coming earlier,
// and the pair (dirt, grass) with only the third corner grass gives mask 2, tile surface_count +
// 1. With no pair for the two, the plain first surface is used.
int ground_tile_for_corners(const ground_surface corners[4]) {
    int count[surface_count] = {};
    for (int c = 0; c < 4; ++c) ++count[corners[c]];
    // The two most common surfaces, the earlier one first on a tie.
    int first = 0;
    for (int s = 1; s < surface_count; ++s)
        if (count[s] > count[first]) first = s;
    if (count[first] == 4) return first;
    int second = -1;
    for (int s = 0; s < surface_count; ++s)
        if (s != first && count[s] > 0 && (second < 0 || count[s] > count[second])) second = s;
    for (int p = 0; p < pair_count; ++p) {
        bool forward = pairs[p].i == first && pairs[p].j == second;
        bool backward = pairs[p].i == second && pairs[p].j == first;
        if (!forward && !backward) continue;
        int mask = 0; // corners showing j; any third surface shows the base
        // The mask marks the pair's j corners whichever way round the pair matched, so a pair
        // found backward still blends toward its own j.
        for (int c = 0; c < 4; ++c)
            if (corners[c] == pairs[p].j) mask |= corner_bits[c];
        if (mask == 0) return pairs[p].i;
        if (mask == 15) return pairs[p].j;
        return surface_count + p * masks + mask - 1;
    }
    return first;
}

// Tiles are written in tile-number order. Each blend's share is its count of j corners over four:
// mask 7 has three, so 0.75.
std::string ground_tileinfo() {
    std::string text;
    for (int s = 0; s < surface_count; ++s)
        text += tile_lines((ground_surface)s, (ground_surface)s, 0, ground_tile_texture(s));
    for (int p = 0; p < pair_count; ++p)
        for (int mask = 1; mask <= masks; ++mask) {
            int corners = __builtin_popcount(mask);
            text += tile_lines(pairs[p].i, pairs[p].j, corners / 4.0f,
                               ground_tile_texture(surface_count + p * masks + mask - 1));
        }
    return text;
}

std::string make_roost_picture() {
    constexpr int side = 32;
    std::vector<unsigned char> rgba((size_t)side * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // u and v run from -0.5 to 0.5 and r is 1 at the inscribed circle. Alpha is full out
            // to r of about 0.55 and falls to 0 at the edge, broken by lumps. Shade grows toward
            // the top rows, where v is negative.
            float u = (x + 0.5f) / side - 0.5f, v = (y + 0.5f) / side - 0.5f;
            float r = std::sqrt(u * u + v * v) * 2;
            float lumps = periodic_noise(u + 0.5f, v + 0.5f, 6, 61);
            float alpha = clamp01((1 - r) * 2.2f) * clamp01(0.35f + lumps);
            float shade = 0.75f + 0.25f * clamp01(0.5f - v) + 0.1f * lumps;
            unsigned char* px = &rgba[((size_t)y * side + x) * 4];
            px[0] = px[1] = px[2] = (unsigned char)std::lround(clamp01(shade) * 255);
            px[3] = (unsigned char)std::lround(alpha * 255);
        }
    return png_encode(side, side, 4, rgba.data());
}

// Every ground tile in tile order as an RGB PNG named without its "@", then the roost picture.
std::string make_ground_archive() {
    std::vector<archive_member> members;
    for (int t = 0; t < ground_tile_count(); ++t)
        members.push_back({ground_tile_texture(t).substr(1),
                           png_encode(size, size, 3, ground_tile_pixels_of(t).data())});
    members.push_back({"roost.png", make_roost_picture()});
    return archive_encode(members);
}
