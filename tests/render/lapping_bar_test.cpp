// The lapping-rider bar's listing and the lean indicator's ring, as plain values. The lap has
// five gates after a first lap of six (gates 0-5).
#include "render/lapping_bar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int first_gates = 6, lap = 5;

// The gate of the viewed rider (g gates) at the place of the other's newest (h gates): counted
// back from the other's gates, so it is always one of the viewed rider's own.
TEST(lapping_bar, the_viewed_riders_gate_at_the_others_place) {
    struct {
        int g, h, x;
    } cases[] = {
        {10, 25, 9}, // three laps ahead at the same place: gate 24 is gate 9 of ours, not 24
        {10, 11, 5}, {10, 15, 9}, {10, 16, 5}, {7, 8, 2}, {10, 10, -1}, // not ahead
        {3, 9, -1},                                                     // before our first gate
    };
    for (const auto& c : cases) {
        int x = lapping_gate(c.g, c.h, lap);
        EXPECT_EQ(x, c.x) << "g=" << c.g << " h=" << c.h;
        if (x >= 0) {
            EXPECT_LT(x, c.g) << "inside the viewed rider's gates";
            EXPECT_EQ((c.h - 1 - x) % lap, 0) << "the same place of the lap";
        }
    }
}

struct lapping_case {
    const char* what;
    int g;                 // viewed rider's gates, passed every 128 ticks from tick 1000
    int h;                 // the other's gates
    int other_last_offset; // the other's last-gate tick minus the viewed rider's at the place
    const char* text;
};

TEST(lapping_bar, who_is_listed) {
    lapping_case cases[] = {
        {"2 s behind at our place", 10, 15, 256, " 12 (2.0) "},
        {"3 s behind still counts", 10, 15, 384, " 12 (3.0) "},
        {"3.5 s behind does not", 10, 15, 448, ""},
        {"at the same tick is not listed", 10, 15, 0, ""},
        {"there before us: not about to lap", 10, 15, -64, ""},
        {"our place was 4 gates (over 15 s) ago", 20, 21, 128, ""},
        {"our place 2 gates ago is recent", 10, 13, 128, " 12 (1.0) "},
        {"on our first lap", 5, 15, 128, ""},
        {"three laps ahead", 10, 25, 128, " 12 (1.0) "},
    };
    for (const auto& c : cases) {
        std::vector<int> own(c.g);
        for (int i = 0; i < c.g; ++i) own[i] = 1000 + 128 * i * (c.g == 20 ? 4 : 1);
        int x = lapping_gate(c.g, c.h, lap);
        std::vector<int> other(c.h, 1);
        other[c.h - 1] = (x >= 0 ? own[x] : own[c.g - 1]) + c.other_last_offset;
        lapping_rider order[2] = {{"12", c.h, other.data(), c.h}, {"7", c.g, own.data(), c.g}};
        EXPECT_EQ(lapping_text(order, 2, 1, first_gates, lap), c.text) << c.what;
    }
}

TEST(lapping_bar, only_riders_ahead_and_at_least_two) {
    std::vector<int> own(10), other(15, 1);
    for (int i = 0; i < 10; ++i) own[i] = 1000 + 128 * i;
    other[14] = own[9] + 128;
    lapping_rider order[2] = {{"12", 15, other.data(), 15}, {"7", 10, own.data(), 10}};
    EXPECT_EQ(lapping_text(order, 1, 0, first_gates, lap), "") << "alone";
    EXPECT_EQ(lapping_text(order, 2, 0, first_gates, lap), "") << "the leader is lapped by nobody";
    lapping_rider long_number[2] = {{"1234567", 15, other.data(), 15}, order[1]};
    EXPECT_EQ(lapping_text(long_number, 2, 1, first_gates, lap), " 12345 (1.0) ");
}

TEST(lapping_bar, the_text_stays_within_its_bytes) {
    std::vector<int> own(10), other(15, 1);
    for (int i = 0; i < 10; ++i) own[i] = 1000 + 128 * i;
    other[14] = own[9] + 128;
    std::vector<lapping_rider> order(150, {"12345", 15, other.data(), 15});
    order.push_back({"7", 10, own.data(), 10});
    std::string text = lapping_text(order.data(), (int)order.size(), 150, first_gates, lap);
    EXPECT_LT(text.size(), (size_t)lapping_text_limit);
    EXPECT_GE(text.size(), (size_t)lapping_text_room) << "filled while there was room";
    EXPECT_EQ(text.size() % 13, 0u) << "whole entries only";
}

TEST(lean_indicator, the_ring_spans_the_lean_and_turns_red_past_36_degrees) {
    EXPECT_DOUBLE_EQ(lean_angle(0, 1), 0);
    EXPECT_DOUBLE_EQ(lean_angle(1, 1), M_PI / 4);
    EXPECT_DOUBLE_EQ(lean_angle(-1, 1), -M_PI / 4);
    struct {
        double e, from, to;
        int steps, red;
    } cases[] = {
        {0.3, 0.3 - M_PI / 2, -M_PI / 2, 3, 0},
        {-0.3, M_PI / 2, M_PI / 2 - 0.3, 3, 0},
        {0, -M_PI / 2, -M_PI / 2, 1, 0},
        {M_PI / 5, M_PI / 5 - M_PI / 2, -M_PI / 2, 7, 0}, // 36 degrees is still fine
        {0.63, 0.63 - M_PI / 2, -M_PI / 2, 7, 1},
        {-0.63, M_PI / 2, M_PI / 2 - 0.63, 7, 1},
        {M_PI / 2, 0, -M_PI / 2, 16, 1},
    };
    for (const auto& c : cases) {
        lean_ring r = lean_ring_of(c.e);
        EXPECT_NEAR(r.from, c.from, 1e-12) << c.e;
        EXPECT_NEAR(r.to, c.to, 1e-12) << c.e;
        EXPECT_EQ(r.steps, c.steps) << c.e;
        EXPECT_EQ(r.red, c.red) << c.e;
    }
}

} // namespace
