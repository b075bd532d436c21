// render/text.h — the bitmap-font text system and the flat drawing helpers of the displays
// and menus: text in rows one unit high placed by the current GL matrix, colour escapes,
// shadows, text grids over the screen, and boxes. Main thread, GL context current.
#pragma once

#include <cstdint>
#include <vector>

// One font: glyph boxes and advances per byte value.
struct font_record {
    unsigned texture;            // the main font's GL texture; 0 while it has none
    float box[256][4];           // left, top, right, bottom texture coordinates
    float advance[256];          // glyph width in line heights (2/3 when absent)
    int width, height;           // of the picture
    std::vector<uint8_t> pixels; // RGBA, kept for the digit fonts
};

extern font_record main_font;

// The text mode word: palette index in the low 4 bits (8 is bold), and the flags.
constexpr int mode_bold = 8, mode_caller_colour = 16, mode_shadow = 32, mode_no_escapes = 64;

// Builds a font from its picture and character list; an unreadable picture leaves it empty.
// keep_pixels keeps the RGBA picture instead of making a texture.
void load_font(font_record* font, const char* picture, const char* characters, bool keep_pixels);

// Paints the number text in black into an RGBA picture (size x size, rows top first) from
// the digit fonts' kept pixels: the big digits when they fit, else the condensed ones.
void draw_plate_number(const font_record& big, const font_record& condensed, const char* text,
                       uint8_t* rgba, int size);

void draw_text(float r, float g, float b, float a, const char* text, int mode);
void text_plain(float r, float g, float b, float a, const char* text);
void text_white(const char* text);
void text_shadowed(float r, float g, float b, float a, const char* text);
void text_line(const char* text);
void text_centred_plain(float r, float g, float b, float a, float left, float right,
                        const char* text);
void text_centred(float r, float g, float b, float a, float left, float right, const char* text);
void text_right(float r, float g, float b, float a, float x, const char* text);
// The width of the text's last line in row units.
float text_width(const char* text);
// Text that came from other players (names, numbers) is drawn as it stands, its escapes as
// glyphs, so nobody can colour another player's screen: its width, the text at x, and the
// text centred between left and right; the shadow as the other texts have it, when asked.
float text_raw_width(const char* text);
void text_raw(float r, float g, float b, float a, float x, const char* text, bool shadow);
void text_raw_centred(float r, float g, float b, float a, float left, float right, const char* text,
                      bool shadow);

// The half extents of the view at distance 1, kept by the projection.
extern float half_width, half_height;
// A grid of rows over the screen height: row r from the top sits at y = -r.
void overlay_grid(int rows);
void overlay_end();
void fill_box(float r, float g, float b, float a, float x0, float y0, float x1, float y1);
// A texture over the rectangle, its top row at y0.
void textured_box(unsigned texture, float a, float x0, float y0, float x1, float y1);
// The part (u0, v0)..(u1, v1) of the texture, v0 the part's top row, over the rectangle.
void textured_box_part(unsigned texture, float a, float x0, float y0, float x1, float y1, float u0,
                       float v0, float u1, float v1);
