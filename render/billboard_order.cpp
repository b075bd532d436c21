// render/billboard_order.cpp — keys, the radix sort and the texture grouping of billboards.
#include "render/billboard_order.h"

#include "track/billboards.h"

#include <cmath>

namespace {

// A billboard's base segment relative to the camera, horizontal (x, z).
struct segment {
    // End points relative to the eye, left and right as seen along the camera's right vector.
    double left[2], right[2];
};

// With width 10 and right (1, 0), the ends are x - 5 and x + 5 at the same z, measured from the
// eye.
segment base_segment(const billboard_sprite& b, const double eye[3], const double right[2]) {
    double half = b.width / 2, x = b.position[0] - eye[0], z = b.position[2] - eye[2];
    return {{x - right[0] * half, z - right[1] * half}, {x + right[0] * half, z + right[1] * half}};
}

double cross2(const double a[2], const double b[2]) {
    return a[0] * b[1] - a[1] * b[0];
}

// Compares the directions of the end points from the eye with 2D cross products; true when neither
// span lies wholly to one side of the other, so the two cover some of the same screen columns.
bool overlap(const segment& moved, const segment& passed) {
    return cross2(passed.right, moved.left) < 0 && cross2(moved.right, passed.left) < 0;
}

} // namespace

// Fixed point at 1/1024 ft with 2^24 added: distance 1.5 gives 1536 + 16777216 = 16778752, and
// distances down to -16384 ft stay non-negative.
int32_t billboard_key(double distance) {
    return (int32_t)std::floor(distance * billboard_key_scale + billboard_key_offset);
}

void billboard_sprites(const std::vector<billboard_entry>& list,
                       std::vector<billboard_sprite>* out) {
    for (size_t i = 0; i < list.size(); ++i) {
        const billboard_entry& b = list[i];
        // Entries with no texture or zero tint alpha are dropped; list_index keeps the entry's
        // place i in the full list.
        if (!b.texture_id || !b.tint[3]) continue;
        billboard_sprite s = {
            {b.position[0], b.position[1], b.position[2]}, b.width, b.height, b.texture_id,
            {b.tint[0], b.tint[1], b.tint[2], b.tint[3]},  (int)i};
        out->push_back(s);
    }
}

void billboard_collect(const std::vector<billboard_sprite>& list, const double d[3],
                       const double eye[3], std::vector<billboard_ref>* out) {
    out->clear();
    // The camera is keyed the same way, so comparing keys compares places along d.
    int32_t camera = billboard_key(d[0] * eye[0] + d[1] * eye[1] + d[2] * eye[2]);
    for (size_t i = 0; i < list.size(); ++i) {
        const billboard_sprite& b = list[i];
        if (!b.texture || !b.tint[3]) continue;
        double along = d[0] * b.position[0] + d[1] * b.position[1] + d[2] * b.position[2];
        // Adding the width raises the key, so these entries sort as if nearer the camera.
        if (b.list_index < billboard_width_keyed) along += b.width;
        int32_t key = billboard_key(along);
        // Only keys strictly below the camera's, that is in front of it along d, are kept.
        if (key < camera) out->push_back({(int)i, key});
    }
}

void billboard_radix_sort(std::vector<billboard_ref>* refs, std::vector<billboard_ref>* scratch) {
    scratch->resize(refs->size());
    std::vector<billboard_ref>*from = refs, *to = scratch;
    for (int pass = 0; pass < 4; ++pass) {
        int shift = 8 * pass;
        // The sign bit flipped: negative keys come first.
        auto byte = [&](int32_t key) { return ((uint32_t)key ^ 0x80000000u) >> shift & 255; };
        size_t start[257] = {};
        // Counts each byte value one slot up; the prefix sum that follows turns the counts into
        // each value's first output index, and the placing loop keeps equal keys in their incoming
        // order, which makes the sort stable.
        for (const billboard_ref& r : *from) ++start[byte(r.key) + 1];
        for (int b = 0; b < 256; ++b) start[b + 1] += start[b];
        for (const billboard_ref& r : *from) (*to)[start[byte(r.key)]++] = r;
        // The buffers swap after each pass; four passes is an even number, so the last pass writes
        // back into refs.
        std::swap(from, to);
    }
    // After four passes the result is back in refs.
}

bool billboard_right(const double d[3], double right[2]) {
    double l = std::sqrt(d[0] * d[0] + d[2] * d[2]);
    if (!(l > 0)) return false;
    // (d.z, -d.x) normalised is horizontal and perpendicular to d: d = (0, 0, 1) gives right = (1,
    // 0).
    right[0] = d[2] / l;
    right[1] = -d[0] / l;
    return true;
}

void billboard_group(const std::vector<billboard_sprite>& list, const double eye[3],
                     const double right[2], int lookahead, std::vector<billboard_ref>* refs) {
    if (lookahead <= 1) return;
    std::vector<billboard_ref>& r = *refs;
    int n = (int)r.size();
    // Needs at least one entry between k and a candidate, so the last two places are never
    // searched.
    for (int k = 0; k + 2 < n; ++k) {
        unsigned texture = list[r[k].index].texture;
        int found = -1;
        for (int j = k + 1; j < n && j < k + lookahead; ++j)
            if (list[r[j].index].texture == texture) {
                found = j;
                break;
            }
        // Skips when no match lies in the window (found is -1) or the match is already next to k.
        if (found < k + 2) continue;
        segment moved = base_segment(list[r[found].index], eye, right);
        bool blocked = false;
        // Moving the match forward draws it before the billboards it passes, which only changes
        // the picture where they overlap on the screen.
        for (int c = k + 1; c < found && !blocked; ++c)
            blocked = overlap(moved, base_segment(list[r[c].index], eye, right));
        if (blocked) continue;
        billboard_ref keep = r[found];
        // Shifts the passed entries back one place: with k = 0 and found = 3, [A, B, C, A']
        // becomes [A, A', B, C].
        for (int c = found; c > k + 1; --c) r[c] = r[c - 1];
        r[k + 1] = keep;
    }
}
