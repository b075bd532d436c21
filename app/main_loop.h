// app/main_loop.h — the frame loop and its state: the view mode, pause, the game time run
// and allowed, the control outputs of this tick and the frame statistics. Main thread only.
#pragma once

#include "app/input_events.h"
#include "app/ride_controls.h"

#include <cstdint>

struct game_window;
struct axis_handle;

enum view_mode { view_riding = 0, view_editor = 2, view_chase = 3, view_free = 4, view_title = 5 };

constexpr int frame_bucket_count = 8;

// Frame intervals for the race display and the console.
struct frame_stats {
    int buckets[frame_bucket_count];    // j < 7: shorter than tick × 2^j; 7: the rest
    double shortest_step, longest_step; // s
};

struct loop_state_record {
    int view_mode;
    int paused;
    double last_frame_time;       // s, clock at the end of the last measurement
    double sim_time, target_time; // s of game time run, and allowed
    int mouse_held;               // "cursor-left" is down
    float control_outputs[control_output_count];
    ride_control ride_controls[ride_binding_count];
    uint32_t menu_keys[menu_key_count]; // 0 when a key is unbound
    axis_handle* cursor_x;
    axis_handle* cursor_y;
    int cursor_last_x, cursor_last_y;
    frame_stats stats;
    int dab_latched;        // the sticky sit/dab state
    float dab_last;         // last tick's sit/dab output
    int screenshot_next;    // number of the next screenshot; 0 until the files were scanned
    int screenshot_pending; // the screenshot key was pressed: write the next frame
    int frame_input;        // input events taken or cursor moves seen in this frame
    double max_frame_rate;  // frames a second drawn at most; 0 for no limit of the loop's own
};
extern loop_state_record loop_state;

// Runs frames until the window is closed.
void main_loop(game_window* window);
// One frame; false once the window has been closed.
bool main_loop_frame(game_window* window);

// With --warp: once the race leader has finished, turns the line-up by one gate (the last
// gate's rider to the first) and starts the next race with the configured length.
void warp_next_race();
