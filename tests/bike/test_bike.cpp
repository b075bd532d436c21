// tests/bike/test_bike.cpp — the test model and the physics fixture.
#include "test_bike.h"

#include "bike/physics.h"
#include "core/race_state.h"

void physics_test::SetUp() {
    // Resets race_state so that the tick count advanced by run_ticks starts from zero in every
    // test.
    race_state = race_state_record{};
    // The test stops here if the world cannot be made, since every bike call below needs it.
    ASSERT_TRUE(physics_world_create());
}

void physics_test::TearDown() {
    // Every bike is destroyed while the world still exists, and only then the world itself.
    for (bike* b : bikes) bike_destroy(b);
    bikes.clear();
    physics_world_destroy();
}

bike* physics_test::make_bike(const bike_info& info) {
    // Bike numbers start at 1 and follow creation order. A null bike is returned without being
    // stored.
    bike* b = bike_create(&info, (int)bikes.size() + 1, "7");
    if (b) bikes.push_back(b);
    return b;
}

void physics_test::hang(bike* b) {
    // The null second body fixes the frame to the static world at its current pose.
    dJointID j = dJointCreateFixed(physics_world(), nullptr);
    dJointAttach(j, b->body[frame_body], nullptr);
    dJointSetFixed(j);
}

void physics_test::run_ticks(int ticks) {
    for (int t = 0; t < ticks; ++t) {
        // Contacts are built before each step and the post-step runs after it, for every bike,
        // before the tick count advances.
        for (bike* b : bikes) bike_contacts(b);
        physics_world_step(tick_length);
        for (bike* b : bikes) bike_post_step(b, 0);
        ++race_state.tick_count;
    }
}
