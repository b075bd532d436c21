// ui/gear_choices.cpp — the texture choices for riding gear ("rider_body-"), helmet
// ("rider_head-"), bike graphics (the prefix of the selected bike's list position) and wheel
// graphics ("wheels-"), read from the names of every file the game can see.
#include "ui/ui.h"

#include "bike/catalogue.h"
#include "core/bike_setup.h"
#include "core/gear_choices.h"
#include "resources/files.h"

#include <cstring>

namespace {

bool ends_with(const char* text, const char* end) {
    size_t n = strlen(text), m = strlen(end);
    return n >= m && strcmp(text + n - m, end) == 0;
}

void fill(texture_choice_list* list, const char* prefix) {
    list->prefix = prefix;
    list->labels = {"default"};
    list->values = {""};
    for (const char* const* name = all_file_names(); *name; ++name) {
        const char* slash = strrchr(*name, '/');
        const char* file = slash ? slash + 1 : *name;
        if (strncmp(file, prefix, strlen(prefix)) != 0 || !ends_with(file, ".png")) continue;
        if (ends_with(file, "_norm.png") || ends_with(file, "_spec.png")) continue;
        std::string label(file + strlen(prefix));
        label.resize(label.size() - strlen(".png"));
        list->labels.push_back(label);
        list->values.push_back(std::string("@") + *name);
    }
}

} // namespace

void gear_choices_build_bike(const char* model_name) {
    // A name out of the catalogue paints the model the lookup falls back to.
    int position = bike_list_position(model_name);
    if (!position) position = bike_list_position(bike_info_lookup(model_name).name.c_str());
    fill(&gear_choices.bike_graphics, bike_texture_prefix(position));
}

void gear_choices_build() {
    fill(&gear_choices.riding_gear, "rider_body-");
    fill(&gear_choices.helmet, "rider_head-");
    gear_choices_build_bike(bike_setup.bike.c_str());
    fill(&gear_choices.wheel_graphics, "wheels-");
}
