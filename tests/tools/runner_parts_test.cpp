// tests/tools/runner_parts_test.cpp — the headless runner's parts that need no ride: its script
// lines and the cheapest laps it finds through a store of racing lines.
#include "tools/run_lines.h"
#include "tools/run_scenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

struct parse_case {
    const char* text;
    int result;
    const char* control;
    double values[3];
    int bike;
};

TEST(script_line, parses_controls_places_and_line_following) {
    const parse_case cases[] = {
        {"0.5 throttle 1", 1, "throttle", {1}, 0},
        {"2 rear_brake 0.25 2  # the second bike", 1, "rear_brake", {0.25}, 2},
        {"1 place 100 200 0.5 1", 1, "place", {100, 200, 0.5}, 1},
        {"0 follow 3 0.9", 1, "follow", {3, 0.9}, 0},
        {"30 follow -6 1.05 2", 1, "follow", {-6, 1.05}, 2},
        {"0 follow -10 0.5", 1, "follow", {-10, 0.5}, 0},
        {"0 follow 10 1.2", 1, "follow", {10, 1.2}, 0},
        {"   # only a comment", 0, "", {}, 0},
        {"", 0, "", {}, 0},
        {"1.0 wheelie 1", -1, "", {}, 0},
        {"0 place 100 200", -1, "", {}, 0},
        {"0 throttle 1 3", -1, "", {}, 0}, // only two bikes
        {"0 follow 3", -1, "", {}, 0},     // the factor left out
        {"0 follow 3 1 1 1", -1, "", {}, 0},
        {"0 follow 10.5 1", -1, "", {}, 0}, // off the narrowest stretches
        {"0 follow -11 1", -1, "", {}, 0},
        {"0 follow 0 0.4", -1, "", {}, 0}, // too slow to stay up
        {"0 follow 0 1.3", -1, "", {}, 0}, // faster than the turns allow
        {"0 follow nan 1", -1, "", {}, 0},
        {"0 follow 2 inf", -1, "", {}, 0},
    };
    for (const parse_case& c : cases) {
        script_line l{};
        l.bike = -7;
        int got = script_line_parse(c.text, 2, &l);
        EXPECT_EQ(got, c.result) << c.text;
        if (got != 1 || c.result != 1) continue;
        EXPECT_EQ(l.control, c.control) << c.text;
        int count = l.control == "place" ? 3 : l.control == "follow" ? 2 : 1;
        for (int k = 0; k < count; ++k) EXPECT_DOUBLE_EQ(l.values[k], c.values[k]) << c.text;
        EXPECT_EQ(l.bike, c.bike) << c.text;
    }
}

// The built-in's lines: each bike's first at the start, then a change every half minute,
// staggered, every one within the offsets the riders keep to and at speeds scaled by the pace
// (the table's 0.85..1.05 times it, never beyond what a rider takes).
TEST(script_line, follow_line_changes_each_bikes_line_through_the_run) {
    struct pace_case {
        double pace, slowest, fastest;
    };
    const pace_case cases[] = {{1, 0.85, 1.05},
                               {0.9, 0.765, 0.945},
                               {0.8, 0.68, 0.84},
                               {1.2, 1.02, 1.2},
                               {0.5, 0.5, 0.525}};
    for (const pace_case& c : cases) {
        SCOPED_TRACE(c.pace);
        std::string text;
        ASSERT_TRUE(builtin_script("follow-line", 3, 95, c.pace, &text));
        std::vector<script_line> lines;
        ASSERT_TRUE(script_parse(text, "follow-line", 3, &lines));
        std::vector<std::vector<script_line>> per_bike(3);
        double slowest = INFINITY, fastest = -INFINITY;
        for (const script_line& l : lines) {
            ASSERT_EQ(l.control, "follow");
            ASSERT_GE(l.bike, 1);
            ASSERT_LE(l.bike, 3);
            EXPECT_LE(std::fabs(l.values[0]), 6);
            slowest = std::min(slowest, l.values[1]);
            fastest = std::max(fastest, l.values[1]);
            per_bike[l.bike - 1].push_back(l);
        }
        EXPECT_NEAR(slowest, c.slowest, 1e-6);
        EXPECT_NEAR(fastest, c.fastest, 1e-6);
        for (const std::vector<script_line>& mine : per_bike) {
            ASSERT_GE(mine.size(), 3u);
            EXPECT_EQ(mine[0].time, 0);
            for (size_t k = 1; k < mine.size(); ++k) {
                EXPECT_LT(mine[k].time, 95);
                bool same = mine[k].values[0] == mine[k - 1].values[0] &&
                            mine[k].values[1] == mine[k - 1].values[1];
                EXPECT_FALSE(same) << "a change to the same line at " << mine[k].time;
            }
        }
        // At any moment the bikes ride different lines, and do not all change at once.
        for (size_t k = 0; k < per_bike[0].size() && k < per_bike[1].size(); ++k) {
            EXPECT_NE(per_bike[0][k].values[0], per_bike[1][k].values[0]);
            if (k > 0) {
                EXPECT_NE(per_bike[0][k].time, per_bike[1][k].time);
            }
        }
        EXPECT_TRUE(script_has_follow(lines));
    }
}

// A straight line along +x at a distance across (z), recorded at a steady speed.
line_candidate straight(double from_x, double z, int recorded_ticks) {
    line_candidate c{};
    for (int k = 0; k < 6; ++k) c.points.push_back({(float)(from_x + 4 * k), 0, (float)z, 30, 0});
    c.rec_time1 = recorded_ticks;
    c.rec_time2 = 2 * recorded_ticks;
    c.min_time1 = c.min_time2 = line_unused_time;
    c.id = 1;
    return c;
}

// One first-lap segment and a normal lap of two, lines along a straight: a line continues one
// that ends within 2.5 ft across of where it starts.
line_store_record three_segments() {
    line_store_record s{};
    s.first = 1;
    s.lap = 2;
    s.segments.resize(3);
    for (line_segment& seg : s.segments)
        for (line_candidate& c : seg.slots) line_candidate_clear(&c);
    s.segments[0].slots[0] = straight(0, 5, 10);   // fast, but 5 ft aside of the cheap lap
    s.segments[0].slots[3] = straight(0, 0.5, 80); // leads into it
    s.segments[1].slots[0] = straight(20, 0, 100);
    s.segments[1].slots[1] = straight(20, 5, 50);
    s.segments[2].slots[0] = straight(40, 0, 200);
    s.segments[2].slots[1] = straight(40, 5, 300);
    s.segments[2].slots[4] = straight(40, 0.5, 150);
    return s;
}

TEST(cheapest_laps, chain_only_lines_that_continue_one_another) {
    line_store_record s = three_segments();
    line_laps laps = cheapest_laps(s, recorded_cost);
    // Normal lap: 100 + 150 beats 50 + 300 (the 5 ft line alone continues the 5 ft one); the
    // first lap's 10-tick line is 5 ft aside of the normal lap's first.
    EXPECT_EQ(laps.normal_lap, 250);
    EXPECT_EQ(laps.first_lap, 80);
    EXPECT_EQ(laps.slots, (std::vector<int>{3, 0, 4}));
    // Into any line of the normal lap the 10-tick line leads, into the 5 ft one.
    EXPECT_EQ(laps.first_lap_any, 10);
}

TEST(cheapest_laps, a_lap_that_does_not_close_is_none) {
    line_store_record s = three_segments();
    // The normal lap's last segment holds one line: it continues the first segment's 0 ft line
    // but drifts 4 ft aside by its end, too far to lead back into it.
    line_candidate_clear(&s.segments[1].slots[1]);
    for (line_candidate& c : s.segments[2].slots) line_candidate_clear(&c);
    line_candidate drift = straight(40, 0, 150);
    for (int k = 0; k < (int)drift.points.size(); ++k) drift.points[k].z = 0.8f * k;
    s.segments[2].slots[2] = drift;
    line_laps laps = cheapest_laps(s, recorded_cost);
    EXPECT_EQ(laps.normal_lap, line_no_chain);
    EXPECT_EQ(laps.first_lap, line_no_chain);
    EXPECT_EQ(laps.first_lap_any, 80); // the 5 ft line of the normal lap is gone
    // Without the drift it closes.
    for (line_point& p : s.segments[2].slots[2].points) p.z = 0;
    EXPECT_EQ(cheapest_laps(s, recorded_cost).normal_lap, 250);
    line_store_record none{};
    EXPECT_EQ(cheapest_laps(none, recorded_cost).normal_lap, line_no_chain);
}

TEST(cheapest_laps, skill_names_name_the_files) {
    EXPECT_EQ(skill_from_name("novice"), 0);
    EXPECT_EQ(skill_from_name("amateur"), 1);
    EXPECT_EQ(skill_from_name("expert"), 2);
    EXPECT_EQ(skill_from_name("Expert"), -1);
    EXPECT_STREQ(skill_name(0), "novice");
}

} // namespace
