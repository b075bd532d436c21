// tools/mkdata/number_pictures.cpp — "numbers.png" and "numbers-condensed.png": the digits
// "0" to "9" for the number plates, big and bold, in one 64-row band laid out like the font
// picture (marker pixels in the top row end each glyph, one in column 0 starts the band).
// The condensed digits are narrower so that long numbers still fit a plate.
#include "tools/mkdata/mkdata.h"
#include "tools/mkdata/raster.h"

#include <cmath>

namespace {

constexpr int band_height = 64;
constexpr float baseline_row = 56;
constexpr float digit_scale = 2.6f; // cap height about 49 rows
constexpr float box_margin = 2;     // clear columns on either side of the ink
constexpr colour marker = {1, 0, 1, 1};
constexpr colour clear_white = {1, 1, 1, 0};
constexpr colour white = {1, 1, 1, 1};

void put_marker(canvas& c, int x, int y) {
    float* p = &c.rgba[((size_t)y * c.width + x) * 4];
    p[0] = marker.r, p[1] = marker.g, p[2] = marker.b, p[3] = marker.a;
}

std::string digit_picture(float width_scale, float pen_radius) {
    std::vector<std::vector<polyline>> glyphs;
    std::vector<int> widths;
    int total = 0;
    for (char ch = '0'; ch <= '9'; ch++) {
        float w;
        std::vector<polyline> lines = glyph_lines(ch, &w);
        float ink = w * digit_scale * width_scale;
        int box = (int)std::ceil(ink + 2 * pen_radius + 2 * box_margin);
        float offset = (box - ink) / 2;
        for (polyline& l : lines)
            for (point& q : l)
                q = {offset + q.x * digit_scale * width_scale, baseline_row - q.y * digit_scale};
        glyphs.push_back(std::move(lines));
        widths.push_back(box);
        total += box;
    }
    int width = 64;
    while (width <= total) width *= 2; // room for the closing marker column
    canvas c = make_canvas(width, band_height, clear_white);
    int x = 0;
    for (size_t i = 0; i < glyphs.size(); i++) {
        // Each glyph on a canvas of its own box, so no ink strays into a neighbour.
        canvas cell = make_canvas(widths[i], band_height, clear_white);
        draw_strokes(cell, glyphs[i], pen_radius, white);
        for (int y = 1; y < band_height; y++)
            for (int cx = 0; cx < cell.width; cx++)
                for (int k = 0; k < 4; k++)
                    c.rgba[((size_t)y * c.width + x + cx) * 4 + k] =
                        cell.rgba[((size_t)y * cell.width + cx) * 4 + k];
        x += widths[i];
        put_marker(c, x, 0);
    }
    put_marker(c, 0, 0);
    return canvas_png(c, 4);
}

} // namespace

std::string make_numbers_picture() {
    return digit_picture(1, 4.5f);
}

std::string make_condensed_numbers_picture() {
    return digit_picture(0.62f, 4);
}
