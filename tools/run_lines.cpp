// tools/run_lines.cpp — the runner's racing lines: the file written back and the report.
#include "tools/run_lines.h"

#include "bike/bike.h"
#include "core/race_state.h"
#include "core/run_settings.h"
#include "race/timing.h"
#include "resources/files.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

const char* const skill_names[] = {"novice", "amateur", "expert"};

bool present(const line_candidate& c) {
    return !c.points.empty();
}

std::string seconds_text(int64_t ticks) {
    // Sentinel costs are tested before any conversion, so they print as words rather than seconds.
    // A usable count of ticks is multiplied by tick_length and printed with two decimals.
    if (ticks >= line_no_chain) return "none";
    if (ticks >= line_unusable) return "unusable";
    char text[32];
    snprintf(text, sizeof text, "%.2f", ticks * tick_length);
    return text;
}

std::string read_whole(const std::string& path) {
    // Opened in binary so the text compares byte for byte. A file that cannot be opened yields an
    // empty string, which lines_write_back reports as not written.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    return text.str();
}

// The store's folder as the file name wants it, or the track's when the store has none.
std::string store_folder(const std::string& track) {
    return line_store.folder.empty() ? track : line_store.folder;
}

std::string file_path(const std::string& track, int skill) {
    // A leading '@' in the name marks it as relative to the home folder. That character is dropped
    // before joining. With no home folder, or an empty name, the name comes back unchanged.
    std::string name = lines_file_name(store_folder(track), skill);
    const char* home = home_folder(0);
    if (!home || name.empty()) return name;
    return path_join(home, name.c_str() + (name[0] == '@' ? 1 : 0));
}

// Fastest, mean and slowest of the times, s.
void print_times(const char* what, const std::vector<double>& times) {
    // Returning here keeps the mean from dividing by zero and keeps minmax_element's end iterators
    // from being dereferenced. For example, times {60, 62, 70} print fastest 60.00, mean 64.00 and
    // slowest 70.00.
    if (times.empty()) {
        printf("  %s: none\n", what);
        return;
    }
    double sum = 0;
    for (double t : times) sum += t;
    auto [lo, hi] = std::minmax_element(times.begin(), times.end());
    printf("  %s: %zu, fastest %.2f s, mean %.2f s, slowest %.2f s\n", what, times.size(), *lo,
           sum / times.size(), *hi);
}

} // namespace

int64_t recorded_cost(const line_candidate& c, int) {
    // The type argument is ignored, so every cost type gets the same value. This makes
    // cheapest_laps chain the recorded times alone.
    return c.rec_time1;
}

int skill_from_name(const std::string& name) {
    // Only the three names in skill_names match. Anything else, including a different letter case,
    // gives -1.
    for (int k = 0; k < 3; ++k)
        if (name == skill_names[k]) return k;
    return -1;
}

const char* skill_name(int skill) {
    return skill >= 0 && skill < 3 ? skill_names[skill] : "none";
}

int lines_write_back(const std::string& track, int skill) {
    // The store is saved before either check. When learning is off, or the track has no lap, there
    // is nothing to compare and the run counts as fine.
    lines_save();
    if (!run_settings.learn_lines || line_store.lap <= 0) return 1;
    std::string path = file_path(track, skill);
    std::string text = read_whole(path);
    // The file on disk must hold exactly the text that lines_format makes of the store now. A
    // missing home folder, a missing or empty file, or any difference returns 0.
    if (!user_home_present() || text.empty() || text != lines_format(line_store)) {
        printf("lines not written to %s\n", path.c_str());
        return 0;
    }
    int candidates = 0;
    for (const line_segment& seg : line_store.segments)
        for (const line_candidate& c : seg.slots) candidates += present(c);
    // The segments are the first-lap ones followed by the lap's, first + lap in all.
    printf("lines written to %s: %d segments, %d candidates\n", path.c_str(),
           line_store.first + line_store.lap, candidates);
    return 1;
}

void lines_report(const std::string& track, int skill, int bikes) {
    printf("racing lines of %s for %s riders (%s):\n", track.c_str(), skill_name(skill),
           file_path(track, skill).c_str());
    const line_store_record& s = line_store;
    // Without a lap there is nothing to analyse, so the report stops before lines_analyse runs.
    if (s.lap <= 0) {
        printf("  none: the track has no timing gates\n");
        return;
    }
    // The analysis must run first because the segment costs and the analysed lap costs below are
    // read from its result.
    lines_analyse();
    printf("  segment     candidates   runs crashes  cheapest of type 0, 1, 2 (s)\n");
    for (int k = 0; k < s.first + s.lap; ++k) {
        int count = 0, runs = 0, crashes = 0;
        int64_t cheapest[line_cost_types];
        // Each type starts at the no-chain sentinel. A segment whose candidates are all absent
        // prints "-" instead, since its count stays 0.
        std::fill(cheapest, cheapest + line_cost_types, line_no_chain);
        for (const line_candidate& c : s.segments[k].slots) {
            if (!present(c)) continue;
            ++count, runs += c.runs, crashes += c.crashes;
            for (int t = 0; t < line_cost_types; ++t)
                cheapest[t] = std::min(cheapest[t], candidate_cost(c, t));
        }
        // Indices below first belong to the first lap, and those from first on belong to the
        // repeating lap.
        printf("  %3d %-10s %6d %6d %7d ", k, k < s.first ? "first lap" : "lap", count, runs,
               crashes);
        for (int t = 0; t < line_cost_types; ++t)
            printf(" %9s", count ? seconds_text(cheapest[t]).c_str() : "-");
        printf("\n");
    }
    printf("  analysed laps of type 0, 1, 2 (s; \"unusable\": a line on it has too few runs):\n");
    printf("    first lap ");
    for (int t = 0; t < line_cost_types; ++t)
        printf(" %9s", seconds_text(s.first_lap_cost[t]).c_str());
    printf("\n    normal lap");
    for (int t = 0; t < line_cost_types; ++t)
        printf(" %9s", seconds_text(s.normal_lap_cost[t]).c_str());
    printf("\n");
    // The cheapest chain is found over each candidate's recorded time, through recorded_cost.
    line_laps recorded = cheapest_laps(s, recorded_cost);
    printf("  laps of recorded times (s; each line's own time through its segment, along the "
           "cheapest\n  chain of lines that continue one another):\n    normal lap %s, first lap "
           "%s (%s into any line of the normal lap)\n",
           seconds_text(recorded.normal_lap).c_str(), seconds_text(recorded.first_lap).c_str(),
           seconds_text(recorded.first_lap_any).c_str());
    std::vector<double> first_laps, laps;
    // Slots beyond both bikes and slot_count are never read, and empty slots are skipped.
    for (int slot = 0; slot < bikes && slot < slot_count; ++slot) {
        const bike* b = race_state.slots[slot].bike;
        if (!b) continue;
        for (int l = 1; l <= completed_laps(b); ++l) {
            double t = lap_time(slot, l);
            // Non-positive lap times are left out. Lap 1 starts from the drop, so it is kept apart
            // from the later laps.
            if (t > 0) (l == 1 ? first_laps : laps).push_back(t);
        }
    }
    printf("  the riders' laps by the gates:\n");
    print_times("first laps (from the drop)", first_laps);
    print_times("later laps", laps);
}
