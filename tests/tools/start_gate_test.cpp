// tests/tools/start_gate_test.cpp — the start gate as mkdata makes it. The flap model and its
// collision shape, raised by the game's own flap animation, stand in front of the riders
// taller than a front wheel; let down they lie forward, away from the riders, low enough to
// be ridden over; the shape covers the model and keeps to it.
#include "bike/bike_info.h"
#include "bike/shapes.h"
#include "resources/files.h"
#include "resources/model.h"
#include "resources/stream.h"
#include "support/game_folders.h"
#include "tools/mkdata/mkdata.h"
#include "tools/mkdata/models.h"
#include "track/start_flaps.h"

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

} // namespace
