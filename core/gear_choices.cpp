// core/gear_choices.cpp — the texture choice lists of the bike setup.
#include "core/gear_choices.h"

gear_choice_record gear_choices;

int texture_choice_index(const texture_choice_list& list, const std::string& value) {
    for (size_t i = 0; i < list.values.size(); i++)
        if (list.values[i] == value) return (int)i;
    return 0;
}
