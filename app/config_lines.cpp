// app/config_lines.cpp — line reading, item setting and whole-file writing for the
// configuration and bike setup files.
#include "app/config_lines.h"

#include "platform/log.h"
#include "platform/messages.h"
#include "resources/stream.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
// A full buffer with no newline is treated as an overlong line. That includes a last line of
// exactly 1023 characters that ends without a newline.
constexpr int line_bytes = 1024; // 1023 characters and the terminator
}

void config_warning(int line, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (line > 0)
        log_printf("config warning: line %d: %s\n", line, text);
    else
        log_printf("config warning: %s\n", text);
}

namespace {
// Reads one number and stores it clamped; the value as read goes to *read. Infinities and
// NaN pass any clamp, so they count as no number.
bool read_number(setting_number* n, const char* text, double* read) {
    // "%lf" accepts "inf" and "nan", and the isfinite test turns them away because no comparison
    // against the range would clamp them.
    if (sscanf(text, "%lf", read) != 1 || !std::isfinite(*read)) return false;
    // With minimum 10 and maximum 120, a read of 150 stores 120 and leaves 150 in *read, so the
    // caller can tell that clamping happened.
    n->value = *read < n->minimum ? n->minimum : *read > n->maximum ? n->maximum : *read;
    return true;
}
} // namespace

// The same store as config_set_number but silent. It returns false on a non-number and leaves the
// value unchanged.
bool set_number(setting_number* n, const char* text) {
    double read;
    return read_number(n, text, &read);
}

bool config_set_number(setting_number* n, const char* text, int line) {
    double value;
    if (!read_number(n, text, &value)) {
        config_warning(line, "%s: \"%.100s\" is not a number, kept %f", n->key, text, n->value);
        return false;
    }
    // The read value and the stored value differ only when clamping changed it, so an in-range
    // number gives no warning. With range 10..120, "150" warns "set to 120".
    if (value != n->value)
        config_warning(line, "%s: %.100s is outside %f..%f, set to %f", n->key, text, n->minimum,
                       n->maximum, n->value);
    return true;
}

bool config_set_choice(setting_choice* c, const char* text, int line) {
    // set_choice is taken to return true when the text names one of the choices. Only the refusal
    // adds anything here.
    if (set_choice(c, text)) return true;
    config_warning(line, "%s: \"%.100s\" is not one of its choices, kept \"%s\"", c->key, text,
                   choice_name(c));
    return false;
}

bool setting_item_read(const setting_item& item, const char* key, const char* value, int line) {
    // The comma returns true once the key matches, whether or not the value was accepted. The
    // number is tried before the choice.
    if (item.number && strcmp(key, item.number->key) == 0)
        return config_set_number(item.number, value, line), true;
    if (item.choice && strcmp(key, item.choice->key) == 0)
        return config_set_choice(item.choice, value, line), true;
    return false;
}

void setting_item_write(stream* out, const setting_item& item) {
    // An item with no number is written as its choice, so every item needs one of the two pointers
    // set.
    if (item.number)
        stream_printf(out, "%s=%f\n", item.number->key, item.number->value);
    else
        stream_printf(out, "%s=%s\n", item.choice->key, choice_name(item.choice));
}

// Every field is reset first, so text that fits neither form still leaves a binding with no stale
// axis. Leading white space is skipped and trailing text is kept. "(0.5,1)joy_x" gives an axis
// from 0.5 to 1 named "joy_x", and "(k)space" or "space" gives a key named "space".
void parse_binding(control_binding* b, const char* text) {
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n') ++text;
    b->key_name = nullptr;
    b->key_code = 0;
    b->axis_name = nullptr;
    b->axis = nullptr;
    b->axis_low = 0;
    b->axis_high = 1;
    const char* close = strchr(text, ')');
    float low, high;
    // "(k)" fails the two-float scan, so key bindings never take this branch even though they
    // start with "(".
    if (text[0] == '(' && close && sscanf(text, "(%f,%f)", &low, &high) == 2) {
        // The fields were already reset above, so returning here leaves the binding unbound.
        if (!std::isfinite(low) || !std::isfinite(high)) return; // no usable range: unbound
        b->axis_low = low;
        b->axis_high = high;
        // The axis name is everything after the first ")".
        b->axis_name = intern_string(close + 1);
        return;
    }
    if (strncmp(text, "(k)", 3) == 0) text += 3;
    b->key_name = intern_string(text);
}

void config_read_stream(stream* in, config_line_reader reader) {
    char buffer[line_bytes];
    int line = 0;
    // Set while the rest of an overlong line is being thrown away. Its later chunks are not
    // counted as lines.
    bool in_long_line = false; // the rest of a line too long to use
    while (stream_gets(in, buffer, sizeof buffer)) {
        size_t length = strlen(buffer);
        bool whole = length > 0 && buffer[length - 1] == '\n';
        // A chunk that ends in a newline closes the overlong line, and reading resumes with the
        // next line.
        if (in_long_line) {
            in_long_line = !whole;
            continue;
        }
        ++line;
        // A short last line without a newline is still used. Only a buffer filled to 1023
        // characters with no newline counts as too long.
        if (!whole && length == sizeof buffer - 1) {
            config_warning(line, "longer than %d characters, skipped", line_bytes - 1);
            in_long_line = true;
            continue;
        }
        char* equals = strchr(buffer, '=');
        if (!equals) {
            // Blank or white-space-only lines are skipped without a warning.
            if (buffer[strspn(buffer, " \t\r\n")] != 0) config_warning(line, "no \"=\", skipped");
            continue;
        }
        *equals = 0;
        char* value = equals + 1;
        size_t end = strlen(value);
        while (end > 0 && (value[end - 1] == '\r' || value[end - 1] == '\n')) value[--end] = 0;
        reader(buffer, value, line);
    }
}

int config_read_file(const char* name, config_line_reader reader) {
    stream* in = stream_open(name, "rb");
    if (!in) return 0;
    config_read_stream(in, reader);
    stream_close(in);
    // Returns 1 for any file that opened, however many of its lines were warned about.
    return 1;
}

int config_write_file(const char* name, void (*writer)(stream* out)) {
    // Everything is written to "<name>.new" first. Only a complete write is renamed over the old
    // file.
    std::string fresh = std::string(name) + ".new";
    stream* out = stream_open(fresh.c_str(), "wb");
    if (!out) return 0;
    writer(out);
    // The flush result and the stream's error flag together catch writes that failed anywhere
    // along the way, not only at the end.
    bool ok = stream_flush(out) == 0 && !ferror(out->file);
    stream_close(out);
    if (!ok || !stream_rename(fresh.c_str(), name)) {
        config_warning(0, "could not write %s; the old file is kept", name);
        return 0;
    }
    return 1;
}
