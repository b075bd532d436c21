// tests/track/particles_test.cpp — the roost particle pool: its place at the head of the
// billboard list, flight and landing, fading, the full pool, and particles that would never
// come down.
#include "track/particles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

roost_type dirt(float drag = 0) {
    roost_type t;
    t.kind = roost_dirt;
    t.texture.id = 7;
    t.drag = drag;
    t.r = 200;
    t.a = 3;
    t.fade_r = 100;
    t.fade_a = -2;
    return t;
}

double flat_at(const void* height, double, double) {
    return *(const double*)height;
}

class particles_test : public testing::Test {
  protected:
    std::vector<billboard_entry> list;
    double ground_height = 0;
    ground_view ground{flat_at, &ground_height};

    void SetUp() override { particles_reset(&list); }
    void TearDown() override { particles.billboards = nullptr; } // the list goes with the test
    int spawn(float vy, const roost_type& type = dirt(), float y = 0.5f) {
        const float p[3] = {1, y, 2}, v[3] = {3, vy, 0};
        return spawn_particle(p, v, type);
    }
    // Ticks until the pool is empty, at most limit.
    int fly(int limit) {
        int t = 0;
        while (particles.flying > 0 && t < limit) {
            particles_move(ground);
            ++t;
        }
        return t;
    }
};

TEST_F(particles_test, particles_head_the_billboard_list) {
    std::vector<billboard_entry> track;
    particles_reset(&track);
    ASSERT_EQ(track.size(), (size_t)particle_count);
    track.resize(particle_count + 3); // the track's own, after the particles
    track[particle_count + 2].width = 9;
    track[particle_count + 2].texture_id = 5;
    ASSERT_EQ(track.size(), (size_t)particle_count + 3);
    EXPECT_EQ(track[particle_count + 2].width, 9); // the track's own entries follow
    EXPECT_EQ(track[particle_count + 2].texture_id, 5u);
    ASSERT_TRUE(spawn(10));
    EXPECT_EQ(track[0].texture_id, 7u);
    EXPECT_EQ(track[0].height, 0.25f);
    EXPECT_EQ(track[0].tint[0], 200);
    particles_reset(&track); // a reset keeps the list and hides every particle
    EXPECT_EQ(track.size(), (size_t)particle_count + 3);
    EXPECT_EQ(particles.flying, 0);
    for (int k = 0; k < particle_count; ++k) ASSERT_EQ(track[k].texture_id, 0u) << k;
}

TEST_F(particles_test, flight_lands_on_the_ground_and_frees) {
    ASSERT_TRUE(spawn(10));
    particles_move(ground);
    EXPECT_NEAR(particles.particles[0].position[0], 1 + 3.0 / 128, 1e-6);
    EXPECT_NEAR(list[0].height, 0.25 + 4.0 / 128, 1e-6);
    EXPECT_EQ(list[0].tint[0], 255); // faded upward and held at full
    EXPECT_EQ(list[0].tint[3], 1);
    particles_move(ground);
    EXPECT_EQ(list[0].tint[3], 0); // never below zero
    // Up at 10 ft/s from half a foot: down again after about 0.67 s.
    int ticks = fly(1000) + 2;
    EXPECT_NEAR(ticks, 86, 2);
    EXPECT_EQ(particles.flying, 0);
    EXPECT_EQ(list[0].texture_id, 0u);
    EXPECT_FALSE(particles.particles[0].flying);
}

TEST_F(particles_test, full_pool_drops_new_particles) {
    for (int k = 0; k < particle_count; ++k) ASSERT_TRUE(spawn(1)) << k;
    EXPECT_FALSE(spawn(1));
    EXPECT_EQ(particles.flying, particle_count);
    particles_move(ground);
    particles_move(ground);
    fly(100);
    EXPECT_EQ(particles.flying, 0);
    EXPECT_TRUE(spawn(1)); // freed places are taken again
}

// Every particle is freed in bounded time, even one that can never come down.
TEST_F(particles_test, no_particle_outlives_its_flight) {
    struct row {
        const char* what;
        double ground;
        float drag, vy;
        int at_most;
    };
    const row rows[] = {
        {"plain throw", 0, 0.5f, 20, 400},
        {"ground far below", -1e9, 0.5f, 20, particle_life_ticks},
        {"drag past one tick's worth", 0, 400, 20, particle_life_ticks},
        {"thrown at infinity", 0, 0, INFINITY, 0},
    };
    for (const row& r : rows) {
        particles_reset(&list);
        ground_height = r.ground;
        spawn(r.vy, dirt(r.drag));
        EXPECT_LE(fly(particle_life_ticks + 10), r.at_most) << r.what;
        EXPECT_EQ(particles.flying, 0) << r.what;
        EXPECT_EQ(list[0].texture_id, 0u) << r.what;
    }
}

TEST_F(particles_test, nothing_flies_without_a_list) {
    particles.billboards = nullptr;
    EXPECT_FALSE(spawn(1));
    particles_move(ground);
}

} // namespace
