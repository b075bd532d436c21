// The game window on a real X display (the test run starts Xvfb): the window opens at its
// size and clears to the start-up colour, typed keys arrive as key codes and characters in
// time-stamp order, the close button asks to quit, and the built game closes cleanly.
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/window.h"
#include "render/gl_caps.h"
#include "render/render.h"
#include "support/child_process.h"
#include "support/png_file.h"

#include <gtest/gtest.h>

#include "x_display.h"
#include <X11/Xlib.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// One event as drained from the window: its code, pressed 1 for a press and 0 for a release, and
// its time stamp in milliseconds.
struct event {
    uint32_t code;
    int pressed;
    int64_t ms;
};

// What the window manager's close button sends.
void send_close_request(unsigned long window) {
    // Its own display connection, apart from the window's, so the request comes from another
    // client as the window manager's would.
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    // A WM_PROTOCOLS client message carrying WM_DELETE_WINDOW in its first data word is the ICCCM
    // close request; format 32 makes data.l the words read.
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask X delivers the event to the client that created the window, that
    // is, to the game's own connection.
    XSendEvent(d, window, False, NoEventMask, &e);
    XFlush(d);
    XCloseDisplay(d);
}

// Events taken from the window until none came for a while.
std::vector<event> drain(game_window* w, int quiet_ms = 400) {
    std::vector<event> got;
    uint64_t last = time_now_ms();
    // Only a gap of quiet_ms with no event ends the loop: each event restarts the wait, so keys
    // typed 30 ms apart are all gathered by a 400 ms wait.
    while (time_now_ms() - last < (uint64_t)quiet_ms) {
        uint32_t code;
        int pressed, s, us;
        if (input_next_event(w, &code, &pressed, &s, &us)) {
            // Seconds and microseconds folded into milliseconds: s = 12, us = 345678 gives 12345.
            got.push_back({code, pressed, (int64_t)s * 1000 + us / 1000});
            last = time_now_ms();
        } else {
            // Polls again shortly after instead of spinning on an empty queue.
            sleep_for(0, 5000);
        }
    }
    return got;
}

class window_test : public testing::Test {
  protected:
    game_window* w = nullptr;
    void open(int width, int height, int flags = 24) {
        w = window_open_gl("Tarvik", width, height, flags, 0, 16, 0, 0);
        ASSERT_NE(w, nullptr);
        // Drops what the window sends as it opens, so each test sees only the events it caused.
        drain(w, 200); // the window's own start-up events
    }
    // The test that closes its window itself sets w to null first, so the window is not closed
    // twice.
    void TearDown() override {
        if (w) window_close_gl(w);
    }
};

TEST_F(window_test, opens_at_the_asked_size_and_clears_to_the_start_colour) {
    open(320, 240);
    window_frame* frame = window_begin_frame(w);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width, 320);
    EXPECT_EQ(frame->height, 240);
    ASSERT_TRUE(gl_load_capabilities());
    gl_initial_state(0);
    set_projection(frame->width, frame->height, 110);
    render_clear_frame();
    std::vector<unsigned char> rgb(320 * 240 * 3);
    ASSERT_TRUE(read_frame_pixels(320, 240, rgb.data()));
    window_end_frame(w);
    write_png_bottom_up("window_start_colour.png", 320, 240, rgb.data());
    // The first pixel, the middle one and the last: for 320 x 240, size / 2 / 3 * 3 = 115200, the
    // first byte of a whole pixel; a tolerance of 1 allows for rounding the clear colour.
    for (size_t at : {(size_t)0, rgb.size() / 2 / 3 * 3, rgb.size() - 3}) {
        EXPECT_NEAR(rgb[at], 50, 1);
        EXPECT_NEAR(rgb[at + 1], 153, 1);
        EXPECT_NEAR(rgb[at + 2], 204, 1);
    }
}

TEST_F(window_test, a_window_of_width_0_and_fullscreen_take_the_desktop_size) {
    open(0, 0);
    window_frame* frame = window_begin_frame(w);
    ASSERT_NE(frame, nullptr);
    // The first display mode is taken as the desktop's size.
    EXPECT_EQ(frame->width, display_modes()[0].width);
    EXPECT_EQ(frame->height, display_modes()[0].height);
    window_end_frame(w);
    window_close_gl(w);
    w = nullptr;
    open(0, 0, 24 | window_fullscreen_flag);
    frame = window_begin_frame(w);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width, display_modes()[0].width);
    window_end_frame(w);
}

TEST_F(window_test, typed_keys_arrive_as_codes_and_characters_in_time_order) {
    open(320, 240);
    unsigned long id = find_window("Tarvik");
    ASSERT_NE(id, 0u);
    int64_t before = (int64_t)time_now_ms();
    std::string command = "xdotool windowfocus --sync " + std::to_string(id) +
                          " key --delay 30 x Tab Pause Num_Lock KP_Enter Escape BackSpace";
    ASSERT_EQ(system(command.c_str()), 0);
    std::vector<event> got = drain(w);
    int64_t after = (int64_t)time_now_ms();
    // Each key gives its press code, then, for keys that type a character (x, Tab 9, Enter 13,
    // Escape 27, BackSpace 8), that character as a press, then the release; Pause and Num Lock
    // type nothing. The order is compared as it stands.
    const std::vector<std::pair<uint32_t, int>> expected = {
        {0x102D, 1}, {'x', 1},    {0x102D, 0}, {0x100F, 1}, {9, 1},      {0x100F, 0}, {0x1045, 1},
        {0x1045, 0}, {0x1145, 1}, {0x1145, 0}, {0x111C, 1}, {13, 1},     {0x111C, 0}, {0x1001, 1},
        {27, 1},     {0x1001, 0}, {0x100E, 1}, {8, 1},      {0x100E, 0},
    };
    std::vector<std::pair<uint32_t, int>> codes;
    for (const event& e : got) codes.push_back({e.code, e.pressed});
    EXPECT_EQ(codes, expected);
    for (size_t i = 0; i < got.size(); ++i) {
        // One millisecond of slack because before was rounded down from the clock.
        EXPECT_GE(got[i].ms, before - 1);
        EXPECT_LE(got[i].ms, after);
        if (i) {
            EXPECT_GE(got[i].ms, got[i - 1].ms) << "event " << i;
        }
    }
    EXPECT_STREQ(input_code_name(w, 0x102D), "X");
    EXPECT_STREQ(input_code_name(w, 0x1045), "Pause");
    EXPECT_STREQ(input_code_name(w, 0x1145), "Num Lock");
    EXPECT_STREQ(input_code_name(w, 0x111C), "Keypad Enter");
}

// The game reads events once a frame; a key carries the time it was typed, not the time the
// game got round to reading it.
TEST_F(window_test, keys_typed_while_the_game_is_busy_keep_their_times) {
    open(320, 240);
    unsigned long id = find_window("Tarvik");
    ASSERT_NE(id, 0u);
    int64_t before = (int64_t)time_now_ms();
    std::string window = std::to_string(id);
    std::string command = "xdotool windowfocus --sync " + window + " mousemove --window " + window +
                          " 20 20 key --delay 300 a b sleep 0.3 click 1";
    // system waits for xdotool to finish, so every event sits unread for up to a second: their
    // times must be the X time stamps, not the time drain read them.
    ASSERT_EQ(system(command.c_str()), 0); // nothing reads events meanwhile
    std::vector<event> got = drain(w);
    int64_t a = -1, b = -1, click = -1;
    for (const event& e : got) {
        // Only presses count; the releases of the same keys are skipped.
        if (e.code == 0x101E && e.pressed) a = e.ms;
        if (e.code == 0x1030 && e.pressed) b = e.ms;
        if (e.code == input_mouse_left && e.pressed) click = e.ms;
    }
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_GE(click, 0);
    EXPECT_GE(a, before - 5) << "stamped before it was typed";
    // 250 rather than 300 allows for timing jitter; the upper bound catches stamps taken at read
    // time instead.
    EXPECT_GE(b - a, 250) << "typed 300 ms apart";
    EXPECT_LT(b - a, 1000);
    EXPECT_GE(click - b, 250) << "clicked 300 ms after";
    EXPECT_LT(click - b, 1000);
}

// A tap shorter than a frame: the press and the release fall in different ticks of that
// frame, as the main loop hands each event to the tick of its real-time slot.
TEST_F(window_test, a_tap_shorter_than_a_frame_falls_in_two_ticks) {
    open(320, 240);
    unsigned long id = find_window("Tarvik");
    ASSERT_NE(id, 0u);
    ASSERT_EQ(system(("xdotool windowfocus --sync " + std::to_string(id)).c_str()), 0);
    drain(w, 100);
    // The frame starts before the tap; the ticks of that frame are played out only after it, as a
    // busy frame would.
    double frame_start = time_now_seconds();
    ASSERT_EQ(system("xdotool keydown x sleep 0.05 keyup x"), 0);
    double now = time_now_seconds();
    const double tick = 1.0 / 128;
    // The frame's length in 1/128 s ticks, rounded up: 0.06 s elapsed gives 7.68, so 8 ticks.
    int ticks = (int)std::ceil((now - frame_start) / tick);
    int press_tick = -1, release_tick = -1;
    for (int k = 1; k <= ticks; ++k) {
        // Tick k ends at now - (ticks - k) / 128, so the last ends at now; t is split into whole
        // seconds and microseconds for the due check.
        double t = now - (ticks - k) * tick;
        int s = (int)std::floor(t), us = (int)((t - s) * 1000000);
        uint32_t code;
        int pressed;
        int seconds, microseconds;
        // Earlier ticks take only the events due by their end; the last tick takes whatever is
        // left, so no event of the frame is lost.
        while (k < ticks ? input_next_event_due(w, &code, &pressed, s, us)
                         : input_next_event(w, &code, &pressed, &seconds, &microseconds)) {
            if (code == 0x102D) (pressed ? press_tick : release_tick) = k;
        }
    }
    ASSERT_GE(press_tick, 1);
    ASSERT_GE(release_tick, 1);
    EXPECT_GT(release_tick, press_tick) << "of " << ticks << " ticks";
}

TEST_F(window_test, the_close_button_asks_and_leaves_the_window_open) {
    open(320, 240);
    unsigned long id = find_window("Tarvik");
    ASSERT_NE(id, 0u);
    send_close_request(id);
    std::vector<event> got = drain(w);
    // Exactly one event: the close request arrives as input_close pressed, and the window stays
    // open for the game to decide.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].code, input_close);
    EXPECT_EQ(got[0].pressed, 1);
    EXPECT_TRUE(window_is_open(w));
}

// The built game: a key bound in "@config" reaches its ride controls, the close button ends it
// through its shutdown with status 0, and the configuration is written back whole.
TEST(game_window, the_game_answers_a_key_and_closes_cleanly) {
    std::string home = make_temp_folder();
    std::filesystem::create_directories(home + "/Tarvik");
    FILE* config = fopen((home + "/Tarvik/config").c_str(), "wb");
    ASSERT_NE(config, nullptr);
    // Settings written before the game starts: the throttle bound to q, a windowed 400 x 300
    // window.
    fputs("throttle_key=(k)q\nvideo_mode=Windowed\nxres=400\nyres=300\n", config);
    fclose(config);
    // XDG_DATA_HOME points the game at the temporary folder, where it reads Tarvik/config and
    // writes lastlog.txt.
    int game = start_program(TARVIK_BINARY, {"--debug", "--nosound"}, {"XDG_DATA_HOME=" + home});
    unsigned long id = find_window("Tarvik");
    ASSERT_NE(id, 0u);
    std::string keys = "xdotool windowfocus --sync " + std::to_string(id) + " key --delay 50 q";
    EXPECT_EQ(system(keys.c_str()), 0);
    // Gives the game time to read the press and release of q before the close request arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    send_close_request(id);
    EXPECT_EQ(wait_program(game, 10000), 0) << "the game did not close cleanly";
    std::string log = read_file(home + "/Tarvik/lastlog.txt");
    EXPECT_NE(log.find("Ride control \"Throttle\" pressed\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Ride control \"Throttle\" released\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Window shutdown complete\n"), std::string::npos) << log;
    std::string written = read_file(home + "/Tarvik/config");
    // Lines written back include the ones given and defaults never given (screenshot_key,
    // message_lines), so the file is written whole.
    for (const char* line : {"xres=400\n", "video_mode=Windowed\n", "throttle_key=(k)q\n",
                             "screenshot_key=(k)s\n", "message_lines=5\n"})
        EXPECT_NE(written.find(line), std::string::npos) << line << written;
    std::filesystem::remove_all(home);
}

// The sound device on SDL's silent driver: the audio thread starts with the game and ends
// with its shutdown.
TEST(game_window, the_game_opens_the_sound_device_and_closes_it) {
    std::string home = make_temp_folder();
    // No --nosound here, so the game opens a sound device; SDL's dummy driver needs no hardware.
    int game = start_program(TARVIK_BINARY, {}, {"XDG_DATA_HOME=" + home, "SDL_AUDIODRIVER=dummy"});
    unsigned long id = find_window("Tarvik");
    ASSERT_NE(id, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    send_close_request(id);
    EXPECT_EQ(wait_program(game, 10000), 0) << "the game did not close cleanly";
    std::string log = read_file(home + "/Tarvik/lastlog.txt");
    // Each line only has to appear somewhere in the log; their order is not checked.
    for (const char* line : {"Opening waveOut audio...\n", "Waveout mixahead: 125\n",
                             "Audio thread begin\n", "Closing audio\n", "Audio thread end\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    std::filesystem::remove_all(home);
}

} // namespace
