// app/bike_setup.h — the player's bike setup in files: its lines in "@config" and in setup
// files of their own under "@setups/". The values themselves live in core/bike_setup.h.
// Main thread only.
#pragma once

struct stream;

// Takes one key and value; false when the key is not a setup key. A bad value is warned
// about (with the line number) and leaves the item as it was.
bool bike_setup_read(const char* key, const char* value, int line);
// Appends the setup lines ("bike=..." first) to the stream.
void bike_setup_write(stream* out);

// "@setups/" + name: written with the setup lines alone, read offering each line to the setup
// reader only. 1 on success.
int bike_setup_write_file(const char* name);
int bike_setup_read_file(const char* name);
