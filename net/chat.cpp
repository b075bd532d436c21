// net/chat.cpp — chat lines and files for the server, as far as they go without one.
#include "core/race_state.h"
#include "net/net.h"
#include "platform/messages.h"
#include "resources/stream.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

constexpr double chat_interval = 2.0;  // s of game clock between two chat lines
constexpr size_t path_limit = 1024;    // a transfer's names with their terminator
double last_chat = -chat_interval - 1; // game clock of the last line sent

} // namespace

int net_chat(const char* text) {
    (void)text;
    if (race_state.game_clock - last_chat <= chat_interval) {
        print_message("No one likes a spammer");
        return 0;
    }
    if (!session_connected()) {
        print_message("Not connected to server");
        return 1;
    }
    // Sending the line (466 bytes at most) comes with the session protocol.
    last_chat = race_state.game_clock;
    return 1;
}

void send_file(const char* line) {
    const char* p = line;
    while (*p == ' ' || *p == '\t') ++p;
    while (*p && *p != ' ' && *p != '\t') ++p;
    while (*p == ' ' || *p == '\t') ++p;
    std::string name = p;
    for (char c : name)
        if (!isalnum((unsigned char)c) && c != '_' && c != '.') {
            print_message("Filename may only contain alphanumeric characters, '_' or '.'");
            return;
        }
    if (std::max(strlen("@outgoing/"), strlen("namefile ")) + name.size() + 1 > path_limit) {
        print_message("Filename too long");
        return;
    }
    stream* s = stream_open(("@outgoing/" + name).c_str(), "rb");
    if (!s) {
        print_message("Can't open file");
        return;
    }
    // Without a server nothing is sent: the file is not kept open and "Sending file" would
    // claim a transfer that never happens.
    stream_close(s);
    if (!session_connected()) {
        print_message("Not connected to server");
        return;
    }
    print_message("Sending file");
}
