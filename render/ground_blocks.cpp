// render/ground_blocks.cpp — which ground blocks need composing: the near levels' windows
// that follow the camera, the change stamps that order recomposition oldest first, and the
// marking of changed sample rectangles. No GL here; composing goes through g->compose.
#include "render/ground_internal.h"
#include "track/terrain.h"

#include <algorithm>
#include <cmath>

namespace {

// Column of the sample containing v: e.g. spacing 2 and v = -0.5 give -1. c == c fails only for
// NaN, which becomes 0, and the clamp keeps the int conversion in range.
int camera_column(const ground_state* g, double v) {
    double c = std::floor(v / g->t->spacing);
    return (int)clamp(c == c ? c : 0.0, -1e8, 1e8);
}

// Moves a level's window to a new corner; blocks that stay keep their textures and state.
void move_window(near_level* l, int col, int row, bool fresh) {
    // Slots form a ring: new position (r, c) takes the old slot at (r + dr, c + dc) modulo the
    // window, so every texture is reused. Only blocks already inside the old window keep composed
    // and stamp. e.g. a window of 4 moved one column right: new column 0 takes old column 1, and
    // new column 3 reuses old column 0's texture, uncomposed.
    int dc = col - l->first_col, dr = row - l->first_row;
    // A copy, since slots are overwritten while they are still being read.
    near_level old = *l;
    for (int r = 0; r < near_window; ++r)
        for (int c = 0; c < near_window; ++c) {
            int sr = r + dr, sc = c + dc;
            int from = ((sr % near_window + near_window) % near_window) * near_window +
                       (sc % near_window + near_window) % near_window;
            int to = r * near_window + c;
            l->slot[to] = old.slot[from];
            bool kept = !fresh && sr >= 0 && sc >= 0 && sr < near_window && sc < near_window;
            l->composed[to] = kept ? old.composed[from] : 0;
            l->stamp[to] = kept ? old.stamp[from] : 0;
        }
    l->first_col = col;
    l->first_row = row;
    l->placed = true;
}

void compose_near(ground_state* g, int level, int slot) {
    g->compose(g, level, slot);
    g->levels[level].composed[slot] = 1;
    g->levels[level].stamp[slot] = 0;
}

// A stamp of 0 means up to date, so frame 0 stamps as 1.
int32_t current_stamp(const ground_state* g) {
    return g->frame > 0 ? g->frame : 1;
}

} // namespace

void near_block_of_slot(const ground_state* g, int level, int slot, int* col, int* row) {
    *col = g->levels[level].first_col + slot % near_window;
    *row = g->levels[level].first_row + slot / near_window;
}

void stamp_near(ground_state* g, int level, int slot) {
    int32_t& s = g->levels[level].stamp[slot];
    // Keeps the earliest stamp, so a block that changes again keeps its age.
    if (s == 0) s = current_stamp(g);
}

void stamp_whole(ground_state* g, int block) {
    int32_t& s = g->whole_state[(size_t)block];
    // Only 0 is replaced: a negative state, which means a full compose is pending, stays.
    if (s == 0) s = current_stamp(g);
}

void ground_advance_frame(ground_state* g) {
    // Wraps to 1, so stamps stay positive.
    g->frame = g->frame >= 0x7FFFFFFF ? 1 : g->frame + 1;
}

// Places the windows coarse to fine and composes every whole block with a negative state. It then
// composes one near block: the first uncomposed one from the coarsest level down to reduce, or
// else the stalest stamped near or whole block.
void ground_update_blocks(ground_state* g) {
    int cx = camera_column(g, g->camera.eye.x), cz = camera_column(g, g->camera.eye.z);
    for (int level = near_level_count - 1; level >= 0; --level) {
        near_level& l = g->levels[level];
        int col = near_window_origin(g->n, level, cx), row = near_window_origin(g->n, level, cz);
        bool fresh = !g->windows_valid || !l.placed;
        if (fresh || col != l.first_col || row != l.first_row) move_window(&l, col, row, fresh);
    }
    g->windows_valid = true;
    for (size_t b = 0; b < g->whole_state.size(); ++b)
        if (g->whole_state[b] < 0) {
            g->compose(g, whole_level, (int)b);
            g->whole_state[b] = 0;
        }
    for (int level = near_level_count - 1; level >= g->reduce; --level)
        for (int slot = 0; slot < near_window * near_window; ++slot)
            if (!g->levels[level].composed[slot]) {
                compose_near(g, level, slot);
                return;
            }
    int best_level = -1, best = 0;
    int32_t oldest = 0;
    for (int level = g->reduce; level < near_level_count; ++level)
        for (int slot = 0; slot < near_window * near_window; ++slot) {
            int32_t s = g->levels[level].stamp[slot];
            // The strict < gives ties to the first found: near levels from reduce upward, then
            // whole blocks.
            if (s > 0 && (best_level < 0 || s < oldest))
                best_level = level, best = slot, oldest = s;
        }
    for (size_t b = 0; b < g->whole_state.size(); ++b) {
        int32_t s = g->whole_state[b];
        if (s > 0 && (best_level < 0 || s < oldest))
            best_level = whole_level, best = (int)b, oldest = s;
    }
    if (best_level < 0) return;
    if (best_level == whole_level) {
        g->compose(g, whole_level, best);
        g->whole_state[(size_t)best] = 0;
    } else {
        compose_near(g, best_level, best);
    }
}

void ground_stamp_rect(ground_state* g, int x0, int z0, int x1, int z1) {
    if (x0 > x1 || z0 > z1 || g->whole_side <= 0) return;
    // A sample on a block's edge is read by the blocks on both sides.
    int last = g->whole_side - 1;
    // x0 - 1 makes a sample on a block's lower edge mark the block below it too: if
    // whole_block_samples were 32, x0 = 32 would start at block 0.
    int bx0 = clamp((x0 - 1) / whole_block_samples, 0, last),
        bx1 = clamp(x1 / whole_block_samples, 0, last);
    int bz0 = clamp((z0 - 1) / whole_block_samples, 0, last),
        bz1 = clamp(z1 / whole_block_samples, 0, last);
    if (x0 - 1 < 0) bx0 = 0;
    if (z0 - 1 < 0) bz0 = 0;
    for (int bz = bz0; bz <= bz1; ++bz)
        for (int bx = bx0; bx <= bx1; ++bx) stamp_whole(g, bx + bz * g->whole_side);
    if (!g->windows_valid) return;
    for (int level = g->reduce; level < near_level_count; ++level) {
        // Near blocks span 2^(level + 1) samples; the inclusive test also marks blocks that only
        // touch the rectangle.
        int side = 1 << (level + 1);
        for (int slot = 0; slot < near_window * near_window; ++slot) {
            int col, row;
            near_block_of_slot(g, level, slot, &col, &row);
            if (col * side <= x1 && (col + 1) * side >= x0 && row * side <= z1 &&
                (row + 1) * side >= z0)
                stamp_near(g, level, slot);
        }
    }
}

void ground_mark_dirty(terrain* t, int x0, int z0, int x1, int z1) {
    ground_state* g = ground_of(t);
    if (!g) return;
    // Processor composition, or no low-detail textures: the blocks are stamped at once. Otherwise
    // the textures are marked dirty, and ground_step_low_detail stamps their area when it
    // refreshes them.
    if (g->method == 1 || g->low_count <= 0) {
        ground_stamp_rect(g, x0, z0, x1, z1);
        return;
    }
    // Every low-detail texture whose samples include the rectangle's.
    auto range = [&](int a, int b, int* lo, int* hi) {
        // Texture i covers low_detail_limit samples from low_detail_step * i - low_detail_border;
        // lo is the first texture reaching a, and hi the last one starting at or before b.
        int reach = low_detail_limit - low_detail_border - 1;
        *lo = clamp((int)std::ceil((a - reach) / (double)low_detail_step), 0, g->low_count - 1);
        *hi = clamp((int)std::floor((b + low_detail_border) / (double)low_detail_step), 0,
                    g->low_count - 1);
    };
    int ix0, ix1, iz0, iz1;
    range(x0, x1, &ix0, &ix1);
    range(z0, z1, &iz0, &iz1);
    for (int k = iz0; k <= iz1; ++k)
        for (int i = ix0; i <= ix1; ++i) g->low_dirty[(size_t)(i + k * g->low_count)] = 1;
}

void ground_mark_decal(terrain* t, const decal& d) {
    ground_state* g = ground_of(t);
    if (!g) return;
    double c = std::fabs(d.cos_angle), s = std::fabs(d.sin_angle);
    // Axis-aligned half extents of the rotated rectangle: e.g. width and height 10 at 45 degrees
    // give 5 * 0.707 * 2 ≈ 7.07.
    double hx = std::fabs(d.size * d.aspect) * c / 2 + std::fabs(d.size) * s / 2;
    double hz = std::fabs(d.size * d.aspect) * s / 2 + std::fabs(d.size) * c / 2;
    double k = 1.0 / t->spacing, limit = t->grid_size;
    // Sample index clamped to -1 .. grid_size; the upper ends get one more sample.
    auto at = [&](double v) { return (int)clamp(std::floor(v * k), -1.0, limit); };
    ground_stamp_rect(g, at(d.x - hx), at(d.z - hz), at(d.x + hx) + 1, at(d.z + hz) + 1);
}

int ground_step_low_detail(ground_state* g) {
    int count = g->low_count * g->low_count;
    for (int step = 1; step <= count; ++step) {
        // Round robin: starts after low_last (from 0 when it is negative), refreshes the first
        // dirty texture and returns 1, or returns 0 after one full lap.
        int i = ((g->low_last < 0 ? -1 : g->low_last) + step) % count;
        if (!g->low_dirty[(size_t)i]) continue;
        g->low_dirty[(size_t)i] = 0;
        g->low_last = i;
        int ti = i % g->low_count, tk = i / g->low_count;
        int x0 = low_detail_step * ti - low_detail_border,
            z0 = low_detail_step * tk - low_detail_border;
        // The blocks over the texture's samples read it when they are composed, so they are
        // stamped.
        ground_stamp_rect(g, x0, z0, x0 + low_detail_limit, z0 + low_detail_limit);
        ground_refresh_low_detail(g, i);
        return 1;
    }
    return 0;
}
