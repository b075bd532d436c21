// tests/race/history_test.cpp — the per-slot snapshot history: blends field by field, the
// snapshot of a slot at a tick, received states applied and the warm-up's delayed state.
#include "bike/bike.h"
#include "bike/snapshot.h"
#include "core/race_state.h"
#include "race/history.h"
#include "race/race.h"
#include "tests/bike/test_model.h"

#include <ode/ode.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

// Every record here is packed and unpacked at this scale; SetUp passes the same size and base to
// snapshot_set_track_scale for the history tests.
const snapshot_scale track = {1024, -10};

// A snapshot with the frame at x (ft) and the orientation q, everything else mid-range.
bytes record(double x, const double* q = nullptr, uint8_t gear = 0x32, uint8_t wheel = 100) {
    // Zero-initialised, so any field not set below packs as zero.
    bike_snapshot s{};
    s.frame_position[0] = x, s.frame_position[1] = 5, s.frame_position[2] = 500;
    const double level[4] = {1, 0, 0, 0};
    memcpy(s.frame_orientation, q ? q : level, sizeof level);
    memcpy(s.rider_orientation, level, sizeof level);
    s.swingarm_fraction = s.fork_fraction = 0.5;
    s.rider_offset[1] = 2;
    bytes out(snapshot_size);
    snapshot_pack(s, track, out.data());
    // The wheel and gear bytes are written into the packed bytes after packing, so each test picks
    // their raw values directly.
    out[snapshot_wheels] = out[snapshot_wheels + 1] = wheel;
    out[snapshot_gear] = gear;
    return out;
}

double frame_x(const bytes& b) {
    bike_snapshot s;
    // Reads with the current snapshot_version and the same scale that record packed with.
    snapshot_unpack(b.data(), snapshot_version, track, &s);
    return s.frame_position[0];
}

bytes blend(const bytes& a, const bytes& b, double f) {
    bytes out(snapshot_size);
    blend_snapshots(a.data(), b.data(), f, out.data());
    return out;
}

TEST(blend_snapshots, f_0_copies_a_whole) {
    bytes a(snapshot_size), b(snapshot_size, 0xFF);
    // A varied byte pattern rather than a packed snapshot: at f = 0 the blend must return a byte
    // for byte, whatever the bytes mean.
    for (int k = 0; k < snapshot_size; ++k) a[k] = (uint8_t)(k * 37 + 11);
    EXPECT_EQ(blend(a, b, 0), a);
}

TEST(blend_snapshots, positions_blend_as_fractions_of_their_range) {
    bytes m = blend(record(100), record(300), 0.25);
    // 100 + 0.25 x (300 - 100) = 150; the tolerance is two steps of a 24-bit position over the
    // track size.
    EXPECT_NEAR(frame_x(m), 150, 2 * track.size / 16777215);
}

// q and -q are one orientation: blended straight they would cancel to nothing.
TEST(blend_snapshots, opposite_quaternion_signs_blend_the_shorter_way) {
    const double q[4] = {0.6, 0, 0.8, 0}, minus[4] = {-0.6, 0, -0.8, 0};
    bytes m = blend(record(100, q), record(100, minus), 0.5);
    bike_snapshot s;
    snapshot_unpack(m.data(), snapshot_version, track, &s);
    double d = 0;
    // The dot product with q has magnitude 1 only if the blend is q or -q; a straight average of q
    // and -q would give the zero quaternion.
    for (int k = 0; k < 4; ++k) d += s.frame_orientation[k] * q[k];
    EXPECT_NEAR(std::fabs(d), 1, 1e-4);
}

TEST(blend_snapshots, wheel_bytes_blend_across_the_wrap_both_ways) {
    // Halfway from 250 to 5 is about 0 on the circle, not 127; and back again.
    const struct {
        uint8_t a, b;
        double f;
        int expected; // on the circle of 255 steps
    } cases[] = {{250, 5, 0.5, 0}, {5, 250, 0.5, 0},  {250, 5, 0.2, 252},
                 {5, 250, 0.2, 3}, {10, 40, 0.5, 25}, {40, 10, 0.5, 25}};
    for (const auto& c : cases) {
        bytes m = blend(record(100, nullptr, 0x32, c.a), record(100, nullptr, 0x32, c.b), c.f);
        for (int k = 0; k < 2; ++k) {
            // Folds the difference into -127..127 on the 255-step circle: a byte of 254 against 0
            // gives (254 + 382) % 255 - 127 = -1.
            int off = (m[snapshot_wheels + k] - c.expected + 255 + 127) % 255 - 127;
            EXPECT_LE(std::abs(off), 1)
                << (int)c.a << " to " << (int)c.b << " got " << (int)m[snapshot_wheels + k];
        }
    }
}

TEST(blend_snapshots, the_gear_byte_keeps_as_upper_bits_and_truncates_the_lower) {
    const struct {
        uint8_t a, b;
        double f;
        uint8_t expected;
    } cases[] = {{0x52, 0xF6, 0.5, 0x54},
                 {0x52, 0xF6, 0.99, 0x55},
                 {0x36, 0x02, 0.5, 0x34},
                 {0xF7, 0x02, 0.9, 0xF2}};
    // The upper nibble is kept and the lower nibble interpolates, then truncates: 0x52 to 0xF6 at
    // 0.99 gives 2 + 0.99 x 4 = 5.96, so 0x55; 0xF7 to 0x02 at 0.9 gives 7 - 4.5 = 2.5, so 0xF2.
    for (const auto& c : cases)
        EXPECT_EQ(blend(record(1, nullptr, c.a), record(1, nullptr, c.b), c.f)[snapshot_gear],
                  c.expected)
            << c.f;
}

class history_test : public testing::Test {
  protected:
    void SetUp() override {
        // The physics world must exist before bike_create; TearDown undoes these steps in reverse,
        // clearing the slot's pointer before the bike is destroyed.
        race_state = race_state_record{};
        ASSERT_TRUE(physics_world_create());
        snapshot_set_track_scale(track.size, track.base);
        history_clear_all();
        b = bike_create(&info, slot + 1, "4");
        bike_move(b, 40, 3, 60);
        race_state.slots[slot].bike = b;
        race_state.slots[slot].kind = rider_remote;
    }
    void TearDown() override {
        race_state.slots[slot].bike = nullptr;
        bike_destroy(b);
        history_clear_all();
        snapshot_set_track_scale(0, 0);
        physics_world_destroy();
    }
    bytes at(int tick) {
        bytes out(snapshot_size);
        history_snapshot(slot, tick, out.data());
        return out;
    }
    bytes present() {
        bytes out(snapshot_size);
        // The fallback that history_snapshot is expected to return when its entries don't cover
        // the tick.
        bike_snapshot_encode(b, out.data());
        return out;
    }
    void store(int tick, double x) {
        bytes r = record(x);
        history_store(slot, tick, r.data());
    }

    // Slot 8 (slot + 1) is left without a bike or history for the zero-fill test.
    const int slot = 7;
    bike_info info = test_bike_info();
    bike* b = nullptr;
};

TEST_F(history_test, an_empty_history_gives_the_bike_as_it_is) {
    EXPECT_EQ(at(50), present());
    EXPECT_NEAR(frame_x(at(50)), 40, 0.1);
}

TEST_F(history_test, the_snapshot_at_a_tick) {
    store(100, 10);
    store(110, 30);
    store(120, 50);
    const struct {
        int tick;
        double x;
    } cases[] = {
        {130, 50},                       // after the newest: the newest
        {120, 50},                       // exact ticks
        {110, 30}, {100, 10}, {105, 20}, // between two entries: blended
        {117, 44},
    };
    // Tick 117 lies 7/10 of the way from 110 to 120: 30 + 0.7 x 20 = 44.
    for (const auto& c : cases) EXPECT_NEAR(frame_x(at(c.tick)), c.x, 1e-3) << c.tick;
    // Before the oldest entry the history says nothing: the bike as it is.
    EXPECT_EQ(at(99), present());
}

TEST_F(history_test, a_full_history_walked_through_gives_the_bike_as_it_is) {
    // history_size + 5 stores push out the first five, so the oldest kept is tick 1005 and tick
    // 1004 falls back to the present bike.
    for (int k = 0; k < history_size + 5; ++k) store(1000 + k, 100 + k);
    EXPECT_EQ(history_tick(slot, history_size - 1), 1005); // the oldest kept
    EXPECT_NEAR(frame_x(at(1006)), 101 + 5, 1e-3);
    EXPECT_EQ(at(1005), record(105));
    EXPECT_EQ(at(1004), present());
}

TEST_F(history_test, the_newest_tick_is_stored_once) {
    store(100, 10);
    // A second store at the newest tick is dropped: x stays 10 and the next entry stays empty.
    store(100, 99);
    EXPECT_NEAR(frame_x(at(100)), 10, 1e-3);
    EXPECT_EQ(history_tick(slot, 1), history_empty);
}

TEST_F(history_test, a_slot_without_a_bike_and_without_history_gives_zeros) {
    bytes out(snapshot_size, 0xAB);
    // The 0xAB fill shows that every byte is overwritten with zero.
    history_snapshot(slot + 1, 10, out.data());
    EXPECT_EQ(out, bytes(snapshot_size, 0));
}

TEST_F(history_test, a_received_state_is_applied_kept_and_marks_the_slot_fresh) {
    race_state.tick_count = 300;
    race_state.slots[slot].last_update_tick = 0;
    EXPECT_TRUE(remote_state_stale(slot));
    bytes r = record(200);
    // Tick 290 is newer than the last update at 0, and the final argument 1 also moves the bike;
    // the call with 0 at tick 292 stores without moving it.
    ASSERT_TRUE(remote_state_receive(slot, 290, r.data(), 1));
    EXPECT_EQ(race_state.slots[slot].last_update_tick, 290);
    EXPECT_FALSE(remote_state_stale(slot));
    EXPECT_NEAR(dBodyGetPosition(b->body[frame_body])[0], 200, 1e-3);
    EXPECT_EQ(at(290), r);
    // An older state, or one of the same tick, is not taken.
    bytes late = record(150);
    EXPECT_FALSE(remote_state_receive(slot, 280, late.data(), 1));
    EXPECT_FALSE(remote_state_receive(slot, 290, late.data(), 1));
    EXPECT_NEAR(dBodyGetPosition(b->body[frame_body])[0], 200, 1e-3);
    // Kept without moving the bike.
    bytes next = record(201);
    ASSERT_TRUE(remote_state_receive(slot, 292, next.data(), 0));
    EXPECT_NEAR(dBodyGetPosition(b->body[frame_body])[0], 200, 1e-3);
    EXPECT_EQ(at(292), next);
}

TEST_F(history_test, the_warm_up_shows_the_state_of_127_ticks_ago) {
    store(100, 10);
    store(110, 30);
    // The applied tick is tick_count - 127 = 105, halfway between 100 (x 10) and 110 (x 30), so x
    // = 20; one tick later it is 22.
    race_state.tick_count = 105 + 127;
    remote_history_apply(slot, 127);
    EXPECT_NEAR(dBodyGetPosition(b->body[frame_body])[0], 20, 1e-3);
    race_state.tick_count = 106 + 127;
    remote_history_apply(slot, 127);
    EXPECT_NEAR(dBodyGetPosition(b->body[frame_body])[0], 22, 1e-3);
    // One tick apart: 2 ft a tick.
    EXPECT_NEAR(dBodyGetLinearVel(b->body[frame_body])[0], 2 / tick_length, 0.01);
}

} // namespace
