// app/console.cpp — the console's command table and its commands.
#include "app/console.h"

#include "app/bike_setup.h"
#include "app/camera_keys.h"
#include "app/config_lines.h"
#include "app/main_loop.h"
#include "app/views.h"
#include "bike/bike.h"
#include "core/bike_setup.h"
#include "core/race_state.h"
#include "core/run_settings.h"
#include "core/settings.h"
#include "net/net.h"
#include "platform/log.h"
#include "platform/messages.h"
#include "race/race.h"
#include "race/timing.h"
#include "render/race_display.h"
#include "resources/stream.h"
#include "sound/sound.h"
#include "track/track.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Degrees to radians, π/180. camangle takes degrees, and the camera holds radians.
constexpr double degree = 0.017453292519943295; // rad
// Checked after trimming and before ".qddemo" is added, so a name of up to 100 characters is
// allowed.
constexpr int demo_name_limit = 100;            // characters before ".qddemo"

// The message reports the new state: a flag of 0 prints "... ON" and becomes 1. The label is cut
// to 60 characters.
void toggle(int* flag, const char* what) {
    char text[96];
    snprintf(text, sizeof text, *flag ? "%.60s OFF" : "%.60s ON", what);
    *flag = !*flag;
    print_message(text);
}

// Strips spaces, tabs and line ends from both ends. "  run 1 \n" gives "run 1", and text that is
// all white space gives an empty string.
std::string trimmed(const char* text) {
    std::string s = text;
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// A name joined to a folder of the user home stays in it.
bool safe_name(const std::string& name) {
    // Rejects "..", "/" and "\" anywhere in the name, so "a..b" is refused as well, as is the
    // empty name.
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
}

// Writes "@<folder>.trackinfo" for the loaded track. It returns 1 even when nothing is loaded or
// the write fails, so the command line is still taken. Failures go only to the log.
int save_track_info(const char*) {
    const track_record& t = current_track;
    if (!t.loaded) return 1;
    std::string path = "@" + t.folder + ".trackinfo";
    stream* out = stream_open(path.c_str(), "wb");
    if (!out) {
        log_printf("Can't create \"%s\"\n", path.c_str());
        return 1;
    }
    std::string text = track_info_text(t.folder.c_str(), t.display_name.c_str(), first_lap_gates(),
                                       lap_gates(), (int)t.gates.places.size(), t.digest);
    // A negative result from stream_puts means the write failed.
    bool written = stream_puts(out, text.c_str()) >= 0;
    stream_close(out);
    if (!written) {
        log_printf("Can't write \"%s\"\n", path.c_str());
        return 1;
    }
    print_message(("Track info saved to " + t.folder + ".trackinfo").c_str());
    return 1;
}

int render_stats(const char*) {
    // This command only switches the statistics display on. It also restarts the counts.
    run_settings.draw_render_stats = 1;
    race_display_statistics_reset();
    return 1;
}

int toggle_spy(const char*) {
    toggle(&settings.spy, "Spy mode");
    return 1;
}

int billboard_lookahead(const char* args) {
    int n = settings.billboard_optimize_lookahead;
    // With no number after "bbopt", the current value is only reported. Negative numbers are
    // stored as 0.
    if (sscanf(args, "%d", &n) == 1) settings.billboard_optimize_lookahead = std::max(n, 0);
    char text[96];
    snprintf(text, sizeof text, "Billboard optimization window is now %d",
             settings.billboard_optimize_lookahead);
    print_message(text);
    return 1;
}

int pipe(const char* args) {
    // Returns 0 when the voice refuses the argument, so the line stays for correction.
    if (!sound_voice_pipe(race_state.viewed_slot, args)) return 0;
    print_message("Pipe updated");
    return 1;
}

int name_demo(const char* args) {
    // Not recording counts as taken: it only shows a message and returns 1.
    if (!demo_recording()) {
        print_message("Not currently recording a demo");
        return 1;
    }
    std::string name = trimmed(args);
    if (name.size() > demo_name_limit) {
        print_message("Name too long");
        return 0;
    }
    if (!safe_name(name)) {
        print_message("A demo name may not be empty nor hold \"/\", \"\\\" or \"..\"");
        return 0;
    }
    // ".qddemo" is added unless the name already ends with it: "run" becomes "run.qddemo", and
    // "run.qddemo" stays as it is. The 7 is the suffix's length.
    if (name.size() < 7 || name.compare(name.size() - 7, 7, ".qddemo") != 0) name += ".qddemo";
    demo_name_pending(name.c_str());
    print_message("Demo name updated");
    return 1;
}

int camera_angle(const char* args) {
    if (!viewed_bike()) return 0;
    float yaw, pitch;
    // Both angles are required, in degrees, as "yaw pitch".
    if (sscanf(args, "%f %f", &yaw, &pitch) != 2) {
        print_message("Usage: camangle <yaw> <pitch>");
        return 1;
    }
    camera& c = view_state.free_camera;
    c.yaw = (float)(yaw * degree);
    c.pitch = (float)(pitch * degree);
    // The rates are zeroed so that the free camera holds the new aim instead of drifting on.
    c.yaw_rate = c.pitch_rate = 0;
    print_message("Camera aimed");
    return 1;
}

int field_of_view(const char* args) {
    // set_number clamps silently. "Usage" appears only when no finite number could be read.
    print_message(set_number(&settings.fov, args) ? "fov set" : "Usage: fov <degrees>");
    return 1;
}

int frame_histogram(const char*) {
    std::string line;
    char item[32];
    for (int j = 0; j < frame_bucket_count; ++j) {
        // Bucket j is labelled 128>>j: 128, 64, 32 and so on. Each bucket is reset after printing,
        // so every call shows the frames counted since the previous call.
        snprintf(item, sizeof item, "%d=%d ", 128 >> j, loop_state.stats.buckets[j]);
        line += item;
        loop_state.stats.buckets[j] = 0;
    }
    print_message(line.c_str());
    return 1;
}

int force_reload(const char*) {
    // Only sets the flag. The reload itself happens at the next restart.
    reset_hooks.reload = 1;
    print_message("Track will be reloaded on next restart");
    return 1;
}

int read_setup(const char* args) {
    std::string name = trimmed(args);
    if (!safe_name(name)) {
        print_message("Error reading setup");
        return 0;
    }
    print_message(bike_setup_read_file(name.c_str()) ? "Setup updated" : "Error reading setup");
    // info_changed is set whether or not the file was read. The setup is applied to the viewed
    // bike only when that bike is local.
    info_changed = 1; // read or not, other players hear of the description again
    if (viewed_is_local()) bike_apply_setup(viewed_bike());
    return 1;
}

int write_setup(const char* args) {
    // The setup name goes through the same checks as a demo name before it is joined to the setups
    // folder.
    std::string name = trimmed(args);
    if (!safe_name(name)) {
        print_message("A setup name may not be empty nor hold \"/\", \"\\\" or \"..\"");
        return 0;
    }
    if (!bike_setup_write_file(name.c_str()))
        log_printf("Can't write the setup file \"@setups/%s\"\n", name.c_str());
    print_message("Setup written");
    return 1;
}

int add_key(const char*) {
    // Stores the free camera and the current field of view at the current tick.
    keyframe_add(&view_state.keyframes, view_state.free_camera, (float)settings.fov.value,
                 race_state.tick_count);
    print_message("Keyframe added");
    return 1;
}

int delete_key(const char*) {
    // Removes the keyframe at the current tick, and "rmkey" runs the same function.
    keyframe_delete(&view_state.keyframes, race_state.tick_count);
    print_message("Keyframe deleted");
    return 1;
}

int clear_keys(const char*) {
    view_state.keyframes.clear();
    print_message("Keyframes cleared");
    return 1;
}

int list_keys(const char*) {
    for (const camera_keyframe& k : view_state.keyframes) print_message(keyframe_line(k).c_str());
    return 1;
}

int toggle_key_camera(const char*) {
    toggle(&view_state.keyframe_camera, "Keycam mode");
    return 1;
}

int toggle_fps(const char*) {
    toggle(&run_settings.draw_fps, "FPS display");
    return 1;
}

int toggle_time(const char*) {
    toggle(&run_settings.draw_time, "Time display");
    return 1;
}

int toggle_ping(const char*) {
    toggle(&run_settings.draw_ping, "Ping display");
    return 1;
}

int sendfile(const char* args) {
    // send_file gets the whole command again, with its "sendfile " word, followed by the arguments
    // as typed.
    send_file(("sendfile " + std::string(args)).c_str());
    return 1;
}

int message_lines(const char* args) {
    int n;
    // With no number, the current count is kept and clamped again. Both the setting and the
    // visible ring count change, so the choice is saved with the configuration.
    if (sscanf(args, "%d", &n) != 1) n = settings.message_lines;
    n = std::clamp(n, 1, message_ring_size);
    settings.message_lines = message_ring.max_visible = n;
    char text[64];
    snprintf(text, sizeof text, "Maximum showing messages is now %d", n);
    print_message(text);
    return 1;
}

// exact: the line is the word; word: the word ends at white space or the line's end and
// the arguments follow it, so "/fovy 90" is no "/fov" and nothing is read past the line.
enum match_kind { exact, word };

// A command's name, how its name must match the line, and the function that gets the argument
// text.
struct console_command {
    const char* name;
    match_kind match;
    int (*run)(const char* args);
};

// Searched in order, and the first match wins. Because word commands need a space or the line's
// end after the name, a prefix like "fov" never captures "fovy". "deletekey" and "rmkey" are two
// names for the same command.
const console_command commands[] = {
    {"savetrackinfo", exact, save_track_info},
    {"renderstats", exact, render_stats},
    {"togglespy", exact, toggle_spy},
    {"bbopt", word, billboard_lookahead},
    {"pipe", word, pipe},
    {"namedemo", word, name_demo},
    {"camangle", word, camera_angle},
    {"fov", word, field_of_view},
    {"fpshist", word, frame_histogram},
    {"forcereload", exact, force_reload},
    {"readsetup", word, read_setup},
    {"writesetup", word, write_setup},
    {"addkey", exact, add_key},
    {"deletekey", exact, delete_key},
    {"rmkey", exact, delete_key},
    {"clearkeys", exact, clear_keys},
    {"listkeys", exact, list_keys},
    {"togglekeycam", exact, toggle_key_camera},
    {"togglefps", exact, toggle_fps},
    {"toggletime", exact, toggle_time},
    {"toggleping", exact, toggle_ping},
    {"sendfile", word, sendfile},
    {"messagelines", word, message_lines},
};

} // namespace

std::string track_info_text(const char* folder, const char* long_name, int first_lap,
                            int normal_lap, int gate_count,
                            const uint8_t digest[track_digest_bytes]) {
    // One "key=value" line each. A folder "a" gives "dir=a\nlongname=...", ending with "hash=" and
    // the hex digest and a final newline.
    return std::string("dir=") + folder + "\nlongname=" + long_name +
           "\nfirstlap=" + std::to_string(first_lap) + "\nnormallap=" + std::to_string(normal_lap) +
           "\ngatecount=" + std::to_string(gate_count) + "\nhash=" + track_digest_hex(digest) +
           "\n";
}

int console_line(const char* text) {
    // Lines not starting with "/" or "\" go to the chat, and its result decides whether the line
    // is taken.
    if (text[0] != '/' && text[0] != '\\') return net_chat(text);
    const char* line = text + 1;
    for (const console_command& c : commands) {
        size_t n = strlen(c.name);
        if (c.match == exact) {
            // Exact commands match only the bare word, so "/addkey x" matches no command and the
            // line is refused.
            if (strcmp(line, c.name) == 0) return c.run("");
            continue;
        }
        if (strncmp(line, c.name, n) != 0) continue;
        char after = line[n];
        if (after != 0 && !isspace((unsigned char)after)) continue;
        // Exactly one separator is skipped: "/fov 90" passes "90", and "/fov" passes the empty
        // string at the line's end.
        return c.run(after ? line + n + 1 : line + n);
    }
    // An unknown command returns 0, so the line stays for correction.
    return 0;
}
