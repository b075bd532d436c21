// app/time_step.h — the frame's step of game time: real time measured, locked, warped or
// stretched toward the server's tick. Main thread only.
#pragma once

// Measures real time and advances target_time and the game clock; returns the step, s.
double frame_time_step();
// Connected: the step stretched while this client lags the server's tick, up to 4 times
// before the start and 12.5 % after it, and shrunk to half at most while it runs ahead.
double stretch_toward_server(double step, int server_tick_target);
// The most frames a second the loop draws, 0 for no limit of its own: max_fps when above 0;
// none when below 0; when 0, the display's refresh rate (60 when unknown) unless the buffer
// swap already waits for the display.
double frame_rate_limit(int max_fps, bool swap_waits, int refresh_rate);
