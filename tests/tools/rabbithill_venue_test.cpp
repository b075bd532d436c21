// tests/tools/rabbithill_venue_test.cpp — the default track as a closed venue, from its files
// as the game loads them: banks beside the track that a bike climbs, and rides back up them
// from the grass; the tape round the venue, closed, well inside the field, with hills beyond it
// too steep to ride out over; ground that closes the view before the field's edge from
// anywhere inside the tape, under a sky whose horizon is a line of wooded hills; and
// checkpoints that a rider can stand on and start from.
#include "bike/bike.h"
#include "bike/catalogue.h"
#include "core/race_state.h"
#include "resources/stream.h"
#include "support/game_folders.h"
#include "tools/mkdata/mkdata.h"
#include "tools/mkdata/rabbithill.h"
#include "tools/mkdata/rabbithill_venue.h"
#include "tools/mkdata/track_objects.h"
#include "tools/run_script.h"
#include "track/statues.h"
#include "track/terrain.h"
#include "track/timing_gates.h"

#include <gtest/gtest.h>
#include <ode/ode.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

constexpr double degrees = M_PI / 180;

class rabbithill_venue : public game_folders {
  protected:
    terrain ground;

    static const std::vector<data_file>& files() {
        static std::vector<data_file> made = make_tracks();
        return made;
    }
    void SetUp() override {
        game_folders::SetUp();
        for (const data_file& f : files()) put_data(f.path, f.bytes);
        for (const archive_member& m : make_shapes()) put_data(m.name, m.data); // the bikes'
        ASSERT_EQ(terrain_load(&ground, "@rabbithill", 2), 1);
    }
    void TearDown() override {
        terrain_free(&ground);
        game_folders::TearDown();
    }
    double height(double x, double z) const { return (double)terrain_height(&ground, x, z); }

    // A file of the track folder as the bytes mkdata made.
    static std::string track_file(const char* name) {
        for (const data_file& f : files())
            if (f.path == std::string("rabbithill/") + name) return f.bytes;
        return "";
    }

    // How far each sample lies beyond the track's edge (negative on the track), ft.
    std::vector<float> beyond_the_track() const {
        std::vector<float> beyond((size_t)ground.grid_size * ground.grid_size, 1e9f);
        for (const centreline_sample& c : rabbithill_centreline(1)) {
            int reach = (int)std::ceil((c.width / 2 + 45) / ground.spacing);
            int ci = (int)(c.x / ground.spacing), ck = (int)(c.z / ground.spacing);
            for (int k = std::max(0, ck - reach); k <= std::min(ground.grid_size - 1, ck + reach);
                 ++k)
                for (int i = std::max(0, ci - reach);
                     i <= std::min(ground.grid_size - 1, ci + reach); ++i) {
                    float d = std::hypot(i * ground.spacing - c.x, k * ground.spacing - c.z);
                    float& b = beyond[(size_t)i + (size_t)k * ground.grid_size];
                    b = std::min(b, d - c.width / 2);
                }
        }
        return beyond;
    }
};

// The steeper of the two ground triangles of cell (i, k), radians.
double cell_slope(const terrain& t, int i, int k) {
    cell_triangle tri[2];
    terrain_cell_triangles(i, k, tri);
    double steepest = 0;
    for (const cell_triangle& c : tri) {
        vec3 p[3];
        terrain_triangle_points(&t, c, p);
        vec3 n = cross(p[1] - p[0], p[2] - p[0]);
        steepest = std::max(steepest, std::atan2(std::hypot(n.x, n.z), std::fabs(n.y)));
    }
    return steepest;
}

// A bike climbs 35 degrees of grass from a standstill; the banks beside the track keep well
// short of that.
TEST_F(rabbithill_venue, banks_beside_the_track_are_gentle_enough_to_climb) {
    std::vector<float> beyond = beyond_the_track();
    int g = ground.grid_size, cells = 0;
    double steepest = 0, at_x = 0, at_z = 0;
    for (int k = 0; k + 1 < g; ++k)
        for (int i = 0; i + 1 < g; ++i) {
            // Clear of the track's own faces and edges by a couple of feet, within 40 ft.
            bool bank = true;
            for (int dk = 0; dk < 2; ++dk)
                for (int di = 0; di < 2; ++di) {
                    float b = beyond[(size_t)(i + di) + (size_t)(k + dk) * g];
                    bank = bank && b > 2 && b <= 40;
                }
            if (!bank) continue;
            ++cells;
            double s = cell_slope(ground, i, k);
            if (s > steepest) steepest = s, at_x = i * ground.spacing, at_z = k * ground.spacing;
        }
    EXPECT_GT(cells, 25000);
    EXPECT_LT(steepest, 22 * degrees) << "at " << at_x << " " << at_z;
}

// Along the track, between its jumps, the ground rises and falls no steeper than a bike climbs
// (35 degrees): where one stretch's profile gives way to the next, as where an off-camber turn
// runs into a berm, no step stands across the riding line.
TEST_F(rabbithill_venue, the_track_has_no_step_between_its_stretches) {
    std::vector<centreline_sample> line = rabbithill_centreline(1);
    double steepest = 0;
    std::string where;
    for (double across : {-0.8, -0.5, 0.0, 0.5, 0.8}) {
        for (size_t n = 0; n < line.size(); ++n) {
            const centreline_sample &a = line[n], &b = line[(n + 1) % line.size()];
            auto jump = [](track_feature f) {
                return f == track_feature::tabletop || f == track_feature::double_jump ||
                       f == track_feature::rhythm || f == track_feature::whoops;
            };
            if (jump(a.feature) || jump(b.feature)) continue;
            auto at = [&](const centreline_sample& c, double* x, double* z) {
                double o = across * c.width / 2; // to the left of the direction of travel
                *x = c.x + c.dir_z * o, *z = c.z - c.dir_x * o;
            };
            double ax, az, bx, bz;
            at(a, &ax, &az), at(b, &bx, &bz);
            double run = std::hypot(bx - ax, bz - az);
            if (run < 0.25) continue;
            double slope = std::atan(std::fabs(height(bx, bz) - height(ax, az)) / run);
            if (slope > steepest) {
                steepest = slope;
                where = std::to_string(a.distance) + " ft along, " + std::to_string(across) +
                        " of the half width across (" + std::to_string(ax) + ", " +
                        std::to_string(az) + ")";
            }
        }
    }
    EXPECT_LT(steepest, 35 * degrees) << where;
}

// Places where the track stands highest above the grass beside it: a bike there faces the
// track and rides up onto it at half throttle. The runner's test rig holds it upright (the
// rider's balance is not the question here); pitching back or digging in are left free.
TEST_F(rabbithill_venue, a_bike_that_left_the_track_rides_back_onto_it) {
    struct place {
        float distance; // ft along the lap
        int side;       // +1 left of the direction of travel, -1 right
        const char* where;
    } places[] = {{650, -1, "outside turn one"},
                  {900, -1, "beside the tabletop"},
                  {2155, -1, "outside the turn up the hill"},
                  {2745, -1, "outside the west hairpin"},
                  {3275, 1, "outside the turn onto the finish"}};
    std::vector<centreline_sample> line = rabbithill_centreline(1);
    for (const place& p : places) {
        const centreline_sample& c = line[(size_t)p.distance];
        double left_x = c.dir_z * p.side, left_z = -c.dir_x * p.side; // toward the grass
        double out = c.width / 2 + 25;
        double x = c.x + left_x * out, z = c.z + left_z * out;
        ASSERT_GT(height(c.x + left_x * c.width / 2, c.z + left_z * c.width / 2), height(x, z) + 4)
            << p.where << ": the track stands above the grass";
        race_state = race_state_record{};
        ASSERT_TRUE(physics_world_create());
        bike_set_terrain(&ground);
        bike* b = bike_create(bike_info_find("450sxf(2013)"), 1, "1");
        ASSERT_NE(b, nullptr);
        bike_stand(b, &ground, x, z, -left_x, -left_z, 0);
        bike_set_auto_shift(b, 1);
        bike_set_clutch(b, 1);
        bike_set_throttle(b, 0.5f);
        bool on_track = false, upright = true;
        for (int t = 0; t < 8 * 128 && !on_track && upright; ++t) {
            ride_hold_upright(b);
            bike_contacts(b);
            physics_world_step(tick_length);
            bike_post_step(b, 0);
            ++race_state.tick_count;
            ASSERT_TRUE(bike_state_finite(b));
            const dReal* w = dBodyGetPosition(b->body[front_wheel_body]);
            const dReal* r = dBodyGetRotation(b->body[frame_body]);
            upright = r[5] > 0.7; // the frame's up axis
            on_track = std::hypot(w[0] - c.x, w[2] - c.z) < c.width / 2 - 2;
        }
        EXPECT_TRUE(on_track && upright)
            << p.where << ": " << (upright ? "stuck below the bank" : "went over");
        bike_destroy(b);
        bike_set_terrain(nullptr);
        physics_world_destroy();
    }
}

// The tape: spans from stake to stake closing round the whole lap, clear of the track and
// well inside the field, each with its model, picture and shape.
TEST_F(rabbithill_venue, the_tape_closes_round_the_lap_well_inside_the_field) {
    std::string text = track_file("statues");
    stream* s = stream_open_text(text.data(), (int)text.size());
    std::vector<statue_entry> all;
    statues_read(s, &all);
    stream_close(s);
    // Pieces of one to four spans, in order round the venue.
    std::vector<statue_entry> tape;
    std::vector<int> spans;
    for (const statue_entry& e : all)
        for (int n = 1; n <= fence_most_spans; ++n)
            if (e.model == fence_model_name(n)) {
                tape.push_back(e);
                spans.push_back(n);
                EXPECT_EQ(e.shape, fence_shape_name(n));
                EXPECT_EQ(e.texture, "@fence.ppm");
            }
    ASSERT_GT(tape.size(), 50u);
    std::vector<float> beyond = beyond_the_track();
    const float world = ground.world_size;
    for (size_t k = 0; k < tape.size(); ++k) {
        const statue_entry &a = tape[k], &b = tape[(k + 1) % tape.size()];
        // The piece runs along its heading to the next one's first stake.
        float length = spans[k] * fence_stake_spacing;
        float end_x = a.position[0] + length * std::cos(a.heading);
        float end_z = a.position[2] - length * std::sin(a.heading);
        EXPECT_LT(std::hypot(end_x - b.position[0], end_z - b.position[2]), 0.5) << k;
        float edge = std::min(std::min(a.position[0], a.position[2]),
                              std::min(world - a.position[0], world - a.position[2]));
        EXPECT_GT(edge, 50) << "stake " << k << " near the field's edge";
        int i = (int)std::lround(a.position[0] / ground.spacing),
            kk = (int)std::lround(a.position[2] / ground.spacing);
        EXPECT_GT(beyond[(size_t)i + (size_t)kk * ground.grid_size], 20) << "stake " << k;
    }
    // Every point of the lap is inside the loop (it winds once round each).
    for (const centreline_sample& c : rabbithill_centreline(8)) {
        double turn = 0;
        for (size_t k = 0; k < tape.size(); ++k) {
            const statue_entry &a = tape[k], &b = tape[(k + 1) % tape.size()];
            double a0 = std::atan2(a.position[2] - c.z, a.position[0] - c.x),
                   a1 = std::atan2(b.position[2] - c.z, b.position[0] - c.x);
            turn += std::remainder(a1 - a0, 2 * M_PI);
        }
        EXPECT_NEAR(std::fabs(turn), 2 * M_PI, 0.01) << "lap point " << c.distance;
    }
    // Each piece's shape holds a bike back along its whole length, in spheres a few feet
    // apart at the height of a bike's bars.
    std::vector<archive_member> models = make_fence();
    for (int n = 1; n <= fence_most_spans; ++n) {
        std::string shape;
        for (const archive_member& m : models)
            if ("@" + m.name == fence_shape_name(n)) shape = m.data;
        ASSERT_FALSE(shape.empty()) << n;
        std::istringstream in(shape);
        int count = 0;
        in >> count;
        std::vector<float> along;
        for (int k = 0; k < count; ++k) {
            float x, y, z, radius, mu, kp, kd;
            ASSERT_TRUE(in >> x >> y >> z >> radius >> mu >> kp >> kd) << n;
            if (y > 2 && y < 3.5f) along.push_back(x);
        }
        std::sort(along.begin(), along.end());
        ASSERT_FALSE(along.empty());
        EXPECT_LT(along.front(), 1.5);
        EXPECT_GT(along.back(), n * fence_stake_spacing - 1.5);
        for (size_t k = 1; k < along.size(); ++k) EXPECT_LT(along[k] - along[k - 1], 1.6) << n;
    }
}

// Out from the tape every way crosses a band of ground steeper than a bike rides up (it fails
// at 40 degrees), so that nobody reaches the field's edge.
TEST_F(rabbithill_venue, hills_too_steep_to_ride_rise_between_the_tape_and_the_edge) {
    const std::vector<venue_point>& stakes = venue_fence();
    const double middle = ground.world_size / 2;
    for (size_t k = 0; k < stakes.size(); k += 3) {
        double out = std::atan2(stakes[k].z - middle, stakes[k].x - middle);
        double dx = std::cos(out), dz = std::sin(out), steepest = 0;
        for (double d = 0;; d += 1) {
            double x = stakes[k].x + dx * d, z = stakes[k].z + dz * d;
            if (x < 1 || z < 1 || x > ground.world_size - 1 || z > ground.world_size - 1) break;
            vec3 n;
            terrain_face_normal(&ground, x, z, &n);
            steepest = std::max(steepest, std::atan2(std::hypot(n.x, n.z), n.y));
        }
        EXPECT_GT(steepest, 42 * degrees) << "out from stake " << k;
    }
}

// From eye height anywhere inside the tape, in every direction, the ground rises above the
// level of the eye before the field's edge: what lies beyond the edge never shows.
TEST_F(rabbithill_venue, the_ground_closes_the_view_before_the_field_ends) {
    const double eye_height = 8, step = ground.spacing;
    int eyes = 0;
    for (double ez = 20; ez < ground.world_size; ez += 40)
        for (double ex = 20; ex < ground.world_size; ex += 40) {
            if (venue_outside((float)ex, (float)ez) > 0) continue;
            ++eyes;
            double eye = height(ex, ez) + eye_height;
            for (int a = 0; a < 120; ++a) {
                double dx = std::cos(a * 3 * degrees), dz = std::sin(a * 3 * degrees);
                double skyline = -1;
                for (double d = step;; d += step) {
                    double x = ex + dx * d, z = ez + dz * d;
                    if (x < 0 || z < 0 || x > ground.world_size || z > ground.world_size) break;
                    skyline = std::max(skyline, (height(x, z) - eye) / d);
                }
                ASSERT_GT(skyline, 0)
                    << "from " << ex << " " << ez << " toward " << a * 3 << " degrees";
            }
        }
    EXPECT_GT(eyes, 500);
}

// The sky's sides carry wooded hills all round their horizon, so that the far view is land
// wherever the ground's own ridge dips.
TEST(rabbithill_sky, hills_stand_above_the_horizon_all_round) {
    vec3 sun = rabbithill_light().sun_direction;
    for (const char* face : {"n", "e", "s", "w"}) {
        canvas c = sky_face(face, sun);
        for (int x = 0; x < c.width; ++x) {
            // Half a degree above the horizon, which runs across the middle; toward the
            // side's ends a row spans less of the elevation.
            double a = (x + 0.5) / c.width * 2 - 1;
            double b = std::tan(0.5 * degrees) * std::sqrt(1 + a * a);
            int row = (int)std::floor((1 - b) * c.height / 2 - 0.5);
            const float* p = &c.rgba[4 * ((size_t)row * c.width + x)];
            EXPECT_TRUE(p[1] > p[0] && p[2] < 0.75f) << face << " column " << x << ": sky";
        }
    }
}

// The checkpoints stand where a rider can start from a standstill: level ground, the lap
// straight for a run-up ahead, no jump in its first stretch and no double jump within reach.
TEST_F(rabbithill_venue, every_checkpoint_stands_on_level_ground_ahead_of_a_straight) {
    std::string text = track_file("timing_gates");
    stream* s = stream_open_text(text.data(), (int)text.size());
    timing_gates g{};
    ASSERT_EQ(timing_gates_read(s, &g), 1);
    stream_close(s);
    ASSERT_GE(g.checkpoints.size(), 8u);
    std::vector<centreline_sample> line = rabbithill_centreline(1);
    size_t n = line.size();
    for (size_t k = 0; k < g.checkpoints.size(); ++k) {
        const checkpoint& cp = g.checkpoints[k];
        size_t at = 0;
        for (size_t i = 1; i < n; ++i)
            if (std::hypot(line[i].x - cp.center[0], line[i].z - cp.center[2]) <
                std::hypot(line[at].x - cp.center[0], line[at].z - cp.center[2]))
                at = i;
        const centreline_sample& c = line[at];
        double x = c.x, z = c.z;
        double along =
            (height(x + c.dir_x * 4, z + c.dir_z * 4) - height(x - c.dir_x * 4, z - c.dir_z * 4)) /
            8;
        double across =
            (height(x + c.dir_z * 3, z - c.dir_x * 3) - height(x - c.dir_z * 3, z + c.dir_x * 3)) /
            6;
        EXPECT_LT(std::fabs(along), std::tan(3 * degrees)) << "checkpoint " << k << " slopes";
        EXPECT_LT(std::fabs(across), std::tan(3 * degrees)) << "checkpoint " << k << " leans";
        // The checkpoint faces along the lap.
        EXPECT_GT(cp.normal[0] * c.dir_x + cp.normal[2] * c.dir_z, 0.95) << k;
        double turn = 0, rise = 0;
        bool double_jump = false;
        for (size_t j = 1; j <= 120; ++j) {
            const centreline_sample& e = line[(at + j) % n];
            if (j <= 60)
                turn = std::max(
                    turn, (double)std::fabs(std::atan2(c.dir_x * e.dir_z - c.dir_z * e.dir_x,
                                                       c.dir_x * e.dir_x + c.dir_z * e.dir_z)));
            if (j <= 30) rise = std::max(rise, std::fabs(height(e.x, e.z) - height(x, z)));
            double_jump = double_jump || (e.feature == track_feature::double_jump &&
                                          track_profile_height(e, 0) > 0.5f);
        }
        EXPECT_LT(turn, 15 * degrees) << "checkpoint " << k << ": no straight ahead";
        EXPECT_LT(rise, 1.5) << "checkpoint " << k << ": a jump right ahead";
        EXPECT_FALSE(double_jump) << "checkpoint " << k << ": a double jump within reach";
    }
}

} // namespace
