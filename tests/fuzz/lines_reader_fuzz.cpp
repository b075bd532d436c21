// tests/fuzz/lines_reader_fuzz.cpp — the racing-lines file reader on any bytes. The first byte
// sizes the store (first-lap and normal-lap segments, so that counts match and mismatch); the
// rest is the file. Besides memory errors: what the reader keeps must be within the store's
// limits, and a store it filled must read back from its own text as it was.
#include "race/lines.h"
#include "resources/stream.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

namespace {

bool within(int v, int limit) {
    return v >= 0 && v <= limit;
}

// Statistics a robot's choice can add up without overflow, finite points, ids of their own.
void check_store(const line_store_record& store, int segments) {
    if ((int)store.segments.size() != segments) abort();
    std::set<int> ids;
    for (const line_segment& s : store.segments)
        for (const line_candidate& c : s.slots) {
            if (c.points.empty()) {
                if (c.id != 0) abort();
                continue;
            }
            if (c.points.size() > (size_t)line_point_limit || c.id <= 0 || !ids.insert(c.id).second)
                abort();
            if (!within(c.runs, line_count_limit) || !within(c.crashes, line_count_limit) ||
                !within(c.sum_time1, line_sum_limit) || !within(c.sum_time2, line_sum_limit))
                abort();
            for (int t : {c.rec_time1, c.rec_time2, c.min_time1, c.min_time2})
                if (!within(t, line_unused_time)) abort();
            for (const line_point& p : c.points)
                for (float v : {p.x, p.y, p.z, p.speed, p.roll})
                    if (!std::isfinite(v)) abort();
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 1 << 20) return 0;
    int first = data[0] & 7, lap = 1 + ((data[0] >> 3) & 7);
    lines_create(first, lap);
    stream* s = stream_open_text((const char*)data + 1, (int)size - 1);
    if (!s) return 0;
    int read = lines_read(s, &line_store);
    stream_close(s);
    check_store(line_store, first + lap);
    if (read) {
        // The text of what was read reads back to the same text.
        std::string text = lines_format(line_store);
        lines_create(first, lap);
        stream* again = stream_open_text(text.data(), (int)text.size());
        if (!again) abort();
        if (!lines_read(again, &line_store)) abort();
        stream_close(again);
        check_store(line_store, first + lap);
        if (lines_format(line_store) != text) abort();
    }
    lines_free();
    return 0;
}
