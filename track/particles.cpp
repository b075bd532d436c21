// track/particles.cpp — the roost particle pool: flight with drag and gravity, growth and
// fading of each particle's billboard, and freeing on landing.
#include "track/particles.h"

#include "core/race_state.h"
#include "core/vec3.h"

#include <cmath>

// The one pool of roost particles. Particle k always draws through billboard entry k, so the two
// arrays share their indices.
particle_pool particles;

namespace {

// Reseeded at every reset, so the roost's draws repeat from one reset to the next.
constexpr unsigned roost_seed = 1;
// Gravity in ft per second squared. It is applied per tick through tick_length.
constexpr float gravity = 32;

// A hidden entry has no texture and zero alpha, so it draws nothing while it keeps its slot.
void hide(billboard_entry& e) {
    e.texture_id = 0;
    e.tint[3] = 0;
}

// Keeps the pool's flying count equal to the number of particles whose flag is set.
void free_particle(particle& p, billboard_entry& e) {
    p.flying = 0;
    --particles.flying;
    hide(e);
}

void place(billboard_entry& e, const particle& p) {
    for (int c = 0; c < 3; ++c) e.position[c] = p.position[c];
}

// Adds the signed change and clamps to 0..255, so a value of 10 with a change of -20 gives 0
// instead of wrapping to 246.
uint8_t faded(uint8_t value, int8_t change) {
    return (uint8_t)clamp((int)value + change, 0, 255);
}

bool finite3(const float* v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

} // namespace

void particles_reset(std::vector<billboard_entry>* billboards) {
    // The list only grows here. Track billboards after the first particle_count entries are never
    // touched.
    if ((int)billboards->size() < particle_count) billboards->resize(particle_count);
    for (int k = 0; k < particle_count; ++k) {
        particles.particles[k].flying = 0;
        hide((*billboards)[k]);
    }
    particles.flying = particles.next = 0;
    particles.random.seed(roost_seed);
    particles.billboards = billboards;
}

int spawn_particle(const float position[3], const float velocity[3], const roost_type& type) {
    // A particle launched from broken numbers would never land.
    if (!particles.billboards || !finite3(position) || !finite3(velocity)) return 0;
    // A full pool drops the particle. The check also guarantees that the search for a free slot
    // below ends.
    if (particles.flying >= particle_count) return 0;
    int k = particles.next;
    while (particles.particles[k].flying) k = (k + 1) % particle_count;
    // The next search starts just after the slot taken, so successive spawns walk round the ring.
    particles.next = (k + 1) % particle_count;
    particle& p = particles.particles[k];
    for (int c = 0; c < 3; ++c) {
        p.position[c] = position[c];
        p.velocity[c] = velocity[c];
    }
    p.type = type;
    p.flying = 1;
    p.age = 0;
    ++particles.flying;
    billboard_entry& e = (*particles.billboards)[k];
    place(e, p);
    // The billboard starts square at the type's size and at its full tint.
    e.width = e.height = type.size;
    e.texture_id = type.texture.id;
    e.tint[0] = type.r;
    e.tint[1] = type.g;
    e.tint[2] = type.b;
    e.tint[3] = type.a;
    return 1;
}

void particles_move(const ground_view& ground) {
    if (!particles.billboards || particles.flying == 0) return;
    const float d = (float)tick_length;
    for (int k = 0; k < particle_count; ++k) {
        particle& p = particles.particles[k];
        if (!p.flying) continue;
        billboard_entry& e = (*particles.billboards)[k];
        // Position moves with the old velocity first. Then drag scales the velocity by 1 - d·drag
        // (drag 2 at d = 1/128 keeps 126/128 of it), then gravity slows its rise.
        for (int c = 0; c < 3; ++c) p.position[c] += p.velocity[c] * d;
        for (int c = 0; c < 3; ++c) p.velocity[c] -= p.velocity[c] * (d * p.type.drag);
        p.velocity[1] -= gravity * d;
        place(e, p);
        // Only the height grows; the width copies it, keeping the billboard square.
        e.height += d * p.type.grow;
        e.width = e.height;
        e.tint[0] = faded(e.tint[0], p.type.fade_r);
        e.tint[1] = faded(e.tint[1], p.type.fade_g);
        e.tint[2] = faded(e.tint[2], p.type.fade_b);
        e.tint[3] = faded(e.tint[3], p.type.fade_a);
        // Only a falling particle can land, so one spawned below the ground and rising keeps
        // flying.
        bool landed =
            p.velocity[1] < 0 && p.position[1] < ground_at(ground, p.position[0], p.position[2]);
        // The age is counted only when the particle has not landed. Anything still flying after
        // particle_life_ticks, or with a broken position, is freed.
        if (landed || ++p.age >= particle_life_ticks || !finite3(p.position)) free_particle(p, e);
    }
}
