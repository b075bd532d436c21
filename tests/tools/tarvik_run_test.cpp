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

} // namespace
