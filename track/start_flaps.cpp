// track/start_flaps.cpp — the start gate's flaps: raised at the reset, falling after the drop.
#include "track/start_flaps.h"

#include "core/race_state.h"

#include <algorithm>
#include <cmath>

namespace {

// The flap as placed, tilted about its x axis by the fall value's share of the full tilt: the
// model's top leans toward the riders (+z) as the value grows.
object_matrix flap_pose(const start_flap& f, const ground_view& ground, float fall) {
    object_matrix m = object_orientation(ground, f.x, f.z, f.heading);
    double a = fall * flap_tilt, c = std::cos(a), s = std::sin(a);
    vec3 up = m.columns[1], z = m.columns[2];
    m.columns[1] = c * up + s * z;
    m.columns[2] = c * z - s * up;
    return m;
}

} // namespace

void start_flaps_reset(std::vector<start_flap>& flaps, const ground_view& ground, int tick_count,
                       int start_tick) {
    for (start_flap& f : flaps) {
        f.fall = 1;
        f.touch_tick = -1;
        // Raised at once, not only from the first tick, so that no frame shows them down; a
        // clock past the drop (a time trial) leaves them as placed, down, for they are never
        // animated then.
        f.orientation = flap_pose(f, ground, tick_count <= start_tick ? 1 : 0);
    }
}

void start_flaps_animate(std::vector<start_flap>& flaps, const ground_view& ground, int tick_count,
                         int start_tick) {
    for (start_flap& f : flaps) {
        if (!f.has_model || f.fall <= 0) continue;
        // A flap a bike leans on this tick stays where it is.
        if (tick_count > start_tick && f.touch_tick != tick_count)
            f.fall = std::max(0.0f, f.fall - (float)(flap_fall_rate * tick_length));
        f.orientation = flap_pose(f, ground, f.fall);
    }
}
