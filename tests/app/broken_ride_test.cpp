// tests/app/broken_ride_test.cpp — a bike whose state runs away in the middle of a race on the
// small track: the game's tick takes it out with a message before the physics library sees
// it, and the rest of the field rides on.
#include "app/game_tick.h"
#include "race/small_track.h"

#include "bike/physics.h"
#include "platform/messages.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

class broken_ride_test : public small_track {};

// The messages printed since the ring stood at first.
std::string printed_since(int first) {
    std::string printed;
    for (int i = first; i != message_ring.next; i = (i + 1) % message_ring_size)
        printed += message_ring.lines[i];
    return printed;
}

// Each way a bike can go wrong between two steps: a state that is not a number, a force
// without end (both seen before the step), and a torque that spins the frame far past any
// bike in one step (seen after it, before the post-step).
TEST_F(broken_ride_test, a_runaway_bike_ends_its_ride_and_the_race_goes_on) {
    struct {
        const char* name;
        void (*spoil)(dBodyID frame);
    } cases[] = {
        {"velocity not a number", [](dBodyID f) { dBodySetLinearVel(f, NAN, 0, 0); }},
        {"endless force", [](dBodyID f) { dBodyAddForce(f, 0, INFINITY, 0); }},
        {"spin past any bike", [](dBodyID f) { dBodyAddTorque(f, 1e30, 0, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        race_lineup l = lineup({lineup_human, lineup_robot, lineup_robot});
        ASSERT_EQ(reset_race(&l), 1);
        ASSERT_EQ(race_state.viewed_slot, 0);
        std::string number = race_state.slots[0].bike->number_text;
        for (int t = 0; t < 8; ++t) game_tick();

        c.spoil(bike_frame_body(race_state.slots[0].bike));
        int first = message_ring.next;
        game_tick();
        EXPECT_EQ(race_state.slots[0].bike, nullptr);
        EXPECT_EQ(race_state.rider_count, 2);
        std::string printed = printed_since(first);
        EXPECT_NE(printed.find("Rider " + number), std::string::npos) << printed;
        EXPECT_NE(printed.find("ran away in the physics and is out"), std::string::npos) << printed;
        EXPECT_NE(race_state.viewed_slot, 0) << "the view moved to a rider still riding";
        EXPECT_NE(viewed_bike(), nullptr);

        int tick = race_state.tick_count;
        for (int t = 0; t < 64; ++t) game_tick();
        EXPECT_EQ(race_state.tick_count, tick + 64);
        for (int s : {1, 2}) {
            ASSERT_NE(race_state.slots[s].bike, nullptr) << s;
            EXPECT_TRUE(bike_state_sound(race_state.slots[s].bike)) << s;
        }
        EXPECT_EQ(printed_since(first), printed) << "one message, once";
    }
}

} // namespace
