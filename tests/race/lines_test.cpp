// tests/race/lines_test.cpp — the racing-line store: segment numbers, the lines files, pruning
// and eviction, the lap analysis, learning from ridden segments, the choice of a robot's next
// line and the point a rider heads for.
#include "race_fixture.h"

#include "core/run_settings.h"
#include "platform/log.h"
#include "race/line_target.h"
#include "race/lines.h"
#include "race/robot_plan.h"
#include "resources/stream.h"
#include "support/child_process.h"
#include "support/game_folders.h"

#include <ode/ode.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>

namespace {

line_point pt(double x, double z, double speed = 30, double y = 0) {
    return {(float)x, (float)y, (float)z, (float)speed, 0.1f};
}

// n points on the circle of radius r about (cx, cz), from angle a0 to a1 (degrees).
std::vector<line_point> arc(double cx, double cz, double r, double a0, double a1, int n,
                            double speed = 30) {
    std::vector<line_point> p;
    for (int i = 0; i < n; ++i) {
        double a = (a0 + (a1 - a0) * i / (n - 1)) * M_PI / 180;
        p.push_back(pt(cx + r * std::cos(a), cz + r * std::sin(a), speed));
    }
    return p;
}

std::vector<line_point> straight(double x, double z0, double z1, int n, double speed = 30) {
    std::vector<line_point> p;
    for (int i = 0; i < n; ++i) p.push_back(pt(x, z0 + (z1 - z0) * i / (n - 1), speed));
    return p;
}

line_candidate candidate(std::vector<line_point> points, int runs = 0, int mean1 = 0,
                         int crashes = 0) {
    line_candidate c;
    line_candidate_clear(&c);
    c.points = std::move(points);
    c.rec_time1 = 500;
    c.rec_time2 = 1000;
    c.runs = runs;
    c.sum_time1 = mean1 * runs;
    c.sum_time2 = 2 * mean1 * runs;
    c.crashes = crashes;
    static int ids = 5000;
    c.id = ++ids;
    return c;
}

int empty_slots(const line_segment& s) {
    int n = 0;
    for (const line_candidate& c : s.slots) n += c.points.empty();
    return n;
}

// The store of the race fixture's track: six first-lap and five normal-lap segments.
class lines_test : public race_test {
  protected:
    void SetUp() override {
        race_test::SetUp();
        run_settings.debug_level = 1;
        run_settings.learn_lines = 0;
        lines_create(gates.first_lap_timed, gates.lap_timed);
    }
    void TearDown() override {
        lines_free();
        run_settings.debug_level = 0;
        run_settings.learn_lines = 0;
        race_test::TearDown();
    }
    line_segment& segment(int s) { return line_store.segments[s]; }
    int read_text(const std::string& text) {
        stream* s = stream_open_text(text.data(), (int)text.size());
        int ok = lines_read(s, &line_store);
        stream_close(s);
        return ok;
    }
};

} // namespace

// Counting gates and segments on a track whose lap lists carry untimed marks: the marks are
// race gates but end no segment.
TEST(line_segments, count_only_counting_gates) {
    timing_gates g{};
    g.checkpoints.resize(4);
    g.first_lap = {0, 100001, 2};
    g.lap = {1, 100002, 3};
    g.first_lap_timed = 2;
    g.lap_timed = 2;
    // Race gates 0..8: c u c | c u c | c u c
    const int before[] = {0, 1, 1, 2, 3, 3, 4, 5, 5, 6};
    for (int n = 0; n < 10; ++n) EXPECT_EQ(counting_gates_before(g, n), before[n]) << n;
    const int number[] = {0, 2, 3, 5, 6, 8};
    for (int c = 0; c < 6; ++c) EXPECT_EQ(counting_gate_number(g, c), number[c]) << c;
    EXPECT_EQ(counting_gate_number(g, -1), -1);
    const int counts[] = {1, 0, 1, 1, 0, 1, 1, 0, 1};
    for (int n = 0; n < 9; ++n) EXPECT_EQ(race_gate_counts(g, n), counts[n]) << n;
    struct row {
        int k, first, lap, segment;
    } rows[] = {{0, 2, 2, 0}, {1, 2, 2, 1}, {2, 2, 2, 2},   {3, 2, 2, 3},
                {4, 2, 2, 2}, {7, 2, 2, 3}, {-1, 2, 2, -1}, {5, 2, 0, -1},
                {4, 0, 3, 1}, {9, 6, 5, 9}, {11, 6, 5, 6}};
    for (const row& r : rows)
        EXPECT_EQ(line_segment_of(r.k, r.first, r.lap), r.segment) << r.k << " " << r.lap;
    // No timing: nothing counts.
    timing_gates none{};
    EXPECT_EQ(counting_gates_before(none, 5), 0);
    EXPECT_EQ(counting_gate_number(none, 0), -1);
}

TEST_F(lines_test, a_track_without_a_normal_lap_gets_no_store) {
    lines_create(3, 0);
    EXPECT_TRUE(line_store.segments.empty());
    EXPECT_EQ(line_segment_of(4), -1);
    EXPECT_EQ(lines_load(2), 0);
    const line_candidate* none = choose_next_line(add_rider(0));
    EXPECT_EQ(none, nullptr);
}

// The rules the store keeps, one case each.
TEST_F(lines_test, the_store_rules) {
    struct rule {
        const char* name;
        std::function<void()> check;
    };
    const rule rules[] = {
        {"a file whose segment count differs is ignored",
         [&] {
             segment(2).slots[0] = candidate(straight(0, 0, 10, 3));
             std::string text = lines_format(line_store);
             text.replace(0, text.find('\n'), "ct03 10");
             EXPECT_EQ(read_text(text), 0);
             EXPECT_FALSE(segment(2).slots[0].points.empty()); // untouched
             EXPECT_EQ(read_text("ct02 11\n"), 0);
         }},
        {"30 % slower than an untested line does not replace it",
         [&] {
             for (int i = 0; i < line_slots; ++i)
                 segment(1).slots[i] = candidate(straight(10.0 * i, 0, 20, 4));
             // Segment 1 ends at gate 1: at gate 2 it is judged, t2 from the start of it.
             bike* b = add_rider(0);
             race_state.slots[0].kind = rider_local;
             b->recorded[1] = straight(500, 0, 20, 4);
             b->gate_ticks = {100, 100 + 650, 100 + 1300};
             b->gates_passed = 3;
             b->lines_gates_seen = 2;
             race_state.tick_count = 1400;
             lines_step(b, pt(0, 0), 0);
             for (int i = 0; i < line_slots; ++i) EXPECT_NE(segment(1).slots[i].points[0].x, 500);
             // As fast as the line it replaces: taken, in the victim's slot.
             b->recorded[1] = straight(500, 0, 20, 4);
             b->gate_ticks = {100, 100 + 500, 100 + 1000};
             b->gates_passed = 3;
             b->lines_gates_seen = 2;
             race_state.tick_count = 1100;
             lines_step(b, pt(0, 0), 0);
             EXPECT_EQ(segment(1).slots[0].points[0].x, 500);
             EXPECT_EQ(segment(1).slots[0].rec_time1, 500);
             EXPECT_EQ(segment(1).slots[0].rec_time2, 1000);
         }},
        {"with 22 reliable candidates the victim is an unreliable one",
         [&] {
             line_segment& s = segment(3);
             for (int i = 0; i < line_slots; ++i)
                 s.slots[i] = i < 22 ? candidate(straight(10.0 * i, 0, 20, 4), 10, 4000)
                                     : candidate(straight(10.0 * i, 0, 20, 4));
             int victim = eviction_victim(s);
             ASSERT_GE(victim, 22);
             // One reliable more and the costliest of all goes, reliable or not.
             s.slots[22] = candidate(straight(220, 0, 20, 4), 10, 5000);
             EXPECT_EQ(eviction_victim(s), 22);
         }},
        {"an unknown personality rides as bram",
         [&] {
             bike* b = add_rider(1);
             EXPECT_EQ(set_autopilot(b, "nobody"), 1);
             EXPECT_EQ(b->autopilot, 1);
             EXPECT_EQ(set_autopilot(b, "tester"), 4);
             EXPECT_EQ(set_autopilot(b, "empty"), 1); // the empty entry is no personality
         }},
        {"4 runs are unusable for types 0 and 1, usable for 2",
         [&] {
             line_candidate c = candidate(straight(0, 0, 10, 3), 4, 1000, 1);
             EXPECT_EQ(candidate_cost(c, 0), line_unusable);
             EXPECT_EQ(candidate_cost(c, 1), line_unusable);
             EXPECT_EQ(candidate_cost(c, 2), 1000 + 640 * 4 / 5);
             c.runs = 5, c.sum_time1 = 5000;
             EXPECT_EQ(candidate_cost(c, 0), 1000 + 640 / 6);
             EXPECT_EQ(candidate_cost(c, 1), 1000 + 640 * 8 / 42);
             // Exploring: little tried is cheap, mostly crashed is dear.
             EXPECT_EQ(candidate_cost(candidate(straight(0, 0, 10, 3)), 3), 0);
             EXPECT_EQ(candidate_cost(c, 3), (4 + 4) * 1000); // 5 + 4 = 9: four bits
             c.runs = 1, c.crashes = 5;
             EXPECT_EQ(candidate_cost(c, 3), 100000);
         }},
    };
    for (const rule& r : rules) {
        SCOPED_TRACE(r.name);
        lines_clear_stats();
        r.check();
    }
}

TEST_F(lines_test, a_file_round_trip_keeps_every_field_but_ids_and_picks) {
    line_candidate a = candidate(arc(0, 0, 50, 0, 40, 9, -20.5));
    a.rec_time1 = 321, a.rec_time2 = 654, a.runs = 7, a.min_time1 = 300, a.min_time2 = 600;
    a.sum_time1 = 2200, a.sum_time2 = 4400, a.crashes = 2, a.last_picked = 99;
    a.points[3].roll = -0.4f;
    segment(0).slots[0] = a;
    segment(10).slots[3] = candidate(straight(5, 0, 100, 2));
    segment(10).slots[7] = candidate(straight(9, 0, 100, 12, 44));
    std::string text = lines_format(line_store);
    EXPECT_EQ(text.rfind("ct03 11\n1\n9 321 654 7 300 600 2200 4400 2\n[", 0), 0u) << text;
    lines_clear_stats();
    ASSERT_EQ(read_text(text), 1);
    const line_candidate& b = segment(0).slots[0];
    EXPECT_EQ(b.rec_time1, 321);
    EXPECT_EQ(b.rec_time2, 654);
    EXPECT_EQ(b.runs, 7);
    EXPECT_EQ(b.min_time1, 300);
    EXPECT_EQ(b.min_time2, 600);
    EXPECT_EQ(b.sum_time1, 2200);
    EXPECT_EQ(b.sum_time2, 4400);
    EXPECT_EQ(b.crashes, 2);
    EXPECT_EQ(b.last_picked, 0);
    ASSERT_EQ(b.points.size(), a.points.size());
    for (size_t i = 0; i < a.points.size(); ++i) {
        EXPECT_NEAR(b.points[i].x, a.points[i].x, 1e-5);
        EXPECT_NEAR(b.points[i].z, a.points[i].z, 1e-5);
        EXPECT_NEAR(b.points[i].speed, a.points[i].speed, 1e-5);
        EXPECT_NEAR(b.points[i].roll, a.points[i].roll, 1e-6);
    }
    // Candidates fill the slots from 0 in file order, each with an id of its own.
    EXPECT_EQ(segment(10).slots[0].points.size(), 2u);
    EXPECT_EQ(segment(10).slots[1].points.size(), 12u);
    EXPECT_TRUE(segment(10).slots[2].points.empty());
    EXPECT_NE(segment(10).slots[0].id, 0);
    EXPECT_NE(segment(10).slots[0].id, segment(10).slots[1].id);
    EXPECT_NE(segment(10).slots[0].id, b.id);
}

// Statistics too large for 32-bit sums are halved at load, and a file's nonsense is brought
// into range.
TEST_F(lines_test, statistics_are_scaled_at_load) {
    struct row {
        int runs, crashes, sum1, sum2;
        int want_runs, want_crashes, want_sum1, want_sum2;
    } rows[] = {
        {10, 3, 1000, 2000, 10, 3, 1000, 2000},
        {100, 0, 50000000, 150000000, 50, 0, 25000000, 75000000},
        {70000, 70001, 7000000, 14000000, 35000, 35000, 3500000, 7000000},
        // Halved five times: 1.25e8 is still too much.
        {400, 7, 300000000, 2000000000, 12, 0, 9000000, 60000000},
        {0, 0, 5, 200000000, 0, 0, 0, 0}, // no runs to scale by: the sums go
        {1, 0, 90, 2000000000, 0, 0, 0, 0},
        {-5, -1, -10, -20, 0, 0, 0, 0},
    };
    for (const row& r : rows) {
        line_candidate c = candidate(straight(0, 0, 10, 3));
        c.runs = r.runs, c.crashes = r.crashes, c.sum_time1 = r.sum1, c.sum_time2 = r.sum2;
        lines_clear_stats();
        segment(4).slots[0] = c;
        ASSERT_EQ(read_text(lines_format(line_store)), 1);
        const line_candidate& got = segment(4).slots[0];
        EXPECT_EQ(got.runs, r.want_runs) << r.runs;
        EXPECT_EQ(got.crashes, r.want_crashes) << r.runs;
        EXPECT_EQ(got.sum_time1, r.want_sum1) << r.runs;
        EXPECT_EQ(got.sum_time2, r.want_sum2) << r.runs;
    }
}

// A candidate that can't be read whole is dropped; the candidates after it are still read.
TEST_F(lines_test, broken_candidates_are_dropped) {
    const char* good = "2 10 20 0 1000000 1000000 0 0 0\n[1 2 3] 4 5\n[6 7 8] 9 10\n";
    struct row {
        const char* name;
        std::string bad;
    } rows[] = {
        {"negative count", "-3 10 20 0 0 0 0 0 0\n[1 2 3] 4 5\n"},
        {"huge count", "99999999 10 20 0 0 0 0 0 0\n[1 2 3] 4 5\n[1 2 3] 4 5\n"},
        {"fewer points than said", "3 10 20 0 0 0 0 0 0\n[1 2 3] 4 5\n"},
        {"a point not finite", "1 10 20 0 0 0 0 0 0\n[1 2 1e999] 4 5\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string text = "ct03 11\n2\n" + r.bad + good;
        for (int s = 1; s < 11; ++s) text += "0\n";
        lines_clear_stats();
        ASSERT_EQ(read_text(text), 1);
        EXPECT_EQ(segment(0).slots[0].points.size(), 2u);
        EXPECT_EQ(segment(0).slots[0].points[1].z, 8);
        EXPECT_EQ(empty_slots(segment(0)), line_slots - 1);
    }
    // Candidates beyond the 45th are read and dropped.
    std::string text = "ct03 11\n47\n";
    for (int k = 0; k < 47; ++k) text += good;
    text += "1\n";
    text += good;
    ASSERT_EQ(read_text(text), 1);
    EXPECT_EQ(empty_slots(segment(0)), 0);
    EXPECT_EQ(segment(1).slots[0].points.size(), 2u);
}

TEST(line_transitions, the_next_line_must_continue_the_curve) {
    line_candidate i = candidate(arc(0, 0, 50, 0, 40, 5, 30));
    struct row {
        const char* name;
        std::vector<line_point> next;
        int allowed;
    } rows[] = {
        {"continuing the circle", arc(0, 0, 50, 40, 60, 4, 28), 1},
        {"two feet wide of it", arc(0, 0, 52, 40, 60, 4, 28), 1},
        {"a three foot step outward", arc(0, 0, 53, 40, 60, 4, 28), 0},
        {"a step inward", arc(0, 0, 47, 40, 60, 4, 28), 0},
        {"turning off the circle", {pt(50 * cos(0.7), 50 * sin(0.7)), pt(60, 60)}, 0},
        {"16 ft/s slower", arc(0, 0, 50, 40, 60, 4, 14), 0},
        {"14 ft/s slower", arc(0, 0, 50, 40, 60, 4, 16), 1},
        {"faster", arc(0, 0, 50, 40, 60, 4, 60), 1},
        {"one point", arc(0, 0, 50, 40, 60, 1, 30), 0},
    };
    for (const row& r : rows)
        EXPECT_EQ(transition_allowed(i, candidate(r.next)), r.allowed) << r.name;
    // Collinear: a straight line, followed only along its line.
    line_candidate s = candidate(straight(0, 0, 40, 5));
    EXPECT_EQ(transition_allowed(s, candidate(straight(0, 50, 80, 4))), 1);
    EXPECT_EQ(transition_allowed(s, candidate(straight(2, 50, 80, 4))), 1);
    EXPECT_EQ(transition_allowed(s, candidate(straight(3, 50, 80, 4))), 0);
    EXPECT_EQ(transition_allowed(s, candidate({pt(0, 50), pt(3, 60)})), 0);
    // Too short to have a curve.
    EXPECT_EQ(
        transition_allowed(candidate(straight(0, 0, 40, 2)), candidate(straight(0, 50, 80, 4))), 0);
}

// Three segments on a circle of radius 100: the first lap's one (0..60 degrees), then a normal
// lap of two (60..210, 210..420). Lanes at radius 100 and 102 may swap; 110 rides alone.
TEST_F(lines_test, the_best_laps) {
    lines_create(1, 2);
    struct lane {
        double r;
        int cost[3];
    } lanes[] = {{100, {300, 500, 600}}, {102, {200, 600, 450}}, {110, {100, 480, 500}}};
    const double from[] = {0, 60, 210}, to[] = {60, 210, 420};
    for (int l = 0; l < 3; ++l)
        for (int s = 0; s < 3; ++s)
            segment(s).slots[l] =
                candidate(arc(0, 0, lanes[l].r, from[s], to[s], 12), 5, lanes[l].cost[s]);
    lines_analyse();
    // Normal laps: 100+100 1100, 100+102 950, 102+102 1050, 102+100 1200, 110+110 980.
    EXPECT_EQ(line_store.normal_lap_cost[0], 950);
    EXPECT_EQ(line_store.best_ids[0][1], segment(1).slots[0].id);
    EXPECT_EQ(line_store.best_ids[0][2], segment(2).slots[1].id);
    // Into the 100 lane: 102 (200) beats 100 (300); 110 can't get there.
    EXPECT_EQ(line_store.first_lap_cost[0], 200);
    EXPECT_EQ(line_store.best_ids[0][0], segment(0).slots[1].id);
    // Fewer than 5 runs: the chosen line is not named.
    segment(2).slots[1].runs = 4;
    segment(2).slots[1].sum_time1 = 4 * 450;
    lines_analyse();
    EXPECT_EQ(line_store.normal_lap_cost[2], 950);
    EXPECT_EQ(line_store.best_ids[2][2], 0);
    // No closed lap: no costs, no ids.
    segment(2).slots[0].points.clear();
    segment(2).slots[1].points.clear();
    segment(2).slots[2].points.clear();
    lines_analyse();
    EXPECT_EQ(line_store.normal_lap_cost[0], line_no_chain);
    EXPECT_EQ(line_store.first_lap_cost[0], line_no_chain);
    EXPECT_EQ(line_store.best_ids[0][1], 0);
}

// A store of three segments in a row along +z, each holding three lanes 10 ft apart.
class line_choice_test : public lines_test {
  protected:
    bike* robot = nullptr;
    void SetUp() override {
        lines_test::SetUp();
        lines_create(1, 2);
        for (int s = 0; s < 3; ++s)
            for (int l = 0; l < 3; ++l)
                segment(s).slots[l] = candidate(straight(10.0 * l, 100.0 * s, 100.0 * s + 90, 10));
        lines_reset_picks();
        robot = add_rider(1);
        set_autopilot(robot, "bram");
        race_state.tick_count = 20 * 128;
    }
};

TEST_F(line_choice_test, goodness_and_the_analysed_best) {
    // Segment 1's lanes: 0 cheap, 1 dear, 2 dearer (types 0: five runs each).
    for (int s = 0; s < 3; ++s)
        for (int l = 0; l < 3; ++l) {
            segment(s).slots[l].runs = 5;
            segment(s).slots[l].sum_time1 = 5 * (s == 1 ? 1000 + 500 * l : 1000);
        }
    double w[line_slots];
    line_goodness(1, 0, w);
    // Eight segments from 1: 1 2 1 2 ... each lane may go on only in its own lane.
    double cheapest = 4 * 1000 + 4 * 1000, dear = 4 * 1500 + 4 * 1000, dearer = 4 * 2000 + 4000;
    EXPECT_NEAR(w[0], 1, 1e-12);
    EXPECT_NEAR(w[1], cheapest / dear, 1e-12);
    EXPECT_NEAR(w[2], cheapest / dearer, 1e-12);
    EXPECT_EQ(w[3], 0);
    // The analysed best gains weight from 40 s to 60 s into the race.
    line_store.best_ids[0].assign(3, 0);
    line_store.best_ids[0][1] = segment(1).slots[2].id;
    struct row {
        double seconds, share;
    } rows[] = {{30, 0}, {40, 0}, {50, 0.5}, {60, 1}, {90, 1}};
    for (const row& r : rows) {
        race_state.tick_count = (int)(r.seconds * 128);
        line_goodness(1, 0, w);
        double base = cheapest / dearer;
        EXPECT_NEAR(w[2], base + (1 - base) * r.share, 1e-9) << r.seconds;
        EXPECT_NEAR(w[1], cheapest / dear, 1e-12);
    }
    // After the start, every line is worth at least 0.8. Chains from segment 0 cross segment 1
    // four times: 8000, 10000 and 12000.
    line_store.best_ids[0][1] = 0;
    line_goodness(0, 0, w);
    const double from_start[] = {1, 0.8, 8000.0 / 12000};
    for (int l = 0; l < 3; ++l) EXPECT_NEAR(w[l], 0.8 + 0.2 * from_start[l], 1e-12);
}

TEST_F(line_choice_test, the_match_to_the_plan) {
    double at[3] = {0, 0, 0};
    std::vector<line_point> plan;
    struct row {
        double distance, match;
    } near[] = {{0, 10}, {4, 10}, {52, 10 * 0.125}, {100, 0}, {150, 0}};
    for (const row& r : near)
        EXPECT_NEAR(line_match(plan, at, candidate({pt(0, r.distance), pt(0, r.distance + 5)})),
                    r.match, 1e-9)
            << r.distance;
    // With a plan: continuing its curve at its speed matches fully.
    plan = arc(0, 0, 50, 0, 30, 4, 30);
    EXPECT_NEAR(line_match(plan, at, candidate(arc(0, 0, 50, 30, 50, 3, 30))), 1, 1e-9);
    EXPECT_NEAR(line_match(plan, at, candidate(arc(0, 0, 50, 30, 50, 3, 10))), 0, 1e-9);
    // Within 1.5 ft of the circle in full, nothing 5 ft off it.
    EXPECT_NEAR(line_match(plan, at, candidate(arc(0, 0, 51.5, 30, 50, 3, 30))), 1, 1e-6);
    EXPECT_NEAR(line_match(plan, at, candidate(arc(0, 0, 55, 30, 50, 3, 30))), 0, 1e-6);
    double partial = line_match(plan, at, candidate(arc(0, 0, 53, 30, 50, 3, 20)));
    EXPECT_NEAR(partial, std::pow(4.0 / 7, 3), 1e-5);
    EXPECT_EQ(line_match(plan, at, candidate({pt(0, 0)})), 0);
}

TEST_F(line_choice_test, recency_spreads_the_robots) {
    // All equal: the first wins and takes the pick; the next robot a moment later takes lane 1.
    robot->segment_counter = 1;
    robot->plan = straight(0, 0, 90, 10);
    const line_candidate* first = choose_next_line(robot);
    ASSERT_EQ(first, &segment(1).slots[0]);
    EXPECT_EQ(robot->followed_ids[1], first->id);
    EXPECT_EQ(first->last_picked, race_state.tick_count);
    race_state.tick_count += 64;
    bike* other = add_rider(2);
    set_autopilot(other, "bram");
    other->segment_counter = 1;
    other->plan = straight(10, 0, 90, 10);
    const line_candidate* second = choose_next_line(other);
    EXPECT_EQ(second, &segment(1).slots[1]);
    // Three seconds on, the first is as good as new again.
    race_state.tick_count += 3 * 128;
    robot->segment_counter = 1;
    robot->plan = straight(0, 0, 90, 10);
    EXPECT_EQ(choose_next_line(robot), &segment(1).slots[0]);
    // Lines ending within 3 ft of the winner's end count as picked too.
    segment(2).slots[1].points.back().x = 2;
    robot->segment_counter = 2;
    EXPECT_EQ(choose_next_line(robot), &segment(2).slots[0]);
    EXPECT_EQ(segment(2).slots[1].last_picked, race_state.tick_count);
    EXPECT_EQ(segment(2).slots[2].last_picked, -1000000);
    // Finished riders and empty segments get nothing.
    robot->finished = 1;
    EXPECT_EQ(choose_next_line(robot), nullptr);
    robot->finished = 0;
    for (line_candidate& c : segment(1).slots) line_candidate_clear(&c);
    robot->segment_counter = 3; // the normal lap repeats: segment 1 again
    EXPECT_EQ(choose_next_line(robot), nullptr);
}

TEST_F(line_choice_test, a_robot_far_ahead_of_the_player_rides_by_its_far_type) {
    set_autopilot(robot, "oskar"); // near 2, far 1, lead limit 10 s
    bike* player = add_rider(0);
    race_state.slots[0].kind = rider_local;
    race_state.rider_count = 2;
    robot->gate_ticks = {1000, 2000, 3000};
    robot->gates_passed = 3;
    player->gate_ticks = {1000, 2000 + 11 * 128};
    player->gates_passed = 2;
    EXPECT_EQ(line_cost_type(robot), 1);
    player->gate_ticks[1] = 2000 + 9 * 128;
    EXPECT_EQ(line_cost_type(robot), 2);
    player->gate_ticks[1] = 1500; // the player ahead: no lead
    EXPECT_EQ(line_cost_type(robot), 2);
    race_state.rider_count = 1;
    player->gate_ticks[1] = 2000 + 11 * 128;
    EXPECT_EQ(line_cost_type(robot), 2);
}

// Where riders head: a rider body placed by hand in a world of its own.
class line_target_test : public lines_test {
  protected:
    dWorldID world = nullptr;
    bike* rider = nullptr;
    void SetUp() override {
        lines_test::SetUp();
        world = dWorldCreate();
        rider = add_rider(0);
        race_state.slots[0].kind = rider_local;
        rider->body[frame_body] = dBodyCreate(world);
    }
    void TearDown() override {
        dBodyDestroy(rider->body[frame_body]);
        rider->body[frame_body] = nullptr;
        dWorldDestroy(world);
        lines_test::TearDown();
    }
    void at(double x, double y, double z) { dBodySetPosition(rider->body[frame_body], x, y, z); }
    std::vector<double> target() {
        double out[3] = {-1, -1, -1};
        EXPECT_EQ(line_target_point(rider, out), 1);
        return {out[0], out[1], out[2]};
    }
};

TEST_F(line_target_test, ahead_on_the_fastest_line_else_the_next_checkpoint) {
    // Segment 1 (gate 0 to gate 1, z 0..20): two lines, the second recorded faster.
    segment(1).slots[0] = candidate(straight(1, 0, 18, 10));
    segment(1).slots[1] = candidate(straight(2, 0, 18, 10));
    segment(1).slots[1].rec_time1 = 400;
    segment(2).slots[0] = candidate(straight(3, 20, 38, 10));
    rider->gate_ticks = {100};
    rider->gates_passed = 1;
    struct row {
        const char* name;
        double z;
        std::vector<double> want;
    } rows[] = {
        {"four points ahead of the nearest", 4, {2, 0, 12}},
        {"past the line's end, into the next segment's", 14.5, {3, 0, 22}},
        {"at the line's last point: the next segment's, from its nearest", 18, {3, 0, 28}},
    };
    for (const row& r : rows) {
        at(2, 0, r.z);
        EXPECT_EQ(target(), r.want) << r.name;
    }
    // The next segment has no line: the checkpoint of the next gate.
    segment(2).slots[0].points.clear();
    at(2, 0, 14.5);
    EXPECT_EQ(target(), (std::vector<double>{0, 0, 20}));
    at(2, 0, 18); // looked two segments on: none
    EXPECT_EQ(target(), (std::vector<double>{0, 0, 20}));
    // A segment without lines: the checkpoint.
    rider->gates_passed = 2;
    EXPECT_EQ(target(), (std::vector<double>{0, 0, 40}));
    // A robot heads for its plan's target, or the checkpoint once the plan has run out.
    rider->autopilot = 1;
    rider->plan = straight(7, 0, 90, 10);
    rider->target_index = 3;
    EXPECT_EQ(target(), (std::vector<double>{7, 0, 30}));
    rider->target_index = 10;
    EXPECT_EQ(target(), (std::vector<double>{0, 0, 40}));
}

TEST(robot_plan, progress_and_on_the_path) {
    std::vector<line_point> plan = straight(0, 0, -90, 10); // ahead along -z, 10 ft a point
    double forward[3] = {0, 0, -1};
    struct row {
        double z;
        int target;
        double progress;
    } rows[] = {{-25, 6, 3.5}, {-20, 6, 2}, {-25, 3, 3}, {5, 6, 0}, {-25, 0, 0}, {-95, 12, 10}};
    for (const row& r : rows) {
        double at[3] = {0, 0, r.z};
        EXPECT_NEAR(plan_progress(plan, r.target, at, forward), r.progress, 1e-9) << r.z;
    }
    double at[3] = {3.9, 0, -25};
    EXPECT_EQ(plan_on_path(plan, 3.5, at, 30), 1);
    EXPECT_EQ(plan_on_path(plan, 3.5, at, 32), 1);
    EXPECT_EQ(plan_on_path(plan, 3.5, at, 33), 0); // 15/16 of 33 is over 30
    at[0] = 4.1;
    EXPECT_EQ(plan_on_path(plan, 3.5, at, 30), 0);
    EXPECT_EQ(plan_on_path({}, 0, at, 30), 0);
}

// A rider without auto pilot riding the fixture's gates (20 ft apart along +z), a point every
// 32 ticks, 128 ticks from gate to gate.
class line_learning_test : public lines_test {
  protected:
    bike* rider = nullptr;
    int tick = 0;
    double x = 0;
    void SetUp() override {
        lines_test::SetUp();
        rider = add_rider(0);
        rider->slot_number = 1;
        race_state.slots[0].kind = rider_local;
        race_state.start_tick = 0;
        begin(3);
    }
    // Rides from where the rider is to z, crossing gates on the way; crash_at: the tick the
    // rider comes off (-1 never).
    void ride_to(double z, int ticks_per_foot = 6, int crash_at = -1) {
        double from = rider_z;
        int steps = (int)((z - from) * ticks_per_foot);
        for (int k = 1; k <= steps; ++k, ++tick) {
            race_state.tick_count = tick;
            rider_z = from + (z - from) * k / steps;
            pass_gates_at(rider->slot_number - 1, x, rider_z);
            lines_step(rider, pt(x, rider_z, 20), crash_at >= 0 && tick >= crash_at);
        }
    }
    double rider_z = -10;
};

TEST_F(line_learning_test, ridden_segments_become_lines) {
    ride_to(45); // gates 0, 1 and 2: segment 0 judged at gate 2
    const line_candidate& first = segment(0).slots[0];
    EXPECT_FALSE(first.points.empty());
    // Start to gate 0 is 10 ft at 6 ticks a foot; gate 0 to 1 another 120.
    EXPECT_NEAR(first.rec_time1, 60, 2);
    EXPECT_NEAR(first.rec_time2, 180, 2);
    EXPECT_EQ(first.runs, 0);
    EXPECT_EQ(first.min_time1, line_unused_time);
    EXPECT_NE(first.id, 0);
    EXPECT_EQ(empty_slots(segment(0)), line_slots - 1);
    EXPECT_EQ(empty_slots(segment(1)), line_slots - 1);
    // The path is the rider's, a point every 32 ticks.
    EXPECT_EQ(first.points.size(), 2u);
    EXPECT_NEAR(first.points[0].z, -10 + 1.0 / 6, 1e-3);
}

TEST_F(line_learning_test, duplicates_crashes_skips_and_full_buffers_add_nothing) {
    ride_to(45); // gates 0 to 2: segment 0 kept
    line_candidate kept = segment(0).slots[0];
    // The same ride again: a duplicate, which changes nothing.
    rider->gates_passed = rider->lines_gates_seen = 0;
    rider->gate_ticks.clear();
    for (auto& r : rider->recorded) r.clear();
    rider_z = -10;
    tick = 0;
    ride_to(45);
    EXPECT_EQ(empty_slots(segment(0)), line_slots - 1);
    EXPECT_EQ(segment(0).slots[0].id, kept.id);
    EXPECT_EQ(segment(0).slots[0].rec_time2, kept.rec_time2);
    // Parked in segment 3 far longer than its buffer holds: no line; segments 2 and 4 are.
    for (int k = 0; k < line_point_limit * line_record_ticks + 64; ++k, ++tick) {
        race_state.tick_count = tick;
        lines_step(rider, pt(0, rider_z), 0);
    }
    EXPECT_LE(rider->recorded[1].size(), (size_t)line_point_limit);
    ride_to(105);
    EXPECT_EQ(empty_slots(segment(2)), line_slots - 1);
    EXPECT_EQ(empty_slots(segment(3)), line_slots);
    EXPECT_EQ(empty_slots(segment(4)), line_slots - 1);
    // Off the bike in segment 1 and on it again past gate 1: segments 1 and 2 keep only the
    // first rider's lines (still off at the gate), segment 3 gets this one.
    bike* second = rider = add_rider(1);
    rider->slot_number = 2;
    x = 1, rider_z = -10, tick = 0;
    ride_to(15);
    ride_to(25, 6, tick + 10); // off from z 15 to past gate 1
    ride_to(30);
    ride_to(85);
    EXPECT_EQ(empty_slots(segment(1)), line_slots - 1);
    EXPECT_EQ(empty_slots(segment(2)), line_slots - 1);
    EXPECT_EQ(empty_slots(segment(3)), line_slots - 1);
    // Gate 1 missed (ridden round): no line for the stretch the skip ends.
    rider = add_rider(2);
    rider->slot_number = 3;
    x = 2, rider_z = -10, tick = 0;
    ride_to(10);
    x = 100; // around gate 1
    ride_to(30);
    x = 2;
    ride_to(45);
    EXPECT_EQ(rider->gate_ticks[1], -1);
    EXPECT_EQ(empty_slots(segment(1)), line_slots - 1);
    EXPECT_EQ(second->gates_passed, 5);
}

TEST_F(line_learning_test, a_robot_adds_to_the_statistics_of_the_lines_it_followed) {
    for (int s = 0; s < 3; ++s)
        segment(s).slots[0] = candidate(straight(0, 20.0 * s - 20, 20.0 * s, 5));
    rider->autopilot = 1;
    rider->followed_ids[0] = segment(0).slots[0].id;
    rider->followed_ids[1] = segment(1).slots[0].id;
    rider->followed_ids[2] = segment(2).slots[0].id;
    // Without a body the robot is nowhere on its plan: a crash for its current line.
    ride_to(5);
    EXPECT_EQ(segment(1).slots[0].crashes, 1);
    for (int id : rider->followed_ids) EXPECT_EQ(id, 0);
    EXPECT_TRUE(segment(0).slots[0].points.size() == 5u); // robots record nothing
    EXPECT_EQ(empty_slots(segment(0)), line_slots - 1);
    // A crash blames the line of its segment, and the last one's within a second of a gate.
    rider->followed_ids[1] = segment(1).slots[0].id;
    rider->followed_ids[0] = segment(0).slots[0].id;
    ride_to(10, 6, tick + 10);
    EXPECT_EQ(segment(1).slots[0].crashes, 2);
    EXPECT_EQ(segment(0).slots[0].crashes, 1);
}

// The log of the run below, named by the parent before any fixture sets the environment.
const std::string child_log = getenv("LINES_TEST_LOG") ? getenv("LINES_TEST_LOG") : "";

// What the store logs with debugging on, from a run of its own with its own log.
TEST(lines_log, the_store_says_what_it_does) {
    std::string folder = make_temp_folder(), log_path = folder + "/log.txt", errors;
    int status = run_program(
        "/proc/self/exe",
        {"--gtest_filter=line_learning_test.DISABLED_logs", "--gtest_also_run_disabled_tests"},
        {"LINES_TEST_LOG=" + log_path}, &errors);
    EXPECT_EQ(status, 0) << errors;
    std::string log = read_file(log_path);
    for (const char* line :
         {"] auto pilot: evicting 0 (times: 7812.50 7812.50 tested (0 0): 0.00 0.00 repl: 0.4",
          "] auto pilot: 0 rejected (duplicate)\n", "] auto pilot: 3 canceled\n",
          "] auto pilot: 1 rejected (too slow)\n", "] auto pilot personality 'nobody' not found\n",
          "] Normal lap: 7.", "] First lap: 2.",
          "] auto pilot: picking 0 score = 1.000000 match = 0.000000"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    std::filesystem::remove_all(folder);
}

TEST_F(line_learning_test, DISABLED_logs) {
    ASSERT_FALSE(child_log.empty());
    log_printf("VEXO_LOGFILE=%s", child_log.c_str());
    ride_to(45);
    rider->gates_passed = 0;
    rider->gate_ticks.clear();
    rider->lines_gates_seen = 0;
    for (auto& r : rider->recorded) r.clear();
    rider_z = -10;
    tick = 0;
    ride_to(45);
    ride_to(85, 6, tick + 50);
    for (int i = 0; i < line_slots; ++i)
        segment(1).slots[i] = candidate(straight(10.0 * i, 0, 20, 4));
    rider->recorded[1] = straight(500, 0, 20, 4);
    rider->recorded_crashed[1] = 0;
    rider->gate_ticks = {100, 750, 1400};
    rider->gates_passed = 3;
    rider->lines_gates_seen = 2;
    race_state.tick_count = 1400;
    lines_step(rider, pt(0, 0), 0);
    set_autopilot(nullptr, "nobody");
    // A lap of 950 ticks and a first lap of 300, on the circle of the analysis test.
    lines_create(1, 2);
    const double from[] = {0, 60, 210}, to[] = {60, 210, 420};
    const int cost[] = {300, 500, 450};
    for (int s = 0; s < 3; ++s)
        segment(s).slots[0] = candidate(arc(0, 0, 100, from[s], to[s], 12), 5, cost[s]);
    lines_analyse();
    bike* robot = add_rider(1);
    set_autopilot(robot, "bram");
    lines_reset_picks();
    race_state.tick_count = 0;
    ASSERT_NE(choose_next_line(robot), nullptr);
}
