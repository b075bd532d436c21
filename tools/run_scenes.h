// tools/run_scenes.h — the headless runner's script: its lines (control changes, and bikes put
// somewhere and set moving), and the built-in scenes made from the loaded track: the start
// gate rushed at full throttle, a ride into a hay bale, a head-on and a ram from behind, and
// line riders changing their lines.
#pragma once

#include <string>
#include <vector>

struct bike;

struct script_line {
    double time;         // s after the reset
    std::string control; // a control name, "place", "speed" or "follow"
    double values[3];    // the control's value; place: x, z, heading; follow: offset, factor
    int bike;            // 1-based; 0 for every bike
};

// One line of script text: 1 a line, 0 blank or a comment, -1 not a line of any control or a
// bike number outside 1..bikes.
int script_line_parse(const char* text, int bikes, script_line* out);
// Reads the lines of the text (a file's or a built-in's) in time order; 0 after the first bad
// one, which is reported with the source's name and line number.
int script_parse(const std::string& text, const std::string& source, int bikes,
                 std::vector<script_line>* out);
// The line's change made on the bike. place: the bike put at rest on the ground at (x, z),
// facing along heading (radians; 0 faces -z, as the start gate's headings), its rider on and
// its controls let go; speed: every body moving forward at the value (ft/s), the wheels
// rolling with it. follow is the line rider's (line_follow), not the bike's.
void script_apply(bike* b, const script_line& l);
extern const char* const script_usage;

// A built-in scene's name: the bikes it wants when --bikes is not given, and the fewest it
// can run with; 0 for a name that is none.
int builtin_script_bikes(const std::string& name, int* fewest);
// The built-in scene's script for the loaded track, the race just reset (the gate's drop
// tick), the bikes and the run's length (s); 0 with a message when the track lacks what the
// scene needs. pace scales the line riders' speed factors (within 0.5..1.2); the other
// scenes ignore it.
int builtin_script(const std::string& name, int bikes, double seconds, double pace,
                   std::string* text);
// Some line sets a line rider's offset and speed ("follow").
int script_has_follow(const std::vector<script_line>& lines);
