// core/gear_choices.h — the texture choices of the bike setup: riding gear, helmet, bike and
// wheel graphics. Each list starts with "default" (value "": the model's own texture), then
// one entry per texture whose file name starts with the list's prefix. Built at start-up;
// the bike graphics list again whenever the model changes. Main thread only.
#pragma once

#include <string>
#include <vector>

struct texture_choice_list {
    std::string prefix;
    std::vector<std::string> labels; // the file name less the prefix and ".png"
    std::vector<std::string> values; // "@" + the file's path; "" for default
};

struct gear_choice_record {
    texture_choice_list riding_gear, helmet, bike_graphics, wheel_graphics;
};
extern gear_choice_record gear_choices;

// The entry whose value is the text; 0 ("default") when none is.
int texture_choice_index(const texture_choice_list& list, const std::string& value);
