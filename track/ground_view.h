// track/ground_view.h — the ground under the track's objects as the files' readers and the
// object code see it: the terrain's height query, handed over by the track loader, so that
// they need no terrain of their own (tests give a plane).
#pragma once

struct ground_view {
    double (*height)(const void* terrain, double x, double z); // ft; null: flat at 0
    const void* terrain;
};

inline double ground_at(const ground_view& g, double x, double z) {
    return g.height ? g.height(g.terrain, x, z) : 0;
}
