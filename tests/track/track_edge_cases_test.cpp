// tests/track/track_edge_cases_test.cpp — the corner cases of the track files and the start
// places, one row each, and the counts the readers log while debugging.
#include "track/billboards.h"
#include "track/cameras.h"
#include "track/race_start.h"
#include "track/timing_gates.h"

#include "core/run_settings.h"
#include "platform/log.h"
#include "support/child_process.h"
#include "track_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

namespace {

// Reads the gates without looking at the accepted flag, since these rows check only what was
// stored.
timing_gates gates_from(const std::string& text) {
    timing_gates g;
    read_text(text.c_str(), [&](stream* s) { timing_gates_read(s, &g); });
    return g;
}

track_cameras cameras_from(const std::string& text) {
    track_cameras c;
    read_text(text.c_str(), [&](stream* s) { cameras_read(s, ground_view{}, 10, &c); });
    return c;
}

// Three checkpoints 50 apart along z, all facing +z.
const std::string three_checkpoints = "checkpoints:\n10 [ 0 0 0 ] [ 0 0 1 ]\n"
                                      "10 [ 0 0 50 ] [ 0 0 1 ]\n10 [ 0 0 100 ] [ 0 0 1 ]\n";

// Each row pairs a description with a check, and SCOPED_TRACE puts the description on any failure.
TEST(TrackEdgeCases, Table) {
    const struct {
        const char* name;
        std::function<void()> check;
    } rows[] = {
        {"slot 13 on a 10-place gate stands at place 3, 10.625 back",
         [] {
             timing_gates g;
             for (int i = 0; i < 10; ++i) g.places.push_back({{10.0f * i, 0, 0}, 0});
             // Slot 13 on ten places lands on place 3, at x = 10 * 3; the expected z of 10.625 is
             // the distance back.
             slot_place p = start_place_for_slot(g, 13, 1000);
             EXPECT_FLOAT_EQ(p.x, 30);
             EXPECT_FLOAT_EQ(p.z, 10.625);
         }},
        {"a start heading of 4 is stored as 4 - 2 pi",
         [] {
             timing_gates g = gates_from("startinggate:\n[ 0 0 0 ] 4\n");
             ASSERT_EQ(g.places.size(), 1u);
             EXPECT_FLOAT_EQ(g.places[0].heading, (float)(4 - 2 * M_PI));
         }},
        {"lap entry 100005 with 3 checkpoints is stored as 100002",
         [] {
             timing_gates g = gates_from(three_checkpoints + "firstlap: 0 100005\nnormallap: 1\n");
             EXPECT_EQ(g.first_lap, (std::vector<int>{0, 100002}));
         }},
        {"a normal lap of marked entries only leaves the track without timing",
         [] {
             timing_gates g =
                 gates_from(three_checkpoints + "firstlap: 0 1\nnormallap: 100000 100001\n");
             EXPECT_TRUE(g.checkpoints.empty());
             EXPECT_TRUE(g.first_lap.empty() && g.lap.empty());
         }},
        {"fov -60 gives the next camera 60",
         [] {
             // A negative fov is taken by its size for the next camera only; the camera after it
             // gets 90.
             track_cameras c = cameras_from("fov -60\naddcamera 0 0 0\naddcamera 1 0 0\n");
             EXPECT_EQ(c.list[0].fov, 60);
             EXPECT_EQ(c.list[1].fov, 90);
         }},
        {"gate 3 7 before the second camera maps both to camera 1",
         [] {
             // Gates listed before a camera are mapped to that next camera, index 1; gate 0 was
             // never listed and reads -1.
             track_cameras c = cameras_from("addcamera 0 0 0\ngate 3 7\naddcamera 1 0 0\n");
             EXPECT_EQ(c.gate_camera[3], 1);
             EXPECT_EQ(c.gate_camera[7], 1);
             EXPECT_EQ(c.gate_camera[0], -1);
         }},
        {"a red-tinted billboard is written back as it was read",
         [] {
             // This line is already in the written format, so formatting what was read must return
             // it unchanged; the "#ff0000#" prefix becomes the tint bytes.
             const char* line =
                 "[1.000000 0.000000 2.000000] 3.000000 4.000000 #ff0000#@flag.png\n";
             std::vector<billboard_entry> list;
             read_text(line, [&](stream* s) { billboards_read(s, &list); });
             ASSERT_EQ(list.size(), 1u);
             EXPECT_EQ(list[0].texture, "@flag.png");
             EXPECT_EQ(list[0].tint[0], 255);
             EXPECT_EQ(list[0].tint[1], 0);
             EXPECT_EQ(list[0].tint[2], 0);
             EXPECT_EQ(billboards_format(list), line);
         }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        r.check();
    }
}

// The log opens once per process, so the debug lines are read from a fresh run of this
// program that only reads the files (the disabled test below).
TEST(TrackDebugLog, CountsOfGatesAndCameras) {
    // The child run is selected by filter and told to run disabled tests, and the log path is
    // passed through VEXO_LOGFILE. The gate line must show 3, 3 and 2. The absent "first lap has 1
    // gates" line shows that the read made with the debug level at 0 logs no counts.
    std::string folder = make_temp_folder();
    std::string log_path = folder + "/log.txt";
    std::string errors;
    int status = run_program("/proc/self/exe",
                             {"--gtest_filter=TrackDebugLogChild.DISABLED_reads_with_debug",
                              "--gtest_also_run_disabled_tests"},
                             {"VEXO_LOGFILE=" + log_path}, &errors);
    EXPECT_EQ(status, 0) << errors;
    std::string log = read_file(log_path);
    EXPECT_NE(log.find("] Found 3 timing gates, first lap has 3 gates, normal lap has 2\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("] 2 cameras found\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("first lap has 1 gates"), std::string::npos) << log;
    std::filesystem::remove_all(folder);
}

// Runs only when the test above starts it, because gtest skips DISABLED_ tests unless asked.
TEST(TrackDebugLogChild, DISABLED_reads_with_debug) {
    run_settings.debug_level = 1;
    // The normal lap "1 100002" still has 2 gates, which the parent expects in the log line.
    gates_from(three_checkpoints + "firstlap: 0 1 2\nnormallap: 1 100002\n");
    cameras_from("addcamera 0 0 0\naddcamera 1 0 0\n");
    run_settings.debug_level = 0;
    gates_from(three_checkpoints + "firstlap: 0\nnormallap: 1\n");
}

} // namespace
