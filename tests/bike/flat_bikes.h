// tests/bike/flat_bikes.h — real bikes with the default shapes on flat ground (height 0,
// 256 ft a side), stepped as the game's tick steps them.
#pragma once

#include "bike/bike.h"
#include "core/vec3.h"
#include "support/game_folders.h"
#include "track/terrain.h"

#include <vector>

terrain flat_ground();
// Every body of the bike turned about the line through the pivot along -z (the frame's forward
// axis when it faces -z) by the angle, right side down for a positive one.
void turn_about_forward_axis(bike* b, double angle, vec3 pivot);

class bikes_test : public game_folders {
  protected:
    terrain ground = flat_ground();
    std::vector<bike*> bikes;

    void SetUp() override;
    void TearDown() override;
    // A bike standing at (x, z) facing (dx, dz), its tyres on the ground.
    bike* stand(double x, double z, double dx, double dz);
    // Every body moving at the velocity, the wheels rolling along it.
    static void set_velocity(bike* b, vec3 v);
    // Moves b along the direction in small steps until the two bikes touch: the parts of b hit.
    static unsigned approach(bike* a, bike* b, vec3 step);
    // Ticks as the game runs them: the ground, then each pair once, the faster first, the
    // step and every bike's post-step.
    void run_ticks(int ticks);
};
