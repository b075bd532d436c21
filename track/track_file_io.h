// track/track_file_io.h — what the readers and writers of the track files share: lines read
// whole from a stream, writers that print "%f" with the C locale's decimal point, and the
// save of a finished file with its "Can't open" message.
#pragma once

#include <string>

struct stream;

// The next line without its line feed (and carriage return); false at the end of the data.
// A line of any length is read whole.
bool stream_read_line(stream* s, std::string* line);
// Appends printf-formatted text.
void text_printf(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Writes the bytes to the game name path; when the file can't be created, shows
// "Can't open '<shown_name>'" and returns 0.
int track_file_save(const char* path, const char* shown_name, const std::string& bytes);
