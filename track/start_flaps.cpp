// track/start_flaps.cpp — the start gate's flaps falling.
#include "track/start_flaps.h"

#include "core/race_state.h"

#include <algorithm>
#include <cmath>

void start_flaps_animate(std::vector<start_flap>& flaps, const ground_view& ground, int tick_count,
                         int start_tick) {
    for (start_flap& f : flaps) {
        if (!f.has_model || f.fall <= 0) continue;
        // A flap a bike leans on this tick stays where it is.
        if (tick_count > start_tick && f.touch_tick != tick_count)
            f.fall = std::max(0.0f, f.fall - (float)(flap_fall_rate * tick_length));
        object_matrix m = object_orientation(ground, f.x, f.z, f.heading);
        double a = f.fall * flap_tilt, c = std::cos(a), s = std::sin(a);
        vec3 up = m.columns[1], z = m.columns[2];
        m.columns[1] = c * up + s * z;
        m.columns[2] = c * z - s * up;
        f.orientation = m;
    }
}
