// track/roster.cpp — the robot roster and its hand-out order. The order comes from the
// game's random generator, reseeded at every race reset, so a seed gives one line-up.
#include "track/roster.h"

#include <cstdio>
#include <cstring>
#include <utility>

// number, personality, bike, then the body, head, bike skin and wheels pictures.
const roster_entry robot_roster[roster_size] = {
    {20, "oskar", "kx125", 1, 1, 0, 0},  {21, "oskar", "kx125", 2, 2, 0, 0},
    {22, "oskar", "kx125", 3, 3, 0, 0},  {23, "oskar", "kx125", 1, 0, 1, 1},
    {24, "oskar", "kx125", 1, 0, 0, 0},  {25, "oskar", "yz125", 2, 1, 0, 0},
    {26, "oskar", "yz125", 3, 2, 0, 0},  {27, "oskar", "yz125", 1, 2, 1, 1},
    {28, "oskar", "yz125", 1, 3, 0, 0},  {29, "oskar", "yz125", 2, 1, 0, 0},
    {30, "oskar", "cr125", 3, 0, 0, 0},  {31, "oskar", "cr125", 1, 1, 1, 1},
    {32, "oskar", "cr125", 1, 2, 0, 0},  {33, "oskar", "cr125", 2, 3, 0, 0},
    {34, "oskar", "cr125", 3, 1, 0, 0},  {35, "oskar", "rm125", 1, 0, 1, 1},
    {36, "oskar", "rm125", 1, 1, 0, 0},  {37, "oskar", "rm125", 2, 2, 0, 0},
    {38, "oskar", "rm125", 3, 3, 0, 0},  {39, "oskar", "rm125", 0, 1, 0, 0},
    {40, "bram", "crf250", 1, 1, 0, 0},  {41, "bram", "crf250", 2, 2, 0, 0},
    {42, "bram", "crf250", 3, 3, 0, 0},  {43, "bram", "crf250", 0, 0, 0, 0},
    {44, "bram", "crf250", 1, 2, 0, 0},  {45, "bram", "kx250f", 2, 3, 0, 0},
    {46, "bram", "kx250f", 3, 1, 0, 0},  {47, "bram", "kx250f", 0, 1, 0, 0},
    {48, "bram", "kx250f", 1, 3, 0, 0},  {49, "bram", "kx250f", 2, 1, 0, 0},
    {50, "bram", "rmz250", 3, 2, 0, 0},  {51, "bram", "rmz250", 0, 0, 0, 0},
    {52, "bram", "rmz250", 1, 1, 0, 0},  {53, "bram", "rmz250", 2, 2, 0, 0},
    {54, "bram", "yz250f", 3, 3, 0, 0},  {55, "bram", "yz250f", 0, 1, 0, 0},
    {56, "bram", "yz250f", 1, 2, 0, 0},  {57, "bram", "yz250f", 2, 3, 0, 0},
    {58, "bram", "yz250f", 3, 1, 0, 0},  {59, "bram", "yz250f_se(2006)", 0, 0, 0, 0},
    {60, "oskar", "crf250", 1, 3, 0, 0}, {61, "oskar", "crf250", 2, 1, 0, 0},
    {62, "oskar", "crf250", 3, 2, 0, 0}, {63, "oskar", "crf250", 0, 1, 0, 0},
    {64, "oskar", "crf250", 1, 1, 0, 0}, {65, "oskar", "kx250f", 2, 2, 0, 0},
    {66, "oskar", "kx250f", 3, 3, 0, 0}, {67, "oskar", "kx250f", 0, 0, 0, 0},
    {68, "oskar", "kx250f", 1, 2, 0, 0}, {69, "oskar", "kx250f", 2, 3, 0, 0},
    {70, "oskar", "rmz250", 3, 1, 0, 0}, {71, "oskar", "rmz250", 0, 1, 0, 0},
    {72, "oskar", "rmz250", 1, 3, 0, 0}, {73, "oskar", "rmz250", 2, 1, 0, 0},
    {74, "oskar", "rmz250", 3, 2, 0, 0}, {75, "oskar", "yz250f", 0, 0, 0, 0},
    {76, "oskar", "yz250f", 1, 1, 0, 0}, {77, "oskar", "yz250f", 2, 2, 0, 0},
    {78, "oskar", "yz250f", 3, 3, 0, 0}, {79, "oskar", "yz250f_se(2006)", 0, 0, 0, 0},
    {80, "lund", "crf250", 1, 1, 1, 1},  {81, "lund", "crf250", 2, 2, 2, 2},
    {82, "lund", "crf250", 1, 1, 1, 1},  {83, "lund", "crf250", 2, 2, 2, 2},
    {84, "lund", "crf250", 1, 1, 1, 1},  {85, "lund", "kx250f", 1, 1, 1, 1},
    {86, "lund", "kx250f", 2, 2, 2, 2},  {87, "lund", "kx250f", 1, 1, 1, 1},
    {88, "lund", "kx250f", 2, 2, 2, 2},  {89, "lund", "kx250f", 1, 1, 1, 1},
    {90, "lund", "yz250f", 1, 1, 1, 1},  {91, "lund", "yz250f", 2, 2, 2, 2},
    {92, "lund", "yz250f", 1, 1, 1, 1},  {93, "lund", "yz250f", 2, 2, 2, 2},
    {94, "lund", "yz250f", 1, 1, 1, 1},  {95, "lund", "rmz250", 1, 1, 1, 1},
    {96, "lund", "rmz250", 2, 2, 2, 2},  {97, "lund", "rmz250", 1, 1, 1, 1},
    {98, "lund", "rmz250", 2, 2, 2, 2},  {99, "lund", "rmz250", 1, 1, 1, 1},
};

namespace {

// A digit of 0 or less means the model's own picture and gives an empty name. For example,
// "wheels" with digit 2 gives "@wheels-alt2.png"; a longer stem is cut to fit the 128-byte buffer.
std::string alt_texture(const char* stem, int digit) {
    if (digit <= 0) return {};
    char name[128];
    snprintf(name, sizeof name, "@%s-alt%d.png", stem, digit);
    return name;
}

// Gate 3 wants a bike name containing "125" and gate 4 one containing "250". Any other value wants
// the rider whose number equals gate_value - 1000.
bool wanted(const roster_entry& e, int gate_value) {
    if (gate_value == 3) return strstr(e.bike, "125") != nullptr;
    if (gate_value == 4) return strstr(e.bike, "250") != nullptr;
    return e.number == gate_value - 1000;
}

} // namespace

// Identity order: position i hands out robot_roster entry i.
void roster_order_reset(roster_order* order) {
    for (int i = 0; i < roster_size; ++i) order->entry[i] = i;
    order->next = 0;
}

// The modulus keeps the partner index in 0..i-1, so entry i always swaps with a strictly lower
// position. For example, at i = 79 with r = 0x00050000, r / 65536 is 5 and entries 79 and 5 trade
// places.
void roster_shuffle(roster_order* order, std::mt19937* random) {
    for (int i = roster_size - 1; i >= 1; --i) {
        uint32_t r = (uint32_t)(*random)();
        std::swap(order->entry[i], order->entry[(r / 65536) % (uint32_t)i]);
    }
}

int roster_pick(roster_order* order, int gate_value, int* number) {
    // A position outside the table restarts at 0, so after 80 picks the same shuffled order is
    // handed out again from its start.
    if (order->next >= roster_size || order->next < 0) order->next = 0;
    int v = order->next;
    // Only gates 3, 4 and 1000 and above search; any other gate value takes the entry at v as it
    // stands.
    if (gate_value == 3 || gate_value == 4 || gate_value >= 1000) {
        // The search runs from the last position down to v + 1 and stops at the first hit, so the
        // highest matching entry above v moves to v. When none matches, the entry at v is taken
        // whether or not it matches.
        for (int i = roster_size - 1; i > v; --i)
            if (wanted(robot_roster[order->entry[i]], gate_value)) {
                std::swap(order->entry[i], order->entry[v]);
                break;
            }
    }
    int index = order->entry[v];
    *number = gate_value >= 1000 ? gate_value - 1000 : robot_roster[index].number;
    // Picks already handed out before v are never searched again until the position wraps.
    order->next = v + 1;
    return index;
}

std::string roster_body_texture(const roster_entry& e) {
    return alt_texture("rider_body", e.body);
}
std::string roster_head_texture(const roster_entry& e) {
    return alt_texture("rider_head", e.head);
}
// The skin picture uses the bike model name as its stem; kx125 with skin 1 gives
// "@kx125-alt1.png".
std::string roster_skin_texture(const roster_entry& e) {
    return alt_texture(e.bike, e.skin);
}
std::string roster_wheels_texture(const roster_entry& e) {
    return alt_texture("wheels", e.wheels);
}
// Practice overrides every rider's own personality with "tester".
const char* roster_personality(const roster_entry& e, int practice) {
    return practice ? "tester" : e.personality;
}
