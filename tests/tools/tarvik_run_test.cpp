// tests/tools/tarvik_run_test.cpp — the headless runner as a player of the command line sees
// it: its help, a short scripted run on the default track repeated to the same digest, its
// plot, and the refusal of a broken script. Short runs: the sanitizer build steps slowly.
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

namespace {

const std::string runner = TARVIK_RUN_PATH;

// Runs the runner through the shell; standard output into out, errors into error.
int run(const std::string& args, std::string* out, std::string* error) {
    std::string folder = make_temp_folder();
    std::string out_file = folder + "/out.txt";
    int status = run_program("/bin/sh", {"-c", runner + " " + args + " > " + out_file},
                             {"XDG_DATA_HOME=" + folder}, error);
    *out = read_file(out_file);
    return status;
}

std::string last_line(const std::string& text) {
    size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) return "";
    size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - start);
}

TEST(tarvik_run, help_shows_the_usage) {
    std::string out, error;
    EXPECT_EQ(run("--help", &out, &error), 0);
    EXPECT_NE(out.find("Usage: tarvik-run --track NAME --bikes N --seconds T"), std::string::npos);
    EXPECT_EQ(run("--bikes 41", &out, &error), 2);
    EXPECT_NE(error.find("--bikes must be 1 to 40"), std::string::npos);
    EXPECT_EQ(run("--track nowhere --seconds 0", &out, &error), 1);
    EXPECT_NE(error.find("can't load the ground of track \"nowhere\""), std::string::npos);
}

TEST(tarvik_run, scripted_run_repeats_its_digest_and_plots) {
    std::string folder = make_temp_folder();
    std::ofstream(folder + "/script.txt") << "# throttle up, then a brake on the second bike\n"
                                             "0.0 throttle 0.5\n"
                                             "0.1 rear_brake 1 2\n";
    std::string args = "--track rabbithill --bikes 2 --seconds 0.25 --script " + folder +
                       "/script.txt --plot " + folder + "/plot.png fork height";
    std::string first, second, error;
    ASSERT_EQ(run(args, &first, &error), 0) << error;
    ASSERT_EQ(run(args, &second, &error), 0) << error;
    EXPECT_TRUE(std::regex_match(last_line(first), std::regex("state sha1 [0-9a-f]{40}"))) << first;
    EXPECT_EQ(last_line(first), last_line(second));
    EXPECT_NE(first.find("32 ticks"), std::string::npos) << first;
    EXPECT_NE(first.find("bike 2: at"), std::string::npos);
    std::string png = read_file(folder + "/plot.png");
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST(tarvik_run, broken_script_line_is_refused) {
    std::string folder = make_temp_folder();
    std::ofstream(folder + "/script.txt") << "0.5 throttle 1\n1.0 wheelie 1\n";
    std::string out, error;
    EXPECT_EQ(run("--seconds 1 --script " + folder + "/script.txt", &out, &error), 2);
    EXPECT_NE(error.find("script.txt:2: expected \"time control value [bike]\""), std::string::npos)
        << error;
}

// Worn ground: the rider's wheels cut the ground behind it and pile it up beside the cut; the
// same ride wears the same ground; the restart brings the stored ground back. A few seconds
// only (the sanitizer build steps slowly): the release runner rides ten laps.
TEST(tarvik_run, wheels_wear_the_ground_the_same_way_and_a_restart_restores_it) {
    std::string folder = make_temp_folder();
    std::string args = "--follow-line --startup-setup --seconds 4 --drop 0 --erode 100 --section " +
                       folder + "/section.png";
    std::string first, second, error;
    // Status 1: no lap in 4 s.
    ASSERT_EQ(run(args, &first, &error), 1) << error;
    ASSERT_EQ(run(args, &second, &error), 1) << error;
    std::smatch worn;
    ASSERT_TRUE(std::regex_search(first, worn,
                                  std::regex("ground worn: ([0-9]+) samples changed, deepest cut "
                                             "-(0\\.[0-9]+) ft at .*highest pile (0\\.[0-9]+) ft")))
        << first;
    EXPECT_GT(std::stoi(worn[1]), 0);
    EXPECT_GT(std::stod(worn[2]), 0.001);
    EXPECT_GT(std::stod(worn[3]), 0.001);
    std::smatch digest, again;
    ASSERT_TRUE(std::regex_search(first, digest, std::regex("heights sha1 ([0-9a-f]{40})")));
    ASSERT_TRUE(std::regex_search(second, again, std::regex("heights sha1 ([0-9a-f]{40})")));
    EXPECT_EQ(digest[1], again[1]);
    EXPECT_NE(first.find(", as stored"), std::string::npos) << first;
    EXPECT_EQ(read_file(folder + "/section.png").substr(1, 3), "PNG");
    // Without --erode the same ride leaves the ground alone and says nothing of it.
    std::string plain;
    ASSERT_EQ(run("--follow-line --startup-setup --seconds 4 --drop 0", &plain, &error), 1);
    EXPECT_EQ(plain.find("heights sha1"), std::string::npos);
    EXPECT_EQ(run("--erode 101", &plain, &error), 2);
    EXPECT_NE(error.find("--erode must be 0 to 100"), std::string::npos);
}

// A few seconds of the line-following rider: under way, upright, no lap yet (the release
// runner rides the whole lap); the line belongs to rabbithill alone. The gate drops at once:
// its flaps hold a bike until then.
TEST(tarvik_run, follows_the_line_and_reports_its_lap) {
    std::string out, error;
    EXPECT_EQ(run("--follow-line --startup-setup --seconds 3 --drop 0", &out, &error), 1) << error;
    EXPECT_TRUE(std::regex_search(out, std::regex("bike 1: no lap in 3.00 s, [1-9][0-9] ft of ")))
        << out;
    EXPECT_EQ(run("--follow-line --track elsewhere", &out, &error), 2);
    EXPECT_NE(error.find("--follow-line knows rabbithill's line only"), std::string::npos);
}

// The key rider's keys are down or up and each stays put for a tenth of a second at least: in
// 3 s no more than 30 changes of each of its three keys, and it is under way (the gate dropping
// at once).
TEST(tarvik_run, key_rider_holds_its_keys_as_a_player_can) {
    std::string out, error;
    EXPECT_EQ(run("--key-rider --startup-setup --seconds 3 --drop 0", &out, &error), 1) << error;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        out, m,
        std::regex("bike 1: ([0-9]+) key presses and releases \\([0-9]+ a minute\\), no lap "
                   "in 3.00 s \\(([0-9]+) ft of ")))
        << out;
    EXPECT_GT(std::stoi(m[1]), 0);
    EXPECT_LE(std::stoi(m[1]), 90);
    EXPECT_GT(std::stoi(m[2]), 10);
    EXPECT_EQ(run("--key-rider --follow-line", &out, &error), 2);
    EXPECT_EQ(run("--key-rider --track elsewhere", &out, &error), 2);
    EXPECT_EQ(run("--stability 101", &out, &error), 2);
}

// The riders stand on the gate until it drops, then the gates count: a few seconds after the
// drop the first gate is passed, the race is not over and no results file is written.
TEST(tarvik_run, race_waits_for_the_gate_and_counts_gates) {
    std::string out, error, home = make_temp_folder();
    EXPECT_EQ(run("--follow-line --race-laps 1 --startup-setup --seconds 18 --results-home " + home,
                  &out, &error),
              1)
        << error;
    EXPECT_NE(
        out.find("race of 1 laps, gate down at 14.797 s:\n  1. bike 1 (999): 1 gates, 0 laps\n"
                 "race not over: the results are not final\n"),
        std::string::npos)
        << out;
    EXPECT_EQ(out.find("fell"), std::string::npos) << out;
    EXPECT_FALSE(std::ifstream(home + "/Tarvik/results.txt"));
    EXPECT_EQ(run("--race-laps 3", &out, &error), 2);
    EXPECT_NE(error.find("--race-laps needs --follow-line"), std::string::npos) << error;
}

// A rider from a place further along the gate, as the lines of every place are laid: the
// run ends once it has passed the gates asked for, long before its time is up.
TEST(tarvik_run, rider_from_a_later_place_stops_at_the_gates_asked_for) {
    std::string out, error, home = make_temp_folder();
    run("--follow-line --race-laps 1 --startup-setup --drop 0 --place 12 --gates 1 --seconds 10 "
        "--results-home " +
            home,
        &out, &error);
    EXPECT_NE(out.find("bike 1 (999, 450sxf(2013)): row 1 place 12 at"), std::string::npos) << out;
    EXPECT_NE(out.find("  1. bike 1 (999): 1 gates, 0 laps\n"), std::string::npos) << out;
    std::smatch ticks;
    ASSERT_TRUE(std::regex_search(out, ticks, std::regex("([0-9]+) ticks \\(")));
    EXPECT_LT(std::stoi(ticks[1]), 10 * 128) << out;
    EXPECT_EQ(run("--place 40 --bikes 2", &out, &error), 2);
    EXPECT_NE(error.find("2 bikes from place 40 do not fit the 40 places"), std::string::npos)
        << error;
    EXPECT_EQ(run("--gates 2 --seconds 0", &out, &error), 2);
    EXPECT_NE(error.find("--gates needs --follow-line and --laps"), std::string::npos) << error;
}

} // namespace

namespace {

// On the flat test ground: full throttle with automatic shifting into second, then the
// brakes by speed; the roost flies without touching the bikes' state.
TEST(tarvik_run, flat_ride_shifts_brakes_and_throws_roost) {
    std::string folder = make_temp_folder();
    std::ofstream(folder + "/script.txt") << "0 throttle 1\n0 clutch 1\n";
    std::string args = "--bike \"crf450(2013)\" --track flat --seconds 5 --auto-shift 1 "
                       "--brake-at 70 --script " +
                       folder + "/script.txt --plot " + folder + "/plot.png speed rpm gear";
    std::string plain, roost, error;
    ASSERT_EQ(run(args, &plain, &error), 0) << error;
    ASSERT_EQ(run(args + " particles --roost 300", &roost, &error), 0) << error;
    EXPECT_EQ(last_line(plain), last_line(roost)) << "the roost changed the ride";
    EXPECT_TRUE(
        std::regex_search(plain, std::regex(R"(reached 60 ft/s\n.*gear 1 -> 2 at \d+ rpm)")))
        << plain;
    EXPECT_NE(plain.find("ft/s  brakes on"), std::string::npos) << plain;
    EXPECT_NE(plain.find("top speed 7"), std::string::npos) << plain;
    std::smatch thrown;
    ASSERT_TRUE(std::regex_search(roost, thrown, std::regex(R"(particles .* from 0 to (\d+))")))
        << roost;
    EXPECT_GT(std::stoi(thrown[1]), 100);
    EXPECT_EQ(read_file(folder + "/plot.png").substr(1, 3), "PNG");
    EXPECT_EQ(run(args + " --roost 5000", &plain, &error), 2);
    EXPECT_NE(error.find("bad value for \"--roost\""), std::string::npos) << error;
}

} // namespace

namespace {

int number(const std::smatch& m, int k) {
    return std::stoi(m[k].str());
}

// Bike 1 meets a hay bale at 30 ft/s a second after the reset (it is put on its run-up then):
// the rider comes off at the bale, comes to rest, and is back on 512 ticks of rest later.
TEST(tarvik_run, hay_bale_throws_the_rider_who_gets_back_on) {
    std::string out, error;
    ASSERT_EQ(run("--script haybale --seconds 11", &out, &error), 0) << error;
    EXPECT_NE(out.find("1 speed 30 1\n"), std::string::npos) << out;
    std::smatch crash, still, back;
    ASSERT_TRUE(
        std::regex_search(out, crash, std::regex(R"(crash: bike 1 tick (\d+) trigger [1-4])")))
        << out;
    // 20 ft at 30 ft/s from tick 128: the bale is reached in under a second.
    EXPECT_GT(number(crash, 1), 128);
    EXPECT_LT(number(crash, 1), 256);
    ASSERT_TRUE(std::regex_search(out, still, std::regex(R"(still: bike 1 tick (\d+))"))) << out;
    ASSERT_TRUE(std::regex_search(
        out, back, std::regex(R"(remount: bike 1 tick (\d+), (\d+) ticks after the rider came)")))
        << out;
    EXPECT_GT(number(still, 1), number(crash, 1));
    EXPECT_EQ(number(back, 1) - number(still, 1) + 1, number(back, 2));
    EXPECT_EQ(number(back, 2), 512) << "back on four seconds after coming to rest";
    EXPECT_EQ(out.find("crash: bike 1", crash.position() + 1), std::string::npos)
        << "thrown twice: " << out;
}

// Ten bikes at full throttle, a foot down, rest with their front tyres against the flaps'
// plates until the gate drops at the time the reset drew, then ride through.
TEST(tarvik_run, gate_rush_holds_ten_bikes_at_the_flaps_until_the_drop) {
    std::string out, error;
    ASSERT_EQ(run("--script gate-rush --seconds 16.5", &out, &error), 0) << error;
    std::smatch drop, reported;
    ASSERT_TRUE(std::regex_search(out, drop, std::regex(R"(dab 0  # the drop, tick (\d+))")))
        << out;
    EXPECT_GE(number(drop, 1), 13 * 128);
    ASSERT_TRUE(std::regex_search(out, reported, std::regex(R"(gate drops at tick (\d+);)")))
        << out;
    EXPECT_EQ(number(drop, 1), number(reported, 1));
    std::regex held(R"(  bike (\d+): (-?[0-9.]+) ft short of it)"),
        past(R"(  bike (\d+): (-?[0-9.]+) ft\n)");
    int bikes = 0;
    for (std::sregex_iterator m(out.begin(), out.end(), held), end; m != end; ++m, ++bikes) {
        double gap = std::stod((*m)[2]);
        EXPECT_GT(gap, -0.25) << "through the flap: " << m->str();
        EXPECT_LT(gap, 0.5) << "not against the flap: " << m->str();
    }
    EXPECT_EQ(bikes, 10) << out;
    size_t end_part = out.find("at the end, the front tyres past their flaps:");
    ASSERT_NE(end_part, std::string::npos) << out;
    std::string tail = out.substr(end_part);
    bikes = 0;
    for (std::sregex_iterator m(tail.begin(), tail.end(), past), end; m != end; ++m, ++bikes)
        EXPECT_GT(std::stod((*m)[2]), 3) << "still at the gate: " << m->str();
    EXPECT_EQ(bikes, 10) << tail;
    EXPECT_EQ(out.find("crash:"), std::string::npos) << out;
}

// A full gate leaving together, the drop a second in: the same run twice ends in the same state.
TEST(tarvik_run, forty_bike_start_repeats_its_digest) {
    std::string args = "--script gate-rush --bikes 40 --drop 1 --seconds 2.5";
    std::string first, second, error;
    ASSERT_EQ(run(args, &first, &error), 0) << error;
    ASSERT_EQ(run(args, &second, &error), 0) << error;
    EXPECT_NE(first.find("gate drops at tick 128;"), std::string::npos) << first;
    EXPECT_NE(first.find("  bike 40: "), std::string::npos) << first;
    EXPECT_TRUE(std::regex_match(last_line(first), std::regex("state sha1 [0-9a-f]{40}"))) << first;
    EXPECT_EQ(last_line(first), last_line(second));
}

// Two bikes beyond the gate. Head-on at 15 ft/s each: both knocked (192). Ram from behind at
// 25 ft/s into one rolling at 8: only the rammer is knocked (256), falls over, and the other
// rides on upright.
struct collision_case {
    const char* script;
    const char* knocks; // the knock lines' bikes and counters, in order, first contact only
    bool first_down, second_down;
};

TEST(tarvik_run, collisions_knock_the_bikes_the_rules_name) {
    const collision_case cases[] = {
        {"head-on", "1:192 2:192", true, true},
        {"ram", "1:256", true, false},
    };
    for (const collision_case& c : cases) {
        std::string out, error;
        ASSERT_EQ(run(std::string("--script ") + c.script + " --seconds 4", &out, &error), 0)
            << c.script << ": " << error;
        std::smatch first;
        ASSERT_TRUE(std::regex_search(out, first, std::regex(R"(knock: bike \d+ tick (\d+))")))
            << c.script << ": " << out;
        std::string knocks;
        std::regex line("knock: bike (\\d+) tick " + first[1].str() + " counter (\\d+)");
        for (std::sregex_iterator m(out.begin(), out.end(), line), end; m != end; ++m)
            knocks += (knocks.empty() ? "" : " ") + (*m)[1].str() + ":" + (*m)[2].str();
        EXPECT_EQ(knocks, c.knocks) << c.script << ": " << out;
        std::regex roll(R"(bike (\d): at .* roll (-?[0-9.]+) rad)");
        for (std::sregex_iterator m(out.begin(), out.end(), roll), end; m != end; ++m) {
            bool down = std::fabs(std::stod((*m)[2])) > 1;
            EXPECT_EQ(down, (*m)[1] == "1" ? c.first_down : c.second_down)
                << c.script << ": " << m->str();
        }
    }
}

TEST(tarvik_run, built_in_scenes_need_their_bikes_and_track) {
    std::string out, error;
    EXPECT_EQ(run("--script ram --bikes 1", &out, &error), 2);
    EXPECT_NE(error.find("--script ram needs 2 bikes at least"), std::string::npos) << error;
    EXPECT_EQ(run("--script haybale --track flat", &out, &error), 2);
    EXPECT_NE(error.find("--script haybale needs a track with hay bales"), std::string::npos)
        << error;
    EXPECT_EQ(run("--script gate-rush --track flat", &out, &error), 2);
    EXPECT_NE(error.find("--script gate-rush needs a track with a start gate"), std::string::npos)
        << error;
    std::string folder = make_temp_folder();
    std::ofstream(folder + "/script.txt") << "0 place 100 200 0 1\n0 place 100 200\n";
    EXPECT_EQ(run("--seconds 1 --script " + folder + "/script.txt", &out, &error), 2);
    EXPECT_NE(error.find("script.txt:2: expected"), std::string::npos) << error;
}

} // namespace

namespace {

// The line rider on a line beside the centreline and at a share of its speeds, from a script:
// 12 s after an early drop it rides on the side and the line asked for, having moved toward a
// new one no faster than 2 ft a second, and covers less ground when slower.
struct follow_case {
    const char* script;
    const char* side;    // of the centreline, at the end
    double least_across; // ft to that side at least
    const char* line;    // the line it rides at the end
};

TEST(tarvik_run, line_rider_keeps_the_offset_and_speed_it_is_given) {
    const follow_case cases[] = {
        {"0 follow 5 1\n", "right", 3.5, "5.0 ft right of it at 1.00 times"},
        {"0 follow -5 1\n", "left", 3.5, "5.0 ft left of it at 1.00 times"},
        // 2 s at 2 ft/s from 5 ft right toward 5 ft left.
        {"0 follow 5 1\n10 follow -5 1\n", "right", 0, "1.0 ft right of it at 1.00 times"},
        {"0 follow 0 0.8 1\n", "", 0, "0.0 ft right of it at 0.80 times"},
    };
    std::string folder = make_temp_folder();
    std::regex covered_text(R"(bike 1: no lap in 12.00 s, (\d+) ft of )");
    std::smatch m;
    int full_speed = 0;
    for (const follow_case& c : cases) {
        std::ofstream(folder + "/script.txt") << c.script;
        std::string out, error;
        // The script implies the line rider; without the lap it ends with status 1.
        ASSERT_EQ(run("--script " + folder + "/script.txt --startup-setup --drop 0 --seconds 12",
                      &out, &error),
                  1)
            << c.script << error;
        EXPECT_NE(out.find(std::string("riding a line ") + c.line), std::string::npos)
            << c.script << out;
        ASSERT_TRUE(std::regex_search(out, m, covered_text)) << c.script << out;
        int covered = std::stoi(m[1]);
        if (full_speed == 0) full_speed = covered;
        if (strstr(c.script, "0.8")) {
            EXPECT_LT(covered, 0.9 * full_speed) << c.script << out;
            continue;
        }
        EXPECT_GT(covered, 300) << c.script << out;
        std::regex at_end(R"(bike 1: ([0-9.]+) ft (left|right) of the centreline at the end)");
        ASSERT_TRUE(std::regex_search(out, m, at_end)) << c.script << out;
        if (c.least_across > 0) {
            EXPECT_EQ(m[2], c.side) << c.script << out;
            EXPECT_GT(std::stod(m[1]), c.least_across) << c.script << out;
        }
        EXPECT_EQ(out.find("fell"), std::string::npos) << c.script << out;
    }
    std::ofstream(folder + "/script.txt") << "0 follow 5\n";
    std::string out, error;
    EXPECT_EQ(run("--script " + folder + "/script.txt", &out, &error), 2);
    EXPECT_NE(error.find("script.txt:1: expected"), std::string::npos) << error;
}

std::string lines_file(const std::string& home, const char* skill) {
    return home + "/Tarvik/rabbithill/lines_" + skill;
}

// An empty lines file of every skill in the home, found before the lines the game data ships:
// the store starts empty, as in a game without them, and holds only what the run laid down.
void without_shipped_lines(const std::string& home) {
    std::filesystem::create_directories(home + "/Tarvik/rabbithill");
    for (const char* skill : {"novice", "amateur", "expert"})
        std::ofstream(lines_file(home, skill), std::ios::binary);
}

// The riders lay down lines whether or not they are robots on the grid (the runner drives them
// all without auto pilot); --learn writes them to the skill's file in the home given, in a race
// or not, and without it nothing is written. 25 s from an early drop: two gates passed.
struct learn_case {
    const char* args;
    const char* written;   // the skill whose file is written, or null
    const char* beginning; // of that file: the segment count and segment 0's candidates
};

TEST(tarvik_run, learning_writes_the_lines_of_every_rider_to_the_skills_file) {
    const learn_case cases[] = {
        {"--laps 1 --bikes 2 --learn --results-home", "expert", "ct03 20\n2\n"},
        {"--skill novice --learn --home", "novice", "ct03 20\n1\n"},
        {"--home", nullptr, nullptr},
    };
    for (const learn_case& c : cases) {
        std::string home = make_temp_folder(), out, error;
        without_shipped_lines(home);
        // No lap is done: status 1.
        EXPECT_EQ(
            run(std::string("--script follow-line --drop 0 --seconds 25 ") + c.args + " " + home,
                &out, &error),
            1)
            << c.args << error << out;
        for (const char* skill : {"novice", "amateur", "expert"}) {
            std::string text = read_file(lines_file(home, skill));
            if (c.written && !strcmp(skill, c.written)) {
                EXPECT_EQ(text.substr(0, strlen(c.beginning)), c.beginning) << c.args;
                EXPECT_NE(
                    out.find("lines written to " + lines_file(home, skill) + ": 20 segments, "),
                    std::string::npos)
                    << c.args << out;
            } else {
                EXPECT_TRUE(text.empty()) << c.args << " wrote " << skill;
            }
        }
        if (!c.written) {
            EXPECT_EQ(out.find("lines written"), std::string::npos) << out;
        }
    }
}

// The report: a row per segment of the lap (ten of the first lap, ten of a normal one) with
// the lines the two riders laid in the first two, none in the rest, and the laps it finds.
TEST(tarvik_run, lines_report_shows_every_segment) {
    std::string home = make_temp_folder(), out, error;
    without_shipped_lines(home);
    ASSERT_EQ(
        run("--script follow-line --bikes 2 --drop 0 --seconds 25 --lines-report --home " + home,
            &out, &error),
        1)
        << error;
    size_t from = out.find("racing lines of rabbithill for expert riders");
    ASSERT_NE(from, std::string::npos) << out;
    std::string report = out.substr(from);
    std::regex row(R"(\n +(\d+) (first lap|lap) +(\d+) +(\d+) +(\d+) )");
    int rows = 0;
    for (std::sregex_iterator m(report.begin(), report.end(), row), end; m != end; ++m, ++rows) {
        int segment = std::stoi((*m)[1]);
        EXPECT_EQ(segment, rows);
        EXPECT_EQ((*m)[2], segment < 10 ? "first lap" : "lap");
        EXPECT_EQ(std::stoi((*m)[3]), segment < 2 ? 2 : 0) << m->str();
        EXPECT_EQ(std::stoi((*m)[4]), 0) << "runs come from robots only: " << m->str();
    }
    EXPECT_EQ(rows, 20) << report;
    EXPECT_NE(report.find("laps of recorded times"), std::string::npos) << report;
    EXPECT_NE(report.find("normal lap none"), std::string::npos) << report;
    // Nothing learned is written without --learn.
    EXPECT_EQ(read_file(lines_file(home, "expert")), "");
}

} // namespace

// The twins are moved only by snapshots: the ridden bikes' digest is the same with them, and
// a twin fed 32 times a second keeps within a foot of a bike riding off the line.
TEST(tarvik_run, twins_follow_their_bikes_and_leave_the_ride_alone) {
    std::string folder = make_temp_folder();
    std::ofstream(folder + "/script.txt") << "0 throttle 1\n0 clutch 1\n0.5 steer 0.4 2\n";
    std::string args = "--track flat --bikes 2 --seconds 1.5 --script " + folder + "/script.txt";
    std::string plain, twinned, error;
    ASSERT_EQ(run(args, &plain, &error), 0) << error;
    ASSERT_EQ(run(args + " --twin 4 " + folder + "/twin.png", &twinned, &error), 0) << error;
    EXPECT_EQ(last_line(plain), last_line(twinned));
    std::smatch m;
    std::string rest = twinned;
    int bikes = 0;
    while (std::regex_search(rest, m, std::regex("bike (\\d): largest distance ([0-9.]+) ft"))) {
        EXPECT_LT(std::stod(m[2]), 1.0) << twinned;
        EXPECT_GT(std::stod(m[2]), 0.0) << twinned; // moving bikes: the twin lags a little
        ++bikes;
        rest = m.suffix();
    }
    EXPECT_EQ(bikes, 2) << twinned;
    EXPECT_GT(read_file(folder + "/twin.png").size(), 8u);
    EXPECT_EQ(run(args + " --twin 0", &twinned, &error), 2);
}
