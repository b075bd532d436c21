// tests/sound/engine_sound_test.cpp — engine sound: the echo line, the description files
// and their search, the sound table reader and its messages, the firing of events, Doppler,
// distance and pan, and a recorded voice that comes out the same on every run.
#include "sound/engine_sound.h"

#include "platform/audio.h"
#include "platform/messages.h"
#include "platform/mixer.h"
#include "resources/files.h"
#include "resources/stream.h"

#include "support/game_folders.h"
#include "tools/mkdata/mkdata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string last_message() {
    // next is the slot to be written next, so the newest line is one before it. Adding the size
    // first makes next = 0 wrap to the last slot.
    return message_ring.lines[(message_ring.next + message_ring_size - 1) % message_ring_size];
}

// A raw waveform file: signed 16-bit little-endian samples.
std::string raw_samples(const std::vector<int>& values) {
    std::string bytes;
    for (int v : values) {
        // Writes the low byte and then the high byte. Negative values work through two's
        // complement: -16384 gives 00 then C0.
        bytes += (char)(v & 255);
        bytes += (char)((v >> 8) & 255);
    }
    return bytes;
}

class EngineSound : public game_folders {
  protected:
    // Zeroed here, then reset to the default by each read().
    engine_sound_config config{};

    // Reads a description from text, over the four-stroke default.
    void read(const std::string& text) {
        put_data("test.braap", text);
        // Each read starts from the default with no class, so a second read in a test does not
        // build on the first.
        engine_sound_default(&config, nullptr);
        stream* s = stream_open((data + "test.braap").c_str(), "rb");
        ASSERT_NE(s, nullptr);
        engine_sound_read(&config, s, "test.braap");
        stream_close(s);
    }
    const soundtable* table_from(const std::string& name, const std::string& text) {
        put_data(name, text);
        // Resetting the file system lets the load see the file just written.
        file_system_reset();
        return soundtable_load(("@" + name).c_str());
    }
};

TEST(EchoLine, APipeOverOneTapSetsOnlyThatTap) {
    engine_sound_config c{};
    // The first call sets all 16 taps' gains to 0. The second covers only tap 3, so only tap 3
    // gets a gain.
    engine_sound_pipe(&c, 1, 1, 0, 0, 15);
    engine_sound_pipe(&c, 5, 0.9182072, -0.85, 3, 3);
    EXPECT_EQ(c.tap_delay[3], 32381);
    EXPECT_FLOAT_EQ(c.tap_gain[3], -0.85f);
    for (int i = 0; i < echo_taps; ++i) {
        if (i != 3) {
            EXPECT_EQ(c.tap_gain[i], 0) << i;
        }
    }
}

TEST(EchoLine, TheDefaultFourStrokePipeSpreadsSixteenDelays) {
    engine_sound_config c{};
    // With no pipe of its own, the four-stroke class divides the gain -0.85 evenly over 16 taps.
    engine_sound_default(&c, "450f");
    const int delays[echo_taps] = {32381, 32386, 32390, 32395, 32399, 32404, 32409, 32413,
                                   32418, 32423, 32428, 32433, 32437, 32442, 32447, 32452};
    for (int i = 0; i < echo_taps; ++i) {
        EXPECT_EQ(c.tap_delay[i], delays[i]) << i;
        EXPECT_FLOAT_EQ(c.tap_gain[i], -0.85f / 16) << i;
    }
}

TEST(ClassDefaults, EachClassTakesItsStrokeAndTorqueRange) {
    struct {
        const char* bike_class;
        double firings, low, high;
        const char* table;
    } cases[] = {
        {"450f", 0.5, -2.5, 2.5, "default_four_stroke"},
        {"250f", 0.5, -2.5, 2.5, "default_four_stroke"},
        {nullptr, 0.5, -2.5, 2.5, "default_four_stroke"},
        {"125", 1, -3.5, 3.5, "default_two_stroke"},
        {"250", 1, -3.5, 3.5, "default_two_stroke"},
        {"50", 1, -3.5, 1.5, "default_two_stroke"},
    };
    // Classes ending in "f", and no class at all, take the four-stroke table at 0.5 firings per
    // rev. The others take two-stroke at 1, with class "50" having a high torque of 1.5. Every
    // class gets a min_rpm of 1000.
    for (const auto& c : cases) {
        engine_sound_config config{};
        engine_sound_default(&config, c.bike_class);
        std::string name = c.bike_class ? c.bike_class : "none";
        EXPECT_EQ(config.firings_per_rev, c.firings) << name;
        EXPECT_EQ(config.low_torque, c.low) << name;
        EXPECT_EQ(config.high_torque, c.high) << name;
        EXPECT_EQ(config.table->name, c.table) << name;
        EXPECT_EQ(config.min_rpm, 1000) << name;
    }
}

TEST_F(EngineSound, AFileOfOnlyMinRpmKeepsTheTableAndSilencesTheEchoLine) {
    // Text after '#' is ignored.
    read("minrpm 3000 # the idle\n");
    EXPECT_EQ(config.min_rpm, 3000);
    EXPECT_EQ(config.table, soundtable_builtin_four_stroke());
    // With no pipe line, no tap gets a gain, unlike the class default.
    for (int i = 0; i < echo_taps; ++i) EXPECT_EQ(config.tap_gain[i], 0) << i;
    // No bias or scale lines leave one bias and a single scale of 1.
    EXPECT_EQ(config.bias_count, 1);
    EXPECT_EQ(config.scale_count, 1);
    EXPECT_EQ(config.scale[0], 1);
}

TEST_F(EngineSound, EveryLineFormIsRead) {
    // A tab separates words just as a space does, and trailing spaces after the table name still
    // find it. "biasing" is not read as "bias", since the count stays 2.
    read("pipe 2\n"
         "lowtorque -1.5\nhightorque 4\n"
         "bias 100 -100 x 5\n"
         "scale\t1.5 0.5\n"
         "biasing 7\n"
         "soundtable default_two_stroke  \n");
    EXPECT_EQ(config.low_torque, -1.5);
    EXPECT_EQ(config.high_torque, 4);
    ASSERT_EQ(config.bias_count, 2); // strtod stops at the first word
    EXPECT_EQ(config.bias[1], -100);
    ASSERT_EQ(config.scale_count, 2);
    EXPECT_EQ(config.scale[0], 1.5);
    EXPECT_EQ(config.table, soundtable_builtin_two_stroke());
    // "pipe 2": length 2, the rest the defaults.
    engine_sound_config expected{};
    engine_sound_pipe(&expected, 2, 0.9182072, -0.85, 0, 15);
    // Only the delays are compared, against a pipe of length 2 built with the same other values.
    EXPECT_EQ(std::memcmp(config.tap_delay, expected.tap_delay, sizeof expected.tap_delay), 0);
}

TEST_F(EngineSound, BadLinesAreRefusedWithoutHarm) {
    std::string long_line(1024, 'x');
    // "minrpm" with no number and equal torques are both refused, and the values keep their
    // defaults.
    read(long_line + "minrpm 5\n" // the rest of an over-long line is no line
                     "minrpm\n"
                     "lowtorque 2\nhightorque 2\n"
                     "soundtable missing.table\n");
    EXPECT_EQ(config.min_rpm, 1000);
    EXPECT_EQ(config.low_torque, -2.5); // equal torques would divide by nothing
    EXPECT_EQ(config.high_torque, 2.5);
    // A missing table gives an error message and leaves the default table in place.
    EXPECT_EQ(last_message(), "Error reading 'missing.table'");
    EXPECT_EQ(config.table, soundtable_builtin_four_stroke());

    std::string many = "scale";
    for (int i = 0; i < 150; ++i) many += " 2";
    read(many + "\n");
    // 150 values are cut to max_bias_values, not refused.
    EXPECT_EQ(config.scale_count, max_bias_values);
}

TEST_F(EngineSound, TheDescriptionIsFoundFromTheTextureDownToTheClassDefault) {
    put_data("bikes/a-b.braap", "minrpm 1100\n");
    put_data("default450f.braap", "minrpm 1200\n");
    put_data("my-bikes/x.braap", "minrpm 1300\n");
    // The search finds each new file only after the file system is reset.
    file_system_reset();
    struct {
        const char* texture;
        const char* bike_class;
        double min_rpm;
    } cases[] = {
        {"@bikes/a-b-c.png", "450f", 1100}, // a-b-c.braap, then a-b.braap
        {"@bikes/a-b.png", "450f", 1100},
        {"@bikes/q.png", "450f", 1200},    // the class default
        {"@my-bikes/y.png", "450f", 1200}, // a dash in a folder name is no cut
        {nullptr, "450f", 1200},
        {"@bikes/q.png", "300", 1000}, // no class file: the built-in description
    };
    // The file name is cut at its dashes, longest first, then the class default is tried, then the
    // built-in description. Class "300", with no file, keeps min_rpm 1000.
    for (const auto& c : cases) {
        engine_sound_config config{};
        engine_sound_load(&config, c.texture, c.bike_class);
        EXPECT_EQ(config.min_rpm, c.min_rpm) << (c.texture ? c.texture : "none");
    }
    engine_sound_config builtin{};
    engine_sound_load(&builtin, "@bikes/q.png", "300");
    // The built-in description for class "300" spreads -0.75 over 16 taps.
    EXPECT_FLOAT_EQ(builtin.tap_gain[0], -0.75f / 16); // the built-in two-stroke pipe stays
}

TEST_F(EngineSound, ASoundTableReadsRowsColumnsRemapsAndWaveforms) {
    // The trailing odd byte is not a sample, so the count is 4.
    put_data("w0.raw", raw_samples({16384, -16384, 0, 8192}) + "\x7f"); // odd byte ignored
    put_data("w1.raw", raw_samples({-32768, 32767}));
    // The header gives 2 rows and 1 column. Each cell line lists remap entries up to -1, then the
    // event count, then the waveform.
    const soundtable* t = table_from("good.table", "SOUNDTABLE 2 1\n"
                                                   "1000 6000\n"
                                                   "0.5\n"
                                                   "3 1 -1 2 @w0.raw\n"
                                                   "-1 1 @w1.raw\n");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows, 2);
    EXPECT_EQ(t->row_rpm[1], 6000);
    ASSERT_EQ(t->cells.size(), 2u);
    const soundtable_cell& c0 = t->cells[0];
    EXPECT_EQ(c0.sample_count, 4);
    EXPECT_EQ(c0.cycles, 2);
    // There are 2 rows, so the entry 3 becomes 1.
    EXPECT_EQ(c0.remap, (std::vector<int>{1, 1})); // 3 mod 2
    // Samples are divided by 32768: -16384 gives -0.5, and -32768 gives -1.
    EXPECT_FLOAT_EQ(c0.wave->samples[1], -0.5f);
    EXPECT_FLOAT_EQ(t->cells[1].wave->samples[0], -1.0f);
    // A second load by the same name returns the same table.
    EXPECT_EQ(soundtable_load("@good.table"), t); // kept by name
}

TEST_F(EngineSound, BadSoundTablesAreDiscardedWithTheirCellMessage) {
    put_data("w.raw", raw_samples({100, 200}));
    put_data("empty.raw", "");
    struct {
        const char* text;
        const char* message; // "" when the table goes without a cell message
    } cases[] = {
        {"SOUNDTABLE 0 0\n", ""},
        {"SOUNDTABLE 1 1\n1000\n", ""},
        {"SOUNDTABLE -2 1\n", ""},
        {"SOUNDTABLE 1 2\n0\n0 1\n-1 1 @w.raw\n2 x\n", "(0, 1) Bad remap entry"},
        {"SOUNDTABLE 1 1\n0\n0\n-5 -1 1 @w.raw\n", "(0, 0) Bad remap entry"},
        {"SOUNDTABLE 1 1\n0\n0\n-1 0 @w.raw\n", "(0, 0) Bad event count for '@w.raw'"},
        {"SOUNDTABLE 1 1\n0\n0\n-1 -2 @w.raw\n", "(0, 0) Bad event count for '@w.raw'"},
        {"SOUNDTABLE 1 1\n0\n0\n-1 1 @nofile.raw\n", "(0, 0) Error reading '@nofile.raw'"},
        {"SOUNDTABLE 1 1\n0\n0\n-1 1 @empty.raw\n", "(0, 0) Error reading '@empty.raw'"},
    };
    // Each case gets its own name, so the cache by name never hands back an earlier result.
    int n = 0;
    for (const auto& c : cases) {
        // A marker line: if the load prints nothing, the last message stays "-".
        print_message("-");
        std::string name = "bad" + std::to_string(n++) + ".table";
        EXPECT_EQ(table_from(name, c.text), nullptr) << c.text;
        EXPECT_EQ(last_message(), *c.message ? c.message : "-") << c.text;
    }
}

// Events of a voice at a steady rpm: the firing rate after each of the first events.
std::vector<double> firing_rates(engine_voice* v, double rpm, int events) {
    // Synthesises one byte at a time for up to two seconds of samples, and records the firing rate
    // each time the event count changes.
    engine_input in{};
    in.rpm = rpm;
    v->last_rpm = rpm;
    std::vector<double> rates;
    unsigned char byte;
    for (int i = 0; i < synthesis_rate * 2 && (int)rates.size() < events; ++i) {
        int before = v->event_count;
        engine_voice_synthesise(v, in, 1, &byte);
        if (v->event_count != before) rates.push_back(v->firing_rate);
    }
    return rates;
}

TEST_F(EngineSound, EventsFireAtTheEngineRateWithBiasAndTheFloor) {
    auto v = std::make_unique<engine_voice>();
    engine_voice_create(v.get(), "450f", nullptr);
    std::vector<double> idle = firing_rates(v.get(), 0, 2);
    ASSERT_EQ(idle.size(), 2u);
    // An rpm of 0 is raised to the floor of 1000: 1000 * 0.5 / 60 is about 8.33 events a second.
    EXPECT_NEAR(idle[1], 1000 * 0.5 / 60, 1e-9); // the min_rpm floor

    v->config.bias[0] = 100;
    v->config.bias[1] = -100;
    v->config.bias_count = 2;
    // With the count back at 0, the rates alternate between 6100 and 5900 rpm: 50.83, 49.17 and
    // 50.83 per second at 0.5 firings per rev.
    v->event_count = 0;
    std::vector<double> rates = firing_rates(v.get(), 6000, 4);
    ASSERT_EQ(rates.size(), 4u);
    EXPECT_NEAR(rates[0], 6100 * 0.5 / 60, 1e-9);
    EXPECT_NEAR(rates[1], 5900 * 0.5 / 60, 1e-9);
    EXPECT_NEAR(rates[2], 6100 * 0.5 / 60, 1e-9);
    engine_voice_destroy(v.get());
}

TEST(Listener, DopplerDistanceAndTheirEdges) {
    sound_listener still{{0, 0, 0}, {0, 0, 0}, {1, 0, 0}};
    // Coming straight at the listener at 114 ft/s.
    double toward = engine_doppler(still, {0, 0, -200}, {0, 0, 114}) * synthesis_rate;
    // Scaled by synthesis_rate, the ratio for a source closing at 114 ft/s from 200 ft away.
    EXPECT_NEAR(toward, 48997, 48997 * 0.001);
    EXPECT_LT(engine_doppler(still, {0, 0, -200}, {0, 0, -114}), 1); // going away
    EXPECT_EQ(engine_doppler(still, {0, 0, 0.01}, {0, 0, 114}), 1);  // at the ear
    // A speed of 2000 toward the listener gives 0.125, not a larger ratio.
    EXPECT_EQ(engine_doppler(still, {0, 0, -200}, {0, 0, 2000}), 0.125);
    struct {
        double distance, attenuation;
    } cases[] = {{49, 2}, {0.5, 1}, {1, 1}, {97, 3}};
    // The cases fit 1 + (d - 1) / 48 from distance 1 on: 49 gives 2 and 97 gives 3. Anything
    // nearer than 1 stays 1.
    for (const auto& c : cases)
        EXPECT_NEAR(engine_attenuation(c.distance), c.attenuation, 1e-6) << c.distance;
}

// A voice recorded through the readback mixer for a second: rising rpm, passing by.
std::string record_voice() {
    std::string out;
    // Returns an empty string when the readback mixer cannot open.
    if (!audio_open_readback(88320, 690)) return out;
    auto v = std::make_unique<engine_voice>();
    engine_voice_create(v.get(), "125", nullptr);
    sound_listener ear{{0, 0, 0}, {0, 0, 0}, {1, 0, 0}};
    for (int tick = 0; tick < 128; ++tick) {
        engine_input in{};
        in.rpm = 3000 + tick * 50;
        in.torque = 2;
        // The bike moves along x from -100 to +27, 5 ft ahead of the listener, and passes x = 0 at
        // tick 100.
        in.position = {-100 + tick * 1.0, 0, -5};
        in.velocity = {128, 0, 0};
        // The voice is updated on every second tick with a step of 1, but a block is mixed on
        // every tick.
        if (tick % 2 == 0) engine_voice_update(v.get(), in, ear, 1);
        int bytes = 0;
        const unsigned char* block = audio_mix_block(&bytes);
        out.append((const char*)block, (size_t)bytes);
    }
    engine_voice_destroy(v.get());
    audio_close();
    return out;
}

TEST_F(EngineSound, ARecordedVoiceIsTheSameOnEveryRunAndHeardOnBothSides) {
    std::string first = record_voice();
    // Each mixed block here is 1380 bytes.
    ASSERT_EQ(first.size(), 128u * 1380);
    EXPECT_EQ(record_voice(), first);
    // Loud on the left while the bike is left of the ear, on the right after it passed.
    auto loudness = [&](size_t from, size_t to, int channel) {
        long sum = 0;
        for (size_t i = from * 1380 + channel; i < to * 1380; i += 2)
            sum += std::abs((unsigned char)first[i] - 128);
        return sum;
    };
    // Bytes alternate between channels 0 and 1 and centre on 128. Ticks 35 to 90 put the bike at x
    // from -65 to -10, and ticks 105 on put it past the ear.
    EXPECT_GT(loudness(35, 90, 0), 2 * loudness(35, 90, 1));
    EXPECT_GT(loudness(105, 128, 1), 2 * loudness(105, 128, 0));
}

TEST_F(EngineSound, TheVoiceSetsRateVolumeAndPanOnItsSound) {
    ASSERT_NE(audio_open_readback(88320, 690), nullptr);
    auto v = std::make_unique<engine_voice>();
    engine_voice_create(v.get(), "450f", nullptr);
    ASSERT_NE(v->out, nullptr);
    EXPECT_TRUE(v->out->looping);
    sound_listener ear{{0, 0, 0}, {0, 0, 0}, {1, 0, 0}};
    engine_input in{};
    in.rpm = 4000;
    in.position = {0, 0, -49};
    in.velocity = {0, 0, 114};
    engine_voice_update(v.get(), in, ear, 1);
    // The same approach as the Doppler case, at 49 ft.
    EXPECT_NEAR(v->out->play_rate, 48997, 49);
    // At 49 ft the attenuation is 2, so the volume is half of 32767.
    EXPECT_NEAR(v->out->volume, 32767 / (1 + 48.0 / 48), 1);
    // A source straight ahead is centred.
    EXPECT_EQ(v->out->pan, 0);
    // The first update fills from the first write position up to 0.1 s past the cursor.
    EXPECT_EQ(v->write_index, 11025);
    in.position = {49, 0, 0}; // to the right
    engine_voice_update(v.get(), in, ear, 0.5);
    // A source on the listener's +x side pans fully to the maximum.
    EXPECT_EQ(v->out->pan, 32767);
    engine_voice_destroy(v.get());
    audio_close();
}

TEST_F(EngineSound, TheDefaultDataGivesEveryClassItsOwnTableAndPipe) {
    // Installs the generated engine sound data under the data folder.
    for (const data_file& f : make_engine_sounds()) put_data(f.path, f.bytes);
    file_system_reset();
    const char* classes[] = {"50", "125", "250", "250f", "450f"};
    for (const char* bike_class : classes) {
        print_message("-");
        engine_sound_config c{};
        engine_sound_load(&c, nullptr, bike_class);
        // Each class must load without printing any message.
        EXPECT_EQ(last_message(), "-") << bike_class;
        ASSERT_NE(c.table, nullptr);
        EXPECT_EQ(c.table->rows, 4) << bike_class;
        EXPECT_NE(c.table, soundtable_builtin_four_stroke()) << bike_class;
        EXPECT_NE(c.table, soundtable_builtin_two_stroke()) << bike_class;
        EXPECT_LT(c.tap_gain[0], 0) << bike_class;
        for (const soundtable_cell& cell : c.table->cells) {
            EXPECT_EQ(cell.cycles, 4) << bike_class;
            // Four cycles per cell and more than 600 samples, so each event spans more than 150
            // samples.
            EXPECT_GT(cell.sample_count, 4 * 150) << bike_class; // no event under 150 samples
        }
    }
}

} // namespace
