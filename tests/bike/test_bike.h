// tests/bike/test_bike.h — the test bike model and a fixture with the physics world.
#pragma once

#include "bike/bike.h"
#include "test_model.h"

#include <gtest/gtest.h>

class physics_test : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // A bike of the info, destroyed with the fixture.
    bike* make_bike(const bike_info& info);
    // Holds the frame fixed in the world: the bike hangs with its wheels off the ground.
    void hang(bike* b);
    // Steps the world the ticks, each followed by the post-step of every bike made.
    void run_ticks(int ticks);

    std::vector<bike*> bikes;
};
