// tools/mkdata/catalogue_bikes.cpp — a bike set for every file base of the catalogue: the
// engine and size follow the base's class, the colours its maker (told by the name's
// prefix). Each graphics choice list gets a white alternative paint, and the 2013 crf450 a
// team paint with painted models of its own.
#include "tools/mkdata/models.h"

#include "bike/catalogue.h"
#include "track/roster.h"

#include <cstring>
#include <iterator>
#include <map>
#include <set>

namespace {

constexpr colour white = {0.96f, 0.96f, 0.96f, 1}, black = {0.1f, 0.1f, 0.11f, 1},
                 silver = {0.75f, 0.76f, 0.78f, 1};

struct maker {
    const char* prefix; // of the file base
    colour plastic, accent, frame;
};
// Longer prefixes first; a base starting with a digit is the orange maker's.
constexpr maker makers[] = {
    {"rmz", {0.98f, 0.85f, 0.05f, 1}, {0.1f, 0.2f, 0.75f, 1}, {0.2f, 0.3f, 0.8f, 1}},
    {"rm", {0.98f, 0.85f, 0.05f, 1}, {0.1f, 0.2f, 0.75f, 1}, silver},
    {"crf", {0.85f, 0.08f, 0.06f, 1}, white, {0.85f, 0.08f, 0.06f, 1}},
    {"cr", {0.85f, 0.08f, 0.06f, 1}, white, silver},
    {"kx", {0.35f, 0.8f, 0.1f, 1}, black, {0.35f, 0.8f, 0.1f, 1}},
    {"yz", {0.08f, 0.25f, 0.8f, 1}, white, {0.08f, 0.25f, 0.8f, 1}},
    {"", {0.98f, 0.45f, 0.02f, 1}, black, {0.98f, 0.45f, 0.02f, 1}},
};

const maker& maker_of(const std::string& base) {
    for (const maker& m : makers)
        if (base.compare(0, strlen(m.prefix), m.prefix) == 0) return m;
    return makers[std::size(makers) - 1];
}

bike_set_params params_for(const std::string& base, const std::string& class_name) {
    const maker& m = maker_of(base);
    bike_set_params p;
    p.file_base = base;
    p.two_stroke = class_name == "250" || class_name == "125" || class_name == "50";
    p.pipes = base == "crf450v2013" ? 2 : 1; // the 2013 crf450 carries twin silencers
    p.size = class_name == "450f"   ? 1.0f
             : class_name == "250"  ? 0.97f
             : class_name == "250f" ? 0.93f
                                    : 0.88f;
    p.plastic = m.plastic;
    p.accent = m.accent;
    p.frame = m.frame;
    p.seat = black;
    return p;
}

// "@base.png" → "base.png".
std::string member_name(const std::string& game_name) {
    return game_name[0] == '@' ? game_name.substr(1) : game_name;
}

void append(std::vector<archive_member>& all, std::vector<archive_member> part) {
    for (archive_member& m : part) all.push_back(std::move(m));
}

// The set's texture; a paint already made under another name becomes a link to it.
struct pictures {
    std::map<std::string, std::string> made; // colours -> the member holding them
    archive_member operator()(const std::string& name, const bike_set_params& p) {
        std::string key;
        for (const colour& c : {p.plastic, p.accent, p.frame, p.seat})
            for (float v : {c.r, c.g, c.b}) key += std::to_string(v) + ",";
        auto at = made.find(key);
        if (at != made.end()) return {name, "LINK @" + at->second + "\n"};
        made.emplace(key, name);
        return {name, make_bike_picture(p)};
    }
};

} // namespace

std::vector<archive_member> make_catalogue_bikes() {
    std::vector<archive_member> all;
    std::set<std::string> bases, textures;
    pictures picture;
    for (int i = 0; i < bike_model_count; i++) {
        const bike_info& info = *bike_info_at(i);
        std::string base = bike_file_base(i);
        bike_set_params p = params_for(base, info.class_name);
        if (bases.insert(base).second) {
            append(all, make_bike_models(p));
            all.push_back(picture(base + ".png", p));
        }
        // A model whose texture has a base of its own: a darker seat and frame set it apart.
        if (textures.insert(info.bike_texture).second && info.bike_texture != "@" + base + ".png") {
            p.frame = black;
            p.accent = {0.85f, 0.7f, 0.2f, 1};
            all.push_back(picture(member_name(info.bike_texture), p));
        }
    }
    // One alternative per graphics prefix: white plastics with the maker's colour as accent.
    std::set<std::string> prefixes;
    for (int position = 1; position <= bike_model_count; position++) {
        std::string prefix = bike_texture_prefix(position);
        if (!prefixes.insert(prefix).second) continue;
        const bike_info& info = bike_info_lookup(bike_list_name(position));
        bike_set_params p = params_for(prefix.substr(0, prefix.size() - 1), info.class_name);
        p.accent = p.plastic;
        p.plastic = white;
        all.push_back(picture(prefix + "white.png", p));
    }
    // The team paint: its word "-red" names its own models, with a single silencer.
    bike_set_params team = params_for("crf450v2013", "450f");
    team.pipes = 1;
    team.accent = black;
    team.paint_word = "-red";
    append(all, make_bike_models(team));
    all.push_back(picture("crf450v2013-red-team.png", team));
    // The robot riders' paints ("-alt1" white, "-alt2" black, the maker's colour as accent).
    std::set<std::string> robot_skins;
    for (const roster_entry& e : robot_roster) {
        std::string name = roster_skin_texture(e);
        if (name.empty() || !robot_skins.insert(name).second) continue;
        const bike_info& info = bike_info_lookup(bike_current_name(e.bike));
        int index = 0;
        while (index < bike_model_count && bike_info_at(index) != &info) ++index;
        if (index == bike_model_count) continue;
        bike_set_params p = params_for(bike_file_base(index), info.class_name);
        p.accent = p.plastic;
        p.plastic = e.skin == 1 ? white : black;
        all.push_back(picture(member_name(name), p));
    }
    return all;
}
