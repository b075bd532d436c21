// tests/support/game_folders.cpp — the game-folder fixture.
#include "support/game_folders.h"

#include "resources/files.h"
#include "resources/writers.h"

#include <cstdlib>
#include <filesystem>

// user_home must end in "/", because "config" is appended to it directly.
bool write_windowed_config(const std::string& user_home, int width, int height) {
    std::string text = "video_mode=Windowed\nxres=" + std::to_string(width) +
                       "\nyres=" + std::to_string(height) + "\n";
    std::error_code error;
    // With the error_code form an existing folder or a failure does not throw; a failure shows up
    // as the write failing.
    std::filesystem::create_directories(user_home, error);
    // write_whole_file reports success as 1 here.
    return write_whole_file(user_home + "config", text) == 1;
}

void game_folders::SetUp() {
    setenv("XDG_DATA_HOME", user.c_str(), 1);
    setenv("HOME", (root + "/home").c_str(), 1);
    setenv("QD_HOME", data.c_str(), 1);
    unsetenv("VEXO_LOGFILE"); // would send the log elsewhere
    unsetenv("VEXO_LOGFILE_FLAGS");
    std::filesystem::create_directories(data);
    // The reset comes after the environment changes, so the file index is rebuilt from the
    // fixture's folders.
    file_system_reset();
}

void game_folders::TearDown() {
    file_system_reset();
    // The whole temporary root goes, user and data folders included.
    std::filesystem::remove_all(root);
}

void game_folders::put_data(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(write_whole_file(data + name, bytes)) << name;
}

void game_folders::use_data_folder(const std::string& folder) {
    // Without the reset, lookups would still use the old data folder's index.
    setenv("QD_HOME", folder.c_str(), 1);
    file_system_reset();
}
