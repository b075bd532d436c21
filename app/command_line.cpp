// app/command_line.cpp — reads the command line into the run settings. Start-up only, before
// any window opens.
#include "app/command_line.h"
#include "app/version.h"

#include "core/run_settings.h"
#include "core/vec3.h"
#include "platform/log.h"
#include "resources/files.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// keep_going lies outside the exit statuses 0 and 1 that the reading can stop with.
constexpr int keep_going = -1;
constexpr int handed_on = -2; // the first look leaves --open-home to the full reading

// Why reading stopped; kept while the options are tried in their order.
struct reader {
    // Walks argv, consuming each argument an option takes.
    option_cursor cursor;
    // Holds the value of the option just matched; it is null when a valued option came last with
    // nothing after it.
    const char* value;
    int status;                    // keep_going, or the exit status
    run_settings_record* settings; // what the options set
    // The first look for --help and --version, before the log and the user folder exist:
    // it reports nothing and opens nothing, and its settings are thrown away.
    bool first_look;
};

// Says on standard error why the command line is refused; only the full reading says it.
__attribute__((format(printf, 2, 3))) void refuse(reader* r, const char* format, ...) {
    // The status is set on the first look as well, so a refused value stops that reading too, just
    // silently.
    r->status = 1;
    if (r->first_look) return;
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
}

void bad_arg(reader* r, const char* name) {
    refuse(r, "Bad arg for %s\n", name);
}

bool missing(reader* r, const char* name) {
    if (r->value) return false;
    refuse(r, "Missing value for %s\n", name);
    return true;
}

// Once an option has failed, no further option matches, so the failure ends the reading.
bool matches(reader* r, const char* name, bool takes_value) {
    if (r->status != keep_going) return false;
    // Flags pass no value pointer, so match_option compares the whole argument only.
    return match_option(&r->cursor, name, takes_value ? &r->value : nullptr);
}
bool flag(reader* r, const char* name) {
    return matches(r, name, false);
}
bool valued(reader* r, const char* name) {
    // A valued option with nothing after it is refused, which sets status 1. Every later test in
    // read_option then fails, and read_option still reports true.
    return matches(r, name, true) && !missing(r, name);
}

// A checked "%d" option: false (and the message) when nothing converts.
bool int_option(reader* r, const char* name, int* out) {
    if (!valued(r, name)) return false;
    // "%d" reads a leading number. For example, "12abc" gives 12, and "abc" is refused.
    if (sscanf(r->value, "%d", out) != 1) {
        bad_arg(r, name);
        return false;
    }
    return true;
}

// Infinities and NaN pass every clamp and poison what is derived from them: refused too.
bool float_option(reader* r, const char* name, float* out) {
    if (!valued(r, name)) return false;
    if (sscanf(r->value, "%f", out) != 1 || !std::isfinite(*out)) {
        bad_arg(r, name);
        return false;
    }
    return true;
}

// An unchecked "%d" option: an unreadable value leaves the target as it was.
bool loose_int_option(reader* r, const char* name, int* target) {
    if (!valued(r, name)) return false;
    // The sscanf result is ignored, so "--width abc" keeps the previous width.
    sscanf(r->value, "%d", target);
    return true;
}

bool atoi_option(reader* r, const char* name, int* target) {
    if (!valued(r, name)) return false;
    *target = atoi(r->value);
    return true;
}

bool text_option(reader* r, const char* name, const char** target) {
    if (!valued(r, name)) return false;
    *target = r->value;
    return true;
}

// The short usage of --help: every option, the environment, where the player's files go.
const char* const usage_lines[] = {
    "Usage: tarvik [options] [--] [demo.qddemo]",
    "",
    "Options:",
    "  --fugly                      flat shading",
    "  --nosound                    no sound device",
    "  --novertexarrays             draw without vertex arrays",
    "  --learn, --nolearn           robot riders save, or do not save, the lines they learn",
    "  --nommx                      do not use MMX in ground textures",
    "  --debug, --super-debug       more lines in the log",
    "  --practice                   robots take the practice lines",
    "  --warp                       fast-forward offline races",
    "  --texture-detail N           drop N texture detail steps (0..4)",
    "  --ground-texture-detail N    drop N ground texture detail steps (0..4)",
    "  --roostfrequency N           roost particles (0..1000)",
    "  --erode X                    wheels erode the terrain (0..100)",
    "  --detail X                   terrain detail",
    "  --max-detail-distance X      distance of full terrain detail, in feet",
    "  --lod-scale X                model level-of-detail scale",
    "  --lod-bias X                 model level-of-detail bias",
    "  --lock-fps X                 advance the game 1/X s a frame",
    "  --fake-lag MS                simulated network delay",
    "  --fake-loss PERCENT          simulated packet loss",
    "  --record-audio FILE          record the mixed sound to FILE",
    "  --record-video               write every frame to standard output as PPM",
    "  --rotate-lineup N            rotate the gate line-up by N",
    "  --editor                     include the track editor in the views",
    "  --hidden-pause               do not show \"Paused\"",
    "  --hidden-hud                 hide the race display",
    "  --width N, --height N        window size",
    "  --depth N                    colour bits",
    "  --draw-fps N, --draw-time N, --draw-ping N, --draw-render-stats N",
    "                               race display switches",
    "  --accurate-skip              exact replay skips",
    "  --track FOLDER               track to load at start (e.g. rabbithill)",
    "  --connect ADDRESS            race on a server (\"tarvik:\" in front is dropped)",
    "  --password TEXT              server password",
    "  --chase-center X,Y,Z         the point the chase view looks at",
    "  --open-home                  show the user folder and exit",
    "  --glfinish                   wait for the GL driver after every frame",
    "  --print-orientation          print the camera orientation",
    "  --bikes N                    ignored",
    "  --help, -h                   this text",
    "  --version                    the version",
    "",
    "Environment:",
    "  QD_HOME                      the game data folder (default: the program's folder)",
    "  VEXO_LOGFILE                 the log file (\">>\" in front appends)",
    "  VEXO_LOGFILE_FLAGS           the log file's open mode",
    "  VEXO_OPTIONS                 platform options, e.g. [threaded:no][sound-rate:44100]",
    "  XDG_DATA_HOME                the user folder is $XDG_DATA_HOME/Tarvik/",
    "",
    "Settings, setups, demos, screenshots and the log (lastlog.txt) are kept in the user",
    "folder, by default ~/.local/share/Tarvik/.",
};

void print_usage() {
    // Each usage line goes to standard output, followed by a newline.
    for (const char* line : usage_lines) printf("%s\n", line);
}

// Tries every option in order on the next argument; true when one matched (or failed).
bool read_option(reader* r) {
    // rs, g and e all refer to the same settings record.
    run_settings_record& rs = *r->settings;
    run_settings_record& g = rs;
    run_settings_record& e = rs;
    int i;
    float f;
    // Reset so missing() sees the value of this argument only.
    r->value = nullptr;

    // The tests run in this order, and each consumes the argument only when it matches. This order
    // also decides where a "--" is first met, see match_option.
    if (flag(r, "--fugly"))
        rs.flat_shading = 1;
    else if (flag(r, "--nosound"))
        e.sound_off = 1;
    else if (flag(r, "--novertexarrays"))
        rs.no_vertex_arrays = 1;
    else if (flag(r, "--learn"))
        g.learn_lines = 1;
    else if (flag(r, "--nolearn"))
        g.learn_lines = 0;
    else if (flag(r, "--nommx")) {
        // The notice is logged only if MMX was on and only in the full reading.
        if (rs.use_mmx && !r->first_look) log_printf("Ignoring MMX\n");
        rs.use_mmx = 0;
    } else if (flag(r, "--debug"))
        rs.debug_level = 1;
    else if (flag(r, "--super-debug"))
        rs.debug_level = 2;
    else if (flag(r, "--practice"))
        rs.practice = 1;
    else if (flag(r, "--warp"))
        e.warp = 1;
    else if (int_option(r, "--texture-detail", &i))
        rs.texture_reduce = rs.ground_texture_reduce = clamp(i, 0, 4);
    else if (int_option(r, "--ground-texture-detail", &i))
        rs.ground_texture_reduce = clamp(i, 0, 4);
    else if (int_option(r, "--roostfrequency", &i))
        rs.roost_frequency = clamp(i, 0, 1000);
    else if (float_option(r, "--erode", &f))
        rs.erode = clamp(f, 0.0f, 100.0f);
    else if (float_option(r, "--detail", &f))
        rs.terrain_detail = f;
    else if (float_option(r, "--max-detail-distance", &f)) {
        rs.max_detail_distance = f;
        // The fade distance always follows the detail distance at 5 ft beyond it.
        rs.detail_fade_distance = f + 5;
    } else if (float_option(r, "--lod-scale", &f))
        rs.lod_scale = clamp(f, 0.000001f, 1000000.0f);
    else if (float_option(r, "--lod-bias", &f))
        rs.lod_bias = f;
    else if (float_option(r, "--lock-fps", &f))
        e.lock_fps = f;
    else if (float_option(r, "--fake-lag", &f))
        g.fake_lag = clamp(f * 0.001, 0.0, 1.0);
    else if (int_option(r, "--fake-loss", &i))
        g.fake_loss = clamp(i, 0, 100);
    else if (text_option(r, "--record-audio", &e.record_audio_path)) {
    } else if (flag(r, "--record-video"))
        e.record_video = 1;
    else if (loose_int_option(r, "--rotate-lineup", &g.rotate_lineup)) {
    } else if (flag(r, "--editor"))
        g.editor_enabled = 1;
    else if (flag(r, "--hidden-pause"))
        e.show_pause_text = 0;
    else if (flag(r, "--hidden-hud"))
        e.show_hud = 0;
    else if (matches(r, "--bikes", true)) {
        // Matched without valued(), so a value is consumed when present and no error is raised
        // when it is absent.
        if (!r->first_look) fprintf(stderr, "--bikes doesn't do anything anymore\n");
    } else if (loose_int_option(r, "--width", &rs.window_width)) {
    } else if (loose_int_option(r, "--height", &rs.window_height)) {
    } else if (atoi_option(r, "--depth", &e.color_depth)) {
    } else if (atoi_option(r, "--draw-fps", &g.draw_fps)) {
    } else if (atoi_option(r, "--draw-time", &g.draw_time)) {
    } else if (atoi_option(r, "--draw-ping", &rs.draw_ping)) {
    } else if (atoi_option(r, "--draw-render-stats", &g.draw_render_stats)) {
    } else if (flag(r, "--accurate-skip"))
        g.accurate_skip = 1;
    else if (text_option(r, "--track", &g.start_track)) {
    } else if (text_option(r, "--connect", &g.server_address)) {
        // Advancing the pointer drops the 7-character prefix without copying the text.
        if (strncmp(g.server_address, "tarvik:", 7) == 0) g.server_address += 7;
    } else if (text_option(r, "--password", &g.server_password)) {
    } else if (valued(r, "--chase-center")) {
        float c[3];
        // All three numbers must read and be finite, otherwise nothing is stored.
        if (sscanf(r->value, "%f,%f,%f", &c[0], &c[1], &c[2]) < 3 || !std::isfinite(c[0]) ||
            !std::isfinite(c[1]) || !std::isfinite(c[2]))
            bad_arg(r, "--chase-center");
        else
            memcpy(e.chase_center, c, sizeof c);
    } else if (flag(r, "--open-home")) {
        // The first look neither opens anything nor stops the program on this option.
        if (r->first_look) {
            r->status = handed_on;
            return true;
        }
        // A failure is reported on standard error and in the log, yet the exit status stays 0.
        if (!open_home_folder()) {
            const char* home = home_folder(0);
            fprintf(stderr, "Can't open the folder %s (is xdg-open installed?)\n",
                    home ? home : "(no user home)");
            log_printf("Can't open the folder %s\n", home ? home : "(no user home)");
        }
        r->status = 0;
    } else if (flag(r, "--glfinish"))
        e.gl_finish = 1;
    else if (flag(r, "--print-orientation"))
        g.print_orientation = 1;
    else if (flag(r, "--help") || flag(r, "-h")) {
        print_usage();
        // Status 0 ends the reading after this option; later arguments are not read.
        r->status = 0;
    } else if (flag(r, "--version")) {
        printf("Tarvik %s\n", version_text);
        r->status = 0;
    } else
        return r->status != keep_going;
    return true;
}

} // namespace

bool match_option(option_cursor* c, const char* name, const char** value) {
    // Once "--" has been seen, or no arguments are left, nothing matches.
    if (c->left <= 0 || c->end_of_options) return false;
    const char* a = c->next[0];
    if (!value) {
        if (strcmp(a, name) != 0) return false;
        --c->left;
        ++c->next;
        return true;
    }
    // "--" is only noticed by a valued test, which consumes it and then refuses all further
    // options. The rest count as files.
    if (strcmp(a, "--") == 0) {
        --c->left;
        ++c->next;
        c->end_of_options = true;
        return false;
    }
    size_t length = strlen(name);
    // Separate-value form: the value is the next argument, or null at the end.
    if (strcmp(a, name) == 0) {
        --c->left;
        ++c->next;
        *value = nullptr;
        if (c->left > 0) {
            *value = c->next[0];
            --c->left;
            ++c->next;
        }
        return true;
    }
    // The name=value form: the value is the text after '='. For example, "--width=800" gives
    // "800".
    if (strncmp(a, name, length) == 0 && a[length] == '=') {
        --c->left;
        ++c->next;
        *value = a + length + 1;
        return true;
    }
    return false;
}

namespace {

// Reads every argument in order; keep_going, or the status to stop with.
int read_arguments(reader* r) {
    run_settings_record& rs = *r->settings;
    // Every argument is either consumed by an option, taken as the demo file, or refused.
    while (r->cursor.left > 0) {
        if (read_option(r)) {
            if (r->status != keep_going) return r->status;
            continue;
        }
        // Matched nothing: a bad option or a file. After "--" it is always a file.
        if (r->cursor.left <= 0) break;
        const char* argument = r->cursor.next[0];
        --r->cursor.left;
        ++r->cursor.next;
        // Before "--", an unknown dash argument is refused; after it, even "-x" is taken as a
        // file.
        if (argument[0] == '-' && !r->cursor.end_of_options) {
            refuse(r, "bad option '%s'\n", argument);
            return 1;
        }
        // Only one file is accepted, and a second one is refused with status 1.
        if (rs.demo_argument) {
            refuse(r, "Too many files!\n");
            return 1;
        }
        rs.demo_argument = argument;
    }
    // A server address wins over a start track, whatever their order.
    if (rs.server_address) rs.start_track = nullptr;
    return keep_going;
}

} // namespace

int answer_help_or_version(int argc, char** argv) {
    // The first look reads into a copy, so run_settings stays as it was for the full reading.
    run_settings_record scratch = run_settings;
    reader r = {{argc - 1, argv + 1, false}, nullptr, keep_going, &scratch, true};
    // Only help and version stop here with 0. Refusals, --open-home (handed_on) and a normal end
    // all return keep_going, so the full reading runs and reports any errors.
    return read_arguments(&r) == 0 ? 0 : keep_going;
}

int read_command_line(int argc, char** argv) {
    // The full reading writes into run_settings itself and prints its messages.
    reader r = {{argc - 1, argv + 1, false}, nullptr, keep_going, &run_settings, false};
    return read_arguments(&r);
}
