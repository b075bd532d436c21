// tests/platform/audio_driver_test.cpp — the drivers behind the sound operations: the
// readback driver's blocks, the device driver's audio thread on a fake device that plays
// every fragment at once, the fall-through when there is no device, and the mix-ahead.
#include "platform/audio.h"
#include "platform/audio_internal.h"
#include "platform/audio_output.h"
#include "platform/log.h"

#include "support/saved_environment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A device that has played everything the moment it is queued.
struct fake_device {
    bool present = true;
    int channels = 2;
    int rate = 0;
    std::mutex lock;
    std::vector<std::string> fragments;
} fake;

bool fake_find(char* name, int size, int* channels) {
    snprintf(name, (size_t)size, "fake device");
    *channels = fake.channels;
    return fake.present;
}
bool fake_open(int rate, int channels) {
    fake.rate = rate;
    fake.channels = channels;
    return true;
}
bool fake_queue(const unsigned char* data, int bytes) {
    std::lock_guard<std::mutex> hold(fake.lock);
    fake.fragments.emplace_back((const char*)data, (size_t)bytes);
    return true;
}
uint32_t fake_queued() {
    return 0;
}
void fake_reset() {}
void fake_close() {}
const audio_output_ops fake_output = {fake_find,   fake_open,  fake_queue,
                                      fake_queued, fake_reset, fake_close};

class AudioDrivers : public testing::Test {
  protected:
    saved_environment environment{"VEXO_OPTIONS", "VEXO_LOGFILE"};
    const audio_output_ops* real_output = audio_output;

    void SetUp() override {
        setenv("VEXO_LOGFILE", "/dev/null", 1);
        setenv("VEXO_OPTIONS", "", 1);
        options_reload();
        audio_output = &fake_output;
        fake.present = true;
        fake.fragments.clear();
    }
    void TearDown() override {
        audio_close();
        audio_output = real_output;
        options_reload();
    }
    size_t fragments_seen() {
        std::lock_guard<std::mutex> hold(fake.lock);
        return fake.fragments.size();
    }
};

TEST_F(AudioDrivers, ReadbackGivesOneTicksStereoBlockPerCall) {
    ASSERT_NE(audio_open_readback(88320, 690), nullptr);
    EXPECT_EQ(audio_open_readback(88320, 690), nullptr); // one driver at a time
    const unsigned char loud[4] = {228, 228, 228, 228};
    sound* s = sound_new(4, loud, 0);
    ASSERT_NE(s, nullptr);
    sound_set_pan(s, 32767);
    sound_play(s);
    int bytes = 0;
    const unsigned char* block = audio_mix_block(&bytes);
    ASSERT_EQ(bytes, 1380);
    EXPECT_EQ(block[0], 128);      // left: hard right pan
    EXPECT_EQ(block[1], 128 + 95); // right at level 31
    EXPECT_EQ(block[9], 128);      // the sound ended after 4 frames
    EXPECT_EQ(sound_position(s), 0);
    sound_free(s);
}

TEST_F(AudioDrivers, WithoutADriverSoundsAreRefusedQuietly) {
    const unsigned char data[2] = {128, 128};
    EXPECT_EQ(sound_new(2, data, 0), nullptr);
    EXPECT_EQ(sound_play(nullptr), 0);
    int bytes = 5;
    EXPECT_EQ(audio_mix_block(&bytes), nullptr);
    EXPECT_EQ(bytes, 0);
}

TEST_F(AudioDrivers, NoDeviceLeavesTheGameSilent) {
    fake.present = false;
    EXPECT_EQ(audio_start(nullptr), nullptr);
    EXPECT_FALSE(audio_is_open());
}

TEST_F(AudioDrivers, TheAudioThreadQueuesMixedFragmentsUntilClosed) {
    setenv("VEXO_OPTIONS", "[sound-rate:22050][sound-mixahead:125]", 1);
    options_reload();
    ASSERT_NE(audio_start(nullptr), nullptr);
    EXPECT_EQ(fake.rate, 22050);
    const unsigned char loud[1] = {228};
    sound* s = sound_new(1, loud, 0);
    sound_set_loop(s, 1);
    sound_play(s);
    // The fake plays at once, so the thread runs ahead; wait (bounded) for a sounding one.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool heard = false;
    while (!heard && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::lock_guard<std::mutex> hold(fake.lock);
        for (const std::string& f : fake.fragments) heard = heard || f.back() != (char)128;
    }
    EXPECT_TRUE(heard);
    sound_free(s);
    audio_close();
    size_t after_close = fragments_seen();
    ASSERT_GT(after_close, 0u);
    EXPECT_EQ(fake.fragments[0].size(), 344u * 2); // 1/64 s of stereo at 22050 Hz
    EXPECT_EQ(fragments_seen(), after_close);      // the thread is gone
}

TEST(AudioQueue, MixAheadBecomesFragmentsOfOneSixtyFourthSecond) {
    struct {
        int ms, fragments;
    } cases[] = {{125, 8}, {1000, 32}, {5, 1}, {0, 1}, {-40, 1}, {16, 1}, {500, 32}};
    for (const auto& c : cases) EXPECT_EQ(audio_queue_fragments(c.ms), c.fragments) << c.ms;
}

} // namespace
