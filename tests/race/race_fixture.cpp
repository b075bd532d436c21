// tests/race/race_fixture.cpp — the race rules' test track and riders.
#include "race_fixture.h"

#include "resources/stream.h"

// Writes six checkpoints 20 ft apart along z, formats them as text and reads them back through a
// text stream, so tests use the gates exactly as the reader parses them.
timing_gates test_gates() {
    timing_gates written{};
    for (int k = 0; k < 6; ++k) written.checkpoints.push_back({5, {0, 0, 20.0f * k}, {0, 0, 1}});
    written.first_lap = {0, 1, 2, 3, 4, 5};
    written.lap = {1, 2, 3, 4, 5};
    std::string text = timing_gates_format(written);
    timing_gates g{};
    stream* s = stream_open_text(text.data(), (int)text.size());
    timing_gates_read(s, &g);
    stream_close(s);
    return g;
}

// The timing record is rebuilt and then pointed at the fixture's gates; the start tick is 13 × 128
// = 1664.
void race_test::SetUp() {
    game_folders::SetUp();
    race_state = race_state_record{};
    race_slots_clear();
    race_timing = race_timing_record{};
    race_timing.gates = &gates;
    race_timing.track_folder = "tracks/test";
    race_state.start_tick = test_start_tick;
}

void race_test::TearDown() {
    for (rider_slot& s : race_state.slots) {
        // Riders from add_rider have no frame body and are plain allocations, so they are deleted;
        // only bikes with bodies go through bike_destroy.
        if (s.bike && !s.bike->body[frame_body])
            delete s.bike;
        else if (s.bike)
            bike_destroy(s.bike);
        s.bike = nullptr;
    }
    race_timing = race_timing_record{};
    game_folders::TearDown();
}

void race_test::begin(int laps, int time_limit_ticks) {
    race_timing_begin(time_limit_ticks, laps);
    recompute_results();
}

bike* race_test::add_rider(int slot, const char* number, const char* name) {
    bike* b = new bike{};
    b->info.name = name;
    snprintf(b->number_text, sizeof b->number_text, "%s", number);
    race_state.slots[slot].bike = b;
    race_state.slots[slot].kind = rider_robot;
    return b;
}

void race_test::ride(int slot, int checkpoint, int tick) {
    // The tick is set first so the pass is stamped with it; the rider stands one foot past the
    // checkpoint centre along +z.
    race_state.tick_count = tick;
    const float* c = gates.checkpoints[checkpoint].center;
    pass_gates_at(slot, c[0], c[2] + 1);
}

void race_test::ride_gates(int slot, int first, int last, int tick, int step) {
    // For example, first 1, last 3, tick 100, step 10 passes the checkpoints of race gates 1, 2
    // and 3 at ticks 100, 110 and 120.
    for (int g = first; g <= last; ++g, tick += step) ride(slot, race_gate_checkpoint(g), tick);
}
