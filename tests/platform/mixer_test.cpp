// tests/platform/mixer_test.cpp — the software mixer: levels and volume tables, the voice
// budget, level changes at sign changes, ending and looping sounds, writes that wrap, and
// the resampling of data at another rate.
#include "platform/mixer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int rate = 1000; // Hz of the test mixers; data at rate 0 plays one byte a frame

struct Mixer : testing::Test {
    mixer m{};
    std::vector<sound*> sounds;

    void open(int frames, bool stereo, int budget = 16) {
        ASSERT_TRUE(mixer_init(&m, rate, frames, stereo, budget));
    }
    void TearDown() override {
        for (sound* s : sounds) mixer_sound_free(s);
        mixer_free(&m);
    }
    // A sound of the signed sample values, playing.
    sound* play(const std::vector<int>& values, bool looping = false, int volume = 32767) {
        std::string bytes;
        for (int v : values) bytes += (char)(unsigned char)(v + 128);
        sound* s = mixer_sound_new(&m, (int)bytes.size(), (const unsigned char*)bytes.data(), 0);
        mixer_sound_set_loop(s, looping);
        mixer_sound_set_volume(s, volume);
        mixer_sound_play(s);
        sounds.push_back(s);
        return s;
    }
    // Signed output values of the first channel.
    std::vector<int> left_output(int frames) {
        std::vector<int> out;
        for (int i = 0; i < frames; ++i) out.push_back(m.output[i * (m.stereo ? 2 : 1)] - 128);
        return out;
    }
};

TEST(MixerLevels, VolumeAndPanGiveTheLevelsAndTablesScale) {
    struct {
        int volume, pan, left, right;
    } levels[] = {
        {32767, 0, 15, 15},     // full volume at centre
        {32767, -32768, 31, 0}, // hard left
        {32767, 32767, 0, 31},  // hard right
        {16384, 0, 7, 8},       // half volume at centre
        {0, 0, 0, 0},           // silent
        {1100, -32768, 1, 0},   // the quietest audible level
    };
    for (const auto& c : levels) {
        EXPECT_EQ(mixer_left_level(c.volume, c.pan), c.left) << c.volume << " " << c.pan;
        EXPECT_EQ(mixer_right_level(c.volume, c.pan), c.right) << c.volume << " " << c.pan;
    }
    struct {
        int level, value, scaled;
    } tables[] = {
        {31, 127, 122}, {31, -128, -123}, {16, 127, 63}, {31, 0, 0},
        {31, 1, 0},     {31, -1, 0},      {31, 33, 31},  {1, 127, 3},
    };
    for (const auto& c : tables)
        EXPECT_EQ(mixer_scaled(c.level, c.value), c.scaled) << c.level << " " << c.value;
}

TEST_F(Mixer, SeventeenEqualSoundsOverABudgetOfSixteenHearSixteenAndMoveAll) {
    open(8, false);
    for (int i = 0; i < 17; ++i)
        play({127, 127, 127, 127, 127, 127, 127, 127, 127, 127}, false, 1100);
    mixer_mix(&m);
    for (int v : left_output(8)) EXPECT_EQ(v, 16 * 3); // level 1 maps 127 to 3
    for (sound* s : sounds) EXPECT_EQ(mixer_sound_position(s), 8);
}

TEST_F(Mixer, AVolumeChangeWaitsForTheNextSignChange) {
    open(8, false);
    std::vector<int> wave = {100, 100, 100, 100, 100, 100, -100, -100, -100, -100, -100, -100};
    sound* s = play(wave, true);
    mixer_mix_frames(&m, 2);
    mixer_sound_set_volume(s, 16383); // level 15 on mono output
    mixer_mix_frames(&m, 8);
    // 99 x 31 / 32 = 95 until the samples turn negative, then -(99 x 15 / 32) = -46.
    std::vector<int> expected = {95, 95, 95, 95, -46, -46, -46, -46};
    EXPECT_EQ(left_output(8), expected);
}

TEST_F(Mixer, ASoundAtTheEndOfItsDataIsUnlinkedAfterTheBlock) {
    open(8, false);
    sound* s = play({50, 50, 50, 50, 50});
    sound* quiet = play({50, 50, 50}, false, 0); // level 0 still moves and still ends
    mixer_mix(&m);
    std::vector<int> expected = {47, 47, 47, 47, 47, 0, 0, 0};
    EXPECT_EQ(left_output(8), expected);
    EXPECT_FALSE(s->playing);
    EXPECT_FALSE(quiet->playing);
    EXPECT_EQ(mixer_sound_position(s), 0);
    for (mix_link* head : m.left_lists) EXPECT_EQ(head, nullptr);
}

TEST_F(Mixer, LoopingWrapsEvenWithAHugeStepAndANegativeRateStands) {
    open(2, false);
    sound* s = play({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, true);
    mixer_sound_set_rate(s, 1003 * rate); // 1003 bytes a frame
    mixer_mix(&m);
    EXPECT_EQ(mixer_sound_position(s), 2006 % 10);
    mixer_sound_set_rate(s, -5);
    mixer_mix(&m);
    EXPECT_EQ(mixer_sound_position(s), 6);
    EXPECT_EQ(s->play_rate, 0);
}

TEST_F(Mixer, MonoOutputForcesFullLeftAndLoudSumsClip) {
    open(4, false);
    sound* a = play({127, 127, 127, 127});
    play({127, 127, 127, 127});
    mixer_sound_set_pan(a, 32767);
    EXPECT_EQ(a->pan, mixer_pan_left);
    EXPECT_EQ(a->left.level, 31);
    mixer_mix(&m);
    EXPECT_EQ(m.output[0], 255); // 122 + 122 clipped to 127
}

TEST_F(Mixer, StereoSoundsMixIntoTheirChannelsInterleaved) {
    open(2, true);
    sound* s = play({100, 100});
    mixer_sound_set_pan(s, -32768);
    mixer_mix(&m);
    EXPECT_EQ(m.output[0], 128 + 95); // left at level 31
    EXPECT_EQ(m.output[1], 128);      // right at level 0
}

TEST_F(Mixer, WritesWrapAndAnOverlongWriteKeepsItsLastBytes) {
    open(1, false);
    struct {
        std::string bytes;
        int offset;
        std::string after;
    } cases[] = {
        {"abc", 6, "c.....ab"},
        {"abcdefghijk", 2, "ghijkdef"}, // byte k of 11 would land at (2 + k) mod 8
        {"z", -1, ".......z"},
        {"", 3, "........"},
    };
    for (const auto& c : cases) {
        std::string data(8, '.');
        sound* s = mixer_sound_new(&m, 8, (const unsigned char*)data.data(), 0);
        mixer_sound_write(s, (int)c.bytes.size(), (const unsigned char*)c.bytes.data(), c.offset);
        EXPECT_EQ(std::string((const char*)s->data->bytes, 8), c.after) << c.bytes;
        mixer_sound_free(s);
    }
}

TEST_F(Mixer, DataAtAnotherRateIsResampledAndBadRatesRefused) {
    open(1, false);
    const unsigned char four[] = {10, 20, 30, 40};
    sound* twice = mixer_sound_new(&m, 4, four, rate / 2);
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(std::string((const char*)twice->data->bytes, twice->data->length),
              std::string("\x0a\x0a\x14\x14\x1e\x1e\x28\x28"));
    mixer_sound_free(twice);
    EXPECT_EQ(mixer_sound_new(&m, 4, four, -1), nullptr);
    // length x output rate passes 2^31: worked out in 64 bits.
    std::vector<unsigned char> long_data(3000000, 128);
    sound* s = mixer_sound_new(&m, (int)long_data.size(), long_data.data(), 2000);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->data->length, 1500000);
    mixer_sound_free(s);
}

TEST_F(Mixer, PlayingAgainRestartsFromTheBeginning) {
    open(3, false);
    sound* s = play({10, 20, -30, -40, 50, 60}, true);
    mixer_mix(&m);
    EXPECT_EQ(mixer_sound_position(s), 3);
    // The old level plays on to the sign change at 50, then the sound starts over.
    mixer_sound_play(s);
    mixer_mix(&m);
    EXPECT_EQ(mixer_sound_position(s), 2);
    std::vector<int> expected = {-37, 8, 18}; // -(39 x 31 / 32), then 10 and 20 at level 31
    EXPECT_EQ(left_output(3), expected);
}

} // namespace
