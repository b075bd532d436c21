// tools/mkdata/rabbithill_objects.cpp — rabbithill's track files beyond its ground, all placed
// from the layout's centreline and the venue round it: the light with its sky, sun flare and
// haze; the start gate of forty places on the start straight, ten checkpoints round the lap and
// both lap sequences; the marshals; sponsor banners on the straights and the trees on the
// hills; hay bales on the outside of the berms and the course tape round the venue;
// television cameras; and the map the race display shows.
#include "tools/mkdata/track_objects.h"

#include "tools/mkdata/rabbithill.h"
#include "tools/mkdata/rabbithill_venue.h"
#include "track/billboards.h"
#include "track/cameras.h"
#include "track/flaggers.h"
#include "track/lighting.h"
#include "track/object_orientation.h"
#include "track/statues.h"
#include "track/timing_gates.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int checkpoint_count = 10;
constexpr int camera_count = 5;
constexpr float gate_clearance = 8; // ft beyond the track's edges a checkpoint reaches

struct track_frame {
    const std::vector<centreline_sample>& line;
    const terrain& ground;

    const centreline_sample& at(float distance) const {
        float lap = (float)line.size();
        float d = std::fmod(distance, lap);
        if (d < 0) d += lap;
        return line[(size_t)d % line.size()];
    }
    // A point beside the centreline: offset ft to the left of the direction of travel.
    vec3 beside(float distance, float offset) const {
        const centreline_sample& c = at(distance);
        return {c.x + c.dir_z * offset, 0, c.z - c.dir_x * offset};
    }
    float height(float x, float z) const { return (float)terrain_height(&ground, x, z); }
};

// The lap distance of the first sample of every stretch of the layout.
std::vector<float> stretch_starts(const track_frame& f) {
    std::vector<float> starts;
    for (size_t i = 0; i < f.line.size(); ++i)
        if (i == 0 || f.line[i].point != f.line[i - 1].point) starts.push_back(f.line[i].distance);
    return starts;
}

// The heading that turns a model's x axis along the direction (flat ground).
float heading_along(const centreline_sample& c) {
    return std::atan2(-c.dir_z, c.dir_x);
}

// Where the checkpoints stand, ft along the lap, in lap order from the first after the finish
// line. Each stands on level ground with a straight run ahead and no double jump within
// reach, so that a rider can start from it: the time trial's run-up starts from the one before
// the finish. None stands among the riders waiting behind the gate.
constexpr float checkpoint_places[checkpoint_count - 1] = {
    90,   // the start straight
    400,  // the second straight
    703,  // out of turn one
    968,  // off the tabletop
    1490, // past the doubles
    1760, // into the rhythm section
    1980, // out of it
    2765, // into the sand whoops
    3385, // onto the finish straight, the run-up to the line
};

// The lap distance of each checkpoint: the last one is the finish line.
std::vector<float> checkpoint_distances() {
    std::vector<float> d(std::begin(checkpoint_places), std::end(checkpoint_places));
    d.push_back(rabbithill_finish_distance());
    return d;
}

std::string lighting_file() {
    terrain_light light = rabbithill_light();
    lighting_record l;
    lighting_reset(&l);
    vec3_store(light.sun_direction, l.sun_vector);
    for (int c = 0; c < 3; ++c) l.sun_color[c] = light.sun[c], l.ambient[c] = light.ambient[c];
    l.global_ambient[0] = l.global_ambient[1] = 0.3f, l.global_ambient[2] = 0.32f;
    // The sun's flare: its glow, then rings and hexagons mirrored through the view's centre.
    lens_flare sun{{{{0, 1}, {1, 0.95f, 0.8f}, 0.35f, "@flare-glow.png"},
                    {{0, 0.55f}, {0.25f, 0.3f, 0.4f}, 0.1f, "@flare-ring.png"},
                    {{0, -0.25f}, {0.2f, 0.35f, 0.2f}, 0.06f, "@flare-hex.png"},
                    {{0, -0.6f}, {0.35f, 0.22f, 0.15f}, 0.12f, "@flare-hex.png"},
                    {{0, -1}, {0.15f, 0.15f, 0.3f}, 0.22f, "@flare-ring.png"}},
                   {0, 0, 0},
                   1};
    vec3_store(light.sun_direction, sun.where);
    l.flares.push_back(sun);
    // Light summer haze, the colour of the sky at the horizon.
    l.fog_color[0] = 0.78f, l.fog_color[1] = 0.85f, l.fog_color[2] = 0.92f, l.fog_color[3] = 1;
    l.fog_density = 0.0003f;
    return lighting_format(l);
}

timing_gates gates_file(const track_frame& f) {
    timing_gates g{};
    for (int k = 0; k < start_grid_places; ++k) {
        start_spot s = rabbithill_start_spot(k);
        g.places.push_back({{s.x, f.height(s.x, s.z), s.z}, std::atan2(-s.dir_x, -s.dir_z)});
    }
    std::vector<float> distances = checkpoint_distances();
    for (float d : distances) {
        const centreline_sample& c = f.at(d);
        g.checkpoints.push_back(
            {c.width / 2 + gate_clearance, {c.x, f.height(c.x, c.z), c.z}, {c.dir_x, 0, c.dir_z}});
    }
    for (int k = 0; k < checkpoint_count; ++k) g.lap.push_back(k);
    // The first lap runs from the gate to the finish line: the checkpoints past the gate
    // and the rows behind it, in riding order.
    float from = start_gate_distance + 10;
    std::vector<std::pair<float, int>> ahead;
    for (int k = 0; k < checkpoint_count; ++k)
        if (distances[k] > from) ahead.push_back({distances[k], k});
    std::sort(ahead.begin(), ahead.end());
    for (const auto& a : ahead) g.first_lap.push_back(a.second);
    return g;
}

// The nearest checkpoints behind and ahead of a lap distance.
void nearby_checkpoints(float distance, int out[4]) {
    std::vector<float> d = checkpoint_distances();
    float lap = rabbithill_lap_length();
    int behind = 0, ahead = 0;
    float best_behind = lap, best_ahead = lap;
    for (int k = 0; k < checkpoint_count; ++k) {
        float forward = std::fmod(d[k] - distance + lap, lap);
        if (forward < best_ahead) best_ahead = forward, ahead = k;
        if (lap - forward < best_behind) best_behind = lap - forward, behind = k;
    }
    out[0] = behind, out[1] = ahead, out[2] = out[3] = -1;
}

flaggers flaggers_file(const track_frame& f) {
    flaggers p{};
    p.has_start_marshal = 1;
    const centreline_sample& gate = f.at(start_gate_distance);
    vec3 from = f.beside(start_gate_distance + 14, 0),
         to = f.beside(start_gate_distance + 14, gate.width / 2 + 8);
    p.marshal = {{(float)from.x, 0, (float)from.z}, {(float)to.x, 0, (float)to.z}, 3, 6, 3, {}};
    for (int k = 0; k < 5; ++k)
        p.marshal.textures[k] = "@marshal-start" + std::to_string(k + 1) + ".png";
    p.has_lap_board = 1;
    float finish = rabbithill_finish_distance();
    vec3 board = f.beside(finish, -(f.at(finish).width / 2 + 6));
    p.board = {{(float)board.x, 0, (float)board.z},
               3,
               6,
               {"@lapboard-normal.png", "@lapboard-half.png", "@lapboard-last.png",
                "@lapboard-finished.png"}};
    // A flag marshal beside every jump and bumpy section, 20 ft in.
    const std::vector<layout_point>& points = rabbithill_layout();
    for (float start : stretch_starts(f)) {
        const centreline_sample& c = f.at(start);
        track_feature t = points[c.point].feature;
        if (t != track_feature::tabletop && t != track_feature::double_jump &&
            t != track_feature::rhythm && t != track_feature::whoops)
            continue;
        float d = start + 20;
        vec3 at = f.beside(d, f.at(d).width / 2 + 7);
        flag_marshal m{{(float)at.x, 0, (float)at.z}, 3, 6, {}, "@marshal-flag.png",
                       "@marshal-flag-alert.png"};
        nearby_checkpoints(d, m.checkpoints);
        p.marshals.push_back(m);
    }
    return p;
}

// Banners along both sides of the start and finish straights.
std::vector<billboard_entry> billboards_file(const track_frame& f) {
    std::vector<billboard_entry> list;
    const std::vector<std::string>& pictures = banner_pictures();
    auto row = [&](float from, float to, float side) {
        for (float d = from; d <= to; d += 36) {
            float offset = side * (f.at(d).width / 2 + 9);
            vec3 p = f.beside(d, offset);
            billboard_entry b{};
            b.position[0] = (float)p.x, b.position[2] = (float)p.z;
            b.width = 12, b.height = 3;
            b.texture = pictures[list.size() % pictures.size()];
            for (uint8_t& t : b.tint) t = 255;
            list.push_back(b);
        }
    };
    row(start_gate_distance + 30, start_gate_distance + 230, 1);
    row(start_gate_distance + 48, start_gate_distance + 230, -1);
    float finish = rabbithill_finish_distance();
    row(finish - 60, finish + 60, 1);
    // The woods on the hills, each tree a little lighter or darker than the next, sunk a
    // foot so that no trunk floats on the slope.
    const std::vector<std::string>& trees = tree_pictures();
    for (const venue_tree& t : venue_trees()) {
        billboard_entry b{};
        b.position[0] = t.x, b.position[1] = -1, b.position[2] = t.z;
        b.width = t.width, b.height = t.height;
        b.texture = trees[t.kind];
        float shade = 0.86f + 0.14f * std::fmod(t.x * 0.37f + t.z * 0.61f, 1.0f);
        b.tint[0] = b.tint[2] = (uint8_t)std::lround(255 * shade * 0.97f);
        b.tint[1] = (uint8_t)std::lround(255 * shade);
        b.tint[3] = 255;
        list.push_back(b);
    }
    return list;
}

// How many spans of tape one piece from stake k takes (1 to fence_most_spans, not past the
// first stake): as many as keep each stake of the piece, and the end of its tape, within a few
// inches of the stakes' places and of the ground, as the piece stands tilted with the ground
// at its first stake.
int fence_spans_from(const track_frame& f, const std::vector<venue_point>& stakes, size_t k) {
    constexpr double off_line = 0.35, off_ground = 0.7; // ft
    ground_view ground = terrain_ground_view(&f.ground);
    size_t n = stakes.size();
    for (int spans = (int)std::min<size_t>(fence_most_spans, n - k); spans > 1; --spans) {
        const venue_point &a = stakes[k], &b = stakes[(k + spans) % n];
        object_matrix o = object_orientation(ground, a.x, a.z, std::atan2(-(b.z - a.z), b.x - a.x));
        vec3 origin = {a.x, f.height(a.x, a.z), a.z};
        bool fits = true;
        for (int j = 1; j <= spans && fits; ++j) {
            vec3 p = origin + o.columns[0] * (j * fence_stake_spacing);
            const venue_point& s = stakes[(k + j) % n];
            fits = std::hypot(p.x - s.x, p.z - s.z) < off_line &&
                   std::fabs(f.height((float)p.x, (float)p.z) - p.y) < off_ground;
        }
        if (fits) return spans;
    }
    return 1;
}

// Hay bales along the outside of each berm, end to end.
std::vector<statue_entry> statues_file(const track_frame& f) {
    std::vector<statue_entry> list;
    const std::vector<layout_point>& points = rabbithill_layout();
    for (float start : stretch_starts(f)) {
        const centreline_sample& c = f.at(start);
        if (points[c.point].feature != track_feature::berm) continue;
        for (float d = start + 6; d < start + c.stretch_length - 6; d += 9) {
            const centreline_sample& s = f.at(d);
            float outside = s.curvature > 0 ? -1.0f : 1.0f;
            vec3 p = f.beside(d, outside * (s.width / 2 + 5));
            list.push_back({{(float)p.x, 0, (float)p.z},
                            heading_along(s),
                            "@haybale.rw",
                            "@haybale.ppm",
                            "@haybale.shp"});
        }
    }
    // The tape round the venue, from stake to stake, in pieces as long as the ground allows.
    const std::vector<venue_point>& stakes = venue_fence();
    for (size_t k = 0; k < stakes.size();) {
        int spans = fence_spans_from(f, stakes, k);
        const venue_point &a = stakes[k], &b = stakes[(k + spans) % stakes.size()];
        list.push_back({{a.x, 0, a.z},
                        std::atan2(-(b.z - a.z), b.x - a.x),
                        fence_model_name(spans),
                        "@fence.ppm",
                        fence_shape_name(spans)});
        k += spans;
    }
    return list;
}

// Cameras on poles outside the track, each watching the two checkpoints round it.
track_cameras cameras_file(const track_frame& f) {
    track_cameras c{};
    for (int& g : c.gate_camera) g = -1;
    std::vector<float> d = checkpoint_distances();
    for (int j = 0; j < camera_count; ++j) {
        float at = d[2 * j + 1];
        vec3 p = f.beside(at, -(f.at(at).width / 2 + 30));
        c.list.push_back({(float)p.x, 16, (float)p.z, 0, 0, 0, 0, 50, 14});
        c.gate_camera[2 * j] = c.gate_camera[2 * j + 1] = j;
    }
    return c;
}

// The lap from above on a clear ground, the start gate green and the finish line white.
std::string map_picture(const track_frame& f) {
    constexpr int size = 256;
    canvas c = make_canvas(size, size, {0, 0, 0, 0});
    float scale = size / rabbithill_world_size;
    polyline lap;
    for (size_t i = 0; i < f.line.size(); i += 4)
        lap.push_back({f.line[i].x * scale, f.line[i].z * scale});
    lap.push_back(lap.front());
    draw_strokes(c, {lap}, 3.2f, {0.1f, 0.08f, 0.05f, 0.75f});
    draw_strokes(c, {lap}, 1.7f, {0.96f, 0.9f, 0.75f, 1});
    auto bar = [&](float distance, colour col) {
        const centreline_sample& s = f.at(distance);
        float half = s.width / 2 * scale + 2;
        draw_strokes(
            c,
            {{{(s.x + s.dir_z * half / scale) * scale, (s.z - s.dir_x * half / scale) * scale},
              {(s.x - s.dir_z * half / scale) * scale, (s.z + s.dir_x * half / scale) * scale}}},
            1.3f, col);
    };
    bar(start_gate_distance, {0.1f, 0.85f, 0.2f, 1});
    bar(rabbithill_finish_distance(), {1, 1, 1, 1});
    return canvas_png(c, 4);
}

} // namespace

std::vector<data_file> make_rabbithill_objects(const rabbithill_ground& g) {
    track_frame f{g.line, g.ground};
    ground_view flat{nullptr, nullptr};
    return {
        {"rabbithill/lighting", lighting_file()},
        {"rabbithill/timing_gates", timing_gates_format(gates_file(f))},
        {"rabbithill/flaggers", flaggers_format(flaggers_file(f))},
        {"rabbithill/billboards", billboards_format(billboards_file(f))},
        {"rabbithill/statues", statues_format(statues_file(f))},
        {"rabbithill/cameras", cameras_format(cameras_file(f), flat)},
        {"rabbithill/map.png", map_picture(f)},
    };
}
