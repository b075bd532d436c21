// render/number_plate.cpp — the plate number painted into a bike's number picture in software
// from the digit fonts' kept pixels: black ink over what is there, centred, as large as the
// plate allows; long numbers take the condensed digits.
#include "render/text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float plate_margin = 0.08f; // of the picture, kept clear on every side
constexpr float digit_height = 0.7f;  // of the picture, when the width allows

float text_advance(const font_record& f, const char* text) {
    float w = 0;
    for (const unsigned char* c = (const unsigned char*)text; *c; ++c)
        if (f.box[*c][2] > f.box[*c][0]) w += f.advance[*c];
    return w;
}

// The font's alpha at picture coordinates (x, y), bilinear, 0 outside the box.
float glyph_alpha(const font_record& f, float x, float y, int left, int top, int right,
                  int bottom) {
    x -= 0.5f, y -= 0.5f;
    int x0 = (int)std::floor(x), y0 = (int)std::floor(y);
    float fx = x - x0, fy = y - y0, sum = 0;
    for (int dy = 0; dy < 2; dy++)
        for (int dx = 0; dx < 2; dx++) {
            int px = x0 + dx, py = y0 + dy;
            if (px < left || px >= right || py < top || py >= bottom) continue;
            float weight = (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy);
            sum += weight * f.pixels[((size_t)py * f.width + px) * 4 + 3] / 255.0f;
        }
    return sum;
}

void draw_glyph(const font_record& f, unsigned char c, float x0, float y0, float scale,
                uint8_t* rgba, int size) {
    int left = (int)std::lround(f.box[c][0] * f.width),
        top = (int)std::lround(f.box[c][1] * f.height);
    int right = (int)std::lround(f.box[c][2] * f.width),
        bottom = (int)std::lround(f.box[c][3] * f.height);
    float w = (right - left) * scale, h = (bottom - top) * scale;
    for (int y = std::max(0, (int)y0); y < std::min(size, (int)std::ceil(y0 + h)); y++)
        for (int x = std::max(0, (int)x0); x < std::min(size, (int)std::ceil(x0 + w)); x++) {
            float a = glyph_alpha(f, left + (x + 0.5f - x0) / scale, top + (y + 0.5f - y0) / scale,
                                  left, top, right, bottom);
            if (a <= 0) continue;
            uint8_t* p = rgba + ((size_t)y * size + x) * 4;
            for (int k = 0; k < 3; k++) p[k] = (uint8_t)std::lround(p[k] * (1 - a));
            p[3] = (uint8_t)std::lround(255 * a + p[3] * (1 - a));
        }
}

} // namespace

void draw_plate_number(const font_record& big, const font_record& condensed, const char* text,
                       uint8_t* rgba, int size) {
    if (!text || !*text) return;
    float room = size * (1 - 2 * plate_margin), line = size * digit_height;
    const font_record* f = &big;
    if (big.pixels.empty() || text_advance(big, text) * line > room) f = &condensed;
    if (f->pixels.empty()) return;
    float advance = text_advance(*f, text);
    if (advance <= 0) return;
    line = std::min(line, room / advance);
    const float* digit = f->box[(unsigned char)'0'];
    float band = f->height * (digit[3] - digit[1]);
    if (band <= 0) return;
    float scale = line / band, x = (size - advance * line) / 2, y = (size - line) / 2;
    for (const unsigned char* c = (const unsigned char*)text; *c; ++c) {
        if (f->box[*c][2] <= f->box[*c][0]) continue;
        draw_glyph(*f, *c, x, y, scale, rgba, size);
        x += f->advance[*c] * line;
    }
}
