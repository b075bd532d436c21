// tests/platform/event_clock_test.cpp — the window system's event times on the game clock:
// late readings never move the offset up, an early one moves it down at once, a slow drift
// and a jump of the clocks are followed, and the event clock may wrap.
#include "platform/event_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct reading {
    uint32_t event_ms;
    uint64_t now_ms;
};

struct clock_case {
    const char* label;
    std::vector<reading> readings;
    uint32_t event_ms; // then stamped
    uint64_t now_ms;
    uint64_t stamp;
};

void PrintTo(const clock_case& c, std::ostream* out) {
    *out << c.label;
}

class EventClock : public testing::TestWithParam<clock_case> {};

// The game clock reads 1 000 000 ms when the event clock reads 5 000: an offset of 995 000.
INSTANTIATE_TEST_SUITE_P(
    Platform, EventClock,
    testing::Values(clock_case{"before_any_reading_an_event_is_now", {}, 5000, 1000000, 1000000},
                    clock_case{"events_read_together_keep_their_distance",
                               {{5000, 1000000}, {5300, 1000900}, {5600, 1000900}},
                               5300,
                               1000900,
                               1000300},
                    clock_case{"a_late_reading_never_raises_the_offset",
                               {{5000, 1000004}, {5010, 1000010}, {6000, 1001500}},
                               6000,
                               1001500,
                               1001000},
                    clock_case{"never_later_than_now", {{5000, 1000000}}, 9000, 1000100, 1000100},
                    clock_case{"the_event_clock_wraps",
                               {{0xFFFFFF00u, 1000000}, {0x00000100u, 1000512}},
                               0x00000080u,
                               1000512,
                               1000384},
                    // Readings 3 ms late for 30 s: the offset rises by a millisecond a period only.
                    clock_case{"a_slow_drift_is_followed_a_millisecond_at_a_time",
                               {{5000, 1000000},
                                {15000, 1010003},
                                {25000, 1020003},
                                {35000, 1030003},
                                {35001, 1030004}},
                               35000,
                               1030004,
                               1030002},
                    clock_case{"a_jump_of_the_clocks_is_taken_after_a_period",
                               {{5000, 1000000}, {5000, 1060000}, {6000, 1071000}, {6001, 1071001}},
                               6000,
                               1071001,
                               1071000}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_P(EventClock, StampsAnEventAtTheTimeItHappened) {
    const clock_case& c = GetParam();
    event_clock clock{};
    for (const reading& r : c.readings) event_clock_observe(&clock, r.event_ms, r.now_ms);
    EXPECT_EQ(event_clock_stamp(&clock, c.event_ms, c.now_ms), c.stamp);
}

} // namespace
