// track/track_file_io.h — what the readers and writers of the track files share: lines read
// whole from a stream, writers that print "%f" with the C locale's decimal point, and the
// save of a finished file with its "Can't open" message.
#pragma once

#include <string>

struct stream;

// A coordinate, height or size in a track file beyond this (ft) places nothing on any track
// (the largest height field is 8192 samples a side: this leaves 128 ft between them), and a
// heading beyond it (rad) has no precision left. Entries holding such a value, or one that is
// not finite, are refused: taken as they stand they put objects nowhere and orientations
// out of numbers, and bikes go through them.
constexpr float track_value_limit = 1048576;

// Every value finite and within +-track_value_limit.
bool track_values_sound(const float* values, int count);
// Tells the player that an entry of a track file was refused:
// "Error reading <file>: Bad value in <entry>".
void track_value_refused(const char* file, const char* entry);

// The next line without its line feed (and carriage return); false at the end of the data.
// A line of any length is read whole.
bool stream_read_line(stream* s, std::string* line);
// Appends printf-formatted text.
void text_printf(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Writes the bytes to the game name path; when the file can't be created, shows
// "Can't open '<shown_name>'" and returns 0.
int track_file_save(const char* path, const char* shown_name, const std::string& bytes);
