// tests/fuzz/track_files_fuzz.cpp — the readers of a track folder's text files on any bytes.
// The first byte picks the reader: lighting, timing_gates, flaggers, billboards, statues or
// cameras. Besides memory errors, what a reader keeps must be within its limits.
#include "resources/stream.h"
#include "track/billboards.h"
#include "track/cameras.h"
#include "track/flaggers.h"
#include "track/lighting.h"
#include "track/statues.h"
#include "track/timing_gates.h"
#include "track/track_file_io.h"

#include <cmath>
#include <cstdint>

namespace {

// Ground height for the camera reader: sin(x) + z, so it changes along both axes; the context
// pointer, nullptr at the call, is not read.
double hill(const void*, double x, double z) {
    return std::sin(x) + z;
}

// Traps when the gate reader kept more start places, checkpoints or lap entries than their limits,
// or kept a value that is not finite and in bounds.
void check_gates(const timing_gates& g) {
    int count = (int)g.checkpoints.size();
    if (g.places.size() > (size_t)start_place_limit || count > checkpoint_limit ||
        g.first_lap.size() > (size_t)lap_entry_limit || g.lap.size() > (size_t)lap_entry_limit)
        __builtin_trap();
    for (const std::vector<int>* list : {&g.first_lap, &g.lap})
        for (int e : *list) {
            // Untimed gates are stored with untimed_gate_mark added: an entry of untimed_gate_mark
            // + 2 still names checkpoint 2, and must fall in [0, count).
            int index = e >= untimed_gate_mark ? e - untimed_gate_mark : e;
            if (index < 0 || index >= count) __builtin_trap();
        }
    // 3.1416 lies just above pi, so any heading in [-pi, pi] passes; the negated test also fails a
    // NaN heading.
    for (const start_place& p : g.places)
        if (!(std::fabs(p.heading) <= 3.1416f) || !track_values_sound(p.position, 3))
            __builtin_trap();
    for (const checkpoint& c : g.checkpoints)
        if (!track_values_sound(&c.width, 1) || !track_values_sound(c.center, 3) ||
            !track_values_sound(c.normal, 3))
            __builtin_trap();
}

// What places something is finite and within the limit.
void check_sound(const float* values, int count) {
    if (!track_values_sound(values, count)) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks the reader, so empty input is skipped; capping at 1 MiB keeps size - 1
    // within int for the stream.
    if (size == 0 || size > 1 << 20) return 0;
    stream* s = stream_open_text((const char*)data + 1, (int)size - 1);
    if (!s) return 0;
    // The checkpoint count the flagger and camera readers are given; checkpoint references they
    // keep must stay within it.
    const int checkpoints = 5;
    switch (data[0] % 6) {
    case 0: {
        lighting_record l{};
        lighting_read(s, &l);
        // The sun direction must come out a unit vector within 1e-3; summing in double keeps
        // rounding out of that margin, and every bound is negated so NaN fails.
        double length = std::sqrt((double)l.sun_vector[0] * l.sun_vector[0] +
                                  (double)l.sun_vector[1] * l.sun_vector[1] +
                                  (double)l.sun_vector[2] * l.sun_vector[2]);
        if (!(std::fabs(length - 1) < 1e-3) || !(l.near_plane >= near_plane_min) ||
            !(l.near_plane <= near_plane_max) || !(l.far_plane >= l.near_plane) ||
            !(l.far_plane <= far_plane_max))
            __builtin_trap();
        for (const lens_flare& f : l.flares)
            if (f.elements.size() > (size_t)flare_element_limit) __builtin_trap();
        break;
    }
    case 1: {
        timing_gates g;
        timing_gates_read(s, &g);
        check_gates(g);
        break;
    }
    case 2: {
        flaggers f;
        flaggers_read(s, checkpoints, &f);
        for (const flag_marshal& m : f.marshals) {
            // -1 is allowed besides 0 to 4.
            for (int c : m.checkpoints)
                if (c < -1 || c >= checkpoints) __builtin_trap();
            check_sound(m.position, 3);
        }
        if (f.has_start_marshal) check_sound(f.marshal.from, 3), check_sound(f.marshal.to, 3);
        if (f.has_lap_board) check_sound(f.board.position, 3);
        break;
    }
    case 3: {
        std::vector<billboard_entry> list;
        billboards_read(s, &list);
        // Formatting runs on whatever the reader kept, so memory errors there are caught too; the
        // check that follows covers two floats from width on.
        billboards_format(list);
        for (const billboard_entry& b : list) check_sound(b.position, 3), check_sound(&b.width, 2);
        break;
    }
    case 4: {
        std::vector<statue_entry> list;
        statues_read(s, &list);
        statues_format(list);
        for (const statue_entry& e : list) check_sound(e.position, 3), check_sound(&e.heading, 1);
        break;
    }
    default: {
        track_cameras c;
        cameras_read(s, ground_view{hill, nullptr}, checkpoints, &c);
        // Every gate camera must index the camera list, and gates past the five checkpoints must
        // hold -1.
        for (int g = 0; g < gate_camera_entries; ++g)
            if (c.gate_camera[g] >= (int)c.list.size() ||
                (g >= checkpoints && c.gate_camera[g] != -1))
                __builtin_trap();
        for (const camera& cam : c.list) {
            check_sound(&cam.x, 1), check_sound(&cam.z, 1);
            if (!std::isfinite(cam.y) || !(cam.fov > 0 && cam.fov < 180)) __builtin_trap();
        }
        break;
    }
    }
    stream_close(s);
    return 0;
}
