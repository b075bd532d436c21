// tools/mkdata/rabbithill_layout.cpp — the lap of "rabbithill" and the profiles of its
// features. The lap runs clockwise around the hill in the middle of the field: the start
// straight along the south edge, a sweeping right-hander onto the tabletop, the doubles up
// the east side, a hairpin into the rhythm section along the north, down the hill's flank
// through an off-camber turn, the sand whoops on the west, and the finish straight.
#include "tools/mkdata/rabbithill_layout.h"

#include "core/vec3.h"

#include <algorithm>
#include <cmath>

namespace {

using tf = track_feature;
constexpr track_surface hp = track_surface::hardpack, sand = track_surface::sand;

struct feature_shape {
    float length; // ft along the track
};

// Heights of the jumps along their own length f (ft from their start).
float ramp(float f, float from, float length, float h0, float h1) {
    return mix(h0, h1, clamp01((f - from) / length));
}

float tabletop(float f) {
    if (f < 18) return ramp(f, 0, 18, 0, 6);
    if (f < 63) return 6;
    return ramp(f, 63, 26, 6, 0);
}

float double_jump(float f) {
    if (f < 16) return ramp(f, 0, 16, 0, 5.5f);
    if (f < 22) return ramp(f, 16, 6, 5.5f, 0);
    if (f < 48) return 0;
    if (f < 55) return ramp(f, 48, 7, 0, 5);
    return ramp(f, 55, 22, 5, 0);
}

float rhythm(float f) {
    float p = std::fmod(f, 27.0f);
    if (p < 9) return ramp(p, 0, 9, 0, 3);
    if (p < 12) return 3;
    return ramp(p, 12, 9, 3, 0);
}

float whoops(float f) {
    return 0.9f * (1 - std::cos(f * (2 * 3.14159265f / 11)));
}

// ft from a stretch's end over which its banking blends into the next stretch's: short
// enough that the starting grid stands on the start's own level ground.
constexpr float banking_blend_length = 20;

// Length of each jumping feature; 0 for the others.
float feature_length(track_feature f) {
    switch (f) {
    case tf::tabletop: return 89;
    case tf::double_jump: return 77;
    case tf::rhythm: return 5 * 27 - 6;
    case tf::whoops: return 12 * 11;
    default: return 0;
    }
}

float point_along_catmull(float p0, float p1, float p2, float p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2 * p1 + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 +
                   (-p0 + 3 * p1 - 3 * p2 + p3) * t3);
}

} // namespace

const std::vector<layout_point>& rabbithill_layout() {
    static const std::vector<layout_point> points = {
        {180, 1110, 48, hp, tf::start}, // the start straight, gate near its start
        {450, 1110, 44, hp, tf::flat},
        {640, 1108, 32, hp, tf::flat}, // into turn one
        {800, 1075, 30, hp, tf::berm}, // sweeping right-hander
        {865, 960, 28, hp, tf::flat},
        {870, 890, 28, hp, tf::tabletop}, // the tabletop, northbound
        {875, 720, 28, hp, tf::flat},
        {920, 630, 28, hp, tf::berm},         // kink right
        {1010, 580, 28, hp, tf::berm},        // and left, up the east side
        {1080, 500, 28, hp, tf::double_jump}, // the doubles
        {1090, 300, 28, hp, tf::flat},
        {1060, 195, 30, hp, tf::berm},  // the north hairpin
        {960, 150, 28, hp, tf::rhythm}, // rhythm section, westbound
        {680, 150, 28, hp, tf::flat},
        {560, 175, 28, hp, tf::berm},
        {470, 260, 28, hp, tf::off_camber}, // over the hilltop, falling away
        {400, 370, 28, hp, tf::off_camber},
        {320, 430, 28, hp, tf::berm},
        {200, 460, 28, hp, tf::berm},        // the west hairpin
        {150, 560, 26, sand, tf::whoops},    // sand whoops, south-east
        {300, 760, 26, hp, tf::double_jump}, // a second double
        {430, 800, 28, hp, tf::berm},
        {500, 880, 28, hp, tf::berm}, // right-hander onto the finish straight
        {420, 950, 32, hp, tf::finish},
        {200, 980, 30, hp, tf::berm}, // the last hairpin onto the start straight
        {110, 1040, 32, hp, tf::berm},
    };
    return points;
}

std::vector<centreline_sample> rabbithill_centreline(float step) {
    const std::vector<layout_point>& p = rabbithill_layout();
    int count = (int)p.size();
    // Dense points along each stretch, with their lengths.
    constexpr int dense = 256;
    struct dense_point {
        float x, z, distance;
        int point;
        float along;
    };
    std::vector<dense_point> line;
    std::vector<float> stretch_start(count + 1, 0);
    float distance = 0;
    for (int j = 0; j < count; ++j) {
        const layout_point &a = p[(j + count - 1) % count], &b = p[j], &c = p[(j + 1) % count],
                           &d = p[(j + 2) % count];
        stretch_start[j] = distance;
        float along = 0;
        for (int n = 0; n < dense; ++n) {
            float t = (float)n / dense;
            float x = point_along_catmull(a.x, b.x, c.x, d.x, t);
            float z = point_along_catmull(a.z, b.z, c.z, d.z, t);
            if (!line.empty() && n > 0) {
                float dx = x - line.back().x, dz = z - line.back().z;
                float l = std::sqrt(dx * dx + dz * dz);
                distance += l, along += l;
            }
            line.push_back({x, z, distance, j, along});
        }
        float dx = c.x - line.back().x, dz = c.z - line.back().z;
        distance += std::sqrt(dx * dx + dz * dz);
    }
    stretch_start[count] = distance;
    float lap = distance;

    std::vector<centreline_sample> out;
    size_t at = 0;
    for (float s = 0; s < lap; s += step) {
        while (at + 1 < line.size() && line[at + 1].distance <= s) ++at;
        const dense_point& a = line[at];
        const dense_point& b = at + 1 < line.size() ? line[at + 1] : line[0];
        float b_distance = at + 1 < line.size() ? b.distance : lap;
        float u = b_distance > a.distance ? (s - a.distance) / (b_distance - a.distance) : 0;
        centreline_sample c{};
        c.x = mix(a.x, b.x, u);
        c.z = mix(a.z, b.z, u);
        c.distance = s;
        c.point = a.point;
        c.along = s - stretch_start[a.point];
        c.stretch_length = stretch_start[a.point + 1] - stretch_start[a.point];
        const layout_point& lp = p[a.point];
        c.width =
            mix(lp.width, p[(a.point + 1) % count].width, clamp01(c.along / c.stretch_length));
        c.surface = lp.surface;
        c.feature = lp.feature;
        out.push_back(c);
    }
    // Directions and curvature from the neighbours a few feet either side.
    int n = (int)out.size(), reach = std::max(1, (int)std::lround(6 / step));
    for (int i = 0; i < n; ++i) {
        const centreline_sample &a = out[(i + n - reach) % n], &b = out[(i + reach) % n];
        vec3 d = normalize(vec3{b.x - a.x, 0, b.z - a.z});
        out[i].dir_x = (float)d.x, out[i].dir_z = (float)d.z;
    }
    for (int i = 0; i < n; ++i) {
        const centreline_sample &a = out[(i + n - reach) % n], &b = out[(i + reach) % n];
        float turn = std::atan2(a.dir_x * b.dir_z - a.dir_z * b.dir_x,
                                a.dir_x * b.dir_x + a.dir_z * b.dir_z);
        // The left of travel is (dir_z, -dir_x); turning toward it is negative in x-z.
        out[i].curvature = -turn / (2 * reach * step);
    }
    // The turn of each stretch, summed from the curvature.
    std::vector<float> turns(count, 0);
    for (const centreline_sample& c : out) turns[c.point] += c.curvature * step;
    for (centreline_sample& c : out) {
        c.stretch_turn = turns[c.point];
        bool before = c.along < c.stretch_length - c.along;
        int next = (c.point + (before ? count - 1 : 1)) % count;
        c.neighbour_feature = p[next].feature;
        c.neighbour_turn = turns[next];
        c.to_neighbour = before ? c.along : c.stretch_length - c.along;
    }
    return out;
}

float rabbithill_lap_length() {
    std::vector<centreline_sample> c = rabbithill_centreline(1);
    return c.back().distance + 1;
}

float rabbithill_finish_distance() {
    for (const centreline_sample& c : rabbithill_centreline(1))
        if (c.feature == tf::finish && c.along >= c.stretch_length / 2) return c.distance;
    return 0;
}

namespace {

// The banking of a turn of the given feature at a step of the centreline: up on the outside,
// or for the off-camber stretch leaning out of the stretch's whole turn, whatever the
// curvature at this step.
float banking(track_feature feature, float stretch_turn, const centreline_sample& c, float offset) {
    float half = c.width / 2;
    switch (feature) {
    case tf::start:
    case tf::finish: return 0;
    case tf::off_camber: {
        float out_of_turn = stretch_turn > 0 ? -offset : offset;
        return -3.5f * clamp(out_of_turn / half, -1.0f, 1.0f);
    }
    default: {
        float outside = c.curvature > 0 ? -offset : offset; // ft toward the outside of the turn
        float bank = clamp01(outside / half);
        float strength = feature == tf::berm ? 650.0f : 250.0f;
        float berm = std::min(std::fabs(c.curvature) * strength, 5.5f);
        float lip = outside > half ? clamp01(1 - (outside - half) / 6) : 1.0f;
        return berm * bank * std::sqrt(bank) * lip;
    }
    }
}

} // namespace

float track_profile_height(const centreline_sample& c, float offset) {
    float h = 0;
    // Jumps run across the whole track, centred in their stretch.
    float length = feature_length(c.feature);
    if (length > 0) {
        float f = c.along - std::max(0.0f, (c.stretch_length - length) / 2);
        if (f >= 0 && f <= length) {
            switch (c.feature) {
            case tf::tabletop: h += tabletop(f); break;
            case tf::double_jump: h += double_jump(f); break;
            case tf::rhythm: h += rhythm(f); break;
            case tf::whoops: h += whoops(f); break;
            default: break;
            }
        }
    }
    // Near its ends a stretch's banking blends half-way into its neighbour's, so that where an
    // off-camber turn runs into a berm no step stands across the track.
    float own = 0.5f + 0.5f * smoothstep(0.0f, banking_blend_length, c.to_neighbour);
    h += own * banking(c.feature, c.stretch_turn, c, offset);
    if (own < 1) h += (1 - own) * banking(c.neighbour_feature, c.neighbour_turn, c, offset);
    return h;
}

start_spot rabbithill_start_spot(int index) {
    index = clamp(index, 0, start_grid_places - 1);
    int row = index / start_grid_columns, col = index % start_grid_columns;
    int in_row = std::min(start_grid_columns, start_grid_places - row * start_grid_columns);
    float offset = (col - (in_row - 1) / 2.0f) * start_grid_column_spacing;
    // The rows behind follow the front row's direction, not the start's slight curve, so that
    // every place faces the same way.
    std::vector<centreline_sample> line = rabbithill_centreline(1);
    const centreline_sample& c = line[(size_t)(start_gate_distance - 4) % line.size()];
    float back = row * start_grid_row_spacing;
    return {c.x - c.dir_x * back + c.dir_z * offset, c.z - c.dir_z * back - c.dir_x * offset,
            c.dir_x, c.dir_z};
}
