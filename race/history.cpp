// race/history.cpp — the per-slot snapshot histories: a ring of 128 entries a slot, walked
// back from the newest to find the two entries around a tick, and the field-by-field blend of
// two snapshots. Main thread only.
#include "race/history.h"

#include "bike/bike.h"
#include "core/race_state.h"
#include "race/race.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

struct slot_history {
    int tick[history_size];
    uint8_t snapshot[history_size][snapshot_size];
    int newest; // index of the newest entry
};

std::vector<slot_history>& histories() {
    static std::vector<slot_history> all = [] {
        slot_history empty{};
        for (int& t : empty.tick) t = history_empty;
        return std::vector<slot_history>(slot_count, empty);
    }();
    return all;
}

bool valid_slot(int slot) {
    return slot >= 0 && slot < slot_count;
}

// The k-byte fields blended as plain fractions of their ranges: offset and width.
constexpr struct {
    int at, bytes;
} straight_fields[] = {{0, 3},  {3, 3},  {6, 3},  {17, 1}, {18, 1},
                       {19, 1}, {20, 2}, {22, 2}, {24, 2}, {37, 2}};

double full_scale(int bytes) {
    return std::ldexp(1.0, 8 * bytes) - 1;
}
double read_field(const uint8_t* p, int bytes) {
    uint32_t n = 0;
    for (int k = 0; k < bytes; ++k) n |= (uint32_t)p[k] << (8 * k);
    return n / full_scale(bytes);
}
void write_field(uint8_t* p, int bytes, double f) {
    f = f > 0 ? (f < 1 ? f : 1) : 0;
    uint32_t n = (uint32_t)std::floor(f * full_scale(bytes));
    for (int k = 0; k < bytes; ++k) p[k] = (uint8_t)(n >> (8 * k));
}

void blend_quaternion(const uint8_t* a, const uint8_t* b, double f, uint8_t* out) {
    double qa[4], qb[4], q[4], unit[4];
    for (int k = 0; k < 4; ++k) {
        qa[k] = 2 * read_field(a + 2 * k, 2) - 1;
        qb[k] = 2 * read_field(b + 2 * k, 2) - 1;
    }
    // q and -q are the same turn: blend toward the nearer of the two.
    double d = qa[0] * qb[0] + qa[1] * qb[1] + qa[2] * qb[2] + qa[3] * qb[3];
    double sign = d < 0 ? -1 : 1;
    for (int k = 0; k < 4; ++k) q[k] = qa[k] + f * (sign * qb[k] - qa[k]);
    snapshot_quaternion_safe(q, unit);
    for (int k = 0; k < 4; ++k) write_field(out + 2 * k, 2, (unit[k] + 1) / 2);
}

// A wheel turns forward far more than it turns back between two records: b counts as up to
// 7/8 of a turn ahead of a and up to 1/8 behind.
uint8_t blend_wheel(uint8_t a, uint8_t b, double f) {
    double va = a / 255.0, vb = b / 255.0;
    if (vb - va < -1.0 / 8)
        va -= 1;
    else if (vb - va > 7.0 / 8)
        vb -= 1;
    double v = va + f * (vb - va);
    v -= std::floor(v);
    int n = (int)std::floor(255 * v);
    return (uint8_t)(n > 255 ? 255 : n);
}

uint8_t blend_gear(uint8_t a, uint8_t b, double f) {
    int la = a & 15, lb = b & 15;
    int low = (int)(la + f * (lb - la));
    low = low < 0 ? 0 : low > 15 ? 15 : low;
    return (uint8_t)((a & 0xF0) | low);
}

// The slot's bike as it is now, or zeros.
void present_state(int slot, uint8_t* out) {
    const bike* b = race_state.slots[slot].bike;
    if (b)
        bike_snapshot_encode(b, out);
    else
        memset(out, 0, snapshot_size);
}

} // namespace

void history_clear(int slot) {
    if (!valid_slot(slot)) return;
    slot_history& h = histories()[slot];
    for (int& t : h.tick) t = history_empty;
    h.newest = 0;
}

void history_clear_all() {
    for (int s = 0; s < slot_count; ++s) history_clear(s);
}

void history_store(int slot, int tick, const uint8_t* snapshot) {
    if (!valid_slot(slot)) return;
    slot_history& h = histories()[slot];
    if (h.tick[h.newest] == tick) return;
    h.newest = (h.newest + 1) % history_size;
    h.tick[h.newest] = tick;
    memcpy(h.snapshot[h.newest], snapshot, snapshot_size);
}

int history_tick(int slot, int back) {
    if (!valid_slot(slot)) return history_empty;
    const slot_history& h = histories()[slot];
    return h.tick[((h.newest - back) % history_size + history_size) % history_size];
}

void blend_snapshots(const uint8_t* a, const uint8_t* b, double f, uint8_t* out) {
    if (f == 0 || !(f == f)) {
        memmove(out, a, snapshot_size);
        return;
    }
    uint8_t r[snapshot_size];
    for (const auto& field : straight_fields) {
        double va = read_field(a + field.at, field.bytes),
               vb = read_field(b + field.at, field.bytes);
        write_field(r + field.at, field.bytes, va + f * (vb - va));
    }
    blend_quaternion(a + snapshot_orientation, b + snapshot_orientation, f,
                     r + snapshot_orientation);
    blend_quaternion(a + snapshot_rider_orientation, b + snapshot_rider_orientation, f,
                     r + snapshot_rider_orientation);
    for (int k = 0; k < 2; ++k)
        r[snapshot_wheels + k] = blend_wheel(a[snapshot_wheels + k], b[snapshot_wheels + k], f);
    r[snapshot_gear] = blend_gear(a[snapshot_gear], b[snapshot_gear], f);
    memcpy(out, r, snapshot_size);
}

void history_snapshot(int slot, int tick, uint8_t* out) {
    if (!valid_slot(slot)) {
        memset(out, 0, snapshot_size);
        return;
    }
    const slot_history& h = histories()[slot];
    int at = h.newest, walked = 0;
    while (walked < history_size && h.tick[at] >= tick) {
        at = (at + history_size - 1) % history_size;
        ++walked;
    }
    if (walked == 0) {
        if (h.tick[at] == history_empty)
            present_state(slot, out);
        else
            memcpy(out, h.snapshot[at], snapshot_size);
        return;
    }
    int after = (at + 1) % history_size;
    int ta = h.tick[at], tb = h.tick[after];
    // An entry of that very tick is the answer even when it is the oldest one kept.
    if (tb == tick && tb != history_empty) {
        memcpy(out, h.snapshot[after], snapshot_size);
        return;
    }
    if (walked == history_size || ta == history_empty || tb == history_empty) {
        present_state(slot, out);
        return;
    }
    // A ring written out of order could hold b at or before a: b then, never a division by 0.
    if (tb <= ta) {
        memcpy(out, h.snapshot[after], snapshot_size);
        return;
    }
    blend_snapshots(h.snapshot[at], h.snapshot[after], (double)(tick - ta) / (tb - ta), out);
}

int remote_state_receive(int slot, int tick, const uint8_t* snapshot, int apply) {
    if (!valid_slot(slot)) return 0;
    rider_slot& rs = race_state.slots[slot];
    if (!rs.bike || tick <= rs.last_update_tick) return 0;
    if (apply) bike_apply_state(rs.bike, snapshot, snapshot_version, tick - rs.last_update_tick);
    rs.last_update_tick = tick;
    history_store(slot, tick, snapshot);
    return 1;
}

void remote_history_apply(int slot, int ticks_ago) {
    if (!valid_slot(slot)) return;
    bike* b = race_state.slots[slot].bike;
    // Without a track no snapshot can be made of the bike, and zeros would put it at the
    // corner of the world.
    if (!b || !(snapshot_track_scale.size > 0)) return;
    uint8_t s[snapshot_size];
    history_snapshot(slot, race_state.tick_count - ticks_ago, s);
    bike_apply_state(b, s, snapshot_version, 1);
}
