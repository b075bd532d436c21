// track/flaggers.cpp — the "flaggers" file and the pictures its people show as the race goes.
#include "track/flaggers.h"

#include "resources/stream.h"
#include "track/track_file_io.h"

namespace {

// The next white-space separated word, at most 1023 bytes.
bool read_name(stream* s, std::string* name) {
    // Room for 1023 characters and the terminator, matching the %1023s width.
    char word[1024];
    // The trailing space also skips the white space after the word, so the next read starts at the
    // next token.
    if (stream_scanf(s, " %1023s ", word) != 1) return false;
    *name = word;
    return true;
}

// Stops at the first name that cannot be read; the names before it are already written into the
// array.
bool read_names(stream* s, std::string* names, int count) {
    for (int i = 0; i < count; ++i)
        if (!read_name(s, &names[i])) return false;
    return true;
}

// Whether an entry's numbers are sound; a refused entry is told of.
bool entry_sound(const float* values, int count, const std::string& entry) {
    if (track_values_sound(values, count)) return true;
    track_value_refused("flaggers", entry.c_str());
    return false;
}

// Each reader: false when the entry does not match (reading stops there); a matching entry
// whose numbers are not sound is refused (*sound false) and reading goes on.

bool read_start_marshal(stream* s, start_marshal* m, bool* sound) {
    // Nine bracketed numbers, then five picture names; a shortfall in either ends the reading of
    // the whole file.
    if (stream_scanf(s, " [ %f %f %f ] [ %f %f %f ] %f %f %f ", &m->from[0], &m->from[1],
                     &m->from[2], &m->to[0], &m->to[1], &m->to[2], &m->width, &m->height,
                     &m->walk_time) != 9 ||
        !read_names(s, m->textures, 5))
        return false;
    // The fields are gathered into one array so that track_values_sound checks them in a single
    // call.
    const float values[] = {m->from[0], m->from[1], m->from[2], m->to[0],    m->to[1],
                            m->to[2],   m->width,   m->height,  m->walk_time};
    *sound = entry_sound(values, 9, "the start marshal");
    return true;
}

bool read_lap_board(stream* s, lap_board* b, bool* sound) {
    if (stream_scanf(s, " [ %f %f %f ] %f %f ", &b->position[0], &b->position[1], &b->position[2],
                     &b->width, &b->height) != 5 ||
        !read_names(s, b->textures, 4))
        return false;
    const float values[] = {b->position[0], b->position[1], b->position[2], b->width, b->height};
    *sound = entry_sound(values, 5, "the lap board");
    return true;
}

// entry is the place counted by flaggers_read from 1, used only in the refusal message.
bool read_flag_marshal(stream* s, int checkpoint_count, int entry, flag_marshal* m, bool* sound) {
    if (stream_scanf(s, " [ %f %f %f ] %f %f %d %d %d %d", &m->position[0], &m->position[1],
                     &m->position[2], &m->width, &m->height, &m->checkpoints[0], &m->checkpoints[1],
                     &m->checkpoints[2], &m->checkpoints[3]) != 9 ||
        !read_name(s, &m->normal) || !read_name(s, &m->alert))
        return false;
    // With checkpoint_count 5, -3 becomes -1 and 9 becomes 4; with checkpoint_count 0 every value
    // becomes -1.
    for (int& c : m->checkpoints)
        c = c < -1 ? -1 : c > checkpoint_count - 1 ? checkpoint_count - 1 : c;
    const float values[] = {m->position[0], m->position[1], m->position[2], m->width, m->height};
    *sound = entry_sound(values, 5, "flag marshal " + std::to_string(entry));
    return true;
}

double clamp01d(double v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

} // namespace

// The file's order is fixed: start marshal, lap board, then flag marshals until one fails to
// match. A start marshal that fails to match leaves the lap board and flag marshals unread.
void flaggers_read(stream* s, int checkpoint_count, flaggers* f) {
    *f = flaggers{};
    if (!s) return;
    bool sound;
    if (!read_start_marshal(s, &f->marshal, &sound)) return;
    f->has_start_marshal = sound;
    // A refused entry's partly read fields are wiped back to empty values.
    if (!sound) f->marshal = start_marshal{};
    if (!read_lap_board(s, &f->board, &sound)) return;
    f->has_lap_board = sound;
    if (!sound) f->board = lap_board{};
    flag_marshal m;
    // m is reused: each successful read sets every field before push_back copies it. A refused
    // marshal still advances entry, so messages count places in the file.
    for (int entry = 1; read_flag_marshal(s, checkpoint_count, entry, &m, &sound); ++entry)
        if (sound) f->marshals.push_back(m);
}

std::string flaggers_format(const flaggers& f) {
    std::string out;
    // Without a start marshal nothing is written, and without a lap board no flag marshals, so the
    // output never has an entry the reader would take for an earlier kind.
    if (!f.has_start_marshal) return out;
    const start_marshal& m = f.marshal;
    text_printf(&out, "[ %f %f %f ] [ %f %f %f ] %f %f %f", m.from[0], m.from[1], m.from[2],
                m.to[0], m.to[1], m.to[2], m.width, m.height, m.walk_time);
    for (const std::string& t : m.textures) text_printf(&out, " %s", t.c_str());
    out += "\n";
    if (!f.has_lap_board) return out;
    const lap_board& b = f.board;
    text_printf(&out, "[ %f %f %f ] %f %f", b.position[0], b.position[1], b.position[2], b.width,
                b.height);
    for (const std::string& t : b.textures) text_printf(&out, " %s", t.c_str());
    out += "\n";
    for (const flag_marshal& g : f.marshals)
        text_printf(&out, "[ %f %f %f ] %f %f %d %d %d %d %s %s\n", g.position[0], g.position[1],
                    g.position[2], g.width, g.height, g.checkpoints[0], g.checkpoints[1],
                    g.checkpoints[2], g.checkpoints[3], g.normal.c_str(), g.alert.c_str());
    return out;
}

// With walk_time 2, times 5.05, 5.2, 5.5, 6.5 and 8 s give pictures 0, 1, 2, 3 and 4.
int start_marshal_picture(double t, double walk_time) {
    if (t < starter_board_time + 0.1) return 0;
    if (t < starter_board_time + 0.4) return 1;
    if (t < starter_board_time + 1) return 2;
    if (t >= starter_board_time + 1 + walk_time) return 4;
    return 3;
}

double start_marshal_walked(double t, double walk_time) {
    // Walking begins one second after the boards; with walk_time 2, t 7 gives walked 1 and a
    // result of 0.5.
    double walked = t - (starter_board_time + 1);
    // A marshal with no walk time is there at once.
    if (!(walk_time > 0)) return walked >= 0 ? 1 : 0;
    return clamp01d(walked / walk_time);
}

int lap_board_picture(int leader_gates, int first_lap_gates, int lap_gates, int race_laps,
                      int halfway_lap) {
    int laps = 0;
    // With first_lap_gates 10 and lap_gates 8, leader_gates 9 gives laps 1 and 17 gives laps 2;
    // below first_lap_gates - 1, or with lap_gates 0, laps stays 0.
    if (lap_gates > 0 && leader_gates >= first_lap_gates - 1)
        laps = (leader_gates - first_lap_gates + 1) / lap_gates + 1;
    // Checked in this order, so finished wins over last lap and last lap over half-way: with
    // race_laps 5 and halfway_lap 4, laps 4 gives 2.
    if (laps >= race_laps) return 3;
    if (laps + 1 == race_laps) return 2;
    if (laps == halfway_lap) return 1;
    return 0;
}
