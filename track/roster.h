// track/roster.h — the 80 robot riders the race reset hands out, shuffled at every reset,
// and the rules that pick a rider for a robot gate of the line-up.
#pragma once

#include <random>
#include <string>

constexpr int roster_size = 80;

// One robot rider. A texture digit d names the "-alt<d>" picture; 0 is the model's own.
struct roster_entry {
    int number;              // rider number, 20..99
    const char* personality; // auto pilot name
    const char* bike;        // model name as the catalogue knows it
    int body, head, skin, wheels;
};

extern const roster_entry robot_roster[roster_size];

// The order riders are handed out in: positions of robot_roster.
struct roster_order {
    int entry[roster_size];
    int next; // the running position v
};

// The table order, nothing handed out yet.
void roster_order_reset(roster_order* order);
// The reset's shuffle: for i from 79 down to 1, entry i swaps with entry (r / 65536) mod i,
// r the next number of the generator.
void roster_shuffle(roster_order* order, std::mt19937* random);
// The robot for a gate value: 2 any rider, 3 a 2-stroke ("125" in its bike), 4 a 4-stroke
// ("250"), 1000 + n the rider numbered n; the wanted rider is swapped into the running
// position from the highest matching one above it. Returns the robot_roster index and
// advances the position; after the 80th rider the order starts again. number gets the rider
// number to show: n for 1000 + n even when no rider has it.
int roster_pick(roster_order* order, int gate_value, int* number);

// The picture names of a rider; "" where the model's own picture is used.
std::string roster_body_texture(const roster_entry& e);
std::string roster_head_texture(const roster_entry& e);
std::string roster_skin_texture(const roster_entry& e);
std::string roster_wheels_texture(const roster_entry& e);
// The auto pilot a rider drives with: "tester" in practice.
const char* roster_personality(const roster_entry& e, int practice);
