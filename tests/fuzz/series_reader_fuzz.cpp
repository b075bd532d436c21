// tests/fuzz/series_reader_fuzz.cpp — a series file and its standings on any bytes: the file
// up to the first zero byte, the standings after it. Besides memory errors: a series read
// holds what the game can race, its standings only places of its field, and the standings
// text reads back to the same places.
#include "race/series.h"
#include "resources/stream.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const std::vector<const char*> folders = {"rabbithill", "dunes"};

void check(const points_series& p) {
    int n = (int)p.opponents.size();
    if (n + 1 > series_places || p.events.empty() || (int)p.events.size() > series_event_limit)
        abort();
    if (p.completed_events < 0 || p.completed_events > (int)p.events.size()) abort();
    for (int e = 0; e < p.completed_events; ++e)
        for (int k = 0; k <= n; ++k) {
            const series_event& v = p.events[e];
            if (v.event_places[k] < 0 || v.event_places[k] > n || v.round_places[k] < 0 ||
                v.round_places[k] > n || v.track < 0 || v.track >= (int)folders.size())
                abort();
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    const char* text = (const char*)data;
    size_t split = strnlen(text, size);
    stream* s = stream_open_text(text, (int)split);
    if (!s) return 0;
    points_series p;
    bool read = series_read(s, folders, &p);
    stream_close(s);
    if (!read) return 0;
    const char* rest = split < size ? text + split + 1 : text + size;
    stream* st = stream_open_text(rest, (int)(text + size - rest));
    if (!st) return 0;
    series_standings_read(st, &p);
    stream_close(st);
    check(p);
    series_standings(p);
    series_gates(p);
    std::string again = series_standings_text(p);
    points_series q = p;
    stream* back = stream_open_text(again.data(), (int)again.size());
    series_standings_read(back, &q);
    stream_close(back);
    if (q.completed_events != p.completed_events) abort();
    for (int e = 0; e < p.completed_events; ++e)
        if (memcmp(q.events[e].event_places, p.events[e].event_places,
                   sizeof(int) * (p.opponents.size() + 1)) != 0)
            abort();
    return 0;
}
