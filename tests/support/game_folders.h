// tests/support/game_folders.h — the fixture of every test that reads or writes game files:
// a fresh root holding the user's data folder (the user home is its "Tarvik/") and the game's
// data folder, the environment pointed there, and everything put back and removed afterwards.
#pragma once

#include "support/saved_environment.h"

#include <gtest/gtest.h>

#include <string>

std::string make_temp_folder();

// Writes a configuration into the user home (a folder ending in "/") that opens the game in a
// window of the given size, creating the folder. False when it cannot be written.
bool write_windowed_config(const std::string& user_home, int width, int height);

class game_folders : public testing::Test {
  protected:
    saved_environment environment{"XDG_DATA_HOME", "HOME", "QD_HOME", "VEXO_LOGFILE",
                                  "VEXO_LOGFILE_FLAGS"};
    std::string root = make_temp_folder();
    std::string user = root + "/xdg";         // XDG_DATA_HOME
    std::string home = root + "/xdg/Tarvik/"; // the user home
    std::string data = root + "/data/";       // QD_HOME, the game's data folder

    void SetUp() override;
    void TearDown() override;

    // Writes a file below the data folder (the file index sees it after file_system_reset).
    void put_data(const std::string& name, const std::string& bytes);
    // Points the data folder at another folder, such as the built game's own.
    static void use_data_folder(const std::string& folder);
};
