// tests/track/track_objects_files_test.cpp — the files of the things placed on a track:
// "flaggers", "billboards", "statues" and "cameras", each from good and bad lines and written
// and read back; the pictures the marshals and the lap board show.
#include "track/billboards.h"
#include "track/cameras.h"
#include "track/flaggers.h"
#include "track/statues.h"
#include "track/timing_gates.h"

#include "track_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// Ground rising half a foot per foot of x.
double slope(const void*, double x, double) {
    // The first argument and z are ignored, so ground height depends on x alone. At x = 10 the
    // ground is 5, which is why "addcamera 10 5 20" below is expected to stand at y 10.
    return 0.5 * x;
}
// The same ground is handed to both cameras_read and cameras_format. A camera read at 5 above the
// ground and stored at y 10 is therefore written back as 5, and the round trip below holds.
const ground_view sloped = {slope, nullptr};

// The start marshal line holds two bracketed points, two numbers, a walk time of 2.5 and exactly
// five pictures. The checks further down expect to[2] 12, walk_time 2.5 and textures[4] "@m5.png".
// A copy with only four pictures reads nothing at all.
const char* const marshal =
    "[ 1 0 2 ] [ 11 0 12 ] 3 4 2.5 @m1.png @m2.png @m3.png @m4.png @m5.png\n";
// The lap board line holds one point, two numbers and exactly four pictures; textures[2] is
// expected to be "@last.png". With one of the two numbers missing, the board is not read.
const char* const board = "[ 5 1 6 ] 2 3 @lap.png @half.png @last.png @done.png\n";

// The flaggers start default-constructed, so an empty text leaves no start marshal, no lap board
// and no flag marshals. checkpoints bounds the checkpoint indices the flag marshals may name.
flaggers read_flaggers(const std::string& text, int checkpoints = 3) {
    flaggers f;
    read_text(text.c_str(), [&](stream* s) { flaggers_read(s, checkpoints, &f); });
    return f;
}

// The order is fixed: start marshal, then lap board, then flag marshals, and reading stops at the
// first line that fails. A short start marshal keeps nothing, and a short board keeps only the
// marshal. A flag marshal missing a picture ends the list after the one before it. A leading word
// "flag" refuses the first flag marshal.
TEST(Flaggers, EntriesUpToTheFirstThatDoesNotMatch) {
    struct row {
        std::string text;
        int marshal, board;
        size_t flag_marshals;
    };
    const row rows[] = {
        {"", 0, 0, 0},
        {std::string(marshal) + board, 1, 1, 0},
        {std::string(marshal) + board + "[ 1 0 1 ] 2 3 0 1 2 -1 @flag.png @alert.png\n" +
             "[ 2 0 2 ] 2 3 0 0 0 0 @flag.png @alert.png\n",
         1, 1, 2},
        // The second flag marshal lacks its alert picture.
        {std::string(marshal) + board + "[ 1 0 1 ] 2 3 0 1 2 -1 @flag.png @alert.png\n" +
             "[ 2 0 2 ] 2 3 0 0 0 0 @flag.png\n",
         1, 1, 1},
        {"[ 1 0 2 ] [ 11 0 12 ] 3 4 2.5 @m1.png @m2.png @m3.png @m4.png\n", 0, 0, 0},
        {std::string(marshal) + "[ 5 1 6 ] 2 @lap.png @half.png @last.png @done.png\n", 1, 0, 0},
        {std::string(marshal) + board + "flag [ 1 0 1 ] 2 3 0 1 2 -1 @flag.png @alert.png\n", 1, 1,
         0},
    };
    // SCOPED_TRACE attaches the row's text to any failure inside the loop, since every row checks
    // the same three fields.
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        flaggers f = read_flaggers(r.text);
        EXPECT_EQ(f.has_start_marshal, r.marshal);
        EXPECT_EQ(f.has_lap_board, r.board);
        EXPECT_EQ(f.marshals.size(), r.flag_marshals);
    }
}

// The four checkpoint numbers are held to the range 0 to checkpoints-1, with -1 for none. With 3
// checkpoints, "-5 1 9 -1" becomes {-1, 1, 2, -1}: -5 turns to none and 9 turns to 2. The
// bracketed y of 0.5 is accepted.
TEST(Flaggers, FieldsAndCheckpointsHeldInRange) {
    flaggers f = read_flaggers(std::string(marshal) + board +
                               "[ 1 0.5 1 ] 2 3 -5 1 9 -1 @flag.png @alert.png\n");
    EXPECT_EQ(f.marshal.to[2], 12);
    EXPECT_EQ(f.marshal.walk_time, 2.5f);
    EXPECT_EQ(f.marshal.textures[4], "@m5.png");
    EXPECT_EQ(f.board.textures[2], "@last.png");
    ASSERT_EQ(f.marshals.size(), 1u);
    const int expected[4] = {-1, 1, 2, -1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.marshals[0].checkpoints[i], expected[i]);
    EXPECT_EQ(f.marshals[0].alert, "@alert.png");
    // Without checkpoints every index is none.
    f = read_flaggers(std::string(marshal) + board + "[ 1 0 1 ] 2 3 0 1 2 3 @f.png @a.png\n", 0);
    // With 0 checkpoints no index is in range, so even 0, 1 and 2 become -1.
    for (int c : f.marshals[0].checkpoints) EXPECT_EQ(c, -1);
}

// The round trip is compared as text, so formatting must give the same digits after a read. That
// includes the y of 0.5 on the flag marshal.
TEST(Flaggers, WrittenFileReadsBack) {
    flaggers f = read_flaggers(std::string(marshal) + board +
                               "[ 1 0.5 1 ] 2 3 0 1 2 -1 @flag.png @alert.png\n");
    std::string written = flaggers_format(f);
    flaggers back = read_flaggers(written);
    EXPECT_EQ(flaggers_format(back), written);
    EXPECT_EQ(back.marshals.size(), 1u);
    // Default flaggers have no start marshal, no board and no flag marshals, so nothing at all is
    // written.
    EXPECT_EQ(flaggers_format(flaggers{}), "");
}

// With a walk time of 2, the picture steps at 5.1, 5.4 and 6 s and reaches 4 once the walk ends at
// 6 + 2 = 8 s. Between 6 and 8 the walked share is (t - 6) / 2. For example, 7.99 gives 1.99 / 2 =
// 0.995, and the share is held at 1 after 8.
TEST(Flaggers, StartMarshalPictureAndWalk) {
    const struct {
        double t;
        int picture;
        double walked;
    } rows[] = {{0, 0, 0}, {5.09, 0, 0}, {5.1, 1, 0},      {5.39, 1, 0}, {5.4, 2, 0}, {5.99, 2, 0},
                {6, 3, 0}, {7, 3, 0.5},  {7.99, 3, 0.995}, {8, 4, 1},    {50, 4, 1}};
    for (const auto& r : rows) {
        EXPECT_EQ(start_marshal_picture(r.t, 2), r.picture) << r.t;
        EXPECT_NEAR(start_marshal_walked(r.t, 2), r.walked, 1e-9) << r.t;
    }
    // No walk time: gone at 6 s, and no division by it.
    EXPECT_EQ(start_marshal_picture(6, 0), 4);
    // A zero walk time makes the walk instant: walked is 0 before 6 s and 1 from 6 s on, with no
    // division.
    EXPECT_EQ(start_marshal_walked(6, 0), 1);
    EXPECT_EQ(start_marshal_walked(5.5, 0), 0);
}

TEST(Flaggers, LapBoardPicture) {
    // first lap 4 gates, 3 a lap; 5 laps, half-way lap 3.
    const struct {
        // Each row gives the gates passed, the gates in the first lap, the gates in each later
        // lap, the laps, the half-way lap and the expected picture index.
        int gates, first, per_lap, laps, halfway, picture;
    } rows[] = {
        {0, 4, 3, 5, 3, 0},
        {2, 4, 3, 5, 3, 0},
        {3, 4, 3, 5, 3, 0},
        {6, 4, 3, 5, 3, 0},
        {9, 4, 3, 5, 3, 1},
        {12, 4, 3, 5, 3, 2},
        {15, 4, 3, 5, 3, 3},
        {40, 4, 3, 5, 3, 3},
        // A track without timing gates counts no laps rather than dividing by none.
        {10, 0, 0, 5, 3, 0},
        {0, 0, 0, 1, 1, 2},
        {100, 4, 3, 1000000, 1000000, 0},
    };
    // The failure message names the gate count and the gates per lap, which tell apart the rows
    // sharing the other values.
    for (const auto& r : rows)
        EXPECT_EQ(lap_board_picture(r.gates, r.first, r.per_lap, r.laps, r.halfway), r.picture)
            << r.gates << " gates, " << r.per_lap << " a lap";
}

// The list starts empty, and billboards_read appends one entry per accepted line.
std::vector<billboard_entry> read_billboards(const std::string& text) {
    std::vector<billboard_entry> list;
    read_text(text.c_str(), [&](stream* s) { billboards_read(s, &list); });
    return list;
}

// Each line holds a point, two numbers and a texture. A "#rrggbb#" prefix sets the tint and is
// removed from the texture. A prefix that is not six hex digits between two '#' stays part of the
// texture. "@short" has one number where two are needed, so reading stops there and
// "@unreached.png" is never read; that leaves 5 entries.
TEST(Billboards, LinesAndTints) {
    std::vector<billboard_entry> list = read_billboards("[ 1 2 3 ] 4 5 @banner.png\n"
                                                        "[ 6 7 8 ] 9 10 #ff8000#@banner.png\n"
                                                        "[ 0 0 0 ] 1 1 #FF8000x@odd.png\n"
                                                        "[ 0 0 0 ] 1 1 #ff80zz#@odd.png\n"
                                                        "[ 0 0 0 ] 1 1 #ff80#x\n"
                                                        "[ 0 0 0 ] 1 @short\n"
                                                        "[ 0 0 0 ] 1 1 @unreached.png\n");
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].position[2], 3);
    EXPECT_EQ(list[0].height, 5);
    EXPECT_EQ(list[0].texture, "@banner.png");
    // A texture with no prefix gets a tint whose four parts sum to 4 * 255.
    EXPECT_EQ(list[0].tint[0] + list[0].tint[1] + list[0].tint[2] + list[0].tint[3], 4 * 255);
    EXPECT_EQ(list[1].texture, "@banner.png");
    EXPECT_EQ(list[1].tint[0], 255);
    EXPECT_EQ(list[1].tint[1], 0x80);
    EXPECT_EQ(list[1].tint[2], 0);
    EXPECT_EQ(list[1].tint[3], 255);
    EXPECT_EQ(list[2].texture, "#FF8000x@odd.png");
    EXPECT_EQ(list[3].texture, "#ff80zz#@odd.png");
    EXPECT_EQ(list[4].texture, "#ff80#x");
}

// Lines are written with no spaces inside the brackets, with six decimals for every number, and
// with the tint prefix kept in front of the texture.
TEST(Billboards, WrittenFileReadsBack) {
    std::vector<billboard_entry> list = read_billboards("[ 1 2 3 ] 4 5 @banner.png\n"
                                                        "[ 6 7 8 ] 9 10 #ff0000#@banner.png\n");
    std::string written = billboards_format(list);
    EXPECT_EQ(written, "[1.000000 2.000000 3.000000] 4.000000 5.000000 @banner.png\n"
                       "[6.000000 7.000000 8.000000] 9.000000 10.000000 #ff0000#@banner.png\n");
    EXPECT_EQ(billboards_format(read_billboards(written)), written);
}

// The list starts empty, and statues_read appends one entry per accepted line.
std::vector<statue_entry> read_statues(const std::string& text) {
    std::vector<statue_entry> list;
    read_text(text.c_str(), [&](stream* s) { statues_read(s, &list); });
    return list;
}

// Each line holds a point, a heading, a model, a texture and a shape. A "null" texture or shape is
// read as an empty string and written back as "null". "[4 0 6]" with no inner spaces still reads.
// The non-numeric "x" stops reading, so "@lost.rw" is not read.
TEST(Statues, LinesNullsAndRoundTrip) {
    std::vector<statue_entry> list = read_statues("[ 1 0.5 3 ] 1.5 @hay.rw @hay.png @hay.shp\n"
                                                  "[4 0 6] 4 @tree.rw null null\n"
                                                  "[ 7 0 x ] 0 @bad.rw null null\n"
                                                  "[ 7 0 9 ] 0 @lost.rw null null\n");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].position[1], 0.5f);
    EXPECT_EQ(list[0].heading, 1.5f);
    EXPECT_EQ(list[0].shape, "@hay.shp");
    EXPECT_EQ(list[1].texture, "");
    EXPECT_EQ(list[1].shape, "");
    std::string written = statues_format(list);
    // Skipping past the first newline checks only the second statue's line.
    EXPECT_EQ(written.substr(written.find('\n') + 1),
              "[4.000000 0.000000 6.000000] 4.000000 @tree.rw null null\n");
    EXPECT_EQ(statues_format(read_statues(written)), written);
    // A line that ends after the texture lacks its shape, and it adds no statue.
    EXPECT_EQ(read_statues("[ 7 0 9 ] 0 @rock.rw @rock.png\n").size(), 0u);
}

// A place at (100, 7, 200) facing pi/2 gives a flap at x 97 and z 200, 3 ft back along x. Its y is
// 0 whatever the place's height, and its heading is copied. The three file names are fixed.
// statue_turn_value is expected to give 0 for 3.2 and 16 for 4.
TEST(Statues, StartGateFlapStandsInFrontOfItsPlace) {
    start_place place = {{100, 7, 200}, (float)(M_PI / 2)};
    statue_entry flap = start_gate_flap(place);
    EXPECT_NEAR(flap.position[0], 97, 1e-5);
    EXPECT_NEAR(flap.position[2], 200, 1e-5);
    EXPECT_EQ(flap.position[1], 0);
    EXPECT_EQ(flap.heading, place.heading);
    EXPECT_EQ(flap.model, "@startgate.rw");
    EXPECT_EQ(flap.texture, "@startgate.ppm");
    EXPECT_EQ(flap.shape, "@startgate.shp");
    EXPECT_EQ(statue_turn_value(3.2f), 0);
    EXPECT_EQ(statue_turn_value(4), 16);
}

// The suffix goes before "-repeat" or else before the extension. Each base is tried with .seq,
// .png and .ppm, beside the texture first and then beside the model. An empty model adds no names.
// In "@a.b/rock" the dot lies in the folder, so the suffix goes at the end. statue_map_find
// returns the first name that exists, or "" if none does.
TEST(Statues, MapSearchBesideTextureThenModel) {
    EXPECT_EQ(statue_map_names("@hay-repeat.png", "@bales/hay.rw", "_norm"),
              (std::vector<std::string>{"@hay_norm-repeat.seq", "@hay_norm-repeat.png",
                                        "@hay_norm-repeat.ppm", "@bales/hay_norm.seq",
                                        "@bales/hay_norm.png", "@bales/hay_norm.ppm"}));
    EXPECT_EQ(statue_map_names("@a.b/rock", "", "_spec"),
              (std::vector<std::string>{"@a.b/rock_spec.seq", "@a.b/rock_spec.png",
                                        "@a.b/rock_spec.ppm"}));
    // The set is static so that the lambda can read it with an empty capture list. It is refilled
    // on every run of the test.
    static std::set<std::string> present;
    present = {"@hay_spec-repeat.ppm", "@bales/hay_spec.png"};
    auto exists = [](const std::string& name) { return present.count(name) > 0; };
    EXPECT_EQ(statue_map_find("@hay-repeat.png", "@bales/hay.rw", "_spec", exists),
              "@hay_spec-repeat.ppm");
    EXPECT_EQ(statue_map_find("@hay.png", "@bales/hay.rw", "_spec", exists), "@bales/hay_spec.png");
    EXPECT_EQ(statue_map_find("@hay.png", "@bales/hay.rw", "_norm", exists), "");
}

// With null text the stream is null and is not used. read_text only collects what
// statue_shape_missing prints.
TEST(Statues, MissingShapeWarning) {
    std::vector<std::string> printed =
        read_text(nullptr, [](stream*) { statue_shape_missing("@hay.shp"); });
    EXPECT_EQ(printed, std::vector<std::string>{"Warning: missing shape file @hay.shp"});
}

// Both saves are given a path under /proc that cannot be created. Each returns 0 and prints one
// line naming only the last part of the path.
TEST(Statues, SavesReportFilesThatCannotBeMade) {
    std::vector<std::string> printed = read_text(nullptr, [](stream*) {
        EXPECT_EQ(statues_save("/proc/tarvik/statues", {}), 0);
        EXPECT_EQ(billboards_save("/proc/tarvik/billboards", {}), 0);
    });
    EXPECT_EQ(printed,
              (std::vector<std::string>{"Can't open 'statues'\n", "Can't open 'billboards'\n"}));
}

// Cameras are read over the sloped ground, with 10 checkpoints unless a row asks for fewer.
track_cameras read_cameras(const std::string& text, int checkpoints = 10) {
    track_cameras c;
    read_text(text.c_str(), [&](stream* s) { cameras_read(s, sloped, checkpoints, &c); });
    return c;
}

// fov and autofovsize are stored by magnitude and used by the next addcamera only, so camera 1 is
// back to 90 and 0. A gate line maps its checkpoints to the index of the next camera. "gate 2 x 4"
// maps 2 and stops at x. 12 and -1 lie outside 10 checkpoints. "addcamera 1 2" lacks z and adds
// nothing, so "4 0 4" becomes camera 2.
TEST(Cameras, SettingsApplyToTheNextCameraOnly) {
    track_cameras c = read_cameras("fov -60\nautofovsize -10\naddcamera 10 5 20\n"
                                   "gate 3 7\n  addcamera 0 1 0\n"
                                   "gate 2 x 4\ngate 12 -1 256\ngate9\nfov\nzoom 3\n"
                                   "addcamera 1 2\naddcamera 4 0 4\n");
    ASSERT_EQ(c.list.size(), 3u);
    EXPECT_EQ(c.list[0].fov, 60);
    EXPECT_EQ(c.list[0].auto_fov_size, 10);
    EXPECT_EQ(c.list[0].x, 10);
    EXPECT_EQ(c.list[0].y, 10); // ground 5 + 5
    EXPECT_EQ(c.list[0].z, 20);
    EXPECT_EQ(c.list[0].yaw, 0);
    EXPECT_EQ(c.list[1].fov, 90);
    EXPECT_EQ(c.list[1].auto_fov_size, 0);
    for (int g = 0; g < gate_camera_entries; ++g) {
        // Checkpoints 3 and 7 were named before camera 1, and 2 before camera 2; every other
        // checkpoint maps to nothing.
        int expected = g == 3 || g == 7 ? 1 : g == 2 ? 2 : -1;
        EXPECT_EQ(c.gate_camera[g], expected) << "checkpoint " << g;
    }
}

// A gate line after the last camera has no camera to map to. With 0 checkpoints, index 1 is out of
// range.
TEST(Cameras, GatesWithoutALaterCameraMapNothing) {
    track_cameras c = read_cameras("addcamera 0 0 0\ngate 1 2\n", 3);
    EXPECT_EQ(c.gate_camera[1], -1);
    c = read_cameras("gate 1 2\naddcamera 0 0 0\n", 0);
    EXPECT_EQ(c.gate_camera[1], -1);
    c = read_cameras("", 3);
    EXPECT_TRUE(c.list.empty());
}

// Only settings that differ from the default are written, each just before its camera, with the
// gate lines after them. "gate 0 9" therefore moves after "autofovsize 12". Heights are written
// back above the ground, so the stored y 10 is written as 5.
TEST(Cameras, WrittenFileReadsBack) {
    track_cameras c = read_cameras("fov 45\naddcamera 10 5 20\ngate 0 9\nautofovsize 12\n"
                                   "addcamera -4 3 8\naddcamera 1 1 1\n");
    std::string written = cameras_format(c, sloped);
    EXPECT_EQ(written, "fov 45.000000\naddcamera 10.000000 5.000000 20.000000\n"
                       "autofovsize 12.000000\ngate 0 9\naddcamera -4.000000 3.000000 8.000000\n"
                       "addcamera 1.000000 1.000000 1.000000\n");
    EXPECT_EQ(cameras_format(read_cameras(written), sloped), written);
}

} // namespace
