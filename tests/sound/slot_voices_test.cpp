// tests/sound/slot_voices_test.cpp — the engine voices of the rider slots with real bikes:
// every bike gets the voice of its class and loses it with the bike, the voice follows the
// bike's engine speed, and the ear is the viewed bike until the view code sets one.
#include "sound/engine_sound.h"
#include "sound/sound.h"

#include "bike/bike.h"
#include "bike/catalogue.h"
#include "bike/physics.h"
#include "core/race_state.h"
#include "platform/audio.h"
#include "platform/mixer.h"
#include "resources/files.h"

#include "support/game_folders.h"
#include "tools/mkdata/mkdata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

class SlotVoices : public game_folders {
  protected:
    void SetUp() override {
        game_folders::SetUp();
        for (const data_file& f : make_engine_sounds()) put_data(f.path, f.bytes);
        file_system_reset();
        race_state = race_state_record{};
        sound_listener_reset();
        ASSERT_TRUE(physics_world_create());
    }
    void TearDown() override {
        sound_listener_reset();
        for (int s = 0; s < slot_count; ++s) {
            sound_voice_stop(s);
            if (race_state.slots[s].bike) bike_destroy(race_state.slots[s].bike);
            race_state.slots[s].bike = nullptr;
        }
        physics_world_destroy();
        audio_close();
        game_folders::TearDown();
    }
    // Puts a bike of the catalogue model in the slot, replacing the one there.
    bike* put_bike(int slot, const char* model) {
        empty_slot(slot);
        const bike_info* info = bike_info_find(model);
        EXPECT_NE(info, nullptr) << model;
        bike* b = info ? bike_create(info, slot + 1, "7") : nullptr;
        race_state.slots[slot].bike = b;
        return b;
    }
    void empty_slot(int slot) {
        if (race_state.slots[slot].bike) bike_destroy(race_state.slots[slot].bike);
        race_state.slots[slot].bike = nullptr;
    }
    engine_voice* voice(int slot) {
        sound_voice* v = race_state.slots[slot].voice;
        return v ? &v->voice : nullptr;
    }
    std::string table_name(int slot) { return voice(slot)->config.table->name; }
    std::string hung_ride(std::vector<double>* rpm, std::vector<double>* firing);
};

TEST_F(SlotVoices, EveryBikeGetsTheVoiceOfItsClassAndLosesItWithTheBike) {
    put_bike(0, "cr125");
    put_bike(3, "crf450(2013)");
    sound_voices_follow_bikes();
    ASSERT_NE(voice(0), nullptr);
    ASSERT_NE(voice(3), nullptr);
    EXPECT_EQ(voice(1), nullptr);
    EXPECT_EQ(voice(0)->config.firings_per_rev, 1);
    EXPECT_NE(table_name(0).find("two_stroke_125"), std::string::npos) << table_name(0);
    EXPECT_EQ(voice(3)->config.firings_per_rev, 0.5);
    EXPECT_NE(table_name(3).find("four_stroke_450"), std::string::npos) << table_name(3);

    // The same bikes keep their voices from frame to frame.
    sound_voice* kept = race_state.slots[0].voice;
    sound_voices_follow_bikes();
    EXPECT_EQ(race_state.slots[0].voice, kept);

    // Another model in the slot (wherever it was allocated) speaks with its own voice.
    put_bike(0, "yz250(2012)");
    sound_voices_follow_bikes();
    ASSERT_NE(voice(0), nullptr);
    EXPECT_NE(table_name(0).find("two_stroke_250"), std::string::npos) << table_name(0);

    empty_slot(3);
    sound_voices_follow_bikes();
    EXPECT_EQ(race_state.slots[3].voice, nullptr);

    // A voice the race reset started for a bike it has just made is taken as it is.
    sound_voice_start(5, "125", "@cr125-.png");
    kept = race_state.slots[5].voice;
    put_bike(5, "cr125");
    sound_voices_follow_bikes();
    EXPECT_EQ(race_state.slots[5].voice, kept);
}

// The console's pipe line: values left out come from the stroke of the bike's class.
TEST_F(SlotVoices, APipeLineForTheSlotTakesItsStrokesDefaults) {
    put_bike(0, "cr125");
    put_bike(1, "crf450(2013)");
    EXPECT_EQ(sound_voice_pipe(2, "5"), 0); // no bike
    ASSERT_EQ(sound_voice_pipe(0, "3"), 1);
    ASSERT_EQ(sound_voice_pipe(1, ""), 1);
    engine_sound_config two{}, four{};
    engine_sound_pipe(&two, 3, 0.3, -0.75, 0, 15);
    engine_sound_pipe(&four, 5, 0.9182072, -0.85, 0, 15);
    for (int k = 0; k < echo_taps; ++k) {
        EXPECT_EQ(voice(0)->config.tap_delay[k], two.tap_delay[k]) << k;
        EXPECT_EQ(voice(0)->config.tap_gain[k], two.tap_gain[k]) << k;
        EXPECT_EQ(voice(1)->config.tap_delay[k], four.tap_delay[k]) << k;
        EXPECT_EQ(voice(1)->config.tap_gain[k], four.tap_gain[k]) << k;
    }
}

// Full throttle with the clutch pulled on a bike hung in the air, a frame every other tick,
// recorded through the readback mixer: the engine revs up, and the voice fires at the bike's
// own engine speed. Gives the recording; rpm and firing rate per frame.
std::string SlotVoices::hung_ride(std::vector<double>* rpm, std::vector<double>* firing) {
    std::string pcm;
    if (!audio_open_readback(88320, 690)) return pcm;
    bike* b = put_bike(0, "crf450(2013)");
    if (!b) return pcm;
    dJointID hold = dJointCreateFixed(physics_world(), nullptr);
    dJointAttach(hold, b->body[frame_body], nullptr);
    dJointSetFixed(hold);
    bike_set_auto_shift(b, 0);
    b->clutch = 0;
    b->throttle = 1;
    for (int tick = 0; tick < 256; ++tick) {
        bike_contacts(b);
        physics_world_step(tick_length);
        bike_post_step(b, 0);
        ++race_state.tick_count;
        if (tick % 2 == 0) {
            sound_voices_follow_bikes();
            sound_voice_update(0, 1);
            rpm->push_back(bike_rpm(b));
            firing->push_back(voice(0)->firing_rate);
        }
        int bytes = 0;
        const unsigned char* block = audio_mix_block(&bytes);
        pcm.append((const char*)block, (size_t)bytes);
    }
    return pcm;
}

TEST_F(SlotVoices, TheVoiceFiresAtTheBikesEngineSpeedTheSameOnEveryRun) {
    std::vector<double> rpm, firing;
    std::string first = hung_ride(&rpm, &firing);
    ASSERT_EQ(first.size(), 256u * 1380);
    EXPECT_GT(std::count_if(first.begin(), first.end(), [](char c) { return c != (char)128; }),
              (long)first.size() / 2);
    bike* b = race_state.slots[0].bike;
    engine_input in = engine_input_of(b);
    EXPECT_FLOAT_EQ(in.rpm, bike_rpm(b));
    EXPECT_FLOAT_EQ(in.throttle, 1);
    EXPECT_FLOAT_EQ(in.torque, engine_torque(b));
    const dReal* p = dBodyGetPosition(b->body[frame_body]);
    EXPECT_EQ(in.position.x, p[0]);
    EXPECT_EQ(in.position.y, p[1]);
    EXPECT_EQ(in.position.z, p[2]);

    EXPECT_EQ(voice(0)->last_rpm, (double)bike_rpm(b));
    EXPECT_GT(rpm.back(), rpm.front() + 6000);
    // Once the play position has made room, events fire at half the engine's turns a second,
    // at the rpm of the event, which lags by up to the gap between events.
    for (size_t k = 24; k < rpm.size(); k += 4)
        EXPECT_NEAR(firing[k], rpm[k] * 0.5 / 60, 0.15 * rpm[k] * 0.5 / 60 + 2) << k;
    // The bike makes no sound of its own when the ear is the bike.
    EXPECT_EQ(voice(0)->out->volume, 32767);
    EXPECT_EQ(voice(0)->out->pan, 0);

    // The same ride again in a fresh world sounds the same to the byte.
    TearDown();
    SetUp();
    rpm.clear();
    firing.clear();
    EXPECT_TRUE(hung_ride(&rpm, &firing) == first);
}

TEST_F(SlotVoices, TheEarIsTheViewedBikeUntilTheViewSetsOne) {
    ASSERT_NE(audio_open_readback(88320, 690), nullptr);
    bike* own = put_bike(0, "crf450(2013)");
    bike* other = put_bike(1, "cr125");
    ASSERT_TRUE(own && other);
    race_state.viewed_slot = 0;
    // The other bike 49 ft to the right of the viewed one.
    const dReal* r = dBodyGetRotation(own->body[frame_body]);
    const dReal* p0 = dBodyGetPosition(own->body[frame_body]);
    const dReal* p1 = dBodyGetPosition(other->body[frame_body]);
    bike_move(other, p0[0] - p1[0] + 49 * r[0], p0[1] - p1[1] + 49 * r[4],
              p0[2] - p1[2] + 49 * r[8]);
    sound_voices_follow_bikes();
    for (int s : {0, 1}) sound_voice_update(s, 1);
    EXPECT_EQ(voice(0)->out->volume, 32767);
    EXPECT_EQ(voice(0)->out->play_rate, synthesis_rate);
    EXPECT_NEAR(voice(1)->out->volume, 32767 / 2.0, 1);
    EXPECT_NEAR(voice(1)->out->pan, 32767, 2);

    // The view code's camera, 97 ft above the viewed bike, racing up and away from it.
    sound_listener_set({{p0[0], p0[1] + 97, p0[2]}, {0, 114, 0}, {1, 0, 0}});
    sound_voice_update(0, 1);
    EXPECT_NEAR(voice(0)->out->volume, 32767 / 3.0, 1);
    EXPECT_LT(voice(0)->out->play_rate, synthesis_rate * 0.95);
    sound_listener_reset();
    sound_voice_update(0, 1);
    EXPECT_EQ(voice(0)->out->volume, 32767);
}

} // namespace
