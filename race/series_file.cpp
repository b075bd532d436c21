// race/series_file.cpp — series files and standings files: reading them, the standings text,
// and the list of series the game offers.
#include "race/series.h"

#include "core/run_settings.h"
#include "platform/log.h"
#include "resources/files.h"
#include "resources/stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Builds the list of offered series in series_state and moves each one's standings between file
// and memory. series_list_build walks the file list and reads every ".series" file through
// series_read, leaving out any that fail. It then reads the matching "_standings" file into
// completed events, or, when there is none, only works out the round places. series_standings_text
// writes the same 1-based place lines that series_standings_read parses. series_free resets the
// whole record, so a rebuild drops the old list and selection.
series_state_record series_state;

namespace {

// A longer item is cut to 1023 characters, but the rest is still consumed, so the next read starts
// after it.
constexpr int text_item_bytes = 1023;
constexpr int standings_line_bytes = 8192; // 160 places of up to 4 characters and a blank

bool is_space(int c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// A quoted text, or else one word; false when the data ends first or the quote never closes.
bool read_text(stream* s, std::string* out) {
    out->clear();
    int c;
    while ((c = stream_peekc(s)) >= 0 && is_space(c)) stream_getc(s);
    // Whitespace up to the end of data means no item is left, so the caller's read fails.
    if (c < 0) return false;
    if (c == '"') {
        stream_getc(s);
        while ((c = stream_getc(s)) >= 0 && c != '"')
            if ((int)out->size() < text_item_bytes) *out += (char)c;
        return c == '"';
    }
    while ((c = stream_peekc(s)) >= 0 && !is_space(c)) {
        stream_getc(s);
        if ((int)out->size() < text_item_bytes) *out += (char)c;
    }
    return true;
}

bool read_int(stream* s, int* value) {
    // A count of 1 means one integer was converted; anything else fails the item.
    return stream_scanf(s, "%d", value) == 1;
}

int skill_of(const std::string& word) {
    if (word == "Novice") return 0;
    if (word == "Amateur") return 1;
    // Any word other than "Novice" or "Amateur", including a misspelt one, gives expert.
    return 2;
}

bool ends_with(const char* text, const char* suffix) {
    size_t n = strlen(text), m = strlen(suffix);
    return n >= m && strcmp(text + n - m, suffix) == 0;
}

} // namespace

bool series_read(stream* s, const std::vector<const char*>& track_folders, points_series* out) {
    points_series& p = *out;
    p.events.clear();
    p.opponents.clear();
    p.completed_events = 0;
    std::string word;
    int n = 0, events = 0;
    if (!read_text(s, &p.title) || !read_int(s, &n) || !read_text(s, &word)) return false;
    // The opponents and the player must fit in 160 places, so n runs from 0 to 159.
    if (n < 0 || n + 1 > series_places) return false;
    p.skill = skill_of(word);
    for (int k = 0; k < n; ++k) {
        int number;
        if (!read_int(s, &number)) return false;
        p.opponents.push_back(number);
    }
    if (!read_int(s, &events) || events < 1 || events > series_event_limit) return false;
    p.events.resize(events);
    for (series_event& e : p.events) {
        e = series_event{};
        std::string track;
        if (!read_text(s, &e.name) || !read_text(s, &track)) return false;
        e.track = -1;
        for (size_t t = 0; t < track_folders.size(); ++t)
            if (track == track_folders[t]) e.track = (int)t;
        // The track loop has no break, so the last folder with a matching name wins; -1 means no
        // folder matched.
        if (e.track < 0 || !read_int(s, &e.minutes) || !read_int(s, &e.laps)) return false;
        // Only 40 values per table are read; places 41 to 160 keep the zeros the fresh event was
        // given.
        for (int i = 0; i < series_file_points; ++i)
            if (!read_int(s, &e.place_points[i])) return false;
        for (int i = 0; i < series_file_points; ++i)
            if (!read_int(s, &e.round_points[i])) return false;
        // n, the opponent count, marks each participant as not placed.
        for (int i = 0; i < series_places; ++i) e.event_places[i] = e.round_places[i] = n;
    }
    return true;
}

void series_standings_read(stream* s, points_series* series) {
    points_series& p = *series;
    int participants = (int)p.opponents.size() + 1;
    p.completed_events = 0;
    char line[standings_line_bytes];
    // Lines beyond the series' event count are ignored.
    while (p.completed_events < (int)p.events.size() && stream_gets(s, line, sizeof line)) {
        // Only a whole line counts: the last one of a file cut short is left out.
        if (!strchr(line, '\n')) break;
        series_event& e = p.events[p.completed_events];
        int places[series_places];
        const char* at = line;
        bool whole = true;
        for (int k = 0; k < participants && whole; ++k) {
            char* end;
            long place = strtol(at, &end, 10);
            // With 3 opponents, a "5" or a missing number ends the reading.
            whole = end != at && place >= 1 && place <= participants;
            places[k] = (int)place - 1;
            at = end;
        }
        // A bad line ends the reading, so any valid lines after it are ignored too.
        if (!whole) break;
        std::copy(places, places + participants, e.event_places);
        ++p.completed_events;
    }
    // Round places are rebuilt from the events read, even when there are none.
    series_round_places(series);
}

std::string series_standings_text(const points_series& p) {
    std::string text;
    int participants = (int)p.opponents.size() + 1;
    for (int event = 0; event < p.completed_events; ++event) {
        for (int k = 0; k < participants; ++k)
            text += std::to_string(p.events[event].event_places[k] + 1) + " ";
        text += "\n";
    }
    return text;
}

void series_list_build(const std::vector<const char*>& track_folders) {
    series_free();
    for (const char* const* name = all_file_names(); *name; ++name) {
        if (!ends_with(*name, ".series")) continue;
        // The "@" prefix opens the file from the file list, as standings_path does.
        stream* s = stream_open((std::string("@") + *name).c_str(), "rb");
        if (!s) continue;
        points_series p;
        bool read = series_read(s, track_folders, &p);
        stream_close(s);
        if (!read) continue;
        p.file = *name;
        p.standings_path = "@" + p.file + "_standings";
        if (stream* standings = stream_open(p.standings_path.c_str(), "rb")) {
            series_standings_read(standings, &p);
            stream_close(standings);
        } else {
            series_round_places(&p);
        }
        if (run_settings.debug_level) {
            log_printf("series %s (%s)\n", p.file.c_str(), p.title.c_str());
            for (const series_event& e : p.events)
                log_printf("  event %s (%s)\n", track_folders[e.track], e.name.c_str());
        }
        series_state.list.push_back(std::move(p));
    }
}

void series_free() {
    // The default record empties the list, sets the selection to 0 and sets the running series and
    // event to -1.
    series_state = series_state_record{};
}
