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
#include <limits>
#include <sstream>

namespace {

constexpr int64_t unreached = std::numeric_limits<int64_t>::max() / 4;
const char* const skill_names[] = {"novice", "amateur", "expert"};

const line_candidate& candidate(const line_store_record& s, int k, int i) {
    return s.segments[k].slots[i];
}

bool present(const line_candidate& c) {
    return !c.points.empty();
}

// The segment after k: the next one, or the normal lap's first after its last.
int next_segment(const line_store_record& s, int k) {
    return k + 1 < s.first + s.lap ? k + 1 : s.first;
}

// For each segment k, whether candidate i of it may be followed by candidate j of the next
// (index i * line_slots + j).
std::vector<std::vector<char>> transitions(const line_store_record& s) {
    int total = s.first + s.lap;
    std::vector<std::vector<char>> allowed(total, std::vector<char>(line_slots * line_slots, 0));
    for (int k = 0; k < total; ++k) {
        int n = next_segment(s, k);
        for (int i = 0; i < line_slots; ++i) {
            if (!present(candidate(s, k, i))) continue;
            for (int j = 0; j < line_slots; ++j)
                if (present(candidate(s, n, j)))
                    allowed[k][i * line_slots + j] =
                        transition_allowed(candidate(s, k, i), candidate(s, n, j)) != 0;
        }
    }
    return allowed;
}

std::string seconds_text(int64_t ticks) {
    if (ticks >= line_no_chain) return "none";
    if (ticks >= line_unusable) return "unusable";
    char text[32];
    snprintf(text, sizeof text, "%.2f", ticks * tick_length);
    return text;
}

std::string read_whole(const std::string& path) {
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
    std::string name = lines_file_name(store_folder(track), skill);
    const char* home = home_folder(0);
    if (!home || name.empty()) return name;
    return path_join(home, name.c_str() + (name[0] == '@' ? 1 : 0));
}

// Fastest, mean and slowest of the times, s.
void print_times(const char* what, const std::vector<double>& times) {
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

// The cheapest chain through the first lap's segments whose last line leads into line into of
// the normal lap's first segment (-1: into any of them); its slots go to slots when given.
int64_t first_lap_chain(const line_store_record& s, const std::vector<std::vector<char>>& allowed,
                        int64_t (*cost)(const line_candidate& c), int into,
                        std::vector<int>* slots) {
    const int first = s.first;
    if (first == 0) return 0;
    auto may = [&](int k, int i, int j) { return allowed[k][i * line_slots + j] != 0; };
    std::vector<std::vector<int64_t>> rest(first, std::vector<int64_t>(line_slots, unreached));
    std::vector<std::vector<int>> ahead(first, std::vector<int>(line_slots, -1));
    for (int k = first - 1; k >= 0; --k) {
        for (int i = 0; i < line_slots; ++i) {
            if (!present(candidate(s, k, i))) continue;
            int64_t own = cost(candidate(s, k, i));
            if (k == first - 1) {
                for (int j = 0; j < line_slots; ++j)
                    if ((into < 0 || j == into) && may(k, i, j)) {
                        rest[k][i] = own, ahead[k][i] = j;
                        break;
                    }
                continue;
            }
            for (int j = 0; j < line_slots; ++j)
                if (rest[k + 1][j] < unreached && may(k, i, j) && own + rest[k + 1][j] < rest[k][i])
                    rest[k][i] = own + rest[k + 1][j], ahead[k][i] = j;
        }
    }
    int begin = -1;
    for (int i = 0; i < line_slots; ++i)
        if (rest[0][i] < unreached && (begin < 0 || rest[0][i] < rest[0][begin])) begin = i;
    if (begin < 0) return line_no_chain;
    if (slots)
        for (int k = 0, at = begin; k < first; at = ahead[k][at], ++k) (*slots)[k] = at;
    return rest[0][begin];
}

} // namespace

int64_t recorded_cost(const line_candidate& c) {
    return c.rec_time1;
}

lap_chains cheapest_laps(const line_store_record& s, int64_t (*cost)(const line_candidate& c)) {
    lap_chains out;
    const int first = s.first, lap = s.lap, total = first + lap;
    if (lap <= 0 || first < 0 || (int)s.segments.size() != total) return out;
    out.slots.assign(total, -1);
    std::vector<std::vector<char>> allowed = transitions(s);
    auto may = [&](int k, int i, int j) { return allowed[k][i * line_slots + j] != 0; };
    // The normal lap: from each candidate of its first segment round to one that leads back.
    const int last = first + lap - 1;
    for (int start = 0; start < line_slots; ++start) {
        if (!present(candidate(s, first, start))) continue;
        std::vector<int64_t> reach(line_slots, unreached);
        reach[start] = cost(candidate(s, first, start));
        std::vector<std::vector<int>> back(lap, std::vector<int>(line_slots, -1));
        for (int m = 1; m < lap; ++m) {
            int k = first + m;
            std::vector<int64_t> next(line_slots, unreached);
            for (int j = 0; j < line_slots; ++j) {
                if (!present(candidate(s, k, j))) continue;
                for (int i = 0; i < line_slots; ++i) {
                    if (reach[i] >= unreached || !may(k - 1, i, j)) continue;
                    int64_t c = reach[i] + cost(candidate(s, k, j));
                    if (c < next[j]) next[j] = c, back[m][j] = i;
                }
            }
            reach = next;
        }
        for (int i = 0; i < line_slots; ++i) {
            if (reach[i] >= unreached || !may(last, i, start) || reach[i] >= out.normal_lap)
                continue;
            out.normal_lap = reach[i];
            for (int m = lap - 1, at = i; m >= 0; at = back[m][at], --m) out.slots[first + m] = at;
        }
    }
    out.first_lap_any = first_lap_chain(s, allowed, cost, -1, nullptr);
    if (out.normal_lap < line_no_chain)
        out.first_lap = first_lap_chain(s, allowed, cost, out.slots[first], &out.slots);
    return out;
}

int skill_from_name(const std::string& name) {
    for (int k = 0; k < 3; ++k)
        if (name == skill_names[k]) return k;
    return -1;
}

const char* skill_name(int skill) {
    return skill >= 0 && skill < 3 ? skill_names[skill] : "none";
}

int lines_write_back(const std::string& track, int skill) {
    lines_save();
    if (!run_settings.learn_lines || line_store.lap <= 0) return 1;
    std::string path = file_path(track, skill);
    std::string text = read_whole(path);
    if (!user_home_present() || text.empty() || text != lines_format(line_store)) {
        printf("lines not written to %s\n", path.c_str());
        return 0;
    }
    int candidates = 0;
    for (const line_segment& seg : line_store.segments)
        for (const line_candidate& c : seg.slots) candidates += present(c);
    printf("lines written to %s: %d segments, %d candidates\n", path.c_str(),
           line_store.first + line_store.lap, candidates);
    return 1;
}

void lines_report(const std::string& track, int skill, int bikes) {
    printf("racing lines of %s for %s riders (%s):\n", track.c_str(), skill_name(skill),
           file_path(track, skill).c_str());
    const line_store_record& s = line_store;
    if (s.lap <= 0) {
        printf("  none: the track has no timing gates\n");
        return;
    }
    lines_analyse();
    printf("  segment     candidates   runs crashes  cheapest of type 0, 1, 2 (s)\n");
    for (int k = 0; k < s.first + s.lap; ++k) {
        int count = 0, runs = 0, crashes = 0;
        int64_t cheapest[line_cost_types];
        std::fill(cheapest, cheapest + line_cost_types, line_no_chain);
        for (const line_candidate& c : s.segments[k].slots) {
            if (!present(c)) continue;
            ++count, runs += c.runs, crashes += c.crashes;
            for (int t = 0; t < line_cost_types; ++t)
                cheapest[t] = std::min(cheapest[t], candidate_cost(c, t));
        }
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
    lap_chains recorded = cheapest_laps(s, recorded_cost);
    printf("  laps of recorded times (s; each line's own time through its segment, along the "
           "cheapest\n  chain of lines that continue one another):\n    normal lap %s, first lap "
           "%s (%s into any line of the normal lap)\n",
           seconds_text(recorded.normal_lap).c_str(), seconds_text(recorded.first_lap).c_str(),
           seconds_text(recorded.first_lap_any).c_str());
    std::vector<double> first_laps, laps;
    for (int slot = 0; slot < bikes && slot < slot_count; ++slot) {
        const bike* b = race_state.slots[slot].bike;
        if (!b) continue;
        for (int l = 1; l <= completed_laps(b); ++l) {
            double t = lap_time(slot, l);
            if (t > 0) (l == 1 ? first_laps : laps).push_back(t);
        }
    }
    printf("  the riders' laps by the gates:\n");
    print_times("first laps (from the drop)", first_laps);
    print_times("later laps", laps);
}
