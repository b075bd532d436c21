// race/lines_file.cpp — the lines files: "ct03", the segment count, then each segment's
// candidates with their statistics and points. One file per track and robot skill, kept in
// the user home's copy of the track folder.
#include "race/lines.h"
#include "race/lines_internal.h"

#include "core/run_settings.h"
#include "platform/log.h"
#include "race/timing.h"
#include "resources/files.h"
#include "resources/stream.h"
#include "track/track_file_io.h"

#include <cmath>
#include <cstdio>

namespace {

const char* const skill_files[] = {"lines_novice", "lines_amateur", "lines_expert"};

bool point_sound(const line_point& p) {
    for (float v : {p.x, p.y, p.z, p.speed, p.roll})
        if (!std::isfinite(v) || std::fabs(v) > track_value_limit) return false;
    return true;
}

// Points written as "[x y z] speed roll", one a line. 0 when one can't be read; a line that
// is no point is left unread.
int read_point(stream* s, line_point* p) {
    stream_scanf(s, " ");
    return stream_peekc(s) == '[' &&
           stream_scanf(s, " [ %f %f %f ] %f %f", &p->x, &p->y, &p->z, &p->speed, &p->roll) == 5 &&
           point_sound(*p);
}

// Passes over the points of a refused candidate.
void skip_points(stream* s) {
    line_point p;
    for (uint32_t at = s->position; read_point(s, &p) || stream_peekc(s) == '['; at = s->position)
        if (s->position == at) return; // nothing read: not a point after all
}

// One candidate into c (null: read and dropped). 0 when not even its first line could be
// read: the file ends there.
int read_candidate(stream* s, line_candidate* c) {
    int count;
    line_candidate in;
    line_candidate_clear(&in);
    if (stream_scanf(s, " %d %d %d %d %d %d %d %d %d", &count, &in.rec_time1, &in.rec_time2,
                     &in.runs, &in.min_time1, &in.min_time2, &in.sum_time1, &in.sum_time2,
                     &in.crashes) != 9)
        return 0;
    if (count < 0 || count > line_point_limit) {
        skip_points(s);
        return 1;
    }
    in.points.resize(count);
    for (line_point& p : in.points)
        if (!read_point(s, &p)) {
            skip_points(s);
            return 1;
        }
    if (c && count > 0) {
        // Times out of range are no times.
        for (int* t : {&in.rec_time1, &in.rec_time2, &in.min_time1, &in.min_time2})
            if (*t < 0 || *t > line_unused_time) *t = line_unused_time;
        *c = std::move(in);
    }
    return 1;
}

} // namespace

int lines_verbose() {
    return run_settings.debug_level >= 1;
}

std::string lines_file_name(const std::string& folder, int skill) {
    if (skill < 0 || skill > 2) skill = 0;
    return "@" + folder + "/" + skill_files[skill];
}

int lines_read(stream* s, line_store_record* store) {
    int segments = (int)store->segments.size(), count;
    if (segments == 0 || stream_scanf(s, " ct03 %d", &count) != 1 || count != segments) return 0;
    for (line_segment& seg : store->segments)
        for (line_candidate& c : seg.slots) line_candidate_clear(&c);
    for (line_segment& seg : store->segments) {
        int candidates;
        if (stream_scanf(s, " %d", &candidates) != 1) break;
        int slot = 0;
        bool ended = false;
        for (int k = 0; k < candidates && !ended; ++k) {
            line_candidate* c = slot < line_slots ? &seg.slots[slot] : nullptr;
            ended = !read_candidate(s, c);
            if (c && !c->points.empty()) ++slot;
        }
        if (ended) break;
    }
    for (line_segment& seg : store->segments)
        for (line_candidate& c : seg.slots) {
            if (c.points.empty()) continue;
            c.id = line_new_id();
            c.last_picked = 0;
            lines_scale(&c);
        }
    return 1;
}

std::string lines_format(const line_store_record& store) {
    std::string out;
    char line[256];
    snprintf(line, sizeof line, "ct03 %d\n", (int)store.segments.size());
    out += line;
    for (const line_segment& seg : store.segments) {
        int n = 0;
        for (const line_candidate& c : seg.slots) n += !c.points.empty();
        snprintf(line, sizeof line, "%d\n", n);
        out += line;
        for (const line_candidate& c : seg.slots) {
            if (c.points.empty()) continue;
            snprintf(line, sizeof line, "%d %d %d %d %d %d %d %d %d\n", (int)c.points.size(),
                     c.rec_time1, c.rec_time2, c.runs, c.min_time1, c.min_time2, c.sum_time1,
                     c.sum_time2, c.crashes);
            out += line;
            for (const line_point& p : c.points) {
                snprintf(line, sizeof line, "[%f %f %f] %f %f\n", p.x, p.y, p.z, p.speed, p.roll);
                out += line;
            }
        }
    }
    return out;
}

int lines_load(int skill) {
    if (line_store.segments.empty()) return 0;
    lines_clear_stats();
    line_store.skill = skill;
    line_store.folder = race_timing.track_folder;
    int read = 0;
    if (stream* s = stream_open(lines_file_name(line_store.folder, skill).c_str(), "rb")) {
        read = lines_read(s, &line_store);
        stream_close(s);
        if (!read) lines_clear_stats(), line_store.skill = skill;
    }
    for (line_segment& seg : line_store.segments) lines_prune(&seg);
    lines_analyse();
    return read;
}

void lines_save() {
    if (!run_settings.learn_lines || !lines_loaded() || line_store.folder.empty()) return;
    const char* home = home_folder(0);
    if (!home || !user_home_present()) return;
    // A file cut off half-way would fail its count and lose every lap: write a new one and
    // put it in place whole.
    std::string path =
        path_join(home, lines_file_name(line_store.folder, line_store.skill).substr(1).c_str());
    std::string fresh = path + ".new", text = lines_format(line_store);
    make_folders(fresh.c_str());
    FILE* f = fopen(fresh.c_str(), "wb");
    bool ok = f && fwrite(text.data(), 1, text.size(), f) == text.size();
    if (f) ok = fclose(f) == 0 && ok;
    if (ok && rename(fresh.c_str(), path.c_str()) == 0) return;
    remove(fresh.c_str());
    log_printf("Can't write '%s'\n", path.c_str());
}
