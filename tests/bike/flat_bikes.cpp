// tests/bike/flat_bikes.cpp — the flat-ground fixture with the built game's default shapes.
#include "flat_bikes.h"

#include "bike/catalogue.h"
#include "bike/physics.h"
#include "core/race_state.h"
#include "tools/mkdata/mkdata.h"

#include <algorithm>

// Every height of the grid is zero, so the ground is level at height 0 wherever a wheel lands.
terrain flat_ground() {
    terrain t;
    terrain_set_size(&t, 6, 2);
    t.heights.assign((size_t)t.grid_size * t.grid_size, 0.0f);
    return t;
}

void turn_about_forward_axis(bike* b, double angle, vec3 pivot) {
    dMatrix3 r;
    // The axis is -z, so for a bike facing -z a positive angle puts its right side down; each
    // body's offset from the pivot is turned by the same matrix, keeping the bike rigid.
    dRFromAxisAndAngle(r, 0, 0, -1, angle);
    for (dBodyID body : b->body) {
        vec3 p = vec3_from(dBodyGetPosition(body)) - pivot;
        vec3 q = {r[0] * p.x + r[1] * p.y + r[2] * p.z, r[4] * p.x + r[5] * p.y + r[6] * p.z,
                  r[8] * p.x + r[9] * p.y + r[10] * p.z};
        dBodySetPosition(body, pivot.x + q.x, pivot.y + q.y, pivot.z + q.z);
        dMatrix3 turned;
        // Premultiplying by r applies the turn in world axes; the other order would turn each body
        // about its own axes and break the bike apart. Velocities are left as they were.
        dMultiply0_333(turned, r, dBodyGetRotation(body));
        dBodySetRotation(body, turned);
    }
}

// The default shapes are written before any bike is created, and the race state is cleared so each
// test starts with its tick count at zero.
void bikes_test::SetUp() {
    game_folders::SetUp();
    for (const archive_member& m : make_shapes()) put_data(m.name, m.data);
    race_state = race_state_record{};
    ASSERT_TRUE(physics_world_create());
    bike_set_terrain(&ground);
}

// Bikes go before the world that holds their bodies.
void bikes_test::TearDown() {
    for (bike* b : bikes) bike_destroy(b);
    bike_set_terrain(nullptr);
    physics_world_destroy();
    game_folders::TearDown();
}

bike* bikes_test::stand(double x, double z, double dx, double dz) {
    // Bikes are numbered from 1 in the order they are stood.
    bike* b = bike_create(&bike_info_lookup("450sxf(2013)"), (int)bikes.size() + 1, "1");
    EXPECT_NE(b, nullptr);
    bike_stand(b, &ground, x, z, dx, dz, 0);
    bikes.push_back(b);
    return b;
}

void bikes_test::set_velocity(bike* b, vec3 v) {
    for (dBodyID body : b->body) dBodySetLinearVel(body, v.x, v.y, v.z);
    for (int k : {front_wheel_body, rear_wheel_body}) {
        const tyre_contact& t = k == front_wheel_body ? b->front_tyre : b->rear_tyre;
        // Rolling: the tread at the ground stands still.
        vec3 w = cross(vec3{0, 1, 0}, v) * (1 / (t.ring_radius + t.section_radius));
        dBodySetAngularVel(b->body[k], w.x, w.y, w.z);
    }
    rider_velocity_refill(b);
}

unsigned bikes_test::approach(bike* a, bike* b, vec3 step) {
    for (int k = 0; k < 400; ++k) {
        // Contacts are checked before each move, so a bike already touching returns at once. They
        // are emptied every time so none stay behind for the next step. After 400 steps without a
        // touch this returns 0 and b stays where it was moved.
        unsigned hit = bike_pair_contacts(a, b, pair_apart);
        physics_contacts_empty();
        if (hit) return hit;
        bike_move(b, step.x, step.y, step.z);
    }
    return 0;
}

void bikes_test::run_ticks(int ticks) {
    for (int k = 0; k < ticks; ++k) {
        // As the tick does: the ground, then each pair once, the faster first.
        std::vector<bike*> order = bikes;
        for (bike* b : order) bike_contacts(b);
        // The stable sort keeps the stand order for bikes of equal speed, so a run stays
        // repeatable.
        std::stable_sort(order.begin(), order.end(),
                         [](const bike* a, const bike* b) { return bike_speed_order(a, b) < 0; });
        for (size_t i = 0; i < order.size(); ++i)
            for (size_t j = i + 1; j < order.size(); ++j)
                bike_collide(order[i], order[j], pair_joined);
        physics_world_step(tick_length);
        for (bike* b : bikes) bike_post_step(b, 0);
        ++race_state.tick_count;
    }
}
