// tests/track/track_values_test.cpp — numbers in the track files that place nothing on any
// track: not finite (too large for a float) or beyond the limit. Each such entry is refused
// with its file's message, and the entries around it are read as ever.
#include "track/billboards.h"
#include "track/cameras.h"
#include "track/flaggers.h"
#include "track/lighting.h"
#include "track/statues.h"
#include "track/timing_gates.h"
#include "track/track_file_io.h"

#include "track_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using lines = std::vector<std::string>;

// Each row runs one reader over lines where a bad value sits among good ones. It compares the
// messages printed during that read, oldest first, with what was kept. Unlike a malformed line, a
// refused value skips only its own entry, and reading goes on.
TEST(TrackValues, RefusedEntriesTable) {
    const struct {
        const char* name;
        std::function<void()> check;
    } rows[] = {
        {"a statue heading of -1e39 (no orientation) and one 1e30 ft away",
         [] {
             std::vector<statue_entry> list;
             // Statues are numbered from 1, counting refused lines, and -1e39 is beyond float
             // range. Only the third line survives.
             EXPECT_EQ(read_text("[ 1 0 2 ] -1e39 @hay.rw @hay.png @hay.shp\n"
                                 "[ 1e30 0 2 ] 0 @hay.rw null null\n"
                                 "[ 3 0 4 ] 0.5 @hay.rw null null\n",
                                 [&](stream* s) { statues_read(s, &list); }),
                       (lines{"Error reading statues: Bad value in statue 1\n",
                              "Error reading statues: Bad value in statue 2\n"}));
             ASSERT_EQ(list.size(), 1u);
             EXPECT_EQ(list[0].position[0], 3);
         }},
        {"start places at 1e30 ft or with a heading of -1e39",
         [] {
             timing_gates g;
             // Places 1, 3 and 4 are refused: 1e30 in x, a heading of -1e39, and -2e6 in y. The
             // places at x 1 and 13 stay.
             EXPECT_EQ(read_text("startinggate:\n[ 1e30 0 0 ] 0\n[ 1 0 2 ] 0.5\n"
                                 "[ 5 0 2 ] -1e39\n[ 9 -2e6 2 ] 0\n[ 13 0 2 ] 0\n",
                                 [&](stream* s) { timing_gates_read(s, &g); }),
                       (lines{"Error reading timing_gates: Bad value in start place 1\n",
                              "Error reading timing_gates: Bad value in start place 3\n",
                              "Error reading timing_gates: Bad value in start place 4\n"}));
             ASSERT_EQ(g.places.size(), 2u);
             EXPECT_EQ(g.places[0].position[0], 1);
             EXPECT_EQ(g.places[1].position[0], 13);
         }},
        {"a checkpoint beyond the limit leaves the track without timing; the places stay",
         [] {
             timing_gates g;
             int timed = 1;
             // One refused checkpoint makes timing_gates_read return 0 and empties the checkpoints
             // and the lap lists, even though the other checkpoints were good. The start place
             // read before them is kept.
             EXPECT_EQ(read_text("startinggate:\n[ 1 0 2 ] 0\ncheckpoints:\n"
                                 "10 [ 0 0 0 ] [ 0 0 1 ]\n10 [ 0 1e39 50 ] [ 0 0 1 ]\n"
                                 "10 [ 0 0 100 ] [ 0 0 1 ]\nfirstlap: 0 1 2\nnormallap: 0 1 2\n",
                                 [&](stream* s) { timed = timing_gates_read(s, &g); }),
                       (lines{"Error reading timing_gates: Bad value in checkpoint 2\n"}));
             EXPECT_EQ(timed, 0);
             EXPECT_TRUE(g.checkpoints.empty());
             EXPECT_TRUE(g.first_lap.empty());
             EXPECT_EQ(g.places.size(), 1u);
         }},
        {"billboards too high, too wide or too far",
         [] {
             std::vector<billboard_entry> list;
             // The refused values are a y of 1e39, a second value of 1e30 and an x of -2e6. The
             // kept entry's bracketed middle value 2 lands in ground_y.
             EXPECT_EQ(read_text("[ 1 1e39 3 ] 4 5 a.png\n[ 1 2 3 ] 1e30 5 b.png\n"
                                 "[ -2e6 2 3 ] 4 5 c.png\n[ 1 2 3 ] 4 5 d.png\n",
                                 [&](stream* s) { billboards_read(s, &list); }),
                       (lines{"Error reading billboards: Bad value in billboard 1\n",
                              "Error reading billboards: Bad value in billboard 2\n",
                              "Error reading billboards: Bad value in billboard 3\n"}));
             ASSERT_EQ(list.size(), 1u);
             EXPECT_EQ(list[0].texture, "d.png");
             EXPECT_EQ(list[0].ground_y, 2);
         }},
        {"a start marshal walking for 1e39 s and a flag marshal 1e30 ft away",
         [] {
             flaggers f;
             // A refused start marshal is dropped, yet reading goes on to the board and the flag
             // marshals. The second flag marshal keeps its first picture as normal.
             EXPECT_EQ(read_text("[ 1 0 2 ] [ 3 0 4 ] 3 6 1e39 s1 s2 s3 s4 s5\n"
                                 "[ 5 0 6 ] 4 3 b1 b2 b3 b4\n"
                                 "[ 1e30 0 0 ] 3 6 0 -1 -1 -1 f1 f2\n"
                                 "[ 7 0 8 ] 3 6 1 -1 -1 -1 g1 g2\n",
                                 [&](stream* s) { flaggers_read(s, 5, &f); }),
                       (lines{"Error reading flaggers: Bad value in the start marshal\n",
                              "Error reading flaggers: Bad value in flag marshal 1\n"}));
             EXPECT_FALSE(f.has_start_marshal);
             EXPECT_TRUE(f.has_lap_board);
             EXPECT_EQ(f.board.position[0], 5);
             ASSERT_EQ(f.marshals.size(), 1u);
             EXPECT_EQ(f.marshals[0].normal, "g1");
         }},
        {"a lap board 3e38 ft wide is not there",
         [] {
             flaggers f;
             // 3e38 is still a finite float, just under the float maximum near 3.4e38, yet it lies
             // beyond the limit and the board is refused.
             EXPECT_EQ(read_text("[ 1 0 2 ] [ 3 0 4 ] 3 6 2 s1 s2 s3 s4 s5\n"
                                 "[ 5 0 6 ] 3e38 3 b1 b2 b3 b4\n",
                                 [&](stream* s) { flaggers_read(s, 5, &f); }),
                       (lines{"Error reading flaggers: Bad value in the lap board\n"}));
             EXPECT_TRUE(f.has_start_marshal);
             EXPECT_FALSE(f.has_lap_board);
         }},
        {"a camera 1e30 ft up takes its field of view and its gates along",
         [] {
             track_cameras c;
             // The pending fov and "gate 1" belong to the refused camera and go with it. The next
             // camera gets the default fov, and checkpoint 1 maps to nothing.
             EXPECT_EQ(read_text("gate 1\nfov 30\naddcamera 1 1e30 3\naddcamera 4 5 6\n",
                                 [&](stream* s) { cameras_read(s, ground_view{}, 5, &c); }),
                       (lines{"Error reading cameras: Bad value in camera 1\n"}));
             ASSERT_EQ(c.list.size(), 1u);
             EXPECT_EQ(c.list[0].x, 4);
             EXPECT_EQ(c.list[0].fov, camera_default_fov);
             EXPECT_EQ(c.gate_camera[1], -1);
         }},
        {"fields of view of none, a half turn or endless, and an endless autofovsize",
         [] {
             track_cameras c;
             // 0, -180 and 1e39 are all refused, although -60 was accepted earlier as 60. The
             // refused autofovsize leaves the camera at 0.
             EXPECT_EQ(read_text("fov 0\nfov -180\nfov 1e39\nautofovsize 1e39\naddcamera 0 0 0\n",
                                 [&](stream* s) { cameras_read(s, ground_view{}, 5, &c); }),
                       (lines{"Error reading cameras: Bad value in fov\n",
                              "Error reading cameras: Bad value in fov\n",
                              "Error reading cameras: Bad value in fov\n",
                              "Error reading cameras: Bad value in autofovsize\n"}));
             ASSERT_EQ(c.list.size(), 1u);
             EXPECT_EQ(c.list[0].fov, camera_default_fov);
             EXPECT_EQ(c.list[0].auto_fov_size, 0);
         }},
        {"a lens flare 1e39 ft away, an endless fog and a sun colour beyond the limit",
         [] {
             // A refused flare element is not added, and the fog density stays 0. l starts zeroed,
             // so the expected sun_color[0] of 1 must come from lighting_read itself.
             lighting_record l{};
             EXPECT_EQ(read_text("flare_element [ 0 1 ] [ 1 1 1 ] 1e39 @flare.png\n"
                                 "flare_point [ 1e39 0 0 ]\nfog [ 0.5 0.5 0.5 ] 1e39\n"
                                 "sun_color [ 2e6 1 1 ]\n",
                                 [&](stream* s) { lighting_read(s, &l); }),
                       (lines{"Error reading lighting: Bad value for 'flare_element'\n",
                              "Error reading lighting: Bad value for 'flare_point'\n",
                              "Error reading lighting: Bad value for 'fog'\n",
                              "Error reading lighting: Bad value for 'sun_color'\n"}));
             EXPECT_TRUE(l.flares.empty());
             EXPECT_EQ(l.fog_density, 0);
             EXPECT_EQ(l.sun_color[0], 1);
         }},
    };
    // Rows run in order in one test; SCOPED_TRACE names the row for any failure inside its check.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        r.check();
    }
}

} // namespace
