// race/demo_file.cpp — the demo file's header, written and read.
#include "race/demo_file.h"

#include "bike/snapshot.h"
#include "core/race_state.h"
#include "resources/stream.h"

#include <cstdio>
#include <cstring>

namespace {

// A read that does not end in a line feed is refused, and that includes a line cut at this buffer
// size.
constexpr int line_bytes = 1024;

// Drops the field and line separators, e.g. "a|b\n" becomes "ab".
std::string plain(const std::string& name) {
    std::string out;
    for (char c : name)
        if (c != '|' && c != '\n' && c != '\r') out += c;
    return out;
}

// One whole line without its line feed; false when the data ends before a line feed.
bool read_line(stream* s, std::string* out) {
    char line[line_bytes];
    if (!stream_gets(s, line, sizeof line)) return false;
    size_t n = strlen(line);
    // Also refuses a last line that has no line feed, so a truncated header fails.
    if (n == 0 || line[n - 1] != '\n') return false;
    out->assign(line, n - 1);
    return true;
}

// Keeps empty fields, e.g. "a||b" gives {"a","","b"}; empty text gives a single empty part.
std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> parts(1);
    for (char c : text)
        if (c == at)
            parts.emplace_back();
        else
            parts.back() += c;
    return parts;
}

} // namespace

std::string demo_header_text(const demo_header& h) {
    char line[96];
    // For example "QD05 2 3840 3 1792\n": the version, the rider count, the time limit, the laps
    // and the start tick.
    snprintf(line, sizeof line, "QD%02d %d %d %d %d\n", demo_version, (int)h.riders.size(),
             h.time_limit, h.laps, h.start_tick);
    std::string text = line;
    text += plain(h.track);
    text += "\n";
    for (const demo_rider& r : h.riders) {
        text += plain(r.bike) + "|" + plain(r.rider_texture) + "|" + plain(r.bike_texture) + "|" +
                plain(r.wheel_texture) + "|" + plain(r.head_texture) + "\n";
        text += plain(r.number).substr(0, demo_number_length) + "\n";
    }
    return text;
}

bool demo_header_read(stream* s, demo_header* out) {
    demo_header& h = *out;
    h = demo_header{};
    std::string line;
    if (!read_line(s, &line)) return false;
    // These defaults stand in for the fields an older header leaves off.
    int version = 0, riders = 0, time_limit = 0, laps = 0, start = demo_default_start_tick;
    int got =
        sscanf(line.c_str(), "QD%d %d %d %d %d", &version, &riders, &time_limit, &laps, &start);
    // Fewer than three numbers (version, riders, time limit) fail the header, e.g. "QD05 2".
    if (got < 3 || (version != demo_version && version != demo_old_version)) return false;
    if (riders < 0 || riders > slot_count) return false;
    h.version = version;
    h.time_limit = time_limit;
    h.laps = got >= 4 ? laps : 0;
    h.start_tick = got >= 5 ? start : demo_default_start_tick;
    // The record size follows the version, so older demos are stepped through with their shorter
    // records.
    h.record_size = version == demo_old_version ? old_snapshot_size : snapshot_size;
    if (!read_line(s, &h.track)) return false;
    for (int k = 0; k < riders; ++k) {
        std::string description, number;
        if (!read_line(s, &description) || !read_line(s, &number)) return false;
        std::vector<std::string> f = split(description, '|');
        // Pads a short description with empty fields and drops any past the fifth.
        f.resize(5);
        h.riders.push_back({f[0], f[1], f[2], f[3], f[4], number.substr(0, demo_number_length)});
    }
    // The stream position after the last rider line is where the records start; this holds because
    // reading began at the stream's start.
    h.length = (int)s->position;
    return true;
}

long demo_record_offset(const demo_header& h, int tick, int rider) {
    // For example, with length 200, 3 riders and 39-byte records, tick 2 rider 1 starts at 200 +
    // (2*3+1)*39 = 473.
    return h.length + ((long)tick * (long)h.riders.size() + rider) * h.record_size;
}
