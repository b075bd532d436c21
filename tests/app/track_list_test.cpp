// The track and demo lists built from the game's files: display names from "desc", the
// folder when there is none, the order by display name, and the first track chosen.
#include "app/track_list.h"
#include "core/run_settings.h"
#include "core/settings.h"
#include "resources/files.h"
#include "resources/writers.h"
#include "support/child_process.h"
#include "support/game_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Fixture for the list tests. On top of game_folders' own setup it clears the track list record
// and resets settings and run settings, so lists and a track choice made in one test don't carry
// into the next.
class track_lists : public game_folders {
  protected:
    void SetUp() override {
        game_folders::SetUp();
        track_list = track_list_record{};
        settings_reset();
        run_settings_reset();
    }
    // Shorthand for put_data, so each test body reads as the list of files it lays out.
    void put(const std::string& name, const std::string& bytes) { put_data(name, bytes); }
};

// Names compare without case: "alpine Valley" < "Canyon" < "Mesa" < "Zig Zag" < "zz". "notrack"
// has a desc but no terrain, so it is left out. c's two terrain forms count once. The archive's m
// is listed like a folder. That gives 5 tracks.
TEST_F(track_lists, tracks_sorted_by_display_name_without_case) {
    put("b/terrain.hf", "");
    // Only the first line becomes the name, with its "\r" dropped; a trailing "\n" in the other
    // descs is dropped the same way.
    put("b/desc", "alpine Valley\r\nsecond line");
    put("a/terrain.hf", "");
    put("a/desc", "Zig Zag\n");
    put("zz/terrain.hf.gz", ""); // no desc: listed under its folder
    put("c/terrain.hf", "");
    put("c/terrain.hf.gz", ""); // both forms are one track
    put("c/desc", "Canyon");
    put("notrack/desc", "Not a track");
    put("archive.saf", archive_encode({{"m/terrain.hf", ""}, {"m/desc", "Mesa\n"}}));
    track_list_build();
    const std::vector<std::string> folders(track_list.folders.begin(), track_list.folders.end());
    const std::vector<std::string> names(track_list.names.begin(), track_list.names.end());
    // Folders follow the order of their display names, not their own alphabetical order.
    EXPECT_EQ(folders, (std::vector<std::string>{"b", "c", "m", "a", "zz"}));
    EXPECT_EQ(names,
              (std::vector<std::string>{"alpine Valley", "Canyon", "Mesa", "Zig Zag", "zz"}));
    EXPECT_EQ(settings.track_choice.count, 5);
}

TEST_F(track_lists, the_first_track_is_the_wanted_folder) {
    put("rabbithill/terrain.hf", "");
    put("rabbithill/desc", "Rabbit Hill\n");
    put("dunes/terrain.hf", "");
    put("dunes/desc", "Dunes\n");
    track_list_build();
    choose_first_track();
    EXPECT_STREQ(choice_name(&settings.track_choice), "Rabbit Hill") << "the configured track";
    run_settings.start_track = "dunes";
    choose_first_track();
    EXPECT_STREQ(choice_name(&settings.track_choice), "Dunes") << "--track wins";
    // Index forced to 0 first, so the unknown-folder case shows the choice is left where it was
    // rather than moved.
    settings.track_choice.index = 0;
    run_settings.start_track = "elsewhere";
    choose_first_track();
    EXPECT_EQ(settings.track_choice.index, 0) << "an unknown folder keeps the first of the list";
}

// Only .qddemo files under demos count, subfolders included. Each is named by dropping the last
// extension only, so "holeshot.v2" keeps its inner dot. notes.txt and other/ are ignored.
TEST_F(track_lists, demos_take_their_base_names) {
    put("demos/race one.qddemo", "");
    put("demos/old/holeshot.v2.qddemo", "");
    put("demos/notes.txt", "");
    put("other/lost.qddemo", "");
    demo_list_build();
    const std::vector<std::string> demos(track_list.demos.begin(), track_list.demos.end());
    EXPECT_EQ(demos, (std::vector<std::string>{"holeshot.v2", "race one"}));
}

} // namespace
