// render/text.cpp — fonts cut from their pictures by marker columns and rows, and text drawn
// glyph by glyph with the colour escapes of a terminal.
#include "render/text.h"

#include "platform/gl.h"
#include "resources/images.h"
#include "resources/textures.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// The font every draw_text call uses; while its texture is 0, draw_text draws nothing.
font_record main_font;
// overlay_grid maps rows onto these half extents at distance 1; the defaults give a 4:3 view.
float half_width = 1, half_height = 0.75f;

namespace {

// The advance, in line heights, of bytes the font lacks, and of the space when the font has no
// '-'.
constexpr float missing_advance = 2.0f / 3;
// The shadow copy moves this far right and down, a sixteenth of a line height.
constexpr float shadow_offset = 1.0f / 16;
// escape is the byte that starts a colour sequence; max_numbers caps the parameters kept from one
// sequence, and extra ones are dropped.
constexpr int escape = 27, max_numbers = 64;

// The colours picked by the low four bits of a mode: 0 to 7 at 0.75 intensity, 8 to 15 at full.
const float palette[16][3] = {
    {0, 0, 0},     {0.75f, 0, 0},     {0, 0.75f, 0},     {0.75f, 0.75f, 0},
    {0, 0, 0.75f}, {0.75f, 0, 0.75f}, {0, 0.75f, 0.75f}, {0.75f, 0.75f, 0.75f},
    {0, 0, 0},     {1, 0, 0},         {0, 1, 0},         {1, 1, 0},
    {0, 0, 1},     {1, 0, 1},         {0, 1, 1},         {1, 1, 1},
};

// Compares the RGBA pixel at (x, y), rows being width pixels of 4 bytes, with the marker's four
// bytes.
bool is_marker(const uint8_t* pixels, int width, int x, int y, const uint8_t* marker) {
    return memcmp(pixels + ((size_t)y * width + x) * 4, marker, 4) == 0;
}

// The bottom of the band starting at top: the next row whose first pixel is the marker.
int band_bottom(const font_record* f, int top, const uint8_t* marker) {
    // With no marker row left, the band runs to the picture's bottom.
    for (int y = top + 1; y < f->height; ++y)
        if (is_marker(f->pixels.data(), f->width, 0, y, marker)) return y;
    return f->height;
}

// The next marker column in row top after x = after; the picture's width when none is left, which
// load_font takes as the end of the band.
int next_edge(const font_record* f, int top, int after, const uint8_t* marker) {
    for (int x = after + 1; x < f->width; ++x)
        if (is_marker(f->pixels.data(), f->width, x, top, marker)) return x;
    return f->width;
}

// The pen walk shared by drawing and measuring: calls glyph for every drawn byte.
template <typename Glyph>
void walk(const char* text, int mode, Glyph glyph, float* end_x) {
    const font_record& f = main_font;
    float space = f.advance[(unsigned char)' '];
    float x = 0, y = 0;
    for (const unsigned char* p = (const unsigned char*)text; *p; ++p) {
        unsigned char c = *p;
        // Spaces only move the pen. A tab goes to the next multiple of eight spaces, e.g. with a
        // space of 0.5 and x = 1.2, 4 * (floor(1.2 / 4) + 1) = 4. A newline returns x to 0 and
        // moves y down one line height.
        if (c == ' ')
            x += space;
        else if (c == '\r')
            x = 0;
        else if (c == '\n')
            x = 0, y -= 1;
        else if (c == '\t')
            x = 8 * space * (std::floor(x / (8 * space)) + 1);
        else if (c == escape && p[1] == '[' && !(mode & mode_no_escapes)) {
            // value -1 marks an empty parameter, which counts as 0, e.g. ESC[;1m gives the numbers
            // 0 and 1.
            int numbers[max_numbers], count = 0, value = -1;
            // Parameter bytes are read up to a final byte from '@' to '~'; bytes other than digits
            // and ';' are skipped.
            for (p += 2; *p && !(*p >= '@' && *p <= '~'); ++p) {
                if (*p >= '0' && *p <= '9')
                    value = (value < 0 ? 0 : value * 10) + (*p - '0');
                else if (*p == ';') {
                    if (count < max_numbers) numbers[count++] = value < 0 ? 0 : value;
                    value = -1;
                }
            }
            // A trailing parameter is kept only when digits follow the last ';', so ESC[1;m keeps
            // just 1.
            if (value >= 0 && count < max_numbers) numbers[count++] = value;
            // A sequence cut off by the end of the string ends the walk, and nothing after it is
            // drawn.
            if (!*p) break;
            // Only the final byte 'm' changes the mode; any other sequence is skipped without
            // drawing.
            if (*p == 'm') {
                // ESC[m with no number resets to the caller's colour, as 0 does, dropping bold
                // too.
                if (count == 0) mode = mode_caller_colour;
                for (int i = 0; i < count; ++i) {
                    int n = numbers[i];
                    // 1 and 22 set and clear bold; 30 to 37 pick a palette colour only for the
                    // main text and 40 to 47 only for the shadow copy, keeping bold.
                    if (n == 0)
                        mode = mode_caller_colour;
                    else if (n == 1)
                        mode |= mode_bold;
                    else if (n == 22)
                        mode &= ~mode_bold;
                    else if (n >= 30 && n <= 37 && !(mode & mode_shadow))
                        mode = (mode & mode_bold) | (n - 30);
                    else if (n >= 40 && n <= 47 && (mode & mode_shadow))
                        mode = (mode & mode_bold) | (n - 40);
                }
            }
        } else {
            // Every other byte, control bytes included, is drawn and moves the pen by its advance;
            // a byte the font lacks has an all-zero box and the missing advance.
            glyph(c, x, y, mode);
            x += f.advance[c];
        }
    }
    if (end_x) *end_x = x;
}

// Glyphs collected for one indexed draw of two triangles each.
constexpr int batch_glyphs = 256;
// Four corners per glyph in parallel arrays for the client-state pointers; 256 glyphs make 1024
// vertices, well within unsigned short indices.
struct glyph_batch {
    float vertices[batch_glyphs * 4][3];
    float coords[batch_glyphs * 4][2];
    float colours[batch_glyphs * 4][4];
    unsigned short indices[batch_glyphs * 6];
    int count;
};
glyph_batch batch;

// The indices are rebuilt on each draw as two triangles per quad, (0,1,2) and (0,2,3), offset by 4
// per glyph, e.g. glyph 2 gives 8,9,10,8,10,11. The three client arrays must be enabled, which
// draw_text does.
void batch_draw() {
    if (batch.count == 0) return;
    for (int g = 0; g < batch.count; ++g) {
        const unsigned short first = (unsigned short)(g * 4);
        const unsigned short corners[6] = {
            first, (unsigned short)(first + 1), (unsigned short)(first + 2),
            first, (unsigned short)(first + 2), (unsigned short)(first + 3)};
        memcpy(&batch.indices[g * 6], corners, sizeof corners);
    }
    gl.VertexPointer(3, GL_FLOAT, 0, batch.vertices);
    gl.TexCoordPointer(2, GL_FLOAT, 0, batch.coords);
    gl.ColorPointer(4, GL_FLOAT, 0, batch.colours);
    gl.DrawElements(GL_TRIANGLES, batch.count * 6, GL_UNSIGNED_SHORT, batch.indices);
    batch.count = 0;
}

void batch_add(float x, float y, float w, const float* box, const float* colour) {
    // A full batch is drawn first, so text longer than 256 glyphs goes out in several draws.
    if (batch.count == batch_glyphs) batch_draw();
    int at = batch.count * 4;
    // The quad is w wide and one line high from the pen; its top edge takes the box's top v
    // (box[1]), so rows of the picture run downward on screen.
    const float corners[4][4] = {{x, y, box[0], box[3]},
                                 {x + w, y, box[2], box[3]},
                                 {x + w, y + 1, box[2], box[1]},
                                 {x, y + 1, box[0], box[1]}};
    for (int i = 0; i < 4; ++i) {
        float* v = batch.vertices[at + i];
        v[0] = corners[i][0], v[1] = corners[i][1], v[2] = 0;
        batch.coords[at + i][0] = corners[i][2];
        batch.coords[at + i][1] = corners[i][3];
        memcpy(batch.colours[at + i], colour, 4 * sizeof(float));
    }
    ++batch.count;
}

// Also true for empty text, so draw_text returns before changing any GL state.
bool blank(const char* text) {
    for (; *text; ++text)
        if (!strchr(" \t\r\n", *text)) return false;
    return true;
}

} // namespace

void load_font(font_record* f, const char* picture, const char* characters, bool keep_pixels) {
    // The defaults come first, so a picture that fails to read leaves every byte with the missing
    // advance, an empty box and texture 0.
    for (int i = 0; i < 256; ++i) {
        f->advance[i] = missing_advance;
        f->box[i][0] = f->box[i][1] = f->box[i][2] = f->box[i][3] = 0;
    }
    f->texture = 0;
    image img;
    if (!image_read_rgba(picture, &img) || img.channels != 4) return;
    f->width = img.width;
    f->height = img.height;
    f->pixels.assign(img.pixels.begin(), img.pixels.begin() + (size_t)img.width * img.height * 4);
    uint8_t marker[4];
    // The top-left pixel's colour is the marker that separates glyph columns and bands.
    memcpy(marker, f->pixels.data(), 4);
    int top = 0, bottom = band_bottom(f, 0, marker);
    int left = 0, right = next_edge(f, top, 0, marker);
    for (const unsigned char* c = (const unsigned char*)characters; *c; ++c) {
        // Past the end of a band the next band starts at its bottom row; after the last band the
        // cut goes back to the top.
        if (right >= f->width) {
            top = bottom >= f->height ? 0 : bottom;
            bottom = band_bottom(f, top, marker);
            left = 0;
            right = next_edge(f, top, 0, marker);
        }
        f->box[*c][0] = (float)left / f->width;
        f->box[*c][1] = (float)top / f->height;
        f->box[*c][2] = (float)right / f->width;
        f->box[*c][3] = (float)bottom / f->height;
        // The advance is the glyph's width over its band's height, e.g. a 12-pixel span in a
        // 24-pixel band gives 0.5 line heights.
        f->advance[*c] = (float)(right - left) / (bottom - top);
        left = right;
        right = next_edge(f, top, right, marker);
    }
    f->advance[(unsigned char)' '] =
        strchr(characters, '-') ? f->advance[(unsigned char)'-'] : missing_advance;
    // Marker pixels become transparent white, so the separators never show in drawn glyphs.
    for (size_t i = 0; i < f->pixels.size(); i += 4)
        if (memcmp(&f->pixels[i], marker, 4) == 0) {
            const uint8_t clear[4] = {255, 255, 255, 0};
            memcpy(&f->pixels[i], clear, 4);
        }
    // With keep_pixels the pixels stay in memory and texture stays 0.
    if (keep_pixels) return;
    uint32_t memory;
    f->texture = texture_upload(f->pixels.data(), f->width, f->height, 4, false, 0, 0, &memory);
    f->pixels.clear();
    f->pixels.shrink_to_fit();
}

void draw_text(float r, float g, float b, float a, const char* text, int mode) {
    // Needs a font texture and a loaded GL table; whitespace-only text draws nothing.
    if (!text || blank(text) || !main_font.texture || !gl.Begin) return;
    gl.Enable(GL_TEXTURE_2D);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    gl.BindTexture(GL_TEXTURE_2D, main_font.texture);
    gl.EnableClientState(GL_VERTEX_ARRAY);
    gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.EnableClientState(GL_COLOR_ARRAY);
    walk(
        text, mode,
        [&](unsigned char c, float x, float y, int m) {
            // Palette colours take the caller's alpha too; bold lifts each channel of the caller's
            // colour by 0.25, capped at 1, e.g. 0.9 gives 1.
            float colour[4] = {0, 0, 0, a};
            if (m & mode_caller_colour) {
                float lift = (m & mode_bold) ? 0.25f : 0;
                colour[0] = std::fmin(r + lift, 1);
                colour[1] = std::fmin(g + lift, 1);
                colour[2] = std::fmin(b + lift, 1);
            } else {
                memcpy(colour, palette[m & 15], 3 * sizeof(float));
            }
            batch_add(x, y, main_font.advance[c], main_font.box[c], colour);
        },
        nullptr);
    // Draws what the walk left in the batch; the client arrays are turned off again, while
    // blending stays on.
    batch_draw();
    gl.DisableClientState(GL_COLOR_ARRAY);
    gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.DisableClientState(GL_VERTEX_ARRAY);
    gl.Disable(GL_TEXTURE_2D);
}

void text_plain(float r, float g, float b, float a, const char* text) {
    draw_text(r, g, b, a, text, mode_caller_colour);
}

void text_white(const char* text) {
    text_plain(1, 1, 1, 1, text);
}

// The half-alpha black shadow goes first with mode_shadow, so codes 40 to 47 colour it, then the
// text is drawn over it.
void text_shadowed(float r, float g, float b, float a, const char* text) {
    gl.PushMatrix();
    gl.Translatef(shadow_offset, -shadow_offset, 0);
    draw_text(0, 0, 0, a * 0.5f, text, mode_caller_colour | mode_shadow);
    gl.PopMatrix();
    draw_text(r, g, b, a, text, mode_caller_colour);
}

// Each byte adds its stored advance without the walk, so escape bytes count as glyphs, just as
// text_raw draws them.
float text_raw_width(const char* text) {
    float w = 0;
    for (const unsigned char* c = (const unsigned char*)text; *c; ++c) w += main_font.advance[*c];
    return w;
}

void text_raw(float r, float g, float b, float a, float x, const char* text, bool shadow) {
    gl.PushMatrix();
    gl.Translatef(x, 0, 0);
    if (shadow) {
        gl.PushMatrix();
        gl.Translatef(shadow_offset, -shadow_offset, 0);
        draw_text(0, 0, 0, a * 0.5f, text, mode_caller_colour | mode_shadow | mode_no_escapes);
        gl.PopMatrix();
    }
    draw_text(r, g, b, a, text, mode_caller_colour | mode_no_escapes);
    gl.PopMatrix();
}

void text_raw_centred(float r, float g, float b, float a, float left, float right, const char* text,
                      bool shadow) {
    // The left edge is the midpoint less half the width, e.g. left 0, right 10 and width 4 give x
    // = 3.
    text_raw(r, g, b, a, (left + right - text_raw_width(text)) * 0.5f, text, shadow);
}

void text_line(const char* text) {
    text_shadowed(0.75f, 0.75f, 0.75f, 1, text);
}

void text_centred_plain(float r, float g, float b, float a, float left, float right,
                        const char* text) {
    gl.PushMatrix();
    gl.Translatef((left + right - text_width(text)) * 0.5f, 0, 0);
    text_plain(r, g, b, a, text);
    gl.PopMatrix();
}

void text_centred(float r, float g, float b, float a, float left, float right, const char* text) {
    gl.PushMatrix();
    gl.Translatef((left + right - text_width(text)) * 0.5f, 0, 0);
    text_shadowed(r, g, b, a, text);
    gl.PopMatrix();
}

void text_right(float r, float g, float b, float a, float x, const char* text) {
    gl.PushMatrix();
    gl.Translatef(x - text_width(text), 0, 0);
    text_shadowed(r, g, b, a, text);
    gl.PopMatrix();
}

// Runs the walk with a glyph step that draws nothing; the result is the pen's x at the end, which
// after a newline is the last line's width, not the widest one.
float text_width(const char* text) {
    float end = 0;
    walk(
        text, mode_caller_colour, [](unsigned char, float, float, int) {}, &end);
    return end;
}

void overlay_grid(int rows) {
    // Each row is 2 * half_height / rows high, e.g. 0.75 and 30 rows give 0.05; the origin goes to
    // the left edge one row below the top at distance 1, so row 0 of the text is the top row.
    // overlay_end pops the matrix.
    float s = 2 * half_height / rows;
    gl.MatrixMode(GL_MODELVIEW);
    gl.PushMatrix();
    gl.LoadIdentity();
    gl.Translatef(-half_width, half_height - s, -1);
    gl.Scalef(s, s, s);
}

void overlay_end() {
    gl.PopMatrix();
}

// Flat boxes are drawn whichever way round their corners are given.
void fill_box(float r, float g, float b, float a, float x0, float y0, float x1, float y1) {
    // Culling is turned back on afterwards whatever it was before, and blending is left on.
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.Color4f(r, g, b, a);
    gl.Begin(GL_QUADS);
    gl.Vertex3f(x0, y0, 0);
    gl.Vertex3f(x0, y1, 0);
    gl.Vertex3f(x1, y1, 0);
    gl.Vertex3f(x1, y0, 0);
    gl.End();
    gl.Enable(GL_CULL_FACE);
}

void textured_box(unsigned texture, float a, float x0, float y0, float x1, float y1) {
    textured_box_part(texture, a, x0, y0, x1, y1, 0, 0, 1, 1);
}

void textured_box_part(unsigned texture, float a, float x0, float y0, float x1, float y1, float u0,
                       float v0, float u1, float v1) {
    if (!texture) return;
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_TEXTURE_2D);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    // White modulated by the texture keeps its colours; a scales only the alpha.
    gl.Color4f(1, 1, 1, a);
    gl.Begin(GL_QUADS);
    // u0,v0 go on corner (x0,y0) and u1,v1 on (x1,y1), so swapping v0 and v1 flips the picture
    // vertically.
    gl.TexCoord2f(u0, v0);
    gl.Vertex3f(x0, y0, 0);
    gl.TexCoord2f(u0, v1);
    gl.Vertex3f(x0, y1, 0);
    gl.TexCoord2f(u1, v1);
    gl.Vertex3f(x1, y1, 0);
    gl.TexCoord2f(u1, v0);
    gl.Vertex3f(x1, y0, 0);
    gl.End();
    gl.Disable(GL_TEXTURE_2D);
    gl.Enable(GL_CULL_FACE);
}
