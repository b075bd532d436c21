// The built game ridden on a real X display with its sound recorded: the keys start a time
// trial on the default track, the throttle key is held for a few seconds and let go, and the
// recording shows the engine's firing frequency rise while the throttle is held and fall
// after. The recording is kept beside the test as engine_ride.wav with its spectrogram
// engine_ride.png (when sox is installed) to listen to and look at.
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
constexpr double lowest_firing = 6, highest_firing = 300; // Hz

void type(unsigned long window, const char* keys) {
    std::string command =
        "xdotool windowfocus --sync " + std::to_string(window) + " key --delay 250 " + keys;
    ASSERT_EQ(system(command.c_str()), 0) << keys;
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
}

void key(unsigned long window, const char* action, const char* name) {
    std::string command =
        "xdotool windowfocus --sync " + std::to_string(window) + " " + action + " " + name;
    ASSERT_EQ(system(command.c_str()), 0) << action << " " << name;
}

// Ticks recorded so far (the file is written a tick at a time, through a small buffer).
long recorded_ticks(const std::string& path) {
    struct stat s;
    return stat(path.c_str(), &s) == 0 ? (long)(s.st_size / 1380) : 0;
}

// The firing frequency of each window of the recording: both channels averaged down to
// analysis_rate, then the shortest lag whose autocorrelation comes within 80% of the best
// (so that a multiple of the period is not taken for it). 0 for a silent window.
std::vector<double> firing_frequencies(const std::string& pcm) {
    const int step = record_rate / analysis_rate;
    std::vector<double> x;
    for (size_t i = 0; i + 2 * step <= pcm.size(); i += 2 * step) {
        double sum = 0;
        for (int k = 0; k < 2 * step; ++k) sum += (unsigned char)pcm[i + k] - 128;
        x.push_back(sum / (2 * step));
    }
    const int window = (int)(analysis_rate * window_seconds);
    const int low = (int)(analysis_rate / highest_firing),
              high = (int)(analysis_rate / lowest_firing);
    std::vector<double> out;
    for (size_t w = 0; w + window + high <= x.size(); w += window) {
        double mean = 0, energy = 0;
        for (int i = 0; i < window; ++i) mean += x[w + i];
        mean /= window;
        for (int i = 0; i < window; ++i) energy += (x[w + i] - mean) * (x[w + i] - mean);
        std::vector<double> ac(high + 1);
        double best = 0;
        for (int lag = low; lag <= high; ++lag) {
            double a = 0;
            for (int i = 0; i < window; ++i) a += (x[w + i] - mean) * (x[w + i + lag] - mean);
            ac[lag] = a;
            best = std::max(best, a);
        }
        double found = 0;
        for (int lag = low + 1; lag < high && energy > window * 0.25; ++lag)
            if (ac[lag] >= 0.8 * best && ac[lag] >= ac[lag - 1] && ac[lag] >= ac[lag + 1]) {
                found = (double)analysis_rate / lag;
                break;
            }
        out.push_back(found);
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

TEST(engine_ride, the_firing_frequency_follows_the_throttle) {
    std::string home = make_temp_folder();
    std::filesystem::create_directories(home + "/Tarvik");
    FILE* config = fopen((home + "/Tarvik/config").c_str(), "wb");
    ASSERT_NE(config, nullptr);
    fprintf(config, "video_mode=Windowed\nxres=480\nyres=360\n");
    fclose(config);
    std::string raw = home + "/ride.raw";
    // A fixed step a frame: every tick's sound is made before the mixer reaches it.
    int game = start_program(TARVIK_BINARY,
                             {"--track", "rabbithill", "--record-audio", raw, "--lock-fps", "30"},
                             {"XDG_DATA_HOME=" + home});
    unsigned long id = find_window("Tarvik");
    ASSERT_NE(id, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    type(id, "Down Down Down Return"); // Time Trial
    type(id, "Down Return");           // Start: the player on the track
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    long pressed = recorded_ticks(raw);
    key(id, "keydown", "x");
    std::this_thread::sleep_for(std::chrono::milliseconds(4000));
    long released = recorded_ticks(raw);
    key(id, "keyup", "x");
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    long stopped = recorded_ticks(raw);
    type(id, "Escape Down Down Down Down Down Down Down Down Down Down Return");
    type(id, "q");
    EXPECT_EQ(wait_program(game, 20000), 0);

    std::string pcm = read_file(raw);
    ASSERT_GE((long)pcm.size(), stopped * 1380);
    ASSERT_GT(released - pressed, 128) << "a second of game time with the throttle open";
    // Keep it to listen to and look at.
    std::string command = "sox -t raw -r 88320 -e unsigned -b 8 -c 2 " + raw +
                          " engine_ride.wav && sox engine_ride.wav -n remix 1 rate 3000 "
                          "spectrogram -z 70 -x 900 -y 400 -o engine_ride.png";
    if (system(command.c_str()) != 0) printf("no spectrogram: sox failed\n");

    std::vector<double> f = firing_frequencies(pcm);
    const double windows_per_tick = 1 / (128 * window_seconds);
    size_t on = (size_t)(pressed * windows_per_tick) + 1,
           off = (size_t)(released * windows_per_tick);
    size_t end = (size_t)(stopped * windows_per_tick);
    std::string trace;
    for (size_t w = 0; w < f.size(); ++w)
        trace += std::to_string(w) +
                 (w == on    ? " on"
                  : w == off ? " off"
                             : "") +
                 ": " + std::to_string((int)f[w]) + " Hz\n";
    double before = median(part(f, on > 4 ? on - 4 : 0, on - 1));
    double early = median(part(f, on, on + 2));
    double held = *std::max_element(f.begin() + on, f.begin() + off);
    double after = median(part(f, off + 4, end));
    EXPECT_GT(held, 2.5 * before) << trace;
    EXPECT_GT(held, 1.5 * early) << trace;
    EXPECT_LT(after, 0.7 * held) << trace;
    std::filesystem::remove_all(home);
}

} // namespace
