// app/game_tick.h — one game tick of 1/128 s in its fixed order. Main thread only.
#pragma once

#include <vector>

// Lists the tick fills afresh each time, kept to spare the allocations.
struct bike;

struct tick_scratch_record {
    std::vector<int> riders;   // slots taking part in this tick's collisions
    std::vector<int> occupied; // slots with a bike, for the roost order
    std::vector<bike*> bikes;  // their bikes, offline
};
extern tick_scratch_record tick_scratch;

// Advances the game by one tick.
void game_tick();
