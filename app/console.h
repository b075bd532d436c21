// app/console.h — the player's text line as chat and console: lines beginning with "/" or
// "\" are commands (display switches, camera aiming and keyframes, setup files, demo names,
// track information), others chat lines for the server. Main thread only.
#pragma once

#include "track/track_digest.h"

#include <cstdint>
#include <string>

// 1 when the line was taken (the chat line keeps it in its history and clears), 0 when it
// was refused (it stays for correction). Every answer goes through print_message.
int console_line(const char* text);

// The text of a track information file: folder, display name, the gates of the first and of
// a normal lap, the start places and the track digest in lower-case hex.
std::string track_info_text(const char* folder, const char* long_name, int first_lap,
                            int normal_lap, int gate_count,
                            const uint8_t digest[track_digest_bytes]);
