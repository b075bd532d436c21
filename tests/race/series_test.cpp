// Points series: the files kept or dropped, standings read as far as they are whole, round
// places with their ties, the line-ups of later events, the table's cells, and an event's
// result taken from the race order, abandoned or final.
#include "race/series.h"

#include "race/race_fixture.h"
#include "resources/stream.h"
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The series reader is given these track folders, and an event's track is stored as its index in
// this list, so "rabbithill" reads back as 1.
const std::vector<const char*> folders = {"dunes", "rabbithill"};

// Always writes forty numbers: the given values first, then zeros. For moto that is eleven values
// followed by 29 zeros, with a trailing space on the line.
std::string points_line(const std::vector<int>& first) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += std::to_string(i < (int)first.size() ? first[i] : 0) + " ";
    return text + "\n";
}

// Points for places 1 to 11; every later place scores 0 because points_line pads with zeros.
const std::vector<int> moto = {25, 22, 20, 18, 16, 15, 14, 13, 12, 11, 10};

// A series of N opponents numbered 20.. and events; each event's round_points[0] set when it
// ends a round.
std::string series_file(int opponents, const std::vector<bool>& ends_round,
                        const char* track = "rabbithill") {
    // Header line: the quoted title, the opponent count and a skill word. The test below reads
    // "Amateur" as skill 1.
    std::string text = "\"Test Cup\" " + std::to_string(opponents) + " Amateur\n";
    for (int k = 0; k < opponents; ++k) text += std::to_string(20 + k) + " ";
    text += "\n" + std::to_string(ends_round.size()) + "\n";
    for (size_t e = 0; e < ends_round.size(); ++e) {
        // Each event is a quoted name and a track folder name, followed by two fixed fields, a
        // place-points line and a round-points line.
        text += "\"Event " + std::to_string(e + 1) + "\" " + track + " 0 2\n";
        text += points_line(moto);
        // The round-points line is all zeros unless this event ends a round.
        text += points_line(ends_round[e] ? moto : std::vector<int>{});
    }
    return text;
}

// The stream is closed whether or not parsing succeeds, and series_read's result is passed
// straight through.
bool read_series(const std::string& text, points_series* out) {
    stream* s = stream_open_text(text.data(), (int)text.size());
    bool ok = series_read(s, folders, out);
    stream_close(s);
    return ok;
}

// Gives no result; callers read p->completed_events and the event arrays it fills.
void read_standings(const std::string& text, points_series* p) {
    stream* s = stream_open_text(text.data(), (int)text.size());
    series_standings_read(s, p);
    stream_close(s);
}

TEST(series_file, good_files_are_kept_and_any_fault_drops_the_series) {
    points_series p;
    ASSERT_TRUE(read_series(series_file(3, {false, true}), &p));
    EXPECT_EQ(p.title, "Test Cup");
    EXPECT_EQ(p.skill, 1);
    EXPECT_EQ(p.opponents, (std::vector<int>{20, 21, 22}));
    ASSERT_EQ(p.events.size(), 2u);
    EXPECT_EQ(p.events[1].name, "Event 2");
    EXPECT_EQ(p.events[1].track, 1);
    EXPECT_EQ(p.events[1].round_points[0], 25);
    EXPECT_EQ(p.events[0].round_points[0], 0);
    // Index 40 lies past the forty values in the file and is expected to stay 0.
    EXPECT_EQ(p.events[0].place_points[40], 0);
    // 159 opponents plus the player is accepted, while the 160-opponent row below must fail.
    EXPECT_TRUE(read_series(series_file(159, {true}), &p)) << "160 participants";

    std::string good = series_file(2, {true});
    struct row {
        const char* fault;
        std::string text;
    };
    // Each row has a single fault that must make series_read return false.
    const row rows[] = {
        {"160 opponents", series_file(160, {true})},
        {"a track not in the list", series_file(2, {true}, "moon")},
        {"no events", "\"Cup\" 0 Novice\n0\n"},
        {"too many events", "\"Cup\" 0 Novice\n101\n"},
        {"a negative field", "\"Cup\" -1 Novice\n1\n"},
        {"cut short in the points", good.substr(0, good.size() - 40)},
        {"an unclosed title", "\"Cup 2 Novice 20 21 1"},
        {"a word for a number", "\"Cup\" two Novice"},
        {"empty", ""},
    };
    for (const row& r : rows) EXPECT_FALSE(read_series(r.text, &p)) << r.fault;

    // The whole file is on one line, the title is unquoted and the skill word is not one the
    // reader knows.
    ASSERT_TRUE(read_series(
        "Cup 0 Rookie 1 \"Only\" dunes 5 0 " + points_line(moto) + points_line(moto), &p));
    EXPECT_EQ(p.title, "Cup") << "one word serves as a text";
    EXPECT_EQ(p.skill, 2) << "an unknown skill is Expert";
}

TEST(series_file, standings_are_read_as_far_as_their_lines_are_whole_and_valid) {
    points_series p;
    // Two opponents plus the player, so each standings line must hold three places, each from 1 to
    // 3.
    ASSERT_TRUE(read_series(series_file(2, {false, true, true}), &p));
    struct row {
        const char* what;
        const char* text;
        int completed;
    };
    // The same p is read again for each row, so each count must come only from that row's text.
    // Lines beyond the event count are ignored.
    const row rows[] = {
        {"none", "", 0},
        {"two events", "1 2 3 \n3 1 2 \n", 2},
        {"a line cut short is left out", "1 2 3 \n3 1", 1},
        {"more lines than events", "1 2 3 \n3 1 2 \n2 3 1 \n1 2 3 \n", 3},
        {"a place of 0 stops the reading", "1 2 3 \n0 1 2 \n3 1 2 \n", 1},
        {"a place beyond N + 1 stops it", "1 2 3 \n500 1 2 \n", 1},
        {"a line with too few places", "1 2 \n", 0},
    };
    for (const row& r : rows) {
        read_standings(r.text, &p);
        EXPECT_EQ(p.completed_events, r.completed) << r.what;
    }
    read_standings("1 2 3 \n3 1 2 \n", &p);
    // Places in the file are 1-based and are stored 0-based: the second line "3 1 2" gives
    // participant 0 the value 2.
    EXPECT_EQ(p.events[1].event_places[0], 2);
    EXPECT_EQ(series_standings_text(p), "1 2 3 \n3 1 2 \n");
}

TEST(series_rounds, round_scores_rank_with_ties_to_the_last_event_and_then_the_index) {
    points_series p;
    // Two events a round, 25, 22, 20, ...: places 1 and 3 (45) beat 2 and 2 (44).
    ASSERT_TRUE(read_series(series_file(3, {false, true, false, true}), &p));
    // Four participants over one two-event round. Participant 3 places 4 and 1, giving 18 + 25 =
    // 43.
    read_standings("1 2 3 4 \n3 2 4 1 \n", &p);
    EXPECT_EQ(p.events[1].round_places[0], 0) << "25 + 20 = 45";
    EXPECT_EQ(p.events[1].round_places[1], 1) << "22 + 22 = 44";
    EXPECT_EQ(p.events[1].round_places[3], 2) << "18 + 25 = 43";
    EXPECT_EQ(p.events[1].round_places[2], 3) << "20 + 18 = 38";
    // Equal scores, places 1-2 and 2-1: the second event decides.
    read_standings("1 2 3 4 \n3 2 1 4 \n1 2 4 3 \n2 1 4 3 \n", &p);
    EXPECT_EQ(p.events[3].round_places[1], 0);
    EXPECT_EQ(p.events[3].round_places[0], 1);
    // Two riders unplaced in both events (place N): the lower index first.
    ASSERT_TRUE(read_series(series_file(3, {true}), &p));
    // Event data is set directly and series_round_places is called without reading standings.
    // Stored index 3 equals N and means not placed.
    p.completed_events = 1;
    int places[4] = {0, 3, 3, 1};
    std::copy(places, places + 4, p.events[0].event_places);
    series_round_places(&p);
    EXPECT_EQ(p.events[0].round_places[1], 2);
    EXPECT_EQ(p.events[0].round_places[2], 3);
}

TEST(series_rounds, standings_cells_for_each_size_of_round) {
    points_series p;
    ASSERT_TRUE(read_series(series_file(2, {true, true}), &p));
    // Only the first of two one-event rounds is done. Participant 1 won it, and row 2 is the
    // player, since the player's index equals the opponent count.
    read_standings("2 1 3 \n", &p);
    standings_table t = series_standings(p);
    EXPECT_EQ(t.heading, "Next Event: Event 2");
    ASSERT_EQ(t.round_count, 2);
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(t.rows[0].participant, 1);
    EXPECT_EQ(t.rows[0].total, 25);
    EXPECT_EQ(t.rows[0].rounds, (std::vector<std::string>{"25 (1)", "-"}));
    EXPECT_TRUE(t.rows[2].player);
    EXPECT_EQ(t.rows[2].rounds[0], "20 (3)");

    // Rounds end after events 2 and 5, so the first round has two events and the second has three.
    ASSERT_TRUE(read_series(series_file(2, {false, true, false, false, true}), &p));
    read_standings("2 1 3 \n1 3 2 \n3 2 1 \n", &p);
    t = series_standings(p);
    EXPECT_EQ(t.rows[0].participant, 0) << "22 + 25 = 47";
    EXPECT_EQ(t.rows[0].rounds, (std::vector<std::string>{"25 (2-1)", "-"}));
    // All five events are done. In round 2, participant 1 placed 2-2-1 for 69 points, ahead of
    // participant 2 at 67 and participant 0 at 65, and so takes the 25 round points.
    read_standings("2 1 3 \n1 3 2 \n3 2 1 \n1 2 3 \n3 1 2 \n", &p);
    t = series_standings(p);
    EXPECT_EQ(t.heading, "Test Cup Final Standings");
    EXPECT_EQ(t.rows[0].participant, 1) << "22 + 25 round points";
    EXPECT_EQ(t.rows[0].rounds[1], "25 (2-2-1)");

    ASSERT_TRUE(read_series(series_file(2, {false, true}), &p));
    read_standings("2 1 3 \n", &p);
    // A round still under way shows a dash, then the places so far followed by a trailing dash.
    EXPECT_EQ(series_standings(p).rows[2].rounds[0], "- (3-)");
}

TEST(series_lineup, later_events_start_worst_first_through_the_gate_order) {
    points_series p;
    ASSERT_TRUE(read_series(series_file(10, {true, true}), &p));
    // With no event completed, participant k starts on gate k.
    std::vector<int> first = series_gates(p);
    for (int k = 0; k <= 10; ++k) EXPECT_EQ(first[k], k);
    // The player (10) won; opponent 3 was not placed (place N); the rest in order.
    p.completed_events = 1;
    // Places are 0-based per participant. The player (index 10) has 0 and opponent 3 has 10, which
    // equals N.
    int places[11] = {1, 2, 3, 10, 4, 5, 6, 7, 8, 9, 0};
    std::copy(places, places + 11, p.events[0].event_places);
    std::vector<int> gates = series_gates(p);
    EXPECT_EQ(gates[10], 26) << "the winner on the last gate of the order";
    EXPECT_EQ(gates[3], 6) << "an unplaced rider first";
    EXPECT_EQ(gates[0], 24);
    // A field of 159 opponents is given gates beyond the table's 40.
    ASSERT_TRUE(read_series(series_file(159, {true, true}), &p));
    p.completed_events = 1;
    for (int k = 0; k < 160; ++k) p.events[0].event_places[k] = k;
    gates = series_gates(p);
    EXPECT_EQ(gates[159], 10) << "the last placed takes the middle gate";
    EXPECT_EQ(gates[0], 159) << "the winner the last gate";
    // Each of the 160 gates must be used exactly once.
    std::vector<bool> used(160, false);
    for (int g : gates) {
        ASSERT_TRUE(g >= 0 && g < 160);
        EXPECT_FALSE(used[g]) << "gate " << g << " twice";
        used[g] = true;
    }
}

// Each test starts with a single 3-opponent, two-event series loaded in the list and its first
// event marked as running.
class series_event_test : public race_test {
  protected:
    void SetUp() override {
        race_test::SetUp();
        series_free();
        points_series p;
        ASSERT_TRUE(read_series(series_file(3, {false, true}), &p));
        p.file = "test.series";
        // record_series_event writes this file, which the tests then read as home +
        // "test.series_standings".
        p.standings_path = "@test.series_standings";
        series_state.list.push_back(p);
        series_state.running_series = 0;
        series_state.running_event = 0;
    }
    void TearDown() override {
        series_free();
        for (int s = 0; s < slot_count; ++s) {
            delete race_state.slots[s].bike;
            race_state.slots[s].bike = nullptr;
        }
        race_test::TearDown();
    }
    const points_series& series() { return series_state.list[0]; }
};

TEST_F(series_event_test, an_abandoned_event_counts_as_it_stands_without_an_unfinished_player) {
    begin(2);
    add_rider(0, "21");
    // The player has passed no gate before the ride, so it has no place of its own when the race
    // is abandoned.
    add_rider(1, "1")->gates_passed = 0;
    race_state.slots[1].kind = rider_local;
    add_rider(2, "20");
    add_rider(3, "77"); // a rider of no concern to the series
    ride_gates(0, 0, 3, test_start_tick, 100);
    ride_gates(2, 0, 2, test_start_tick, 100);
    ride_gates(3, 0, 1, test_start_tick, 100);
    ride_gates(1, 0, 1, test_start_tick, 100);
    // The result is recomputed from the riders' gate counts before it is recorded.
    recompute_results();
    record_series_event();
    // Recording ends the run: running_series is set to -1, so a second call finds nothing running.
    EXPECT_EQ(series_state.running_series, -1);
    ASSERT_EQ(series().completed_events, 1);
    // File places are 1-based, and N + 1 (4 here) marks both the absent opponent 22 and the
    // unplaced player.
    EXPECT_EQ(read_file(home + "test.series_standings"), "2 1 4 4 \n")
        << "21 first, 20 second, 22 never placed, the player on the course without a place";
    // Only the final standings file may remain; no ".new" file is left behind.
    EXPECT_FALSE(std::filesystem::exists(home + "test.series_standings.new"));
    record_series_event();
    EXPECT_EQ(series().completed_events, 1) << "nothing runs any more";
}

TEST_F(series_event_test, a_player_still_on_the_gate_takes_his_place_in_the_order) {
    begin(2);
    add_rider(0, "22");
    add_rider(1, "1");
    race_state.slots[1].kind = rider_local;
    ride_gates(0, 0, 1, test_start_tick, 100);
    recompute_results();
    record_series_event();
    // Opponents 20 and 21 never rode, so they get 4. Opponent 22 passed one gate and is first, and
    // the player still on the gate comes second.
    EXPECT_EQ(read_file(home + "test.series_standings"), "4 4 1 2 \n");
}

TEST_F(series_event_test, a_result_for_another_event_is_not_taken) {
    series_state.running_event = 1; // the series has moved on (points reset, another run)
    begin(2);
    add_rider(0, "20");
    recompute_results();
    record_series_event();
    // With the running event set to 1 while the recorded result is for event 0, nothing is
    // written, but the run still ends.
    EXPECT_EQ(series().completed_events, 0);
    EXPECT_EQ(series_state.running_series, -1);
    EXPECT_FALSE(std::filesystem::exists(home + "test.series_standings"));
}

} // namespace
