// tests/tools/tarvik_run_test.cpp — the headless runner as a player of the command line sees
// it: its help, a short scripted run on the default track repeated to the same digest, its
// plot, and the refusal of a broken script. Short runs: the sanitizer build steps slowly.
#include "support/child_process.h"

#include <gtest/gtest.h>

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

// A few seconds of the line-following rider: under way, upright, no lap yet (the release
// runner rides the whole lap); the line belongs to rabbithill alone.
TEST(tarvik_run, follows_the_line_and_reports_its_lap) {
    std::string out, error;
    EXPECT_EQ(run("--follow-line --startup-setup --seconds 3", &out, &error), 1) << error;
    EXPECT_TRUE(std::regex_search(out, std::regex("bike 1: no lap in 3.00 s, [1-9][0-9] ft of ")))
        << out;
    EXPECT_EQ(run("--follow-line --track elsewhere", &out, &error), 2);
    EXPECT_NE(error.find("--follow-line knows rabbithill's line only"), std::string::npos);
}

// The key rider's keys are down or up and each stays put for a tenth of a second at least: in
// 3 s no more than 30 changes of each of its three keys, and it is under way.
TEST(tarvik_run, key_rider_holds_its_keys_as_a_player_can) {
    std::string out, error;
    EXPECT_EQ(run("--key-rider --startup-setup --seconds 3", &out, &error), 1) << error;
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
