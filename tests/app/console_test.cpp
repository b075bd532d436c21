// The console: each line's answer and what it changes, command words matched whole, setup
// files through the console, the keyframes it records and the track information text.
#include "app/camera_keys.h"
#include "app/console.h"
#include "app/main_loop.h"
#include "app/views.h"
#include "core/bike_setup.h"
#include "core/race_state.h"
#include "core/run_settings.h"
#include "core/settings.h"
#include "platform/messages.h"
#include "support/child_process.h"
#include "support/game_folders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

// Resets every global the console can change, sets the visible message count to 5, and makes the
// camera keyframe list.
class console : public game_folders {
  protected:
    void SetUp() override {
        game_folders::SetUp();
        run_settings_reset();
        settings_reset();
        bike_setup_reset();
        race_slots_clear();
        loop_state = loop_state_record{};
        camera_keyframes_create();
        message_ring_clear();
        message_ring.max_visible = 5;
    }
    // Clears the race slots again, because some tests place a bike pointer there.
    void TearDown() override {
        race_slots_clear();
        game_folders::TearDown();
    }
    // The newest message line, "" when the line printed nothing.
    std::string answer(const char* line, int* taken = nullptr) {
        // message_ring.next moves only when a line is printed, so comparing it before and after
        // shows whether the console answered.
        int before = message_ring.next;
        int t = console_line(line);
        if (taken) *taken = t;
        if (message_ring.next == before) return "";
        // The newest line sits one place before next. Adding the ring size before taking the
        // remainder keeps the index from going negative when next is 0.
        return message_ring.lines[(message_ring.next + message_ring_size - 1) % message_ring_size];
    }
};

TEST_F(console, each_line_answers_and_changes_what_it_names) {
    struct row {
        const char* line;
        const char* answer;
        int taken;
    };
    // taken is 1 when the console handled the line as a command or as chat, and 0 otherwise. A
    // backslash starts a command just as "/" does. The bbopt window is kept at least 0, and
    // message lines are kept within 1 to 1000. Text without a command sign is treated as chat.
    const row rows[] = {
        {"/fov 500", "fov set", 1},
        {"/fov wide", "Usage: fov <degrees>", 1},
        {"/fovy 90", "", 0}, // a command word ends at a blank or the line's end
        {"/fov", "Usage: fov <degrees>", 1},
        {"/togglefps", "FPS display ON", 1},
        {"\\toggletime", "Time display ON", 1},
        {"/toggleping", "Ping display ON", 1},
        {"/togglespy", "Spy mode ON", 1},
        {"/togglekeycam", "Keycam mode ON", 1},
        {"/togglefps now", "", 0}, // exact commands take nothing after them
        {"/bbopt -5", "Billboard optimization window is now 0", 1},
        {"/messagelines 5000", "Maximum showing messages is now 1000", 1},
        {"/messagelines 0", "Maximum showing messages is now 1", 1},
        {"/forcereload", "Track will be reloaded on next restart", 1},
        {"/camangle 10 20", "", 0}, // nobody viewed: no camera to aim
        {"/namedemo race1", "Not currently recording a demo", 1},
        {"/sendfile ../passwd", "Filename may only contain alphanumeric characters, '_' or '.'", 1},
        {"/sendfile missing.txt", "Can't open file", 1},
        {"/writesetup ../config", "A setup name may not be empty nor hold \"/\", \"\\\" or \"..\"",
         0},
        {"/readsetup", "Error reading setup", 0},
        {"/nosuchcommand", "", 0},
        {"/", "", 0},
        {"hello there", "Not connected to server", 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.line);
        // Resetting before every row makes each toggle start OFF, so the answers always read ON.
        settings_reset();
        run_settings_reset();
        int taken = -1;
        EXPECT_EQ(answer(r.line, &taken), r.answer);
        EXPECT_EQ(taken, r.taken);
    }
}

// Toggles flip on each call. A value given to a command is clamped, and a longer word that only
// starts with a command name changes nothing.
TEST_F(console, switches_and_values_change_as_answered) {
    EXPECT_EQ(answer("/togglefps"), "FPS display ON");
    EXPECT_EQ(run_settings.draw_fps, 1);
    EXPECT_EQ(answer("/togglefps"), "FPS display OFF");
    EXPECT_EQ(run_settings.draw_fps, 0);

    answer("/fov 500");
    EXPECT_EQ(settings.fov.value, settings.fov.maximum) << "the nearest bound";
    double fov = settings.fov.value;
    answer("/fovy 90");
    EXPECT_EQ(settings.fov.value, fov);

    answer("/messagelines 7");
    EXPECT_EQ(settings.message_lines, 7);
    EXPECT_EQ(message_ring.max_visible, 7);

    // The buckets are printed from label 128 down to label 1, so buckets[0] appears as "128=12"
    // and buckets[7] as "1=3". The second call prints all zeros, which shows that printing empties
    // the buckets.
    loop_state.stats.buckets[0] = 12;
    loop_state.stats.buckets[7] = 3;
    EXPECT_EQ(answer("/fpshist"), "128=12 64=0 32=0 16=0 8=0 4=0 2=0 1=3 ");
    EXPECT_EQ(answer("/fpshist"), "128=0 64=0 32=0 16=0 8=0 4=0 2=0 1=0 ");
}

// Angles are read in degrees. A single number prints the usage text and leaves the camera as it
// was. Two numbers aim the camera, so 90 and -30 give yaw pi/2 and pitch -pi/6, and the turning
// rate stops.
TEST_F(console, camera_angle_needs_two_numbers_and_a_viewed_bike) {
    race_state.viewed_slot = 0;
    race_state.slots[0].bike = reinterpret_cast<bike*>(&race_state); // any bike will do
    view_state.free_camera.yaw_rate = 1;
    EXPECT_EQ(answer("/camangle 10"), "Usage: camangle <yaw> <pitch>");
    EXPECT_EQ(view_state.free_camera.yaw, 0);
    EXPECT_EQ(view_state.free_camera.yaw_rate, 1) << "changes nothing";
    EXPECT_EQ(answer("/camangle 90 -30"), "Camera aimed");
    EXPECT_NEAR(view_state.free_camera.yaw, M_PI / 2, 1e-6);
    EXPECT_NEAR(view_state.free_camera.pitch, -M_PI / 6, 1e-6);
    EXPECT_EQ(view_state.free_camera.yaw_rate, 0);
    race_state.slots[0].bike = nullptr;
}

// The setup name is trimmed of blanks, so "  sand " writes setups/sand. A read that fails still
// sets info_changed. When both the new file and the target exist as folders, the console still
// answers "Setup written" and takes the line.
TEST_F(console, setups_round_trip_and_a_failed_write_still_answers) {
    bike_setup.name = "Kit";
    EXPECT_EQ(answer("/writesetup  sand "), "Setup written");
    ASSERT_TRUE(std::filesystem::exists(home + "setups/sand"));
    bike_setup.name = "Other";
    EXPECT_EQ(answer("/readsetup sand"), "Setup updated");
    EXPECT_EQ(bike_setup.name, "Kit");
    info_changed = 0;
    EXPECT_EQ(answer("/readsetup nothing"), "Error reading setup");
    EXPECT_EQ(info_changed, 1) << "the description is sent again, read or not";

    std::filesystem::create_directories(home + "setups/taken.new");
    std::filesystem::create_directories(home + "setups/taken");
    int taken = 0;
    EXPECT_EQ(answer("/writesetup taken", &taken), "Setup written");
    EXPECT_EQ(taken, 1);
}

// Keyframes are added in reverse order and come out sorted by tick. Deleting removes the first
// keyframe after the given tick, or the last one when none lies after it. With 100, 200 and 300:
// tick 150 removes 200, tick 400 removes 300, and tick 50 removes 100. An empty list stays empty.
TEST_F(console, keyframes_are_added_in_tick_order_and_deleted_around_the_tick) {
    struct row {
        std::vector<int> ticks;
        int now;
        std::vector<int> left;
    };
    const row rows[] = {
        {{100, 200, 300}, 150, {100, 300}},
        {{100, 200, 300}, 400, {100, 200}},
        {{100, 200, 300}, 50, {200, 300}},
        {{100}, 50, {}},
        {{}, 0, {}},
    };
    for (const row& r : rows) {
        std::vector<camera_keyframe> list;
        camera c{};
        for (int i = (int)r.ticks.size() - 1; i >= 0; --i) keyframe_add(&list, c, 75, r.ticks[i]);
        keyframe_delete(&list, r.now);
        std::vector<int> left;
        for (const camera_keyframe& k : list) left.push_back(k.tick);
        EXPECT_EQ(left, r.left) << "at tick " << r.now;
    }

    // The free camera stands at (1, 2, 3) with zero angles, so the recorded rotation is the
    // identity quaternion. A tick count of 256 is listed as time 2.00.
    view_state.free_camera = {1, 2, 3, 0, 0, 0, 0, 75, 0};
    race_state.tick_count = 256;
    EXPECT_EQ(answer("/addkey"), "Keyframe added");
    EXPECT_EQ(answer("/listkeys"),
              "pos = { 1.00, 2.00, 3.00 }, rot = { 0.00, 0.00, -0.00, 1.00 }, time = 2.00");
    EXPECT_EQ(answer("/rmkey"), "Keyframe deleted");
    EXPECT_TRUE(view_state.keyframes.empty());
    race_state.tick_count = 0;
}

// Converting a yaw and pitch to a keyframe quaternion and then back to a rotation must give the
// free camera's own rotation matrix within 1e-5. This holds for angles on both sides of zero and
// beyond a quarter turn.
TEST_F(console, a_keyframe_plays_back_the_view_it_was_taken_from) {
    const float angles[][2] = {{0, 0}, {1.2f, 0}, {-2.5f, 0.4f}, {3.0f, -1.0f}, {0.7f, 1.3f}};
    for (const auto& a : angles) {
        float q[4];
        keyframe_orientation(a[0], a[1], q);
        view_rotation played = keyframe_rotation(q), free = rotation_from_yaw_pitch(a[0], a[1]);
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(played.m[i], free.m[i], 1e-5) << "yaw " << a[0] << " pitch " << a[1];
    }
}

// The text has one line per field in a fixed order, followed by the 20 digest bytes as 40
// lower-case hex digits. Each byte i is i*13+0xA0 kept to 8 bits. So byte 1 is 0xAD, byte 7 is
// 0xFB, and byte 8 wraps from 264 to 0x08, which gives "...fb08...".
TEST(track_info, lines_and_digest_in_lower_case_hex) {
    uint8_t digest[20];
    for (int i = 0; i < 20; ++i) digest[i] = (uint8_t)(i * 13 + 0xA0);
    EXPECT_EQ(track_info_text("rabbithill", "Rabbit Hill", 12, 10, 40, digest),
              "dir=rabbithill\nlongname=Rabbit Hill\nfirstlap=12\nnormallap=10\ngatecount=40\n"
              "hash=a0adbac7d4e1eefb0815222f3c495663707d8a97\n");
}

} // namespace
