// net/net.h — the session with one race server: polled once per tick on the main thread.
#pragma once

int session_connected();
// The server's tick this client should reach; below 1 no game tick runs.
int session_server_tick_target();
// The server runs no race (warm-up): collisions are off and remote riders lag.
int session_warmup();
int session_own_slot();
// One step of the session protocol, once per tick before the game tick.
void session_step();
// Says goodbye to the server and closes the socket.
void session_disconnect();
// Back to no session: own slot none, no socket, lists freed.
void session_reset();

// A chat line for the server: refused (0) within 2 s of game clock of the last one sent,
// else taken (1), with "Not connected to server" while there is none.
int net_chat(const char* text);
// The console's "sendfile" line: checks the name and opens "@outgoing/" + name to send it.
void send_file(const char* line);
