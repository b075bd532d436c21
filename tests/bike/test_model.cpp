// tests/bike/test_model.cpp — a bike model for the tests.
#include "test_model.h"

bike_info test_bike_info(const char* class_name) {
    // Starts from the shared values, then overrides only the masses and springs of the weight
    // group found under "test" and the class.
    bike_info i = bike_info_shared();
    const weight_group& g = weight_group_of("test", class_name);
    // With the default class the name becomes "test450f".
    i.name = std::string("test") + class_name;
    i.class_name = class_name;
    i.frame_mass = g.frame_mass;
    i.fork_mass = g.fork_mass;
    i.fork_spring_min = g.fork_spring_min;
    i.fork_spring_max = g.fork_spring_max;
    i.fork_rebound_base = g.fork_rebound_base;
    i.swingarm_arm_mass = g.swingarm_arm_mass;
    i.shock_spring_min = g.shock_spring_min;
    i.shock_spring_max = g.shock_spring_max;
    i.shock_rebound_base = g.shock_rebound_base;
    i.rider_mass = g.rider_mass;
    i.primary_ratio = 3.0f;
    i.front_sprocket = 13;
    i.rear_sprocket = 49;
    // Five descending ratios fill the first slots, and the last of the gear_slots entries gets -1.
    const float gears[gear_slots] = {2.0f, 1.6f, 1.3f, 1.1f, 0.95f, -1};
    for (int k = 0; k < gear_slots; ++k) i.gear_ratio[k] = gears[k];
    i.engine_inertia = 0.01f;
    return i;
}
