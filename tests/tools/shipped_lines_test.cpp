// tests/tools/shipped_lines_test.cpp — the racing lines the built game data ships for
// rabbithill, read through the game's own names ("@rabbithill/lines_expert" finds the ".gz"
// mkdata copied) and loaded as a race loads them: each must fit the track's segments, offer a
// line in every one, and give the robots a lap of proven lines from the first race on.
#include "race/lines.h"
#include "race/timing.h"
#include "resources/stream.h"
#include "support/game_folders.h"
#include "track/timing_gates.h"

#include <gtest/gtest.h>

namespace {

// Loads the skill's file as a race does, once its segment count is checked against the
// track's.
void load_lines(int skill, const timing_gates& gates) {
    std::string name = lines_file_name("rabbithill", skill);
    stream* f = stream_open(name.c_str(), "rb");
    ASSERT_NE(f, nullptr) << name << " is not in the game data";
    int count = -1;
    EXPECT_EQ(stream_scanf(f, " ct03 %d", &count), 1);
    stream_close(f);
    ASSERT_EQ(count, gates.first_lap_timed + gates.lap_timed)
        << name << ": segments in the file, and the track's: the lines were made for another "
        << "lap; run make lines";
    lines_create(gates.first_lap_timed, gates.lap_timed);
    ASSERT_EQ(lines_load(skill), 1) << name;
}

class shipped_lines : public game_folders {
  protected:
    timing_gates gates;

    void SetUp() override {
        game_folders::SetUp();
        use_data_folder(TARVIK_GAME_DIR);
        stream* s = stream_open("@rabbithill/timing_gates", "rb");
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(timing_gates_read(s, &gates), 1);
        stream_close(s);
        race_timing.track_folder = "rabbithill";
    }
    void TearDown() override {
        lines_free();
        race_timing.track_folder.clear();
        game_folders::TearDown();
    }
};

TEST_F(shipped_lines, fit_rabbithill_with_a_line_on_every_segment_for_every_skill) {
    for (int skill = 0; skill < 3; ++skill) {
        SCOPED_TRACE(skill);
        ASSERT_NO_FATAL_FAILURE(load_lines(skill, gates));
        for (size_t k = 0; k < line_store.segments.size(); ++k) {
            int candidates = 0;
            for (const line_candidate& c : line_store.segments[k].slots)
                candidates += !c.points.empty();
            EXPECT_GT(candidates, 0) << "segment " << k;
        }
        lines_free();
    }
}

// The analysis names a line of 5 runs or more on every segment, for the robots' cautious and
// their bolder costs alike, so that the robots ride proven laps from the first race on.
TEST_F(shipped_lines, give_a_lap_of_proven_lines_for_every_skill) {
    for (int skill = 0; skill < 3; ++skill) {
        SCOPED_TRACE(skill);
        ASSERT_NO_FATAL_FAILURE(load_lines(skill, gates));
        for (int type = 0; type < 2; ++type) {
            EXPECT_LT(line_store.normal_lap_cost[type], line_unusable) << "type " << type;
            EXPECT_LT(line_store.first_lap_cost[type], line_unusable) << "type " << type;
            for (size_t k = 0; k < line_store.segments.size(); ++k)
                EXPECT_NE(line_store.best_ids[type][k], 0) << "type " << type << " segment " << k;
        }
        lines_free();
    }
}

} // namespace
