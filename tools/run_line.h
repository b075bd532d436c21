// tools/run_line.h — the headless runner's line-following rider: it rides each bike round
// rabbithill's centreline, or a line beside it, steering for a point ahead, keeping to a speed
// the turns allow (or a share of it), and times the lap.
#pragma once

#include <vector>

struct bike;

struct line_rider {
    int sample = -1;        // nearest centreline sample, -1 before the first look
    double start_along = 0; // ft along the lap of the first look's sample
    double covered = 0;     // ft along the line since the start
    double lap_seconds = 0; // the first lap's time, 0 until done
    double worst_lean = 0;  // radians
    int fell = 0;           // the bike went down (leaned past 70 degrees)
    double fell_at = 0;     // s
    double wanted = 0;      // the lean aimed for, smoothed, radians
    // The line ridden: this far right of the centreline (ft, negative left), reached
    // gradually from where it was; and the share of the usual speeds.
    double offset = 0, offset_wanted = 0;
    double speed_factor = 1;
    // How far the frame strayed from the centreline (ft) and came nearest to the track's edge
    // (ft inside it, negative beyond), from the first lap's sample on.
    double widest = 0, edge_margin = 1e9;
    double edge_at = 0; // s, when nearest the edge
    double across = 0;  // ft right of the centreline (negative left) at the last look
};

// The offsets and speed factors a rider takes: wider would leave the narrowest stretches.
constexpr double line_offset_limit = 10; // ft either side of the centreline
constexpr double line_factor_min = 0.5, line_factor_max = 1.2;
constexpr double line_offset_rate = 2; // ft a second toward a new offset
constexpr double line_edge_keep = 8;   // ft the offset line keeps inside the edge: riders stray

// Where along the lap (ft from its first point) the centreline passes nearest to (x, z).
double line_along(double x, double z);
// Length of the lap, ft.
double line_lap_length();

// From now on the rider keeps offset ft right of the centreline (negative left), moving there
// at line_offset_rate, and rides at factor times its usual speeds.
void line_follow(line_rider* r, double offset, double factor);

// Sets the bike's inputs for the next tick at time now (s).
void line_ride(bike* b, line_rider* r, double now);
// Prints each rider's lap (or how far it got) and how near the edge it came, and returns 0
// when one fell, left the track or did not finish.
int line_report(const std::vector<line_rider>& riders, double seconds);
