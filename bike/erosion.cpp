// bike/erosion.cpp — ruts and berms: a sliding tyre's contact is queued with its horizontal
// force, and applied once the bike has moved on: the ground under the contact is lowered and
// the same amount piled up behind it, against the force. Values are rounded to single
// precision where they are kept, so two runs wear the same ground.
#include "bike/erosion.h"

#include "bike/bike.h"
#include "bike/physics.h"
#include "core/run_settings.h"
#include "core/vec3.h"
#include "track/terrain.h"
#include "track/track.h"

#include <ode/ode.h>

#include <algorithm>
#include <cmath>

namespace {

// The erosion values of the tile under (x, z); a tile beyond the table erodes as the default.
const float* erosion_values(const terrain* t, double x, double z) {
    static const tile fallback = tile_defaults();
    int index = terrain_tile_at(t, x, z);
    if (index < 0 || index >= t->tiles.count()) return fallback.erode;
    return t->tiles.tiles[index].erode;
}

// Values that would divide by zero (equal speeds, equal force limits, no radius) or move no
// dirt mean the tile does not erode; the tile reader warns of them, but need not have read them.
bool tile_erodes(const float* e) {
    return e[erode_depth] != 0 && e[erode_upper] != e[erode_lower] &&
           e[erode_on_speed] != e[erode_off_speed] && e[erode_radius] > 0;
}

bool finite3(const double* v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

bool empty(const int32_t* r) {
    return r[0] > r[2];
}
long area(const int32_t* r) {
    return empty(r) ? 0 : (long)(r[2] - r[0] + 1) * (r[3] - r[1] + 1);
}

// Consecutive strokes mostly overlap: their re-shadings are merged into one rectangle (which
// gives the shading each would have left) while that costs no more than shading them apart.
void gather_shading(terrain* t, erosion_ring* q, const int32_t* stroke) {
    if (empty(stroke)) return;
    int32_t* shade = q->shade;
    const int32_t merged[4] = {std::min(shade[0], stroke[0]), std::min(shade[1], stroke[1]),
                               std::max(shade[2], stroke[2]), std::max(shade[3], stroke[3])};
    if (q->shade_pending && area(merged) <= area(shade) + area(stroke)) {
        std::copy(merged, merged + 4, shade);
        return;
    }
    if (q->shade_pending) terrain_reshade(t, t->light, shade[0], shade[1], shade[2], shade[3]);
    std::copy(stroke, stroke + 4, shade);
    q->shade_pending = 1;
    q->shade_steps = 0;
}

} // namespace

void erosion_clear(erosion_ring* q) {
    q->head = q->tail = 0;
    q->shade_pending = q->shade_steps = 0;
}

int erosion_queued(const erosion_ring& q) {
    return ((q.tail - q.head) % erosion_queue_size + erosion_queue_size) % erosion_queue_size;
}

int erosion_note(bike* b, const tyre_contact* tyre, const terrain* t) {
    // A tyre on another bike or a track object has no ground under it to wear.
    if (!(tyre->depth > 0) || tyre->on_shape || !tyre->body) return 0;
    erosion_ring& q = b->erosion_queue;
    if ((q.tail + 1) % erosion_queue_size == q.head) return 0;
    float x = tyre->point[0], z = tyre->point[2];
    double force[3] = {tyre->feedback.f1[0], tyre->feedback.f1[1], tyre->feedback.f1[2]};
    const dReal* velocity = dBodyGetLinearVel(tyre->body);
    if (!std::isfinite(x) || !std::isfinite(z) || !finite3(force) || !finite3(velocity)) return 0;
    const float* e = erosion_values(t, x, z);
    if (!tile_erodes(e)) return 0;
    float speed = (float)std::sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1] +
                                   velocity[2] * velocity[2]);
    float u = clamp01((speed - e[erode_off_speed]) / (e[erode_on_speed] - e[erode_off_speed]));
    float sx = (float)(u * force[0]), sz = (float)(u * force[2]);
    float squared = sx * sx + sz * sz;
    float lower = e[erode_lower];
    if (!(squared > lower * lower) || !(squared > 1.0f / 1024)) return 0;
    q.records[q.tail] = {x, z, sx, sz};
    q.tail = (q.tail + 1) % erosion_queue_size;
    return 1;
}

void erosion_step(bike* b, terrain* t, float erode) {
    if (!(erode > 0) || !t || t->heights.empty() || !bike_in_world(b)) return;
    erosion_note(b, &b->front_tyre, t);
    erosion_note(b, &b->rear_tyre, t);
    erosion_ring& q = b->erosion_queue;
    const dReal* frame = dBodyGetPosition(b->body[frame_body]);
    float rate = (float)(erode * (1.0 / 2048));
    for (int n = 0; n < erosion_records_per_step && q.head != q.tail; ++n) {
        const erosion_record r = q.records[q.head];
        double dx = r.x - frame[0], dz = r.z - frame[2];
        if (dx * dx + dz * dz < erosion_wait_distance * erosion_wait_distance) break;
        q.head = (q.head + 1) % erosion_queue_size;
        const float* e = erosion_values(t, r.x, r.z);
        if (!tile_erodes(e)) continue;
        float force = (float)std::sqrt((double)r.sx * r.sx + (double)r.sz * r.sz);
        float c = clamp01((force - e[erode_lower]) / (e[erode_upper] - e[erode_lower]));
        float g = c * e[erode_displacement];
        float px = r.x - r.sx / force * g, pz = r.z - r.sz / force * g;
        // Dirt is not pushed up onto a slope steeper than the tile holds.
        double rise = (double)(terrain_height(t, px, pz) - terrain_height(t, r.x, r.z));
        if (rise > g * e[erode_max_slope]) continue;
        float amount = rate * e[erode_depth];
        int32_t stroke[4] = {1, 1, 0, 0};
        terrain_deform_unshaded(t, r.x, r.z, e[erode_radius], -amount, stroke);
        terrain_deform_unshaded(t, px, pz, e[erode_radius], amount, stroke);
        gather_shading(t, &q, stroke);
    }
    if (q.shade_pending && ++q.shade_steps >= erosion_shade_steps) erosion_shade(b, t);
}

void erosion_shade(bike* b, terrain* t) {
    erosion_ring& q = b->erosion_queue;
    if (q.shade_pending)
        terrain_reshade(t, t->light, q.shade[0], q.shade[1], q.shade[2], q.shade[3]);
    q.shade_pending = q.shade_steps = 0;
}

void terrain_erode(bike* b) {
    erosion_step(b, &current_track.ground_terrain, run_settings.erode);
}
