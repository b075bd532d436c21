// tests/tools/start_gate_test.cpp — the start gate as mkdata makes it. The flap model and its
// collision shape, raised by the game's own flap animation, stand in front of the riders
// taller than a front wheel; let down they lie forward, away from the riders, low enough to
// be ridden over; the shape covers the model and keeps to it. Rabbithill's grid has 40
// places, each behind a flap of its own, the rows clear of each other's flaps raised or down.
#include "bike/bike_info.h"
#include "bike/shapes.h"
#include "resources/files.h"
#include "resources/model.h"
#include "resources/stream.h"
#include "support/game_folders.h"
#include "tools/mkdata/mkdata.h"
#include "tools/mkdata/models.h"
#include "tools/mkdata/rabbithill_layout.h"
#include "track/start_flaps.h"
#include "track/statues.h"
#include "track/timing_gates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// A flap at the origin facing along -z (its riders at +z) on flat ground, raised (before the
// drop) or let down by the game's animation.
object_matrix flap_pose(bool raised) {
    std::vector<start_flap> flaps(1);
    flaps[0] = {1, 0, 0, 0, 1, -1, {}};
    ground_view flat{};
    start_flaps_reset(flaps, flat, 0, 100);
    start_flaps_animate(flaps, flat, 100, 100);
    for (int tick = 101; !raised && tick <= 140; ++tick)
        start_flaps_animate(flaps, flat, tick, 100);
    EXPECT_EQ(flaps[0].fall, raised ? 1 : 0);
    return flaps[0].orientation;
}

vec3 placed(const object_matrix& m, vec3 p) {
    return m.columns[0] * p.x + m.columns[1] * p.y + m.columns[2] * p.z;
}

// Points of the flap (model vertices, or sphere centres with their radii) as posed.
struct posed_point {
    vec3 p;
    double radius;
};
std::vector<posed_point> model_points(const model& m, const object_matrix& pose) {
    std::vector<posed_point> out;
    for (const auto& me : m.meshes)
        for (int32_t v = 0; v < me->vertex_count; ++v)
            out.push_back({placed(pose, vec3_from(&me->positions[3 * (size_t)v])), 0});
    return out;
}
std::vector<posed_point> shape_points(const shape& s, const object_matrix& pose) {
    std::vector<posed_point> out;
    for (const shape_sphere& p : s.spheres)
        out.push_back({placed(pose, vec3_from(&p.centre.x)), p.radius});
    return out;
}

// The distance from p to the triangle abc.
double to_triangle(vec3 p, vec3 a, vec3 b, vec3 c) {
    vec3 ab = b - a, ac = c - a, n = cross(ab, ac);
    double nn = dot(n, n);
    if (nn > 0) {
        vec3 q = p - n * (dot(p - a, n) / nn); // in the plane
        // Inside when q lies on the inner side of every edge.
        bool inside = dot(cross(b - a, q - a), n) >= 0 && dot(cross(c - b, q - b), n) >= 0 &&
                      dot(cross(a - c, q - c), n) >= 0;
        if (inside) return length(p - q);
    }
    auto to_segment = [&](vec3 s, vec3 e) {
        vec3 d = e - s;
        double t = dot(d, d) > 0 ? std::clamp(dot(p - s, d) / dot(d, d), 0.0, 1.0) : 0;
        return length(p - (s + d * t));
    };
    return std::min({to_segment(a, b), to_segment(b, c), to_segment(c, a)});
}

class start_gate_data : public game_folders {
  protected:
    model* flap = nullptr;
    std::unique_ptr<shape> shape_of_flap;

    void SetUp() override {
        game_folders::SetUp();
        for (const archive_member& m : make_startgate()) put_data(m.name, m.data);
        file_system_reset();
        flap = model_load("@startgate.rw");
        ASSERT_NE(flap, nullptr);
        for (const archive_member& m : make_shapes())
            if (m.name == "startgate.shp") {
                stream* s = stream_open_text(m.data.data(), (int)m.data.size());
                shape_of_flap = shape_read(s, "@startgate.shp");
                stream_close(s);
            }
        ASSERT_NE(shape_of_flap, nullptr);
    }
    void TearDown() override {
        model_cache_free();
        game_folders::TearDown();
    }
};

// The top of a front wheel standing on the ground.
double front_wheel_top() {
    return 2 * wheel_outer_radius(bike_info_shared().front_wheel);
}

TEST_F(start_gate_data, the_flap_stands_raised_and_lies_forward_when_down) {
    for (bool model_points_of : {true, false}) {
        SCOPED_TRACE(model_points_of ? "the model" : "the collision shape");
        auto points = [&](bool raised) {
            object_matrix pose = flap_pose(raised);
            return model_points_of ? model_points(*flap, pose) : shape_points(*shape_of_flap, pose);
        };
        // Raised: taller than a front wheel, upright (its top within half its height of the
        // rest of it along the track), nothing of it on the riders' side of its hinge.
        double top = -1e9, nearest = -1e9, farthest = 1e9;
        for (const posed_point& q : points(true)) {
            top = std::max(top, q.p.y + q.radius);
            if (q.p.y - q.radius < 0.2) continue; // the foot, in the ground
            nearest = std::max(nearest, q.p.z + q.radius);
            farthest = std::min(farthest, q.p.z - q.radius);
        }
        EXPECT_GT(top, front_wheel_top());
        EXPECT_LT(nearest - farthest, top / 2) << "standing, not leaning";
        EXPECT_LT(nearest, 0.05) << "ahead of its hinge, away from the riders";
        // Down: low enough to ride over, and what shows of it lies forward, away from the
        // riders, more than a foot long.
        double high = -1e9, shown_from = 1e9, shown_to = -1e9;
        for (const posed_point& q : points(false)) {
            high = std::max(high, q.p.y + q.radius);
            if (q.p.y + q.radius < 0) continue; // in the ground
            shown_from = std::min(shown_from, q.p.z);
            shown_to = std::max(shown_to, q.p.z);
        }
        EXPECT_LT(high, 0.25) << "lies on the ground";
        EXPECT_LT(shown_to, -1) << "forward of its hinge";
        EXPECT_GT(shown_to - shown_from, 1) << "a lip lying on the ground";
    }
}

TEST_F(start_gate_data, the_shape_covers_the_model_and_keeps_to_it) {
    std::vector<vec3> vertices;
    std::vector<std::array<vec3, 3>> triangles;
    for (const auto& me : flap->meshes) {
        auto at = [&](int32_t v) { return vec3_from(&me->positions[3 * (size_t)v]); };
        for (int32_t v = 0; v < me->vertex_count; ++v) vertices.push_back(at(v));
        for (int32_t t = 0; t < me->triangle_count; ++t)
            triangles.push_back({at(me->triangles[3 * (size_t)t]),
                                 at(me->triangles[3 * (size_t)t + 1]),
                                 at(me->triangles[3 * (size_t)t + 2])});
    }
    const std::vector<shape_sphere>& spheres = shape_of_flap->spheres;
    for (const vec3& v : vertices) {
        double inside = 1e9;
        for (const shape_sphere& s : spheres)
            inside = std::min(inside, length(v - vec3_from(&s.centre.x)) - s.radius);
        EXPECT_LT(inside, 0.05) << "a vertex outside every sphere: " << v.x << " " << v.y << " "
                                << v.z;
    }
    for (const shape_sphere& s : spheres) {
        double off = 1e9;
        for (const auto& t : triangles)
            off = std::min(off, to_triangle(vec3_from(&s.centre.x), t[0], t[1], t[2]));
        EXPECT_LT(off, s.radius / 2) << "a sphere away from the flap: " << s.centre.x << " "
                                     << s.centre.y << " " << s.centre.z;
    }
}

// Rabbithill's start gate: where the flaps and the bikes on the places stand, along the track
// and across it.
TEST_F(start_gate_data, every_place_on_rabbithill_has_a_flap_of_its_own_clear_of_the_rows) {
    timing_gates g{};
    for (const data_file& f : make_tracks()) {
        if (f.path != "rabbithill/timing_gates") continue;
        stream* s = stream_open_text(f.bytes.data(), (int)f.bytes.size());
        ASSERT_EQ(timing_gates_read(s, &g), 1);
        stream_close(s);
    }
    ASSERT_EQ(g.places.size(), (size_t)start_grid_places);
    // The flap's footprint, raised and down, in its own frame (x across, z toward the
    // riders), from its collision shape.
    double across = 0, from = 1e9, to = -1e9;
    for (bool raised : {true, false})
        for (const posed_point& q : shape_points(*shape_of_flap, flap_pose(raised))) {
            if (q.p.y + q.radius < 0) continue;
            across = std::max(across, std::fabs(q.p.x) + q.radius);
            from = std::min(from, q.p.z - q.radius);
            to = std::max(to, q.p.z + q.radius);
        }
    // A bike on a place: from its front tyre (the place is 0.625 ft ahead of the bike's
    // front) to its rear tyre, and its bars across.
    const bike_info& b = bike_info_shared();
    double bike_front = 0.625 + b.front_wheel.position.z - wheel_outer_radius(b.front_wheel),
           bike_back = 0.625 + b.rear_wheel.position.z + wheel_outer_radius(b.rear_wheel),
           bike_across = std::fabs(b.bar_grip[0].x) + 0.2;
    for (size_t i = 0; i < g.places.size(); ++i) {
        const start_place& p = g.places[i];
        // The place's frame: ahead along its heading, left across it.
        vec3 ahead = {-std::sin(p.heading), 0, -std::cos(p.heading)}, left = {ahead.z, 0, -ahead.x};
        vec3 at = {p.position[0], 0, p.position[2]};
        int own = 0;
        for (size_t j = 0; j < g.places.size(); ++j) {
            statue_entry f = start_gate_flap(g.places[j]);
            vec3 d = vec3{f.position[0], 0, f.position[2]} - at;
            double along = dot(d, ahead), side = dot(d, left);
            // The flap's footprint seen from this place (the flaps all face the same way).
            double near_end = along - to, far_end = along - from;
            bool in_line = std::fabs(side) < across + bike_across;
            EXPECT_NEAR(g.places[j].heading, p.heading, 1e-6);
            if (j == i) {
                EXPECT_LT(std::fabs(side), 0.01);
                EXPECT_GT(near_end, -bike_front) << "the own flap is ahead of the front tyre";
                EXPECT_LT(near_end + bike_front, 8) << "within a few feet of it, place " << i;
                ++own;
                continue;
            }
            if (!in_line) continue;
            EXPECT_TRUE(far_end < -bike_back - 0.5 || near_end > -bike_front)
                << "flap " << j << " reaches the bike on place " << i;
            // Nothing of another flap between this place and its own flap.
            if (near_end > -bike_front) {
                EXPECT_GT(near_end, 3 - from) << j << " before " << i;
            }
        }
        EXPECT_EQ(own, 1);
    }
}

} // namespace
