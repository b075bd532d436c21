// app/config.h — the configuration file "@config": read at start-up, written in full at
// shutdown. Window size and display switches go straight into the run settings.
#pragma once

struct stream;

void read_config();
void write_config();
// The configuration's lines from an open stream (what read_config does with "@config").
void config_read_lines(stream* in);
