// tests/bike/roost_test.cpp — what the wheels throw: the budget per tick, splash and dirt,
// the odd cases (a splash standing still, equal fast and slow speeds), the remote rider's
// probe, and the roost's own random numbers. Contacts are filled by hand.
#include "test_bike.h"

#include "bike/physics.h"
#include "core/race_state.h"
#include "core/run_settings.h"
#include "track/particles.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

roost_type kind_of(int kind, float count = 10) {
    roost_type t;
    t.kind = kind;
    t.count = count;
    return t;
}

bool particles_finite() {
    for (const particle& p : particles.particles)
        if (p.flying)
            for (int c = 0; c < 3; ++c)
                if (!std::isfinite(p.position[c]) || !std::isfinite(p.velocity[c])) return false;
    return true;
}

class roost_test : public physics_test {
  protected:
    bike* b = nullptr;
    std::vector<billboard_entry> list;
    roost_type types[tile_roost_types];
    int saved_frequency = 0;

    void SetUp() override {
        physics_test::SetUp();
        b = make_bike(test_bike_info());
        ASSERT_NE(b, nullptr);
        particles_reset(&list);
        saved_frequency = run_settings.roost_frequency;
        run_settings.roost_frequency = 1000;
    }
    void TearDown() override {
        run_settings.roost_frequency = saved_frequency;
        particles.billboards = nullptr; // the list goes with the test
        physics_test::TearDown();
    }
    // The rear tyre on the ground below its axle, on a tile throwing the given types.
    void rear_on_ground(std::initializer_list<roost_type> kinds, float slip_z = 0) {
        int k = 0;
        for (const roost_type& t : kinds) types[k++] = t;
        for (; k < tile_roost_types; ++k) types[k] = roost_type{};
        tyre_contact& t = b->rear_tyre;
        t = tyre_contact{};
        const dReal* c = dBodyGetPosition(b->body[rear_wheel_body]);
        t.point[0] = (float)c[0];
        t.point[1] = (float)(c[1] - wheel_outer_radius(b->info.rear_wheel));
        t.point[2] = (float)c[2];
        t.normal[1] = 1;
        t.slip_velocity[2] = slip_z;
        t.depth = 0.02f;
        t.roost = types;
    }
    // Spinning forward (the bike faces -z) so that the tread slides back at the contact.
    void spin_rear(float tread_speed) {
        double radius = wheel_outer_radius(b->info.rear_wheel);
        dBodySetAngularVel(b->body[rear_wheel_body], -tread_speed / radius, 0, 0);
    }
};

// The budget of a tick caps each roost type's count.
TEST_F(roost_test, particle_budget_per_tick) {
    struct row {
        int frequency;
        float count;
        int fewest, most; // per tick over both types of the tile
    };
    const row rows[] = {
        {0, 10, 0, 0},      {100, 10, 2, 2},    {250, 10, 4, 6},
        {1000, 10, 20, 20}, {1000, 2.5f, 4, 6}, {1000, 0, 0, 0},
    };
    for (const row& r : rows) {
        run_settings.roost_frequency = r.frequency;
        rear_on_ground({kind_of(roost_splash, r.count), kind_of(roost_splash, r.count)});
        int fewest = 1 << 30, most = 0;
        particles_reset(&list);
        for (int t = 0; t < 40; ++t) {
            int before = particles.flying;
            bike_roost(b, 0);
            fewest = std::min(fewest, particles.flying - before);
            most = std::max(most, particles.flying - before);
        }
        EXPECT_GE(fewest, r.fewest) << r.frequency << " " << r.count;
        EXPECT_LE(most, r.most) << r.frequency << " " << r.count;
        if (r.fewest < r.most) {
            EXPECT_LT(fewest, most) << "the fraction is drawn";
        }
    }
}

// A tyre in the air, a tile without roost and an empty first type throw nothing; the types
// after an empty one are not read.
TEST_F(roost_test, nothing_without_ground_or_roost) {
    rear_on_ground({kind_of(roost_splash)});
    b->rear_tyre.depth = 0;
    bike_roost(b, 0);
    rear_on_ground({kind_of(roost_splash)});
    b->rear_tyre.roost = nullptr;
    bike_roost(b, 0);
    rear_on_ground({roost_type{}, kind_of(roost_splash)});
    bike_roost(b, 0);
    EXPECT_EQ(particles.flying, 0);
}

// A remote rider's wheels are found by probing the ground; until there is one they find
// nothing, whatever the stored contact says.
TEST_F(roost_test, remote_rider_probes_instead_of_its_stored_contact) {
    rear_on_ground({kind_of(roost_splash)});
    bike_roost(b, 1);
    EXPECT_EQ(particles.flying, 0);
}

TEST_F(roost_test, splash_goes_up_to_both_sides_at_ground_speed) {
    rear_on_ground({kind_of(roost_splash)});
    types[0].randomize = 0;
    dBodySetLinearVel(b->body[rear_wheel_body], 0, 0, -20);
    bike_roost(b, 0);
    ASSERT_EQ(particles.flying, 10);
    int left = 0, right = 0;
    for (const particle& p : particles.particles) {
        if (!p.flying) continue;
        double speed = std::sqrt(p.velocity[0] * p.velocity[0] + p.velocity[1] * p.velocity[1] +
                                 p.velocity[2] * p.velocity[2]);
        EXPECT_LE(speed, 20 + 1e-3);
        // 45 degrees up, across the direction of travel.
        EXPECT_NEAR(p.velocity[1], std::fabs(p.velocity[0]), 1e-3);
        EXPECT_NEAR(p.velocity[2], 0, 1e-3);
        (p.velocity[0] < 0 ? left : right)++;
    }
    EXPECT_EQ(left, 5);
    EXPECT_EQ(right, 5);
}

// Faults that once made broken numbers: a splash at a standstill, equal fast and slow speeds.
TEST_F(roost_test, odd_tiles_launch_finite_particles) {
    struct row {
        const char* what;
        roost_type type;
        float wheel_vz, slip_z;
    };
    roost_type equal = kind_of(roost_dirt);
    equal.slow_speed = equal.fast_speed = 10;
    const row rows[] = {
        {"splash standing still", kind_of(roost_splash), 0, 0},
        {"equal speeds, slower", equal, 5, 8},
        {"equal speeds, faster", equal, 15, 8},
        {"equal speeds, at them", equal, 10, 8},
    };
    for (const row& r : rows) {
        particles_reset(&list);
        rear_on_ground({r.type}, r.slip_z);
        dBodySetLinearVel(b->body[rear_wheel_body], 0, 0, r.wheel_vz);
        spin_rear(r.slip_z);
        bike_roost(b, 0);
        EXPECT_EQ(particles.flying, 10) << r.what;
        EXPECT_TRUE(particles_finite()) << r.what;
    }
}

// Dirt needs the tread to slide past the tile's threshold, and leaves the tyre behind the
// contact, flying back and up.
TEST_F(roost_test, spinning_tyre_throws_dirt_back_and_up) {
    rear_on_ground({kind_of(roost_dirt)}, 3.9f);
    spin_rear(3.9f);
    bike_roost(b, 0);
    EXPECT_EQ(particles.flying, 0);

    rear_on_ground({kind_of(roost_dirt)}, 30);
    types[0].randomize = 0;
    spin_rear(30);
    for (float wheel_vz : {0.5f, -0.5f}) {
        // Drifting back with the slide: a narrow spray; spinning against the motion: wide.
        particles_reset(&list);
        dBodySetLinearVel(b->body[rear_wheel_body], 0, 0, wheel_vz);
        bike_roost(b, 0);
        ASSERT_EQ(particles.flying, 10);
        double highest = 0;
        for (const particle& p : particles.particles) {
            if (!p.flying) continue;
            EXPECT_GE(p.position[2], b->rear_tyre.point[2] - 1e-3);
            EXPECT_GE(p.position[1], b->rear_tyre.point[1] - 1e-3);
            EXPECT_GE(p.velocity[1], -1e-3);
            if (wheel_vz > 0) {
                EXPECT_GT(p.velocity[2], 0);
            }
            highest = std::max(highest, (double)p.position[1] - b->rear_tyre.point[1]);
        }
        if (wheel_vz > 0)
            EXPECT_LT(highest, 0.01);
        else
            EXPECT_GT(highest, 0.3);
    }
}

// The roost draws its own numbers: the race's generator is never touched, and the particles
// are the same however the race draws.
TEST_F(roost_test, roost_leaves_the_race_random_numbers_alone) {
    auto run = [&](std::mt19937* race) {
        particles_reset(&list);
        std::vector<float> out;
        run_settings.roost_frequency = 350;
        for (int t = 0; t < 8; ++t) {
            race_state.tick_count = t;
            rear_on_ground({kind_of(roost_splash, 3.5f)});
            dBodySetLinearVel(b->body[rear_wheel_body], 0, 0, -15);
            bike_roost(b, 0);
            if (race) (*race)();
        }
        for (const particle& p : particles.particles)
            if (p.flying) out.insert(out.end(), p.velocity, p.velocity + 3);
        return out;
    };
    std::mt19937 race(1234), untouched(1234);
    std::vector<float> alone = run(nullptr);
    std::vector<float> beside = run(&race);
    EXPECT_FALSE(alone.empty());
    EXPECT_EQ(alone, beside);
    untouched.discard(8);
    EXPECT_EQ(race(), untouched());
}

} // namespace
