// resources/image_read.cpp — choosing an image reader from a file's first word, the plain
// RGB and RGBA readers, the last-error text and the size checks every reader shares.
// Main thread only.
#include "resources/images.h"

#include <cstring>

namespace {

// Longer texts are cut to 127 characters by image_set_error's snprintf, which keeps the
// terminator.
constexpr int error_bytes = 128;
char last_error[error_bytes];

constexpr int magic_bytes = 16; // "%15s" and its terminator

// Clearing the first byte keeps magic a terminated string when the scan matches nothing, so
// callers never compare against stale bytes.
bool read_magic(stream* s, char magic[magic_bytes]) {
    magic[0] = 0;
    return stream_scanf(s, "%15s", magic) == 1;
}

// Three channels to four with the given alpha; four to three by dropping it.
void image_set_channels(image* img, int channels, uint8_t alpha) {
    if (img->channels == channels) return;
    // Converts level 0 only. For 2 x 2 RGB going to four channels, count is 4 and out 16 bytes;
    // each pixel copies its three colours and gets alpha as byte 3. From four to three the loop
    // stops at c = 2, dropping alpha.
    size_t count = (size_t)img->width * img->height;
    std::vector<uint8_t> out(count * channels);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* from = &img->pixels[i * img->channels];
        uint8_t* to = &out[i * channels];
        for (int c = 0; c < channels; ++c) to[c] = c < img->channels ? from[c] : alpha;
    }
    // Any mip chain lived in the old pixels, so has_mips is cleared along with them.
    img->pixels.swap(out);
    img->channels = channels;
    img->has_mips = false;
}

} // namespace

const char* image_last_error() {
    return last_error;
}

void image_set_error(const char* text) {
    snprintf(last_error, sizeof last_error, "%s", text);
}

int64_t image_stream_bytes_left(stream* s) {
    // The file offset doesn't count what gzip and scrambled streams deliver, so their remainder is
    // unknown.
    if (s->gzipped || s->scrambled) return -1;
    long here = ftell(s->file);
    if (here < 0 || fseek(s->file, 0, SEEK_END) != 0) return -1;
    long end = ftell(s->file);
    if (fseek(s->file, here, SEEK_SET) != 0 || end < here) return -1;
    int64_t left = end - here;
    // The stream's length minus its position caps the file's remainder: 600 bytes to the end, with
    // length 500 and position 300, leave 200, or 201 with a pushed-back byte.
    int64_t member_left = (int64_t)s->length - s->position;
    if (member_left < left) left = member_left > 0 ? member_left : 0;
    return left + (s->pushback >= 0 ? 1 : 0);
}

bool image_size_fits(stream* s, int width, int height, int64_t bytes_per_pixel) {
    if (width <= 0 || height <= 0 || width > image_dimension_limit ||
        height > image_dimension_limit)
        return false;
    int64_t left = image_stream_bytes_left(s);
    // An unknown length passes. Example: 100 x 100 at 3 bytes a pixel needs 30000 bytes left.
    return left < 0 || (int64_t)width * height * bytes_per_pixel <= left;
}

bool image_magic_known(const char* magic) {
    return !strcmp(magic, "R6") || !strcmp(magic, "R7") || !strcmp(magic, "P3") ||
           !strcmp(magic, "P6") || !strcmp(magic, "P2") || !strcmp(magic, "P5");
}

bool image_read_body(stream* s, const char* magic, image* out) {
    // Each read begins with an empty error and a default image; an unrecognised word returns false
    // without an error text.
    last_error[0] = 0;
    *out = image();
    if (!strcmp(magic, "R6")) return image_read_predictive(s, 3, 3, out);
    if (!strcmp(magic, "R7")) return image_read_predictive(s, 4, 4, out);
    if (!strcmp(magic, "P3") || !strcmp(magic, "P6") || !strcmp(magic, "P2") ||
        !strcmp(magic, "P5"))
        return image_read_pnm(s, magic, out);
    return false;
}

bool image_read_stream(stream* s, image* out) {
    char magic[magic_bytes];
    return read_magic(s, magic) && image_read_body(s, magic, out);
}

bool image_read(const char* name, image* out) {
    last_error[0] = 0;
    stream* s = stream_open(name, "rb");
    if (!s) return false;
    char magic[magic_bytes];
    // A failed scan leaves a word no reader knows, which sends the name to the PNG reader.
    read_magic(s, magic);
    bool known = image_magic_known(magic);
    bool ok = known && image_read_body(s, magic, out);
    stream_close(s);
    // PNG starts again from the first byte: the word read above may have eaten into it.
    return known ? ok : image_read_png(name, out);
}

bool image_read_rgb(stream* s, image* out) {
    char magic[magic_bytes];
    if (!read_magic(s, magic)) return false;
    *out = image();
    last_error[0] = 0;
    bool ok;
    // An R7 decoded into three channels loses its alpha; a failure leaves a default image rather
    // than partial pixels.
    if (!strcmp(magic, "R6") || !strcmp(magic, "R7"))
        ok = image_read_predictive(s, magic[1] == '6' ? 3 : 4, 3, out);
    else if (!strcmp(magic, "P3") || !strcmp(magic, "P6"))
        ok = image_read_pnm(s, magic, out);
    else
        ok = false;
    if (!ok) *out = image();
    return ok;
}

bool image_read_rgba(const char* name, image* out) {
    stream* s = stream_open(name, "rb");
    if (!s) return false;
    char magic[magic_bytes];
    read_magic(s, magic);
    bool predictive = !strcmp(magic, "R6") || !strcmp(magic, "R7");
    bool ok = predictive && image_read_body(s, magic, out);
    stream_close(s);
    // Anything but a predictive word goes to the PNG reader by name; the result is then widened to
    // four channels.
    if (!predictive) ok = image_read_png(name, out);
    if (ok) image_set_channels(out, 4, 255);
    return ok;
}
