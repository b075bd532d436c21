// The built game as a player starts it: bad command lines, missing game data and missing
// tracks end with their messages and exit statuses before any window opens.
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Fixture that runs the built game binary as a child process; each test gets a fresh user data
// folder, which TearDown removes with everything the game wrote into it.
class entry : public testing::Test {
  protected:
    // Passed on as XDG_DATA_HOME, so the game's user folder and its lastlog.txt end up under user
    // + "/Tarvik", where the tests read them back.
    std::string user = make_temp_folder();
    // The folder holding the built binary and its game data, from which a test copies zzzz.saf
    // alone.
    std::string game_folder = std::filesystem::path(TARVIK_BINARY).parent_path();
    void TearDown() override { std::filesystem::remove_all(user); }

    // Returns the exit status from run_program and fills errors with what the game printed on
    // stderr; a test's own env entries are added after the three fixed ones.
    int run(const std::vector<std::string>& args, const std::vector<std::string>& env,
            std::string* errors) {
        // No window can open: the game stops at its window, wherever the test runs.
        std::vector<std::string> all = {"DISPLAY=", "SDL_VIDEODRIVER=dummy",
                                        "XDG_DATA_HOME=" + user};
        all.insert(all.end(), env.begin(), env.end());
        return run_program(TARVIK_BINARY, args, all, errors);
    }
};

// Each bad command line must end with status 1 and exactly its one message; the args are printed
// on failure to name the case that broke.
TEST_F(entry, command_line_errors_stop_with_their_message) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char* errors;
    } cases[] = {
        {{"--nope"}, 1, "bad option '--nope'\n"},
        {{"a.qddemo", "b.qddemo"}, 1, "Too many files!\n"},
        {{"--lock-fps", "fast"}, 1, "Bad arg for --lock-fps\n"},
        {{"--chase-center=1,2"}, 1, "Bad arg for --chase-center\n"},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so one case's messages never mix into the next.
        std::string errors;
        EXPECT_EQ(run(c.args, {}, &errors), c.status) << testing::PrintToString(c.args);
        EXPECT_EQ(errors, c.errors) << testing::PrintToString(c.args);
    }
}

// QD_HOME names an empty folder, so no zzzz.saf is found anywhere; the game still ends with status
// 0 after its message, and its log lists every place it looked.
TEST_F(entry, missing_game_data_is_reported_and_ends_cleanly) {
    std::string empty = make_temp_folder();
    std::string errors;
    EXPECT_EQ(run({}, {"QD_HOME=" + empty}, &errors), 0);
    EXPECT_EQ(errors, "Problem starting Tarvik: Can't find game data\n");
    std::string log = read_file(user + "/Tarvik/lastlog.txt");
    // Both searched folders are written with a trailing slash, so each log line reads "no
    // <folder>zzzz.saf".
    for (std::string folder : {user + "/Tarvik/", empty + "/"})
        EXPECT_NE(log.find("Looking for game data: no " + folder + "zzzz.saf\n"), std::string::npos)
            << log;
    std::filesystem::remove_all(empty);
}

// Only zzzz.saf is copied, so the data is found but holds no track; the status is 1, and the
// warning for --bikes comes before the track error, in that order.
TEST_F(entry, game_data_without_tracks_says_so) {
    std::string data = make_temp_folder();
    std::filesystem::copy_file(game_folder + "/zzzz.saf", data + "/zzzz.saf");
    std::string errors;
    EXPECT_EQ(run({"--bikes", "3"}, {"QD_HOME=" + data}, &errors), 1);
    EXPECT_EQ(errors, "--bikes doesn't do anything anymore\nNo tracks found\n");
    std::filesystem::remove_all(data);
}

// The exit status is not checked because without a display the game stops at its window; only the
// log matters: it names its own path and maps the track folder to its title.
TEST_F(entry, the_default_data_passes_the_check_and_lists_its_track) {
    std::string errors;
    run({"--debug"}, {}, &errors);
    std::string log = read_file(user + "/Tarvik/lastlog.txt");
    EXPECT_NE(log.find("Logfile \"" + user + "/Tarvik/lastlog.txt\" opened\n"), std::string::npos)
        << log;
    // The match starts at "]" so whatever the line carries before it is ignored.
    EXPECT_NE(log.find("] rabbithill -> Rabbit Hill\n"), std::string::npos) << log;
}

// --help and --version answer before anything starts: without a display, in a fresh user
// folder, they print, end with status 0 and leave no folder, log or file behind.
TEST_F(entry, help_and_version_answer_before_anything_starts) {
    const struct {
        const char* option;
        std::vector<std::string> says;
    } cases[] = {
        {"--help",
         {"Usage: tarvik", "--track FOLDER", "--lock-fps", "QD_HOME", "VEXO_OPTIONS",
          "~/.local/share/Tarvik/"}},
        {"-h", {"Usage: tarvik", "--version"}},
        {"--version", {"Tarvik 2013-08-15-1195 snapshot\n"}},
        {"--debug --version", {"Tarvik 2013-08-15-1195 snapshot\n"}},
    };
    // Every case gets four fresh folders: the data, home and working folders must stay empty, and
    // stdout goes to the fourth so the output file itself is not counted as a write.
    for (const auto& c : cases) {
        std::string data_home = make_temp_folder(), home = make_temp_folder();
        std::string work = make_temp_folder(), out_folder = make_temp_folder();
        std::string out = out_folder + "/out", errors;
        // The option is not quoted, so the shell splits "--debug --version" into two arguments;
        // exec makes the status checked the game's own.
        std::string command = "unset DISPLAY WAYLAND_DISPLAY; cd " + work + " && exec " +
                              TARVIK_BINARY + " " + c.option + " >" + out;
        EXPECT_EQ(run_program("/bin/sh", {"-c", command},
                              {"XDG_DATA_HOME=" + data_home, "HOME=" + home}, &errors),
                  0)
            << c.option << ": " << errors;
        EXPECT_EQ(errors, "") << c.option;
        std::string text = read_file(out);
        for (const std::string& part : c.says)
            EXPECT_NE(text.find(part), std::string::npos) << c.option << ": " << part;
        for (const std::string& folder : {data_home, home, work})
            EXPECT_TRUE(std::filesystem::is_empty(folder)) << c.option << " wrote in " << folder;
        for (const std::string& folder : {data_home, home, work, out_folder})
            std::filesystem::remove_all(folder);
    }
    // A command line that does not ask exactly for them is read as ever.
    std::string errors;
    // A longer word that merely starts with --help is a bad option, and a --help after a bad
    // option does not stop the error.
    EXPECT_EQ(run({"--helpme"}, {}, &errors), 1);
    EXPECT_EQ(errors, "bad option '--helpme'\n");
    EXPECT_EQ(run({"--nope", "--help"}, {}, &errors), 1);
    EXPECT_EQ(errors, "bad option '--nope'\n");
}

// The status is ignored; stderr and the log must both carry the same line naming the requested
// track and the fallback.
TEST_F(entry, a_missing_track_is_named_with_the_one_used_instead) {
    std::string errors;
    run({"--track", "nosuchtrack"}, {}, &errors);
    const std::string said =
        "Track \"nosuchtrack\" not found; riding \"Rabbit Hill\" (rabbithill) instead\n";
    EXPECT_NE(errors.find(said), std::string::npos) << errors;
    EXPECT_NE(read_file(user + "/Tarvik/lastlog.txt").find(said), std::string::npos);
}

TEST_F(entry, open_home_makes_the_home_and_stops) {
    std::string errors;
    // With PATH=/nonexistent no xdg-open can be found; the folder is still made, the game ends
    // with status 0, and the message names the folder with a trailing slash.
    EXPECT_EQ(run({"--open-home"}, {"PATH=/nonexistent"}, &errors), 0);
    EXPECT_TRUE(std::filesystem::is_directory(user + "/Tarvik"));
    EXPECT_EQ(errors, "Can't open the folder " + user + "/Tarvik/ (is xdg-open installed?)\n");
}

// The folder opener is waited for: what it does is done when the game has ended.
TEST_F(entry, open_home_waits_for_the_folder_opener) {
    // A fake xdg-open sleeps 0.3 s before writing its argument to bin/opened, so the file holds
    // that argument after the run only if the game waited for the script.
    std::string bin = make_temp_folder();
    std::string script = bin + "/xdg-open";
    FILE* f = fopen(script.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fprintf(f, "#!/bin/sh\nsleep 0.3\necho \"$1\" > '%s/opened'\n", bin.c_str());
    fclose(f);
    // Without the execute bit the PATH lookup could not run the script.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    std::string errors;
    // bin comes first so the fake opener is found, and /usr/bin:/bin keep sh and sleep reachable
    // for the script.
    EXPECT_EQ(run({"--open-home"}, {"PATH=" + bin + ":/usr/bin:/bin"}, &errors), 0);
    EXPECT_EQ(errors, "");
    // The argument passed to the opener has no trailing slash, unlike the folder named in the
    // error message.
    EXPECT_EQ(read_file(bin + "/opened"), user + "/Tarvik\n");
    std::filesystem::remove_all(bin);
}

} // namespace
