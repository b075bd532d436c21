// tests/app/readme_keys_test.cpp — the README's key table names every binding a new
// installation starts with, by the key's own name and the binding's menu label, so a player
// reading it finds every key the game answers.
#include "core/settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

TEST(readme_keys, every_start_binding_is_in_the_key_table) {
    std::ifstream in(std::string(TARVIK_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    settings_reset();
    for (const control_binding& b : settings.bindings) {
        ASSERT_TRUE(b.key_name) << b.label;
        std::string row = std::string("| `") + b.key_name + "` | " + b.label;
        EXPECT_NE(readme.find(row), std::string::npos) << "README lacks the row " << row;
    }
}

} // namespace
