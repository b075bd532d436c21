// The built game ridden on a real X display with its sound recorded: the keys start a time
// trial on the default track, the throttle key is held for a few seconds of game time and let
// go, and the recording shows the engine's sound rise in pitch while the throttle is held and
// fall after. The recording has one block a tick, so its own time is the game's: the ride is
// timed by it, not by the wall clock, which a busy machine stretches against game time. The
// recording is kept beside the test as engine_ride.wav with its spectrogram engine_ride.png
// (when sox is installed) to listen to and look at.
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

// After the test framework: the X headers define words it uses.
#include "x_display.h"

namespace {

constexpr int record_rate = 88320;      // Hz of the recording: 690 stereo frames a tick
constexpr int analysis_rate = 5520;     // Hz after averaging 16 frames
constexpr double window_seconds = 0.25; // of one pitch estimate

void type(unsigned long window, const char* keys) {
    std::string command =
        "xdotool windowfocus --sync " + std::to_string(window) + " key --delay 250 " + keys;
    ASSERT_EQ(system(command.c_str()), 0) << keys;
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
}

// Key presses and releases without typing ("keydown x", "keyup x keydown z").
void keys(unsigned long window, const char* actions) {
    std::string command = "xdotool windowfocus --sync " + std::to_string(window) + " " + actions;
    ASSERT_EQ(system(command.c_str()), 0) << actions;
}

// Ticks recorded so far (the file is written a tick at a time, through a small buffer).
long recorded_ticks(const std::string& path) {
    struct stat s;
    return stat(path.c_str(), &s) == 0 ? (long)(s.st_size / 1380) : 0;
}

// Waits until the recording holds the ticks; gives up only on a game that has stopped
// making them (none for 20 s), however slowly a busy machine lets it make them.
long wait_for_ticks(const std::string& path, long ticks) {
    long seen = recorded_ticks(path);
    for (int idle = 0; seen < ticks && idle < 2000; ++idle) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        long now = recorded_ticks(path);
        if (now != seen) idle = 0, seen = now;
    }
    return seen;
}

// How fast the engine's sound swings, window by window: crossings of the mean per second
// (with a dead band of a fifth of the window's loudness) of both channels averaged down to
// analysis_rate. The voice stretches each event's sound to the firing period, so every part
// of it, and this count with it, goes up and down with the engine speed. 0 for silence.
std::vector<double> crossing_rates(const std::string& pcm) {
    const int step = record_rate / analysis_rate;
    std::vector<double> x;
    for (size_t i = 0; i + 2 * step <= pcm.size(); i += 2 * step) {
        double sum = 0;
        for (int k = 0; k < 2 * step; ++k) sum += (unsigned char)pcm[i + k] - 128;
        x.push_back(sum / (2 * step));
    }
    const int window = (int)(analysis_rate * window_seconds);
    std::vector<double> out;
    for (size_t w = 0; w + window <= x.size(); w += window) {
        double mean = 0, energy = 0;
        for (int i = 0; i < window; ++i) mean += x[w + i];
        mean /= window;
        for (int i = 0; i < window; ++i) energy += (x[w + i] - mean) * (x[w + i] - mean);
        double band = 0.2 * std::sqrt(energy / window);
        int crossings = 0, side = 0;
        for (int i = 0; i < window && band > 0.1; ++i) {
            double v = x[w + i] - mean;
            int now = v > band ? 1 : v < -band ? -1 : 0;
            if (now && now != side) {
                if (side) ++crossings;
                side = now;
            }
        }
        out.push_back(crossings / window_seconds);
    }
    return out;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::vector<double> part(const std::vector<double>& v, size_t from, size_t to) {
    to = std::min(to, v.size());
    return from < to ? std::vector<double>(v.begin() + from, v.begin() + to)
                     : std::vector<double>{};
}

TEST(engine_ride, the_pitch_follows_the_throttle) {
    std::string home = make_temp_folder();
    std::filesystem::create_directories(home + "/Tarvik");
    FILE* config = fopen((home + "/Tarvik/config").c_str(), "wb");
    ASSERT_NE(config, nullptr);
    fprintf(config, "video_mode=Windowed\nxres=480\nyres=360\n");
    fclose(config);
    std::string raw = home + "/ride.raw", log = home + "/Tarvik/lastlog.txt";
    // A fixed step a frame: every tick's sound is made before the mixer reaches it.
    int game = start_program(TARVIK_BINARY,
                             {"--track", "rabbithill", "--record-audio", raw, "--lock-fps", "30"},
                             {"XDG_DATA_HOME=" + home});
    unsigned long id = find_window("Tarvik");
    ASSERT_NE(id, 0u);
    // The first race is set up before the menu takes keys.
    for (int i = 0; i < 300 && read_file(log).find("texture memory used") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    type(id, "Down Down Down Return"); // Time Trial
    type(id, "Down Return");           // Start: the player on the track
    // 1.5 s at idle, 4 s with the throttle held, 2.5 s after, in ticks of game time. A key
    // takes effect a frame or two (up to 9 ticks) after the recording's length was read, and
    // the file lags the game by up to 3 ticks: the analysis keeps a window's margin.
    long pressed = wait_for_ticks(raw, 192);
    ASSERT_GE(pressed, 192) << "the ride did not start";
    keys(id, "keydown x");
    long released = wait_for_ticks(raw, pressed + 512);
    // The clutch pulled as the throttle closes: the engine, no longer driven by a bike
    // coasting in gear, falls back toward idle on its own.
    keys(id, "keyup x keydown z");
    long stopped = wait_for_ticks(raw, released + 320);
    keys(id, "keyup z");
    type(id, "Escape Down Down Down Down Down Down Down Down Down Down Return");
    type(id, "q");
    EXPECT_EQ(wait_program(game, 20000), 0);

    std::string pcm = read_file(raw);
    ASSERT_GE((long)pcm.size(), stopped * 1380);
    ASSERT_GE(released - pressed, 512) << "4 s of game time with the throttle open";
    ASSERT_GE(stopped - released, 320) << "2.5 s of game time after";
    // Keep it to listen to and look at.
    std::string command = "sox -t raw -r 88320 -e unsigned -b 8 -c 2 " + raw +
                          " engine_ride.wav && sox engine_ride.wav -n remix 1 rate 3000 "
                          "spectrogram -z 70 -x 900 -y 400 -o engine_ride.png";
    if (system(command.c_str()) != 0) printf("no spectrogram: sox failed\n");

    std::vector<double> f = crossing_rates(pcm);
    const double windows_per_tick = 1 / (128 * window_seconds);
    size_t on = (size_t)(pressed * windows_per_tick) + 1,
           off = (size_t)(released * windows_per_tick);
    size_t end = std::min((size_t)(stopped * windows_per_tick), f.size());
    ASSERT_GT(end, off + 4);
    std::string trace;
    for (size_t w = 0; w < end; ++w)
        trace += std::to_string(w) +
                 (w == on    ? " on"
                  : w == off ? " off"
                             : "") +
                 ": " + std::to_string((int)f[w]) + "/s\n";
    // From idle to the limiter while the throttle is held, and down again once it is let go.
    double before = median(part(f, on - 4, on - 1));
    double first = f[on], held = median(part(f, on + 2, off));
    // Once let go, the engine falls toward idle; the quieter sound's upper harmonics can cross
    // the dead band now and then, so the count is taken at its lowest.
    std::vector<double> after = part(f, off + 1, end);
    double late = after.empty() ? held : *std::min_element(after.begin(), after.end());
    EXPECT_GT(held, 2 * before) << trace;
    EXPECT_GT(held, 1.2 * first) << trace;
    EXPECT_LT(late, 0.8 * held) << trace;
    std::filesystem::remove_all(home);
}

} // namespace
