// track/track_file_io.cpp — line reading and file saving for the track files. Main thread.
#include "track/track_file_io.h"

#include "platform/messages.h"
#include "resources/stream.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

bool track_values_sound(const float* values, int count) {
    for (int i = 0; i < count; ++i)
        if (!(std::fabs(values[i]) <= track_value_limit)) return false; // also NaN
    return true;
}

void track_value_refused(const char* file, const char* entry) {
    char text[message_line_bytes];
    snprintf(text, sizeof text, "Error reading %s: Bad value in %s\n", file, entry);
    print_message(text);
}

bool stream_read_line(stream* s, std::string* line) {
    line->clear();
    int c = stream_getc(s);
    if (c < 0) return false;
    for (; c >= 0 && c != '\n'; c = stream_getc(s)) *line += (char)c;
    // Strips one trailing carriage return so CRLF files read the same; a last line without a
    // newline is still returned, and false comes only when the stream is already at its end.
    if (!line->empty() && line->back() == '\r') line->pop_back();
    return true;
}

void text_printf(std::string* out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    char buffer[1200];
    int n = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // vsnprintf returns the length it needed, not what fit; a negative result appends nothing.
    if (n < 0) return;
    if ((size_t)n < sizeof buffer) {
        out->append(buffer, (size_t)n);
        return;
    }
    // Longer than the buffer (a long texture name): format again at full size.
    std::string big((size_t)n + 1, '\0');
    // The first vsnprintf used up the va_list, so it is started again for the second pass.
    va_start(args, format);
    vsnprintf(big.data(), big.size(), format, args);
    va_end(args);
    out->append(big.data(), (size_t)n);
}

int track_file_save(const char* path, const char* shown_name, const std::string& bytes) {
    stream* s = stream_open(path, "wb");
    int ok = s && stream_write(s, bytes.data(), (int)bytes.size()) == (int)bytes.size();
    // The flush runs even after a failed write, and either failure makes the save return 0 with
    // the message.
    if (s) ok = stream_flush(s) == 0 && ok;
    stream_close(s);
    if (!ok) {
        char text[1000];
        snprintf(text, sizeof text, "Can't open '%.900s'\n", shown_name);
        print_message(text);
    }
    return ok;
}
