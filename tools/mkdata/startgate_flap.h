// tools/mkdata/startgate_flap.h — the start gate's flap as its model and its collision shape
// share it. The game turns a raised flap about its hinge (the model's x axis, through the
// origin on the ground) by the flap tilt, top toward the riders behind it (+z), and lets it
// down to no tilt as the gate drops. That tilt is too small to swing a plate from upright to
// flat, so the flap drops into the ground instead: a plate standing ahead of the hinge with its
// top bent over forward (the lip). Swung forward by the tilt, the plate sinks out of sight and
// the lip comes to lie flat on the ground, away from the riders. Both are made standing and
// laid down by the tilt, so that the game's tilt stands them up again. Feet.
#pragma once

#include "core/vec3.h"
#include "track/start_flaps.h"

#include <cmath>

constexpr double flap_half_width = 1.55;  // across the track
constexpr double flap_plate_height = 1.8; // above the ground, standing
constexpr double flap_lip_length = 1.1;   // the top bent over forward, by the tilt
constexpr double flap_thickness = 0.06;
constexpr double flap_plate_below = 0.2; // into the ground, standing

// How far ahead of the hinge the plate stands: as far as lets its top edge come down to the
// ground as the flap falls, so that the lip lies on the ground and the plate under it.
inline double flap_plate_ahead() {
    return (flap_plate_height * std::cos(flap_tilt) - flap_thickness / 2) / std::sin(flap_tilt);
}

// A point of the flap standing (before the drop) where the model has it: turned back by the
// tilt, as the flap lies after the drop.
inline vec3 flap_laid_down(vec3 standing) {
    double c = std::cos(flap_tilt), s = std::sin(flap_tilt);
    return {standing.x, standing.y * c + standing.z * s, standing.z * c - standing.y * s};
}

// The standing plate's corners at its foot and its top, and the lip's far edge (x = ±1 picks
// the side).
inline vec3 flap_foot(double side) {
    return {side * flap_half_width, -flap_plate_below, -flap_plate_ahead()};
}
inline vec3 flap_top(double side) {
    return {side * flap_half_width, flap_plate_height, -flap_plate_ahead()};
}
inline vec3 flap_lip_end(double side) {
    return flap_top(side) +
           vec3{0, flap_lip_length * std::sin(flap_tilt), -flap_lip_length * std::cos(flap_tilt)};
}
