// tests/bike/snapshot_test.cpp — the snapshot codec over bytes alone: round trips within one
// step of each field, the gear byte's two forms, the older layout, and records no bike wrote.
#include "bike/snapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Each ratio test compares the result against pi, and EXPECT_NEAR tolerances below are written in
// its terms.
constexpr double pi = 3.14159265358979323846;
const snapshot_scale track = {2048, -37.5};

// Builds a record with every packed field away from zero, so that each field's round trip below
// checks something.
bike_snapshot riding() {
    bike_snapshot s{};
    s.frame_position[0] = 1000.123, s.frame_position[1] = 12.75, s.frame_position[2] = 17.5;
    // q is not unit length (its squares sum to 0.95), so frame_orientation holds what
    // snapshot_quaternion_safe writes, and the round trip is checked against that.
    double q[4] = {0.9, 0.1, -0.3, 0.2};
    snapshot_quaternion_safe(q, s.frame_orientation);
    // The remaining components stay 0 from the value-initialised record, so the rider orientation
    // is the identity (1, 0, 0, 0).
    s.rider_orientation[0] = 1;
    s.steer_angle = 0.2;
    s.swingarm_fraction = 0.5, s.fork_fraction = 0.25;
    s.rider_offset[0] = 0.1, s.rider_offset[1] = 1.9, s.rider_offset[2] = -0.4;
    s.wheel_angle[0] = 1.5, s.wheel_angle[1] = -2.5;
    s.gear = 3, s.throttle = 0.5, s.engine_speed = 900;
    return s;
}

TEST(snapshot_codec, positions_come_back_within_one_step_of_the_track_size) {
    // 16777215 is 2^24 - 1, so one position step is 2048 / 16777215, about 1.22e-4.
    const double step = track.size / 16777215;
    // Both ends of the range are covered. The y value runs from base to base + size, while x and z
    // run from 0 to size.
    const double points[][3] = {{0, track.base, 0},
                                {track.size, track.base + track.size, track.size},
                                {1000.123, 12.75, 17.5},
                                {0.00001, -37.49, 2047.99}};
    for (const auto& p : points) {
        bike_snapshot s = riding(), back;
        // Overwrites all three coordinates at once, since sizeof p is three doubles.
        memcpy(s.frame_position, p, sizeof p);
        uint8_t bytes[snapshot_size];
        ASSERT_TRUE(snapshot_pack(s, track, bytes));
        snapshot_unpack(bytes, snapshot_version, track, &back);
        for (int k = 0; k < 3; ++k) {
            EXPECT_LE(p[k] - back.frame_position[k], step) << k;
            // Together with the check above, the decoded value lies in [p - step, p]. A decoder
            // that rounded up would fail here.
            EXPECT_GE(p[k] - back.frame_position[k], 0) << k; // floor: never ahead
        }
    }
}

TEST(snapshot_codec, each_field_comes_back_within_its_step) {
    bike_snapshot s = riding(), back;
    uint8_t bytes[snapshot_size];
    ASSERT_TRUE(snapshot_pack(s, track, bytes));
    snapshot_unpack(bytes, snapshot_version, track, &back);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(back.frame_orientation[k], s.frame_orientation[k], 1e-4);
    EXPECT_NEAR(back.steer_angle, s.steer_angle, pi / 2 / 255);
    EXPECT_NEAR(back.swingarm_fraction, 0.5, 1.0 / 255);
    EXPECT_NEAR(back.fork_fraction, 0.25, 1.0 / 255);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(back.rider_offset[k], s.rider_offset[k], 32.0 / 65535);
    EXPECT_NEAR(back.wheel_angle[0], 1.5, 2 * pi / 255);
    EXPECT_NEAR(back.wheel_angle[1], -2.5, 2 * pi / 255);
    EXPECT_EQ(back.gear, 3);
    // riding() never sets crash_timer, so the gear byte is in its normal form and decodes with no
    // crash.
    EXPECT_EQ(back.crash_timer, 0);
    // The throttle is truncated to fifteenths: 0.5 is 7.5 fifteenths, which is stored as 7.
    EXPECT_DOUBLE_EQ(back.throttle, 7 / 15.0);
    EXPECT_NEAR(back.engine_speed, 900, 32768 / 65535.0 * 0.10471975511965977);
}

TEST(snapshot_codec, ten_thousand_rpm_is_19999_and_reads_back_as_9999_7) {
    bike_snapshot s = riding(), back;
    // Sets engine_speed so that multiplying by 9.549296585513721 gives 10000.
    s.engine_speed = 10000 / 9.549296585513721;
    uint8_t bytes[snapshot_size];
    ASSERT_TRUE(snapshot_pack(s, track, bytes));
    // The engine word is little-endian. One unit is 32768/65535 of the rpm figure, so 10000 gives
    // 19999.7, stored as 19999, and read back 19999 * 32768 / 65535 = 9999.65.
    EXPECT_EQ(bytes[snapshot_engine] | bytes[snapshot_engine + 1] << 8, 19999);
    snapshot_unpack(bytes, snapshot_version, track, &back);
    EXPECT_NEAR(back.engine_speed * 9.549296585513721, 9999.7, 0.05);
}

// The byte has two forms. In the normal form, the low nibble holds the gear plus 8 for dab, and
// the high nibble holds the throttle in fifteenths. In the crash form, the low nibble is 7 and the
// high nibble comes from the timer.
TEST(snapshot_codec, the_gear_byte_in_both_forms) {
    const struct {
        int gear, dab;
        double throttle;
        int crash_timer;
        uint8_t byte;
    } cases[] = {
        {0, 0, 0, 512, 0xF7}, // thrown off: the longest crash the byte can say
        {0, 0, 0, 1, 0x07},   // the last tick of a crash
        {4, 0, 0, 128, 0xF7}, // (128 * 15 - 15) / 127 = 15
        {4, 0, 0, 127, 0xE7}, // (127 * 15 - 15) / 127 = 14
        {2, 1, 1, 0, 0xFA},   // gear, foot down, full throttle
        {5, 0, 0.5, 0, 0x75}, // 7.5 fifteenths truncated
        {9, 0, 2, 0, 0xF6},   // out of range: gear 6 at most, throttle 1
        {-1, 0, -1, 0, 0x00},
    };
    // The -1 case shows that negative gear and throttle clamp to zero.
    for (const auto& c : cases)
        EXPECT_EQ(snapshot_gear_byte(c.gear, c.dab, c.throttle, c.crash_timer), c.byte)
            << c.gear << " " << c.crash_timer;
}

TEST(snapshot_codec, a_crash_byte_reads_as_1_to_128_ticks) {
    const struct {
        uint8_t byte;
        int ticks;
    } cases[] = {{0xF7, 128}, {0x07, 1}, {0x17, 9}, {0x87, 68}};
    for (const auto& c : cases) {
        EXPECT_EQ(snapshot_crash_ticks(c.byte), c.ticks);
        uint8_t bytes[snapshot_size] = {};
        bytes[snapshot_gear] = c.byte;
        bike_snapshot s;
        snapshot_unpack(bytes, snapshot_version, track, &s);
        EXPECT_EQ(s.crash_timer, c.ticks);
        // A crash-form byte always decodes with the foot down and no throttle, even though bit 8
        // is clear in 7.
        EXPECT_TRUE(s.dab);
        EXPECT_EQ(s.throttle, 0);
    }
}

// With no track the size is 0: x / S would be a division by zero.
TEST(snapshot_codec, without_a_track_size_nothing_is_encoded) {
    bike_snapshot s = riding();
    uint8_t bytes[snapshot_size];
    // Filling with 0xAB first shows that a failed pack still writes every byte, as zero.
    memset(bytes, 0xAB, sizeof bytes);
    EXPECT_FALSE(snapshot_pack(s, snapshot_scale{0, 0}, bytes));
    for (uint8_t b : bytes) EXPECT_EQ(b, 0);
}

// A hostile packet or a broken demo: the orientation must still be a unit quaternion, never
// one the physics cannot turn into a rotation.
TEST(snapshot_codec, a_quaternion_too_short_decodes_as_the_identity) {
    // Words 0x7FFF and 0x8000 both sit at about zero. Each row either lacks the length for a
    // rotation or leaves w as the only nonzero part.
    const uint16_t words[][4] = {{0x7FFF, 0x7FFF, 0x8000, 0x7FFF}, // all about 0
                                 {0x8000, 0x8000, 0x8000, 0x8000},
                                 {0xFFFF, 0x7FFF, 0x7FFF, 0x7FFF}}; // w = 1 only
    const double expected[][4] = {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
    for (size_t c = 0; c < std::size(words); ++c) {
        uint8_t bytes[snapshot_size] = {};
        for (int k = 0; k < 4; ++k) {
            bytes[snapshot_orientation + 2 * k] = words[c][k] & 0xFF;
            bytes[snapshot_orientation + 2 * k + 1] = words[c][k] >> 8;
            // The same words go into both quaternion slots, so the frame and the rider decode are
            // checked together.
            bytes[snapshot_rider_orientation + 2 * k] = words[c][k] & 0xFF;
            bytes[snapshot_rider_orientation + 2 * k + 1] = words[c][k] >> 8;
        }
        bike_snapshot s;
        snapshot_unpack(bytes, snapshot_version, track, &s);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(s.frame_orientation[k], expected[c][k], 1e-4) << c;
            EXPECT_NEAR(s.rider_orientation[k], expected[c][k], 1e-4) << c;
        }
    }
    // Any other record gives a unit quaternion.
    uint8_t zeros[snapshot_size] = {};
    bike_snapshot s;
    // An all-zero record must still normalise to length 1 within 1e-12.
    snapshot_unpack(zeros, snapshot_version, track, &s);
    double len = 0;
    for (double q : s.frame_orientation) len += q * q;
    EXPECT_NEAR(len, 1, 1e-12);
}

TEST(snapshot_codec, the_older_record_has_the_rider_travel_then_wheels_gear_and_engine) {
    uint8_t bytes[old_snapshot_size] = {};
    // 51 / 255 = 0.2.
    bytes[20] = 51;                 // rider travel 0.2
    // Wheel bytes span 0 for -pi through 255 for +pi.
    bytes[21] = 255, bytes[22] = 0; // wheels at pi and -pi
    // The older byte puts the gear in the low nibble and the throttle in the high one: 0x32 gives
    // gear 2 and 3 / 15 = 0.2.
    bytes[23] = 0x32;               // gear 2, throttle 3/15
    // 0xFFFF reads as 65535 * 32768 / 65535 = 32768 in rpm terms.
    bytes[24] = 0xFF, bytes[25] = 0xFF;
    bike_snapshot s;
    snapshot_unpack(bytes, old_snapshot_version, track, &s);
    EXPECT_TRUE(s.old_layout);
    EXPECT_DOUBLE_EQ(s.rider_travel_fraction, 0.2);
    EXPECT_DOUBLE_EQ(s.wheel_angle[0], pi);
    EXPECT_DOUBLE_EQ(s.wheel_angle[1], -pi);
    EXPECT_EQ(s.gear, 2);
    EXPECT_DOUBLE_EQ(s.throttle, 0.2);
    EXPECT_NEAR(s.engine_speed * 9.549296585513721, 32768, 1e-6);
}

// The receiver reads the two suspension bytes whole: the writer puts the finer value there.
TEST(snapshot_codec, the_suspension_bytes_are_written_whole) {
    bike_snapshot s = riding();
    // 201.5 packs to 201 and 3.2 packs to 3: the suspension bytes truncate and are never rounded
    // up.
    s.swingarm_fraction = 201.5 / 255, s.fork_fraction = 3.2 / 255;
    uint8_t bytes[snapshot_size];
    ASSERT_TRUE(snapshot_pack(s, track, bytes));
    EXPECT_EQ(bytes[snapshot_swingarm], 201);
    EXPECT_EQ(bytes[snapshot_fork], 3);
}

} // namespace
