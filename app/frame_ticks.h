// app/frame_ticks.h — the ticks a frame runs, each with the input events of its time slot.
// Main thread only.
#pragma once

struct game_window;

// Runs the ticks the frame's step allows, with their input events.
void run_frame_ticks(game_window* window);
