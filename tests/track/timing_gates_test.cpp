// tests/track/timing_gates_test.cpp — the "timing_gates" file: sections, the acceptance
// rule, lap entries brought within the checkpoints, heading wrap, the limits, and the file
// written and read back.
#include "track/timing_gates.h"

#include "track_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Runs timing_gates_read on the text through read_text; the accepted flag is optional, and the
// gates come back even when reading refused them.
timing_gates read_gates(const std::string& text, int* accepted = nullptr) {
    timing_gates g;
    int ok = 0;
    read_text(text.c_str(), [&](stream* s) { ok = timing_gates_read(s, &g); });
    if (accepted) *accepted = ok;
    return g;
}

// Each checkpoint line is a width, a center and a direction.
const char* const three_checkpoints = "checkpoints:\n"
                                      "20 [ 100 0 100 ] [ 0 0 -1 ]\n"
                                      "25.5 [ 200 4 100 ] [ 1 0 0 ]\n"
                                      "18 [ 150 2 300 ] [ 0 0 1 ]\n";

TEST(TimingGates, AcceptanceAndLapEntries) {
    struct row {
        std::string laps;
        int accepted;
        std::vector<int> first_lap, lap;
        int first_lap_timed, lap_timed;
    };
    // Entries of 100000 and up are marked; the timed counts leave marked entries out, so {0,
    // 100001, 2} times 2. In the second row, 7 is held at checkpoint 2, -4 becomes 0, and 100005
    // keeps its mark with its index held: 100002. A refused file empties the checkpoints and both
    // laps.
    const row rows[] = {
        {"firstlap:\n0 1 2\nnormallap:\n0 100001 2\n", 1, {0, 1, 2}, {0, 100001, 2}, 3, 2},
        // Indices past the last checkpoint are held at it; negative entries become 0.
        {"firstlap: 7 -4 100005\nnormallap: 1\n", 1, {2, 0, 100002}, {1}, 2, 1},
        // A lap of marked entries only times nothing.
        {"firstlap: 0 1 2\nnormallap: 100000 100001 100002\n", 0, {}, {}, 0, 0},
        {"firstlap: 100001\nnormallap: 0 1\n", 0, {}, {}, 0, 0},
        {"firstlap:\nnormallap: 0 1\n", 0, {}, {}, 0, 0},
        {"firstlap: 0 1\n", 0, {}, {}, 0, 0},
        // A word that is no section ends the file.
        {"firstlap: 0 1\nlaps: 3\nnormallap: 0\n", 0, {}, {}, 0, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.laps);
        int accepted;
        timing_gates g = read_gates(three_checkpoints + r.laps, &accepted);
        EXPECT_EQ(accepted, r.accepted);
        EXPECT_EQ(g.checkpoints.size(), r.accepted ? 3u : 0u);
        EXPECT_EQ(g.first_lap, r.first_lap);
        EXPECT_EQ(g.lap, r.lap);
        EXPECT_EQ(g.first_lap_timed, r.first_lap_timed);
        EXPECT_EQ(g.lap_timed, r.lap_timed);
    }
}

// Start places survive a refused file, but with no timing gates_for_laps gives 0.
TEST(TimingGates, WithoutCheckpointsThereIsNoTimingButTheGateStays) {
    int accepted;
    timing_gates g =
        read_gates("startinggate:\n[ 10 0 20 ] 0\nfirstlap: 0\nnormallap: 0\n", &accepted);
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(g.places.size(), 1u);
    EXPECT_TRUE(g.first_lap.empty());
    EXPECT_EQ(gates_for_laps(g, 3), 0);
    g = read_gates("", &accepted);
    EXPECT_EQ(accepted, 0);
    EXPECT_TRUE(g.places.empty());
}

TEST(TimingGates, StartPlacesAndCheckpointFields) {
    timing_gates g =
        read_gates(std::string("startinggate:\n[ 1 2 3 ] 4\n[4 5 6] -4\n[ 7 8 9 ] 0.5\n") +
                   three_checkpoints + "firstlap: 0 1 2\nnormallap: 1 2\n");
    ASSERT_EQ(g.places.size(), 3u);
    // Headings are wrapped: 4 becomes 4 - 2 pi and -4 becomes 2 pi - 4, while 0.5 is already in
    // range.
    EXPECT_FLOAT_EQ(g.places[0].heading, (float)(4 - 2 * M_PI));
    EXPECT_FLOAT_EQ(g.places[1].heading, (float)(-4 + 2 * M_PI));
    EXPECT_FLOAT_EQ(g.places[2].heading, 0.5f);
    EXPECT_EQ(g.places[1].position[2], 6);
    ASSERT_EQ(g.checkpoints.size(), 3u);
    EXPECT_EQ(g.checkpoints[1].width, 25.5f);
    EXPECT_EQ(g.checkpoints[1].center[1], 4);
    // A direction of (0, 0, -1) gives heading 0 and (1, 0, 0) gives -pi / 2.
    EXPECT_FLOAT_EQ(checkpoint_heading(g.checkpoints[0]), 0);
    EXPECT_FLOAT_EQ(checkpoint_heading(g.checkpoints[1]), (float)(-M_PI / 2));
    // The first lap times 3 gates and each of the two later laps times 2.
    EXPECT_EQ(gates_for_laps(g, 3), 3 + 2 * 2);
}

// Entries past a limit are dropped; what follows them still reads.
TEST(TimingGates, LimitsStopTheLists) {
    // The caps are 160 places, 256 checkpoints and 256 entries per lap. The normal lap is 3
    // followed by marked entries from 100100 up. Its last kept entry, 100354, has its index held
    // at checkpoint 255 and reads 100255, and only the 3 is timed.
    std::string text = "startinggate:\n";
    for (int i = 0; i < 170; ++i) text += "[ " + std::to_string(i) + " 0 0 ] 0\n";
    text += "checkpoints:\n";
    for (int i = 0; i < 260; ++i) text += "10 [ " + std::to_string(i) + " 0 0 ] [ 0 0 1 ]\n";
    text += "firstlap:";
    for (int i = 0; i < 300; ++i) text += " " + std::to_string(i);
    text += "\nnormallap: 3";
    for (int i = 0; i < 300; ++i) text += " 100" + std::to_string(100 + i);
    text += "\n";
    int accepted;
    timing_gates g = read_gates(text, &accepted);
    EXPECT_EQ(g.places.size(), 160u);
    EXPECT_EQ(g.places.back().position[0], 159);
    EXPECT_EQ(g.checkpoints.size(), 256u);
    EXPECT_EQ(g.first_lap.size(), 256u);
    EXPECT_EQ(g.first_lap.back(), 255);
    EXPECT_EQ(accepted, 1);
    ASSERT_EQ(g.lap.size(), 256u);
    EXPECT_EQ(g.lap.back(), 100255);
    EXPECT_EQ(g.lap_timed, 1);
}

TEST(TimingGates, WrittenFileReadsBack) {
    timing_gates g = read_gates(std::string("startinggate:\n[ 1.5 2 3 ] 3\n[ 4 5 6 ] -1.25\n") +
                                three_checkpoints + "firstlap: 0 1 2\nnormallap: 0 100001 2\n");
    // The format writes numbers with six decimals and a space after every lap entry, so reading it
    // back and formatting again must give the same bytes.
    std::string written = timing_gates_format(g);
    EXPECT_EQ(written.substr(0, 43), "startinggate:\n[1.500000 2.000000 3.000000] ");
    EXPECT_NE(written.find("checkpoints:\n20.000000 [100.000000 0.000000 100.000000] "
                           "[0.000000 0.000000 -1.000000]\n"),
              std::string::npos);
    EXPECT_NE(written.find("firstlap:\n0 1 2 \nnormallap:\n0 100001 2 \n"), std::string::npos);
    int accepted;
    timing_gates back = read_gates(written, &accepted);
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(timing_gates_format(back), written);

    // With places but no checkpoints the checkpoints section is left out, and empty gates format
    // to an empty string.
    timing_gates places_only;
    places_only.places = g.places;
    EXPECT_EQ(timing_gates_format(places_only).find("checkpoints:"), std::string::npos);
    EXPECT_EQ(timing_gates_format(timing_gates{}), "");
}

TEST(TimingGates, SaveReportsAFileThatCannotBeMade) {
    // The save fails on a path that cannot be created, returns 0, and prints only the file's base
    // name.
    std::vector<std::string> printed = read_text(
        nullptr, [](stream*) { EXPECT_EQ(timing_gates_save("/proc/tarvik/timing_gates", {}), 0); });
    EXPECT_EQ(printed, std::vector<std::string>{"Can't open 'timing_gates'\n"});
}

TEST(TimingGates, WrapAngle) {
    const struct {
        float in, out;
    } rows[] = {{0, 0},
                {3, 3},
                {4, (float)(4 - 2 * M_PI)},
                {-4, (float)(2 * M_PI - 4)},
                {9.5f, (float)(9.5 - 4 * M_PI)},
                {100, (float)(100 - 32 * M_PI)},
                {INFINITY, 0}};
    for (const auto& r : rows) EXPECT_NEAR(wrap_angle(r.in), r.out, 1e-5) << r.in;
}

} // namespace
