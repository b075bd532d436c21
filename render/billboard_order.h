// render/billboard_order.h — the order billboards are drawn in: integer depth keys along the
// camera's backward axis, a stable byte radix sort that gives back-to-front order, and the
// regrouping of equal textures within a lookahead window where no two swapped pictures
// overlap on the screen. Pure functions of the list and the camera; no GL.
#pragma once

#include <cstdint>
#include <vector>

struct billboard_entry;

// A billboard as the frame draws it: the track's entries that show, and the flaggers.
struct billboard_sprite {
    float position[3]; // base, world
    float width, height;
    unsigned texture;
    uint8_t tint[4];
    int list_index; // place in the track's list; the first entries are keyed by their width
};

constexpr int billboard_width_keyed = 2000; // the list's first entries are keyed by their width too
constexpr double billboard_key_scale = 1024;
constexpr double billboard_key_offset = 16777216; // 2^24

// One billboard to draw: its index among the sprites and its key.
struct billboard_ref {
    int index;
    int32_t key;
};

// The key of a distance along the backward axis (ft).
int32_t billboard_key(double distance);

// The sprites of the list's entries that show (texture set, tint alpha not 0), appended.
void billboard_sprites(const std::vector<billboard_entry>& list,
                       std::vector<billboard_sprite>* out);
// The sprites in front of the camera with their keys, in list order. d is the camera's
// backward axis, eye its position.
void billboard_collect(const std::vector<billboard_sprite>& list, const double d[3],
                       const double eye[3], std::vector<billboard_ref>* out);

// Ascending by key, stable: four byte passes, least significant first. Keys below zero sort
// before those above.
void billboard_radix_sort(std::vector<billboard_ref>* refs, std::vector<billboard_ref>* scratch);

// The camera's horizontal right vector for the backward axis d; false when d is vertical.
bool billboard_right(const double d[3], double right[2]);

// Moves the next entry with the same texture up behind each entry, looking lookahead - 1
// entries ahead, unless it would pass a billboard that it overlaps on the screen. Does
// nothing with a lookahead of 1 or less.
void billboard_group(const std::vector<billboard_sprite>& list, const double eye[3],
                     const double right[2], int lookahead, std::vector<billboard_ref>* refs);
