// tools/tarvik_run.cpp — the headless runner: a whole track loaded, a race reset and its bikes
// stepped tick by tick with no window and no sound, driven by a script of control changes. It
// prints the speed of the run, each bike's state and a digest of every body's state, and can plot
// chosen values of the first bike over the run. Its riders ride without auto pilot, so the racing
// lines learn from them, and it can write the lines and report them.
#include "bike/bike.h"
#include "bike/catalogue.h"
#include "bike/physics.h"
#include "core/bike_setup.h"
#include "core/race_state.h"
#include "core/run_settings.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "race/race.h"
#include "race/timing.h"
#include "resources/images.h"
#include "tools/mkdata/rabbithill_layout.h"
#include "tools/run_erosion.h"
#include "tools/run_events.h"
#include "tools/run_keys.h"
#include "tools/run_line.h"
#include "tools/run_lines.h"
#include "tools/run_race.h"
#include "tools/run_robots.h"
#include "tools/run_scenes.h"
#include "tools/run_script.h"
#include "tools/run_twin.h"
#include "track/race_start.h"
#include "track/terrain.h"
#include "track/track.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Printed by --help together with script_usage, usage_end and ride_usage in that order, and
// printed after an unknown option.
const char* const usage =
    "Usage: tarvik-run --track NAME --bikes N --seconds T [--script FILE|NAME] [--plot "
    "FILE.png NAME...]\n"
    "\n"
    "Loads a track and resets a race of N bikes (1..40, on the start gate) for T seconds of game\n"
    "ticks (128 a second) with no window and no sound, then prints the ticks a second, each\n"
    "bike's state and, last, \"state sha1\" over every body's state.\n"
    "\n"
    "  --track NAME      a track folder of the game's data (default rabbithill)\n"
    "  --bikes N         bikes on the grid (default 1)\n"
    "  --seconds T       length of the run (default 10)\n"
    "  --bike MODEL      the first bike's model (default 450sxf(2013)); the others are the\n"
    "                    robot riders' own\n"
    "  --plot FILE.png NAME...  draws values of the first bike over the run, each scaled to\n"
    "                    its own range: fork, swingarm, height, speed, front_depth, rear_depth,\n"
    "                    pitch, roll.\n"
    "  --follow-line     every bike rides rabbithill's centreline (or a line beside it, see\n"
    "                    \"follow\" below); prints the lap times and how near the edge it came\n"
    "  --pace F          with --script follow-line: every speed factor of its table times F\n"
    "                    (0.5..1.2, default 1; the result kept within 0.5..1.2): slower or\n"
    "                    faster laps for the lines of a skill\n"
    "  --startup-setup   the bikes take the game's start-up setup (Stability 100), not the\n"
    "                    values a bike is created with\n"
    "  --key-rider       every bike rides rabbithill's centreline as a keyboard player would:\n"
    "                    the keys only down or up, each held at least 0.1 s, pressed 0.15 s\n"
    "                    after what they answer; prints the lap times and the key presses\n"
    "  --stability S     with the start-up setup at Stability S (0..100) instead of 100\n"
    "  --arcade 0|1      with the start-up setup, Arcade Physics off or on (default on)\n"
    "  --erode X         the wheels wear the ground at rate X (0..100, default 0); the run\n"
    "                    ends with the heights' digest, the deepest cut and highest pile, and\n"
    "                    a restart that must bring the stored ground back\n"
    "  --section FILE.png  with --erode: the cross-section through the deepest cut\n"
    "  --robots N        a race of N robots (1..40) riding the track's racing lines on their\n"
    "                    own, no player among them; with --laps N the run ends when the\n"
    "                    results are final\n"
    "  --laps N          with --follow-line or --robots: a race of N laps (1..99); the\n"
    "                    riders wait for the gate, the gates are counted, and the run ends\n"
    "                    when the results are final and every rider has ridden the laps by its\n"
    "                    own measure too (the time limit is long enough unless --seconds is\n"
    "                    given); prints the order, the lap times and \"@results.txt\".\n"
    "                    --race-laps N is the same\n"
    "  --gates N         with --follow-line and --laps: the run ends once every rider has\n"
    "                    passed N gates, the lines of the segments before the last of them\n"
    "                    laid down\n"
    "  --place N         the first bike stands on grid place N (1..40), the others on the\n"
    "                    places after it: lines laid from every place of the gate\n"
    "  --drop S          the start gate drops S seconds after the reset, not at the time the\n"
    "                    reset drew (13 to 15 s)\n"
    "  --home DIR        the user home the results and lines files go to (DIR/Tarvik/), and\n"
    "                    the lines come from; default the user's own (--results-home DIR is the\n"
    "                    same)\n"
    "  --check-robots    with --robots: each robot's crashes, recoveries and longest\n"
    "                    standstill and its best later lap against the analysed lap; status 1\n"
    "                    when one did not finish, stood over 19 s or was 15 % slower, or the\n"
    "                    field crashed more than once a lap\n"
    "  --skill NAME      the robots' skill, novice, amateur or expert (default), which names\n"
    "                    the lines file: DIR/Tarvik/TRACK/lines_NAME\n"
    "  --learn           write the lines the riders laid down (added to those the file held)\n"
    "                    back to the file at the end; without it nothing is written. The\n"
    "                    runner's riders have no auto pilot: the lines learn from every one\n"
    "  --lines-report    at the end, per segment between two gates: the lines (candidates),\n"
    "                    their runs and crashes and the cheapest cost of each analysed type;\n"
    "                    then the analysed laps, the cheapest lap of the lines' own recorded\n"
    "                    times, and the riders' lap times by the gates\n"
    "  --twin N [FILE.png]  every bike gets a remote twin fed with its snapshot every N ticks\n"
    "                    (1..128) and extrapolated between, as online; prints the largest\n"
    "                    distance of each twin from its bike, riding and overall, and plots\n"
    "                    the distances in feet\n"
    "  --script lap      one lap of rabbithill on its centreline: --script follow-line for\n"
    "                    180 s unless --seconds says otherwise\n";
const char* const usage_end =
    "\n"
    "Stops with status 1 when a bike's state turns non-finite or runs away (faster than any\n"
    "bike goes), naming the bike and tick, before the physics steps it.\n";

// bikes_given and seconds_given record whether the user set those values, so that a built-in
// scene, --script lap and --laps change the defaults only when they were not given.
struct options {
    std::string track = "rabbithill", model = "450sxf(2013)", script, plot;
    std::string home;
    std::string laps_option = "--laps";    // as given, for its messages
    // Filled only for a script read from a file. A built-in scene's lines are made in main after
    // the track is reset.
    std::vector<script_line> script_lines; // a script file's
    int bikes = 1, race_laps = 0;
    int place = 1;      // the first bike's grid place
    int stop_gates = 0; // above 0: a race run ends once every rider has passed this many gates
    int robots = 0;     // a race of robots driving themselves
    // Replaced by skill_from_name's value when --skill is given.
    int skill = 2;
    bool bikes_given = false, seconds_given = false;
    bool learn = false, lines_report = false, check_robots = false;
    double seconds = 10;
    double pace = 1;  // the follow-line riders' speed factors times this
    double drop = -1; // s; negative: when the reset has the gate drop
    bool follow_line = false, startup_setup = false, key_rider = false;
    double stability = 100;
    // --arcade stores 0 or 1 here. -1 leaves bike_setup.arcade as bike_setup_reset left it.
    int arcade = -1; // -1: the start-up setup's own
    float erode = 0;
    std::string section;
    std::vector<std::string> plot_names;
    ride_options ride;
    twin_watch twin;
};

// The names plot_value reads from the bike itself. plot_value falls through to roll for any name
// it doesn't test, so parse_options refuses every name outside this list and ride_value_known's.
const char* const plot_value_names[] = {"fork",        "swingarm",   "height", "speed",
                                        "front_depth", "rear_depth", "pitch",  "roll"};

bool known(const char* const* names, size_t count, const std::string& name) {
    for (size_t k = 0; k < count; ++k)
        if (name == names[k]) return true;
    return false;
}

// The whole file is read in 4096-byte blocks before parsing, and the path is passed on so that
// parse errors can name it.
int read_script(const std::string& path, int bikes, std::vector<script_line>* out) {
    FILE* f = fopen(path.c_str(), "r");
    if (!f) {
        fprintf(stderr, "tarvik-run: can't open script \"%s\"\n", path.c_str());
        return 0;
    }
    std::string text;
    char block[4096];
    for (size_t got; (got = fread(block, 1, sizeof block, f)) > 0;) text.append(block, got);
    fclose(f);
    return script_parse(text, path, bikes, out);
}

// One pass takes each argument in turn, and then the cross-checks run in a fixed order. An option
// with a value that is the last argument matches no branch. It reaches ride_option, which returns
// 0 or -1 for it, and so ends in an error. Returns 0 on any error. --help prints and exits with 0.
int parse_options(int argc, char** argv, options* o) {
    for (int k = 1; k < argc; ++k) {
        std::string a = argv[k];
        bool has_value = k + 1 < argc;
        if (a == "--help" || a == "-h") {
            fputs(usage, stdout);
            fputs(script_usage, stdout);
            fputs(usage_end, stdout);
            fputs(ride_usage, stdout);
            exit(0);
        } else if (a == "--track" && has_value) {
            o->track = argv[++k];
        } else if (a == "--bike" && has_value) {
            o->model = argv[++k];
        } else if (a == "--bikes" && has_value) {
            // atoi gives 0 for a non-number, which the 1 to start_grid_places check below refuses.
            o->bikes = atoi(argv[++k]);
            o->bikes_given = true;
        } else if (a == "--seconds" && has_value) {
            // Range-checked only after every option has been read, since --laps may set its
            // default.
            o->seconds = atof(argv[++k]);
            o->seconds_given = true;
        } else if (a == "--script" && has_value) {
            o->script = argv[++k];
        } else if (a == "--pace" && has_value) {
            o->pace = atof(argv[++k]);
            if (!(o->pace >= line_factor_min && o->pace <= line_factor_max)) {
                fprintf(stderr, "tarvik-run: --pace must be %g to %g\n", line_factor_min,
                        line_factor_max);
                return 0;
            }
        } else if (a == "--follow-line") {
            o->follow_line = true;
        } else if (a == "--gates" && has_value) {
            o->stop_gates = atoi(argv[++k]);
            if (o->stop_gates < 1) {
                fprintf(stderr, "tarvik-run: --gates must be 1 or more\n");
                return 0;
            }
        } else if (a == "--place" && has_value) {
            o->place = atoi(argv[++k]);
            if (o->place < 1 || o->place > start_grid_places) {
                fprintf(stderr, "tarvik-run: --place must be 1 to %d\n", start_grid_places);
                return 0;
            }
        } else if (a == "--robots" && has_value) {
            o->robots = atoi(argv[++k]);
            if (o->robots < 1 || o->robots > start_grid_places) {
                fprintf(stderr, "tarvik-run: --robots must be 1 to %d\n", start_grid_places);
                return 0;
            }
            // --robots also fixes the bike count, so a later --bikes can still override it.
            o->bikes = o->robots;
            o->bikes_given = true;
        } else if ((a == "--laps" || a == "--race-laps") && has_value) {
            o->race_laps = atoi(argv[++k]);
            o->laps_option = a;
            // A given 0 is turned into -1, so the laps check below sees that --laps was given and
            // refuses it. 0 itself means no race.
            if (o->race_laps == 0) o->race_laps = -1; // refused below
        } else if (a == "--drop" && has_value) {
            o->drop = atof(argv[++k]);
            if (!(o->drop >= 0 && o->drop <= 3600)) {
                fprintf(stderr, "tarvik-run: --drop must be 0 to 3600\n");
                return 0;
            }
        } else if ((a == "--home" || a == "--results-home") && has_value) {
            o->home = argv[++k];
        } else if (a == "--skill" && has_value) {
            o->skill = skill_from_name(argv[++k]);
            if (o->skill < 0) {
                fprintf(stderr, "tarvik-run: --skill must be novice, amateur or expert\n");
                return 0;
            }
        } else if (a == "--learn") {
            o->learn = true;
        } else if (a == "--lines-report") {
            o->lines_report = true;
        } else if (a == "--check-robots") {
            o->check_robots = true;
        } else if (a == "--startup-setup") {
            o->startup_setup = true;
        } else if (a == "--twin") {
            if (!twin_option(argc, argv, &k, &o->twin)) {
                fprintf(stderr, "tarvik-run: --twin needs N from 1 to 128\n");
                return 0;
            }
        } else if (a == "--key-rider") {
            o->key_rider = true;
        } else if (a == "--stability" && has_value) {
            o->stability = atof(argv[++k]);
            // --stability and --arcade both switch on the start-up setup, since they only act on
            // it.
            o->startup_setup = true;
            if (!(o->stability >= 0 && o->stability <= 100)) {
                fprintf(stderr, "tarvik-run: --stability must be 0 to 100\n");
                return 0;
            }
        } else if (a == "--erode" && has_value) {
            o->erode = (float)atof(argv[++k]);
            if (!(o->erode >= 0 && o->erode <= 100)) {
                fprintf(stderr, "tarvik-run: --erode must be 0 to 100\n");
                return 0;
            }
        } else if (a == "--section" && has_value) {
            o->section = argv[++k];
        } else if (a == "--arcade" && has_value) {
            // Any nonzero number means on.
            o->arcade = atoi(argv[++k]) != 0;
            o->startup_setup = true;
        } else if (a == "--plot" && has_value) {
            o->plot = argv[++k];
            // Collects every following argument that does not start with '-' as a value name.
            // Unknown names stop the parse at once.
            while (k + 1 < argc && argv[k + 1][0] != '-') {
                std::string name = argv[++k];
                if (!known(plot_value_names, std::size(plot_value_names), name) &&
                    !ride_value_known(name)) {
                    fprintf(stderr, "tarvik-run: no value \"%s\" to plot\n", name.c_str());
                    return 0;
                }
                o->plot_names.push_back(name);
            }
            if (o->plot_names.empty()) {
                fprintf(stderr, "tarvik-run: --plot needs a file and at least one value\n");
                return 0;
            }
        } else if (int ride = ride_option(argc, argv, &k, &o->ride)) {
            if (ride < 0) {
                fprintf(stderr, "tarvik-run: bad value for \"%s\"\n", a.c_str());
                return 0;
            }
        } else {
            fprintf(stderr, "tarvik-run: unknown or incomplete option \"%s\"\n%s", a.c_str(),
                    usage);
            return 0;
        }
    }
    if (o->script == "lap") {
        o->script = "follow-line";
        // Applied before the built-in check, so "lap" gets follow-line's bike count and bike
        // minimum as well.
        if (!o->seconds_given) o->seconds = 180; // the gate drop and a lap of about 152 s
    }
    int fewest = 0;
    // Returns the scene's wanted bike count, or 0 for a name that is not a built-in. The fewest
    // check applies only to built-ins and comes after an explicit --bikes.
    if (int wanted = builtin_script_bikes(o->script, &fewest)) {
        if (!o->bikes_given) o->bikes = wanted;
        if (o->bikes < fewest) {
            fprintf(stderr, "tarvik-run: --script %s needs %d bikes at least\n", o->script.c_str(),
                    fewest);
            return 0;
        }
    }
    if (o->bikes < 1 || o->bikes > start_grid_places) {
        fprintf(stderr, "tarvik-run: --bikes must be 1 to %d\n", start_grid_places);
        return 0;
    }
    // Grid places are 1-based: place 38 with 3 bikes ends at 40 and fits, while with 4 bikes it
    // ends at 41 and is refused.
    if (o->place + o->bikes - 1 > start_grid_places) {
        fprintf(stderr, "tarvik-run: %d bikes from place %d do not fit the %d places\n", o->bikes,
                o->place, start_grid_places);
        return 0;
    }
    const bool builtin = builtin_script_bikes(o->script, &fewest) != 0;
    // Any non-empty --script that is not a built-in name is taken as a file path and parsed now,
    // against the final bike count.
    if (!o->script.empty() && !builtin && !read_script(o->script, o->bikes, &o->script_lines))
        return 0;
    // The line riders' own script implies them.
    if (o->script == "follow-line" || script_has_follow(o->script_lines)) o->follow_line = true;
    if (o->stop_gates > 0 && !(o->follow_line && o->race_laps > 0)) {
        fprintf(stderr, "tarvik-run: --gates needs --follow-line and --laps\n");
        return 0;
    }
    // Its laps are the riders' of a new installation: with the values a bike is created with
    // the line rider falls in the whoops.
    if (o->script == "follow-line") o->startup_setup = true;
    // Compared with exactly 1, so --pace 1 is accepted with any script.
    if (o->pace != 1 && o->script != "follow-line") {
        fprintf(stderr, "tarvik-run: --pace scales --script follow-line only\n");
        return 0;
    }
    if ((o->follow_line || o->key_rider) && o->track != "rabbithill") {
        fprintf(stderr, "tarvik-run: %s knows rabbithill's line only\n",
                o->follow_line ? "--follow-line" : "--key-rider");
        return 0;
    }
    if (o->follow_line && o->key_rider) {
        fprintf(stderr, "tarvik-run: --follow-line or --key-rider, not both\n");
        return 0;
    }
    if (o->robots && (o->follow_line || o->key_rider || !o->script.empty())) {
        fprintf(stderr, "tarvik-run: --robots ride on their own: no riders or scripts with it\n");
        return 0;
    }
    // The race_laps < 1 test catches the -1 that a given 0 was turned into.
    if (o->race_laps != 0 &&
        (!(o->follow_line || o->robots) || o->race_laps < 1 || o->race_laps > 99)) {
        fprintf(stderr, "tarvik-run: %s needs --follow-line or --robots and 1 to 99 laps\n",
                o->laps_option.c_str());
        return 0;
    }
    // Long enough for the slowest rider of the race to finish it.
    if (o->race_laps > 0 && !o->seconds_given) o->seconds = 60 + 300.0 * o->race_laps;
    // Written in negated form so that a NaN from atof is refused too.
    if (!(o->seconds >= 0 && o->seconds <= 24 * 3600)) {
        fprintf(stderr, "tarvik-run: --seconds must be 0 to 86400\n");
        return 0;
    }
    return 1;
}

// Pitch (nose up) and roll (right side down) of the frame, radians.
double frame_pitch(const bike* b) {
    const dReal* r = dBodyGetRotation(b->body[frame_body]);
    // r[6] is the world height of the frame's z axis. The forward axis is -z, so the height of the
    // nose is -r[6]. The clamp keeps rounding just past ±1 from making asin return NaN.
    return std::asin(clamp(-(double)r[6], -1.0, 1.0)); // the forward axis -z rising
}
double frame_roll(const bike* b) {
    const dReal* r = dBodyGetRotation(b->body[frame_body]);
    // r[4] is the world height of the frame's x axis.
    return std::asin(clamp((double)r[4], -1.0, 1.0));
}

double plot_value(const bike* b, const std::string& name) {
    if (ride_value_known(name)) return ride_value(b, name);
    if (name == "fork") return dJointGetSliderPosition(b->joint[fork_slider]);
    if (name == "swingarm") return dJointGetHingeAngle(b->joint[swingarm_pivot]);
    if (name == "height") return dBodyGetPosition(b->body[frame_body])[1];
    if (name == "speed") return bike_speed(b);
    if (name == "front_depth") return b->front_tyre.depth;
    if (name == "rear_depth") return b->rear_tyre.depth;
    if (name == "pitch") return frame_pitch(b);
    return frame_roll(b);
}

// The series over a white field with a grey grid, each line scaled to its own range.
int write_plot(const std::string& path, const std::vector<std::string>& names,
               const std::vector<std::vector<double>>& series, double seconds) {
    // Same 960 by 400 frame and 20-pixel margin as the twin plot, giving 920 by 360 pixels inside
    // the margins.
    constexpr int width = 960, height = 400, margin = 20;
    std::vector<unsigned char> rgb((size_t)width * height * 3, 255);
    auto dot = [&](int x, int y, const unsigned char* c) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        memcpy(&rgb[((size_t)y * width + x) * 3], c, 3);
    };
    const unsigned char grid[3] = {215, 215, 215};
    for (int k = 0; k <= 10; ++k) {
        int x = margin + (width - 2 * margin) * k / 10;
        for (int y = margin; y < height - margin; ++y) dot(x, y, grid);
    }
    for (int k = 0; k <= 4; ++k) {
        int y = margin + (height - 2 * margin) * k / 4;
        for (int x = margin; x < width - margin; ++x) dot(x, y, grid);
    }
    static const unsigned char colours[][3] = {{200, 40, 30}, {30, 90, 200},  {30, 150, 60},
                                               {220, 140, 0}, {140, 50, 170}, {0, 150, 160},
                                               {90, 90, 90},  {200, 0, 120}};
    printf("plot %s (%.2f s across, each value over its own range):\n", path.c_str(), seconds);
    for (size_t s = 0; s < series.size(); ++s) {
        const std::vector<double>& v = series[s];
        if (v.empty()) continue;
        // Each series gets its own range. A constant series gets span 1, so it is drawn along the
        // bottom row.
        auto [lo_it, hi_it] = std::minmax_element(v.begin(), v.end());
        double lo = *lo_it, hi = *hi_it, span = hi > lo ? hi - lo : 1;
        const unsigned char* c = colours[s % std::size(colours)];
        printf("  %-12s rgb(%d,%d,%d) from %.6g to %.6g\n", names[s].c_str(), c[0], c[1], c[2], lo,
               hi);
        int last_y = -1;
        for (int x = 0; x < width - 2 * margin; ++x) {
            // Spreads the samples over the columns, first sample at the left and last at the
            // right. A single sample fills every column.
            size_t i = v.size() > 1 ? (size_t)x * (v.size() - 1) / (width - 2 * margin - 1) : 0;
            // The writer takes rows bottom first, as the screen grabs them.
            int y = margin + (int)std::lround((v[i] - lo) / span * (height - 2 * margin));
            int from = last_y < 0 ? y : std::min(last_y, y),
                to = last_y < 0 ? y : std::max(last_y, y);
            // The span from the previous column's row is filled, 2 pixels thick, so that steep
            // changes stay joined.
            for (int yy = from; yy <= to; ++yy)
                for (int t = 0; t < 2; ++t) dot(margin + x, yy + t, c);
            last_y = y;
        }
    }
    if (!png_write_rgb(path.c_str(), rgb.data(), width, height)) {
        fprintf(stderr, "tarvik-run: can't write \"%s\"\n", path.c_str());
        return 0;
    }
    return 1;
}

// Grid spots on the level hard-pack.
start_spot grid_spot(const terrain& t, int index) {
    // The heading is (0, -1), facing -z, the way ride_flat_start lays the rows out.
    float x, z;
    ride_flat_start(t, index, &x, &z);
    return {x, z, 0, -1};
}

// The whole track loaded and reset with the player's bike (--bike) on the first place of
// the start gate and robots on the next ones, in rows behind the gate.
int reset_track(const options& o) {
    settings.track = o.track.c_str();
    // The setup is reset before the model is set, so that the player's stored setup does not carry
    // into the run.
    bike_setup_reset();
    bike_setup.bike = o.model;
    race_lineup lineup{};
    for (int n = 0; n < o.bikes; ++n)
        lineup.codes[n] = n == 0 && !o.robots ? lineup_human : lineup_robot;
    // Not racing still gives the race the 3 laps the lineup needs.
    lineup.laps = o.race_laps > 0 ? o.race_laps : 3;
    lineup.skill = o.skill;
    return reset_race(&lineup);
}

// Where each rider stands after the reset: the row behind the gate and the place in it.
void print_grid(int bikes, int first_place) {
    // A track without gate places is counted as 1 place, so the division and remainder below stay
    // defined.
    int places = std::max((int)current_track.gates.places.size(), 1);
    printf("start gate of %d places, riders in rows behind it:\n", places);
    for (int n = 0; n < bikes; ++n) {
        const bike* b = race_state.slots[n].bike;
        const dReal* p = dBodyGetPosition(b->body[frame_body]);
        // The bike's place counted from 0 across the whole grid. With 10 places, at 12 is row 2,
        // place 3.
        int at = first_place - 1 + n;
        printf("  bike %d (%s, %s): row %d place %d at %.2f %.2f %.2f\n", n + 1, b->number_text,
               b->info.name.c_str(), at / places + 1, at % places + 1, p[0], p[1], p[2]);
    }
}

// The messages so far, for a failed start.
void print_messages() {
    for (int k = 0; k < message_ring_size; ++k) {
        // Starting at next walks the ring oldest first. Empty slots are skipped.
        const char* line = message_ring.lines[(message_ring.next + k) % message_ring_size];
        if (line[0]) fprintf(stderr, "  %s\n", line);
    }
}

// 1, naming the first bike and the tick, when a bike's state ran away (bike_state_sound).
int stop_when_unsound(const std::vector<bike*>& bikes, long tick) {
    // Reports only the first unsound bike, and returns at once.
    for (size_t n = 0; n < bikes.size(); ++n)
        if (!bike_state_sound(bikes[n])) {
            fprintf(stderr, "tarvik-run: bike %zu's state is not finite or ran away at tick %ld\n",
                    n + 1, tick);
            return 1;
        }
    return 0;
}

void print_bike(int n, const bike* b) {
    const dReal* p = dBodyGetPosition(b->body[frame_body]);
    printf("bike %d: at %.4f %.4f %.4f speed %.4f ft/s fork %.4f ft swingarm %.4f rad pitch %.4f "
           "roll %.4f rad tyres %.4f %.4f ft\n",
           n, p[0], p[1], p[2], bike_speed(b), dJointGetSliderPosition(b->joint[fork_slider]),
           dJointGetHingeAngle(b->joint[swingarm_pivot]), frame_pitch(b), frame_roll(b),
           b->front_tyre.depth, b->rear_tyre.depth);
}

// Every bike, the track and the physics world freed.
void end_run(bool flat, const std::vector<bike*>& bikes, terrain* ground) {
    // Flat-ground bikes are owned by main's vector. A track's bikes are owned by the race slots,
    // whose pointers are cleared. All bikes go before the terrain, the track and the physics
    // world.
    if (flat)
        for (bike* b : bikes) bike_destroy(b);
    for (rider_slot& slot : race_state.slots) {
        if (slot.bike) bike_destroy(slot.bike);
        slot.bike = nullptr;
    }
    bike_set_terrain(nullptr);
    free_track();
    physics_world_destroy();
    if (flat) terrain_free(ground);
}

} // namespace

int main(int argc, char** argv) {
    options o;
    // Exit status 2 is for bad options and setup, 1 for failures at run time and failed reports.
    if (!parse_options(argc, argv, &o)) return 2;
    // A copy, because a built-in scene's parse below replaces it.
    std::vector<script_line> script = o.script_lines;
    int fewest;
    const bool builtin = builtin_script_bikes(o.script, &fewest) != 0;
    if (!o.home.empty() && !use_home_folder(o.home)) {
        fprintf(stderr, "tarvik-run: bad --home \"%s\"\n", o.home.c_str());
        return 2;
    }
    run_settings.learn_lines = o.learn;

    // Looked up before the physics world is made, so that an unknown model exits without anything
    // to free.
    const bike_info* info = bike_info_find(o.model.c_str());
    if (!info) {
        fprintf(stderr, "tarvik-run: no bike model \"%s\"\n", o.model.c_str());
        return 2;
    }
    if (!physics_world_create()) {
        fprintf(stderr, "tarvik-run: the physics library is unusable\n");
        return 1;
    }
    // Level hard-pack is made here and stood on by bikes of the chosen model; any other track
    // is loaded whole and reset with a line-up, as a race starts.
    const bool flat = ride_flat_track(o.track);
    // Only set up and used for flat ground. ride_after_step and end_run are still passed it on
    // other tracks.
    terrain ground;
    std::vector<bike*> bikes;
    if (flat) {
        if (!ride_make_flat_ground(&ground)) {
            fprintf(stderr, "tarvik-run: can't make the ground of track \"%s\"\n", o.track.c_str());
            print_messages();
            physics_world_destroy();
            return 1;
        }
        bike_set_terrain(&ground);
        for (int n = 0; n < o.bikes; ++n) {
            // Flat-ground bikes take slots 1 to N, and their number text is the slot number.
            bike* b = bike_create(info, n + 1, std::to_string(n + 1).c_str());
            start_spot s = grid_spot(ground, n);
            bike_stand(b, &ground, s.x, s.z, s.dir_x, s.dir_z, 0);
            bikes.push_back(b);
        }
    } else {
        if (!reset_track(o)) {
            fprintf(stderr, "tarvik-run: can't load the ground of track \"%s\"\n", o.track.c_str());
            print_messages();
            physics_world_destroy();
            return 1;
        }
        // The reset put the bikes in slots 0 to N-1, and this vector only borrows them.
        for (int n = 0; n < o.bikes; ++n) bikes.push_back(race_state.slots[n].bike);
        // Without --robots the runner drives every bike itself: none has an auto pilot, so all
        // lay down lines.
        if (!o.robots)
            for (bike* b : bikes) b->autopilot = 0;
        // Moved along the gate: each bike where the slot place - 1 later would stand.
        if (o.place > 1)
            for (int n = 0; n < o.bikes; ++n) {
                slot_place p = start_place_for_slot(current_track.gates, o.place - 1 + n,
                                                    current_track.ground_terrain.world_size);
                place_rider(bikes[n], p.x, p.z, p.heading);
            }
        print_grid(o.bikes, o.place);
        // --drop overrides the reset's gate drop. With 128 ticks a second, 14 s is tick 1792.
        if (o.drop >= 0) race_state.start_tick = (int)std::lround(o.drop / tick_length);
    }
    // The reset gave the player's bike the player's setup; every bike rides either the
    // start-up setup or the values a bike is created with.
    for (bike* b : bikes) {
        // The setup is reset for each bike, keeping the model, so that every bike gets the same
        // start-up values and applies them. Flat bikes without it keep the values bike_create gave
        // them.
        if (o.startup_setup) {
            std::string model = bike_setup.bike;
            bike_setup_reset();
            bike_setup.bike = model;
            bike_setup.stability.value = o.stability;
            if (o.arcade >= 0) bike_setup.arcade.index = o.arcade;
            assists_apply_stability(bike_setup.stability.value);
            bike_apply_setup(b);
        } else if (!flat) {
            bike_set_defaults(b);
        }
    }
    // The ground the wheels wear, and as it was stored.
    terrain* worn = flat ? &ground : &current_track.ground_terrain;
    // A copy of the ground's heights before the run, kept for the erosion report and for the
    // restart comparison.
    const std::vector<float> stored = worn->heights;
    run_settings.erode = o.erode;
    int status = 0;
    // Built after the reset, so that the script fits the track just loaded and the gate drop it
    // drew. A failure frees everything and exits with 2.
    if (builtin) {
        // Made for the track just loaded and the drop the reset drew.
        std::string text;
        if (!builtin_script(o.script, o.bikes, o.seconds, o.pace, &text) ||
            !script_parse(text, o.script, o.bikes, &script)) {
            end_run(flat, bikes, &ground);
            return 2;
        }
        printf("script %s:\n%s", o.script.c_str(), text.c_str());
    }
    // Both run after the bikes have their setup, so that the twins' first snapshots and the assist
    // settings see the bikes as they will ride.
    ride_start(o.ride, bikes.data(), o.bikes);
    twin_start(&o.twin, bikes);
    ride_log ride;
    // Rounded to whole ticks: 10 s is 1280 ticks.
    long ticks = std::lround(o.seconds / tick_length);
    // Index n of the riders and key riders goes with bikes[n]. A "follow" line always has its
    // riders, because parse_options turns on follow_line for any script that has one.
    std::vector<line_rider> riders(o.follow_line ? o.bikes : 0);
    std::vector<key_rider> key_riders(o.key_rider ? o.bikes : 0);
    std::vector<std::vector<double>> series(o.plot_names.size());
    size_t next_line = 0;
    crash_watch crashes;
    crash_watch_start(&crashes, bikes);
    robot_watch robots;
    robot_watch_start(&robots, bikes);
    gate_watch gate;
    const bool watch_gate = o.script == "gate-rush";
    double start = time_now_seconds();
    long tick = 0;
    const bool racing = o.race_laps > 0;
    race_run race;
    race.stop_gates = o.stop_gates;
    std::vector<bike*> colliding;
    long contacts_total = 0;
    int contacts_most = 0;
    // The loop ends at the tick limit, at the first unsound bike, or once a race is done. After a
    // break on an unsound bike, tick is the failing tick and was not counted.
    for (; tick < ticks && status == 0 && !(racing && race_run_done(race)); ++tick) {
        double now = tick * tick_length;
        // Every line due by this tick's time is applied in script order. A line for bike 0 goes to
        // every bike.
        for (; next_line < script.size() && script[next_line].time <= now; ++next_line) {
            const script_line& l = script[next_line];
            for (int n = 0; n < o.bikes; ++n) {
                if (l.bike != 0 && l.bike != n + 1) continue;
                if (l.control == "follow")
                    line_follow(&riders[n], l.values[0], l.values[1]);
                else
                    script_apply(bikes[n], l);
            }
        }
        // Called after the script lines, so that braking overrides any throttle they set this
        // tick.
        ride_tick_start(o.ride, bikes.data(), o.bikes, &ride);
        for (size_t n = 0; n < riders.size(); ++n) {
            // In a race the line riders wait for the gate and count laps. Otherwise they ride the
            // line on the clock.
            if (racing)
                race_drive(bikes[n], &riders[n]);
            else
                line_ride(bikes[n], &riders[n], now);
        }
        for (size_t n = 0; n < key_riders.size(); ++n)
            key_ride(bikes[n], &key_riders[n], tick, now);
        // As in the game's tick: the ground, the track's objects, then each pair of bikes.
        colliding = bikes;
        bikes_collide(colliding);
        crash_watch_after_contacts(&crashes, bikes);
        ride_after_contacts(o.ride, bikes.data(), o.bikes);
        // As in the game's tick: no bike whose state ran away reaches the step, nor its
        // post-step.
        if ((status = stop_when_unsound(bikes, tick)) != 0) break;
        // Counted after the contacts are made and before the step, the state checks having passed.
        contacts_total += physics_contacts_pending();
        contacts_most = std::max(contacts_most, physics_contacts_pending());
        physics_world_step(tick_length);
        if ((status = stop_when_unsound(bikes, tick)) != 0) break;
        // Each bike wears the ground it rides, both on flat ground and on the loaded track's
        // ground.
        for (bike* b : bikes) erosion_step(b, worn, run_settings.erode);
        // As in the game's tick: each robot drives, then its bike's post-step.
        for (bike* b : bikes) {
            robot_drive_bike(b);
            bike_post_step(b, 0);
        }
        // The race's tick count is used here and has not yet been advanced for this tick.
        crash_watch_after_post_step(&crashes, bikes, race_state.tick_count);
        if (o.robots) robot_watch_tick(&robots, bikes, race_state.tick_count);
        if (watch_gate) gate_watch_tick(&gate, bikes, race_state.tick_count);
        if (racing) {
            race_after_post_step(o.bikes, riders, &race);
        } else if (!flat) {
            count_gates_and_learn(o.bikes);
            start_gate_animate(); // the flaps drop as in the game's tick
        }
        // Advanced before the twins and the ride log, so they see the count at the end of the
        // tick: twin_tick is passed tick + 1, and the log gets the end time.
        ++race_state.tick_count;
        twin_tick(&o.twin, bikes, tick + 1);
        ride_after_step(ground, bikes[0], (tick + 1) * tick_length, &ride);
        // One sample per tick of the first bike, so each series holds as many samples as ticks
        // were run.
        for (size_t s = 0; s < series.size(); ++s)
            series[s].push_back(plot_value(bikes[0], o.plot_names[s]));
    }
    double elapsed = time_now_seconds() - start;
    printf("track %s, %d bike%s of %s, %ld ticks (%.2f s)\n", o.track.c_str(), o.bikes,
           o.bikes == 1 ? "" : "s", info->name.c_str(), tick, tick * tick_length);
    // Guards against zero elapsed time on a run of 0 ticks.
    printf("ticks per second: %.0f (%.1f times real time)\n", elapsed > 0 ? tick / elapsed : 0.0,
           elapsed > 0 ? tick * tick_length / elapsed : 0.0);
    printf("contact joints per tick: %.1f on average, %d at most, %ld dropped\n",
           tick > 0 ? (double)contacts_total / tick : 0.0, contacts_most,
           physics_contacts_dropped());
    for (int n = 0; n < o.bikes; ++n) print_bike(n + 1, bikes[n]);
    if (watch_gate) gate_watch_report(gate, bikes);
    ride_print(ride);
    // Every report runs even after another has failed. Any failure sets exit status 1.
    if (o.follow_line && !line_report(riders, tick * tick_length)) status = 1;
    if (o.key_rider) {
        if (!key_report(key_riders, tick * tick_length)) status = 1;
    }
    if (racing && !race_report(o.bikes, race)) status = 1;
    if (o.robots && o.check_robots && !robot_report(robots, bikes)) status = 1;
    if (!twin_report(o.twin)) status = 1;
    if (!o.plot.empty() && !write_plot(o.plot, o.plot_names, series, tick * tick_length))
        status = 1;
    // Called on every track run. Whether lines are written depends on run_settings.learn_lines,
    // which was set from --learn.
    if (!flat && !lines_write_back(o.track, o.skill)) status = 1;
    // Flat ground has no racing lines, so no riders are given to the report.
    if (o.lines_report) lines_report(o.track, o.skill, flat ? 0 : o.bikes);
    // Taken before the restart below replaces the track's bikes.
    printf("state sha1 %s\n", bike_state_sha1(bikes.data(), (int)bikes.size()).c_str());
    if (o.erode > 0 && !erosion_report(*worn, stored, o.section)) status = 1;
    // Reloads the track and checks that the reset brings back the heights stored before the run,
    // so the wear stays within the run.
    if (o.erode > 0 && !flat) {
        run_settings.learn_lines = 0; // written already
        bool restored = reset_track(o) && worn->heights == stored;
        printf("restart: heights sha1 %s, %s\n", heights_sha1(*worn).c_str(),
               restored ? "as stored" : "NOT as stored");
        if (!restored) status = 1;
    }
    // The particle list and the twins go first, then the bikes, the track and the physics world in
    // end_run.
    ride_end();
    twin_end(&o.twin);
    end_run(flat, bikes, &ground);
    return status;
}
