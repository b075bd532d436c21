// tests/track/track_text.h — what the track tests share: a stream over a text, and the
// messages printed while a reader ran.
#pragma once

#include "platform/messages.h"
#include "resources/stream.h"

#include <string>
#include <vector>

// Runs read on a stream over text (null for a missing file) and returns the messages it
// printed, oldest first.
template <typename F>
std::vector<std::string> read_text(const char* text, F read) {
    int before = message_ring.next;
    std::string kept = text ? text : "";
    stream* s = text ? stream_open_text(kept.data(), (int)kept.size()) : nullptr;
    read(s);
    stream_close(s);
    std::vector<std::string> printed;
    for (int i = before; i != message_ring.next; i = (i + 1) % message_ring_size)
        printed.push_back(message_ring.lines[i]);
    return printed;
}
