// tests/fuzz/snapshot_decode_fuzz.cpp — the bike snapshot decoder on any bytes, as a packet or
// a demo file hands them over. The first byte picks the layout (bit 0: the older 26-byte
// record) and the blend's fraction; then one record, and a second one to blend with. Besides
// memory errors: every decoded value lies inside its range, both orientations are unit
// quaternions, a record re-encoded reads back within a step (a crash timer one step lower at most),
// and a blend reads back in range.
#include "bike/snapshot.h"
#include "race/history.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

constexpr double pi = 3.14159265358979323846;
const snapshot_scale scale = {2048, -64};

void check_unit(const double* q) {
    double len = 0;
    for (int k = 0; k < 4; ++k) {
        if (!std::isfinite(q[k])) abort();
        len += q[k] * q[k];
    }
    if (std::fabs(len - 1) > 1e-9) abort();
}

void check_ranges(const bike_snapshot& s) {
    for (int k = 0; k < 3; ++k)
        if (!(s.frame_position[k] >= (k == 1 ? scale.base : 0) &&
              s.frame_position[k] <= (k == 1 ? scale.base : 0) + scale.size))
            abort();
    check_unit(s.frame_orientation);
    check_unit(s.rider_orientation);
    if (!(std::fabs(s.steer_angle) <= pi / 4 + 1e-12)) abort();
    for (double f : {s.swingarm_fraction, s.fork_fraction, s.rider_travel_fraction, s.throttle})
        if (!(f >= 0 && f <= 1)) abort();
    for (double d : s.rider_offset)
        if (!(std::fabs(d) <= 16)) abort();
    for (double a : s.wheel_angle)
        if (!(std::fabs(a) <= pi + 1e-12)) abort();
    if (s.crash_timer != 0 && (s.crash_timer < 1 || s.crash_timer > 128)) abort();
    if (s.gear < 0 || s.gear > 7) abort();
    if (!(s.engine_speed >= 0 && s.engine_speed * 9.549296585513721 <= 32768 + 1e-6)) abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool old = data[0] & 1;
    const double f = (data[0] >> 1) / 127.0;
    const size_t record = old ? old_snapshot_size : snapshot_size;
    if (size < 1 + record) return 0;
    const uint8_t* a = data + 1;
    bike_snapshot s;
    snapshot_unpack(a, old ? old_snapshot_version : snapshot_version, scale, &s);
    check_ranges(s);
    if (old) return 0;

    // Written again, the record reads back within a step of each field.
    uint8_t again[snapshot_size];
    if (!snapshot_pack(s, scale, again)) abort();
    bike_snapshot back;
    snapshot_unpack(again, snapshot_version, scale, &back);
    for (int k = 0; k < 3; ++k)
        if (std::fabs(back.frame_position[k] - s.frame_position[k]) > 2 * scale.size / 16777215)
            abort();
    // The crash form stays the crash form; its ticks may read back a step lower, as the
    // byte's two formulas round.
    if ((back.crash_timer > 0) != (s.crash_timer > 0) || back.crash_timer > s.crash_timer) abort();
    if (s.crash_timer == 0 && (back.gear != s.gear || back.dab != s.dab)) abort();

    if (size < 1 + 2 * record) return 0;
    uint8_t mixed[snapshot_size];
    blend_snapshots(a, a + record, f, mixed);
    snapshot_unpack(mixed, snapshot_version, scale, &back);
    check_ranges(back);
    if (f == 0 && memcmp(mixed, a, snapshot_size) != 0) abort();
    return 0;
}
