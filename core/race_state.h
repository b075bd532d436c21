// core/race_state.h — the rider slot table and the race clock, shared by the tick, the race
// reset, demos, robots, the race display and the network session. Main thread only.
#pragma once

#include "core/settings.h"

struct bike;
struct sound_voice;

constexpr int slot_count = 160;
constexpr int no_slot = 160;              // stored wherever a slot number means "none"
constexpr double tick_length = 1.0 / 128; // s (0.0078125)

enum rider_kind { rider_local = 0, rider_remote = 1, rider_robot = 2 };

// One of the 160 places a rider can take in a session.
struct rider_slot {
    struct bike* bike;    // null when empty
    int kind;             // rider_kind; an empty slot rests at rider_remote
    sound_voice* voice;   // the engine sound, or null
    int last_update_tick; // tick of the latest state from the server
    float present;        // 1 while a demo still supplies records for the slot
    char name[32];        // rider name shown by the race display
};

struct race_state_record {
    rider_slot slots[slot_count];
    int tick_count;         // ticks since the last race reset
    int start_tick;         // tick at which the start gate drops
    int viewed_slot;        // the slot the cameras and race display follow
    int time_trial;         // slot 0 the player, slot 1 the ghost
    double game_clock;      // s of real time, advanced by every frame's step
    int lineup[gate_count]; // lineup_value per gate of the next race reset
    int rider_count;        // riders in the race
};
extern race_state_record race_state;

// What a race reset starts from: a line-up code per slot (0 empty, 1 human, 2..4 robots,
// 5 and 1000 + n as the reset defines them) and the race's own values.
struct race_lineup {
    int codes[slot_count];
    int playback;         // a loaded demo plays in this race
    int record;           // the race is recorded as a demo
    int time_limit_ticks; // 0: the race is run by laps alone
    int laps;
    int skill;      // robot skill: 0 novice, 1 amateur, 2 expert
    int time_trial; // no line-up: the player alone on gate 1, the codes unused
};
// The line-up from the 40 gate choices, the remaining slots empty.
void race_lineup_from_gates(race_lineup* lineup, const int* gates);

constexpr int remote_stale_ticks = 128; // a remote state older than 1 s is stale
// The slot's latest state from the server is at least remote_stale_ticks old.
bool remote_state_stale(int slot);

// Every slot empty at its rest values: no bike, remote, no voice, no name.
void race_slots_clear();
// The bike in the viewed slot, or null.
bike* viewed_bike();
// The viewed slot holds a local rider with a bike.
bool viewed_is_local();
