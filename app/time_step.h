// app/time_step.h — the frame's step of game time: real time measured, locked, warped or
// stretched toward the server's tick. Main thread only.
#pragma once

// Measures real time and advances target_time and the game clock; returns the step, s.
double frame_time_step();
// Connected: the step stretched while this client lags the server's tick, up to 4 times
// before the start and 12.5 % after it, and shrunk to half at most while it runs ahead.
double stretch_toward_server(double step, int server_tick_target);
