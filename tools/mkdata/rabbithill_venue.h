// tools/mkdata/rabbithill_venue.h — the closed venue round rabbithill's lap: the line of stakes
// and tape that keeps the riders in, well inside the height field; the wooded hills beyond it
// that rise to a ridge at the field's edge, so that no edge of the world is ever in view; the
// trees on them; and the steepest the ground beside the track may be. The ground, the track
// objects and the tests read it. Feet; x and z over the terrain.
#pragma once

#include <vector>

// The steepest the ground beside the track may rise or fall (tan 20 degrees): a bike that left
// the track rides back up from a standstill, and its nose does not dig into the bank.
constexpr float bank_slope = 0.364f;

// Grass between the track's edge and the tape, at least.
constexpr float fence_runoff = 25;        // ft
constexpr float fence_stake_spacing = 12; // ft between stakes, about

// The hills beyond the tape: a gentle foot, then a wooded ridge too steep to ride up whose
// crest is the field's edge, high enough that from the hilltop inside the venue the ground
// still closes the view.
constexpr float hill_rim_height = 72;   // ft above the datum at the crest, on average
constexpr float hill_foot_share = 0.3f; // of the rise from the land to the crest
// The ridge takes this share of the band between the tape and the field's edge, within
// these widths (ft): steep where the band is narrow, gentler where there is room.
constexpr float hill_ridge_share = 0.6f, hill_ridge_narrowest = 40, hill_ridge_widest = 50;

struct venue_point {
    float x, z;
};

// The tape's line: the convex outline of the track widened by the runoff, closed, a stake at
// each point (the last leads back to the first), counter-clockwise in x and z.
const std::vector<venue_point>& venue_fence();
// How far a point lies beyond the tape, ft; 0 on it and inside.
float venue_outside(float x, float z);
// How far a point lies from the nearest edge of the height field, ft.
float venue_edge_distance(float x, float z);
// The ground at a point with the hills raised on the land there (ft): the land itself inside
// the tape.
float venue_ground(float x, float z, float land);

// How wooded the ground is at a point, 0 to 1: the crest and the steep faces of the ridge.
float venue_woods(float x, float z);
// The light the canopy lets through onto the ground at a point, 0 to 1: clumps of crowns in
// the woods, 1 in the open. The woods' look baked into the ground's shading, which costs
// nothing to draw; the trees standing against the sky are billboards.
float venue_canopy(float x, float z);

// A tree of the wooded hills, drawn as a billboard standing on the ground.
struct venue_tree {
    float x, z;
    float width, height; // ft
    int kind;            // index into tree_pictures()
};
// Dense along the ridge, scattered on the foot, none near the tape.
const std::vector<venue_tree>& venue_trees();
