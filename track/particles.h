// track/particles.h — the pool of roost particles: dirt and spray thrown by the wheels, each
// flying particle drawn as one of the first entries of the track's billboard list. Main
// thread only.
#pragma once

#include "track/billboards.h"
#include "track/ground_view.h"
#include "track/tiles.h"

#include <random>

constexpr int particle_count = 2000;
// A particle that has not come down by then (it flies up forever or its numbers broke) is
// freed anyway.
constexpr int particle_life_ticks = 20 * 128;

struct particle {
    float position[3]; // world
    float velocity[3];
    roost_type type; // a copy: the tile table may go while the particle flies
    int flying;
    int age; // ticks
};

struct particle_pool {
    particle particles[particle_count];
    int flying; // particles in flight
    int next;   // where the search for a free particle starts
    // The roost's own random numbers, apart from the race's, so that roost settings never
    // change the race's draws.
    std::minstd_rand random;
    std::vector<billboard_entry>* billboards; // the head entries are the particles'
};
extern particle_pool particles;

// Frees every particle, hides their billboards and reseeds the roost's random numbers. The
// particles own the first particle_count entries of the list (made when it is shorter); the
// track's own billboards follow them and are kept.
void particles_reset(std::vector<billboard_entry>* billboards);
// A new particle, or 0 when none is free (it is dropped).
int spawn_particle(const float position[3], const float velocity[3], const roost_type& type);
// One tick of flight for every particle against the ground; landed ones are freed.
void particles_move(const ground_view& ground);
