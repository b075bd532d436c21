// core/line_point.h — one point of a racing line: where a rider was, how fast, and how far
// the bike leaned. Recorded by the line store, followed by the robots, drawn by the scene.
#pragma once

// 20 bytes. A negative speed marks a point recorded in the air: the bike's speed minus 128.
struct line_point {
    float x, y, z; // ft
    float speed;   // ft/s
    float roll;    // rad, the frame's lean
};
static_assert(sizeof(line_point) == 20);

constexpr float airborne_speed_offset = 128;
