// tools/mkdata/series_files.cpp — the championships the game offers: a short cup of three
// heats scored as one round, and a longer championship of three rounds of two motos, both
// against riders of the robot roster on the tracks this tool makes.
#include "tools/mkdata/mkdata.h"

#include "track/roster.h"

#include <cstdio>
#include <string>

namespace {

// Motocross points for places 1..20; the places beyond score nothing.
const int points[20] = {25, 22, 20, 18, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};

struct event_line {
    const char* name;
    const char* track;
    int minutes, laps;
    bool ends_round;
};

std::string point_table(bool scored) {
    std::string text;
    for (int place = 0; place < 40; ++place) {
        text += std::to_string(scored && place < 20 ? points[place] : 0);
        text += place % 20 == 19 ? "\n" : " ";
    }
    return text;
}

std::string series_text(const char* title, int opponents, const char* skill,
                        const std::vector<event_line>& events) {
    std::string text = "\"";
    text += title;
    text += "\"\n";
    text += std::to_string(opponents);
    text += " ";
    text += skill;
    text += "\n";
    for (int k = 0; k < opponents; ++k) {
        text += std::to_string(robot_roster[k].number);
        text += k % 10 == 9 || k == opponents - 1 ? "\n" : " ";
    }
    text += std::to_string(events.size()) + "\n";
    for (const event_line& e : events) {
        text += "\n\"";
        text += e.name;
        text += "\" ";
        text += e.track;
        char length[32];
        snprintf(length, sizeof length, " %d %d\n", e.minutes, e.laps);
        text += length;
        text += point_table(true);
        text += point_table(e.ends_round);
    }
    return text;
}

} // namespace

std::vector<archive_member> make_series_files() {
    return {
        {"club_cup.series",
         series_text("Spring Cup", 9, "Novice",
                     {{"Spring Cup Heat 1", "rabbithill", 0, 2, false},
                      {"Spring Cup Heat 2", "rabbithill", 0, 3, false},
                      {"Spring Cup Final", "rabbithill", 4, 1, true}})},
        {"hill_championship.series",
         series_text("Rabbit Hill Championship", 19, "Amateur",
                     {{"Round 1, Moto 1", "rabbithill", 0, 3, false},
                      {"Round 1, Moto 2", "rabbithill", 0, 3, true},
                      {"Round 2, Moto 1", "rabbithill", 5, 0, false},
                      {"Round 2, Moto 2", "rabbithill", 5, 1, true},
                      {"Round 3, Moto 1", "rabbithill", 0, 4, false},
                      {"Round 3, Moto 2", "rabbithill", 0, 4, true}})},
    };
}
