// tests/tools/rabbithill_objects_test.cpp — rabbithill's track files as the readers see them:
// a start gate across the start straight, checkpoints that span the track with both lap
// sequences ending at the finish, marshals, cameras for every checkpoint, and banners and
// bales that stand beside the track, never on it.
#include "platform/messages.h"
#include "resources/stream.h"
#include "tools/mkdata/mkdata.h"
#include "tools/mkdata/rabbithill.h"
#include "tools/mkdata/track_objects.h"
#include "track/billboards.h"
#include "track/cameras.h"
#include "track/flaggers.h"
#include "track/lighting.h"
#include "track/statues.h"
#include "track/timing_gates.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const std::vector<data_file>& files() {
    static std::vector<data_file> made = make_tracks();
    return made;
}

// Runs the reader on the file's bytes; no message may come of it.
template <typename F>
void read_file(const char* name, F read) {
    for (const data_file& f : files()) {
        if (f.path != std::string("rabbithill/") + name) continue;
        int before = message_ring.next;
        stream* s = stream_open_text(f.bytes.data(), (int)f.bytes.size());
        read(s);
        stream_close(s);
        EXPECT_EQ(message_ring.next, before) << name << ": " << message_ring.lines[before];
        return;
    }
    ADD_FAILURE() << "no file " << name;
}

// The distance from (x, z) to the lap's centreline, and the track's width there.
float off_centre(float x, float z, float* width) {
    static const std::vector<centreline_sample> line = rabbithill_centreline(1);
    float best = 1e9f;
    for (const centreline_sample& c : line) {
        float d = std::hypot(c.x - x, c.z - z);
        if (d < best) best = d, *width = c.width;
    }
    return best;
}

TEST(rabbithill_objects, gates_span_the_track_and_both_laps_end_at_the_finish) {
    timing_gates g{};
    int accepted = 0;
    read_file("timing_gates", [&](stream* s) { accepted = timing_gates_read(s, &g); });
    ASSERT_EQ(accepted, 1);
    EXPECT_GE(g.places.size(), 10u);
    EXPECT_GE(g.checkpoints.size(), 8u);
    for (const checkpoint& c : g.checkpoints) {
        float width = 0, off = off_centre(c.center[0], c.center[2], &width);
        EXPECT_LT(off, 1.5f);
        EXPECT_GE(c.width, width / 2 + 4); // the disc reaches past both edges
    }
    ASSERT_FALSE(g.first_lap.empty());
    ASSERT_EQ(g.lap.size(), g.checkpoints.size());
    EXPECT_EQ(g.first_lap.back(), g.lap.back());
    EXPECT_LE(g.first_lap.size(), g.lap.size());
    // The places stand across the start straight facing along it, side by side.
    for (const start_place& p : g.places) {
        float width = 0, off = off_centre(p.position[0], p.position[2], &width);
        EXPECT_LT(off, width / 2 - 2);
        EXPECT_NEAR(p.heading, g.places[0].heading, 0.05);
    }
}

TEST(rabbithill_objects, lighting_flaggers_and_cameras_read_cleanly) {
    lighting_record l;
    read_file("lighting", [&](stream* s) { lighting_read(s, &l); });
    EXPECT_EQ(l.flares.size(), 1u);
    EXPECT_GT(l.fog_density, 0);
    EXPECT_GT(l.sun_vector[1], 0.5f);

    flaggers f{};
    read_file("flaggers", [&](stream* s) { flaggers_read(s, 10, &f); });
    EXPECT_TRUE(f.has_start_marshal);
    EXPECT_TRUE(f.has_lap_board);
    EXPECT_GE(f.marshals.size(), 2u);
    for (const flag_marshal& m : f.marshals) EXPECT_GE(m.checkpoints[0], 0);

    track_cameras c{};
    read_file("cameras", [&](stream* s) { cameras_read(s, {nullptr, nullptr}, 10, &c); });
    EXPECT_GE(c.list.size(), 2u);
    for (int k = 0; k < 10; ++k) {
        EXPECT_GE(c.gate_camera[k], 0) << k;
        EXPECT_LT(c.gate_camera[k], (int)c.list.size());
    }
}

// Banners and trees are the billboards, bales and the course tape the statues; the tape is
// the venue's (rabbithill_venue_test).
TEST(rabbithill_objects, banners_and_bales_stand_beside_the_track) {
    std::vector<billboard_entry> banners;
    read_file("billboards", [&](stream* s) { billboards_read(s, &banners); });
    std::vector<statue_entry> statues;
    read_file("statues", [&](stream* s) { statues_read(s, &statues); });
    EXPECT_GE(banners.size(), 6u);
    for (const billboard_entry& b : banners) {
        float width = 0, off = off_centre(b.position[0], b.position[2], &width);
        EXPECT_GT(off, width / 2 + 5);
    }
    int bales = 0;
    for (const statue_entry& s : statues) {
        if (s.model != "@haybale.rw") continue;
        ++bales;
        EXPECT_EQ(s.shape, "@haybale.shp");
        float width = 0, off = off_centre(s.position[0], s.position[2], &width);
        EXPECT_GT(off, width / 2 + 2);
    }
    EXPECT_GE(bales, 10);
}

} // namespace

// The sky box lays its top face with north at the picture's bottom: each side's top row must
// meet the top face's edge on that side, or a seam shows overhead.
TEST(rabbithill_objects, the_sky_top_meets_each_side) {
    vec3 sun = normalize(vec3{-1, 0.85, 1});
    canvas top = sky_face("u", sun);
    int n = top.width - 1;
    auto at = [](const canvas& c, int x, int y) { return &c.rgba[4 * ((size_t)y * c.width + x)]; };
    struct {
        const char* side;
        int x0, y0, dx, dy; // the top face's edge from the side's left end
    } edges[] = {{"n", 0, n, 1, 0}, {"s", n, 0, -1, 0}, {"e", n, n, 0, -1}, {"w", 0, 0, 0, 1}};
    for (const auto& e : edges) {
        canvas side = sky_face(e.side, sun);
        double worst = 0;
        for (int k = 0; k <= n; ++k)
            for (int ch = 0; ch < 3; ++ch)
                worst = std::max(worst,
                                 (double)std::fabs(at(side, k, 0)[ch] -
                                                   at(top, e.x0 + k * e.dx, e.y0 + k * e.dy)[ch]));
        EXPECT_LT(worst, 0.1) << e.side; // 0.2 and more when flipped
    }
}
