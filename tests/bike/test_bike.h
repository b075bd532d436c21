// tests/bike/test_bike.h — a bike model for the tests: the values all models share, a weight
// group's masses and springs, and a plausible five-speed gearbox; and a fixture with the
// physics world.
#pragma once

#include "bike/bike.h"

#include <gtest/gtest.h>

// The shared values with the masses of the group that the class falls in.
bike_info test_bike_info(const char* class_name = "450f");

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
