// app/race_hooks.h — what the track loader and the race reset get from the application: the
// Track setting's folder, the engine sounds of new bikes and the progress screen.
#pragma once

struct game_window;

// Connects the loader and the reset to the window (null: headless, progress in the log only)
// and to the sound.
void race_hooks_attach(game_window* window);
