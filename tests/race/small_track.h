// tests/race/small_track.h — the fixture of the tests that reset a race: a small flat track
// "t" with a ten-place start gate and three checkpoints in the user home, the built game's
// data beside it, the physics world, and the race records cleared before and after.
#pragma once

#include "race/race.h"
#include "race/timing.h"

#include "bike/bike.h"
#include "core/bike_setup.h"
#include "core/race_state.h"
#include "resources/files.h"
#include "support/game_folders.h"
#include "tools/mkdata/track_files.h"
#include "track/lineup.h"
#include "track/track.h"

#include <gtest/gtest.h>

#include <ode/ode.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

class small_track : public game_folders {
  protected:
    // The track folder the reset asks for.
    static inline const char* wanted = "t";

    void SetUp() override {
        constexpr int size_log2 = 6, grid = 129, cells = 64;
        game_folders::SetUp();
        use_data_folder(std::filesystem::path(TARVIK_BINARY).parent_path());
        put("terrain.hf",
            heightfield_encode(size_log2, 2, 0, 20, std::vector<uint16_t>(grid * grid, 32768)));
        put("shading.ppm", shading_encode(grid, std::vector<uint8_t>(grid * grid * 3, 200)));
        put("tileinfo", "texture dirt.png\naddtile\n");
        put("tilemap", std::string(cells * cells, '\0'));
        std::string gates = "startinggate:\n";
        for (int k = 0; k < 10; ++k) gates += "[ " + std::to_string(80 + 4 * k) + " 0 100 ] 0\n";
        gates += "checkpoints:\n20 [ 100 0 60 ] [ 0 0 -1 ]\n20 [ 100 0 200 ] [ 0 0 1 ]\n"
                 "20 [ 160 0 130 ] [ 1 0 0 ]\nfirstlap:\n0 1 2\nnormallap:\n0 1 2\n";
        put("timing_gates", gates);
        file_system_reset();
        race_state = race_state_record{};
        race_slots_clear();
        race_timing = race_timing_record{};
        bike_setup_reset();
        ASSERT_TRUE(physics_world_create());
        wanted = "t";
        reset_hooks = {};
        reset_hooks.track_folder = [] { return wanted; };
    }
    void TearDown() override {
        for (rider_slot& s : race_state.slots) {
            if (s.bike) bike_destroy(s.bike);
            s.bike = nullptr;
        }
        bike_set_terrain(nullptr);
        free_track();
        physics_world_destroy();
        reset_hooks = {};
        race_timing = race_timing_record{};
        game_folders::TearDown();
    }
    // The track goes into the user home, which is looked in before the game's data.
    void put(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories(home + "t");
        std::ofstream(home + "t/" + name, std::ios::binary) << bytes;
    }
    static race_lineup lineup(std::initializer_list<int> codes) {
        race_lineup l{};
        int s = 0;
        for (int c : codes) l.codes[s++] = c;
        l.laps = 3;
        return l;
    }
    static const dReal* frame(int slot) {
        return dBodyGetPosition(bike_frame_body(race_state.slots[slot].bike));
    }
};
