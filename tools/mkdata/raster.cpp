// tools/mkdata/raster.cpp — the canvas drawing the data pictures use: coverage-based
// antialiasing so every edge is smooth without a supersampled copy of the picture.
#include "tools/mkdata/raster.h"

#include "core/vec3.h"
#include "resources/images.h"
#include "resources/writers.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float pi = 3.14159265358979f;
// Each pixel row is sampled at this many evenly spaced heights in fill_polygon, and each sample
// adds at most 1/5 to a pixel's coverage, so a pixel inside all five samples reaches full
// coverage.
constexpr int sub_rows = 5;

// Projects the point onto the segment's line and clamps the projection to the segment, so the ends
// measure round; a zero-length segment gives t 0, the distance to a, which draw_strokes uses to
// draw a one-point line as a dot.
float segment_distance(float px, float py, point a, point b) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len2 : 0;
    t = clamp01(t);
    float ex = px - (a.x + t * dx), ey = py - (a.y + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

} // namespace

// Four floats per pixel, rows one after another, every pixel set to the fill colour.
canvas make_canvas(int width, int height, colour fill) {
    canvas c;
    c.width = width;
    c.height = height;
    c.rgba.resize((size_t)width * height * 4);
    for (size_t i = 0; i < c.rgba.size(); i += 4) {
        c.rgba[i] = fill.r;
        c.rgba[i + 1] = fill.g;
        c.rgba[i + 2] = fill.b;
        c.rgba[i + 3] = fill.a;
    }
    return c;
}

// Non-premultiplied source-over: the destination keeps the alpha the source leaves, and the
// colours are divided by the combined alpha; pixels off the canvas or with no coverage are left
// alone, which also keeps oa above zero. For example, white at coverage 0.5 over opaque black
// gives sa 0.5, da 0.5, oa 1 and grey 0.5.
void blend_pixel(canvas& c, int x, int y, colour col, float coverage) {
    if (x < 0 || y < 0 || x >= c.width || y >= c.height) return;
    float sa = col.a * clamp01(coverage);
    if (sa <= 0) return;
    float* p = &c.rgba[((size_t)y * c.width + x) * 4];
    float da = p[3] * (1 - sa);
    float oa = sa + da;
    p[0] = (col.r * sa + p[0] * da) / oa;
    p[1] = (col.g * sa + p[1] * da) / oa;
    p[2] = (col.b * sa + p[2] * da) / oa;
    p[3] = oa;
}

// Outlines of fewer than three points draw nothing; rows are clipped to the canvas.
void fill_polygon(canvas& c, const polyline& outline, colour col) {
    if (outline.size() < 3) return;
    float top = outline[0].y, bottom = outline[0].y;
    for (point p : outline) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    int y0 = std::max(0, (int)std::floor(top)), y1 = std::min(c.height - 1, (int)bottom);
    // Two spare entries so cover[ib] stays in range when a span ends exactly at the canvas's right
    // edge.
    std::vector<float> cover(c.width + 2);
    std::vector<float> xs;
    for (int y = y0; y <= y1; y++) {
        std::fill(cover.begin(), cover.end(), 0.0f);
        for (int s = 0; s < sub_rows; s++) {
            float sy = y + (s + 0.5f) / sub_rows;
            xs.clear();
            for (size_t i = 0; i < outline.size(); i++) {
                point a = outline[i], b = outline[(i + 1) % outline.size()];
                // An edge counts only when its ends lie on opposite sides of the sub-row;
                // horizontal edges drop out, and the half-open test counts a vertex shared by two
                // edges once.
                if ((a.y <= sy) == (b.y <= sy)) continue;
                xs.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
            }
            std::sort(xs.begin(), xs.end());
            // Sorted crossings taken in pairs are the inside spans, which gives the even-odd rule.
            for (size_t i = 0; i + 1 < xs.size(); i += 2) {
                float xa = std::max(0.0f, xs[i]), xb = std::min((float)c.width, xs[i + 1]);
                if (xb <= xa) continue;
                int ia = (int)xa, ib = (int)xb;
                // Span ends add their exact fractions: from xa 2.3 to xb 4.6, pixel 2 gets 0.7/5,
                // pixel 3 gets 1/5 and pixel 4 gets 0.6/5.
                if (ia == ib) {
                    cover[ia] += (xb - xa) / sub_rows;
                    continue;
                }
                cover[ia] += (ia + 1 - xa) / sub_rows;
                for (int x = ia + 1; x < ib; x++) cover[x] += 1.0f / sub_rows;
                cover[ib] += (xb - ib) / sub_rows;
            }
        }
        for (int x = 0; x < c.width; x++)
            if (cover[x] > 0) blend_pixel(c, x, y, col, cover[x]);
    }
}

// Coverage is radius + 0.5 minus the centre distance: 0.5 for a pixel centred on the rim, and full
// once the centre is half a pixel inside.
void fill_circle(canvas& c, float cx, float cy, float radius, colour col) {
    int x0 = std::max(0, (int)(cx - radius - 1)),
        x1 = std::min(c.width - 1, (int)(cx + radius + 1));
    int y0 = std::max(0, (int)(cy - radius - 1)),
        y1 = std::min(c.height - 1, (int)(cy + radius + 1));
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            blend_pixel(c, x, y, col, radius + 0.5f - d);
        }
}

// Only pixels within the box's truncated corners are visited, and coverage is 0.5 less the signed
// distance to the rounded outline.
void fill_rounded_box(canvas& c, float x0, float y0, float x1, float y1, float radius, colour col) {
    for (int y = std::max(0, (int)y0); y <= std::min(c.height - 1, (int)y1); y++)
        for (int x = std::max(0, (int)x0); x <= std::min(c.width - 1, (int)x1); x++) {
            float px = x + 0.5f, py = y + 0.5f;
            // Distance outside the box shrunk by the radius, less the radius.
            float qx = std::max(std::abs(px - (x0 + x1) / 2) - ((x1 - x0) / 2 - radius), 0.0f);
            float qy = std::max(std::abs(py - (y0 + y1) / 2) - ((y1 - y0) / 2 - radius), 0.0f);
            float inner =
                std::min(std::max(std::abs(px - (x0 + x1) / 2) - ((x1 - x0) / 2 - radius),
                                  std::abs(py - (y0 + y1) / 2) - ((y1 - y0) / 2 - radius)),
                         0.0f);
            // Negative inside the box, from the inner term; past a corner it is the distance to
            // the corner's circle.
            float d = std::sqrt(qx * qx + qy * qy) + inner - radius;
            blend_pixel(c, x, y, col, 0.5f - d);
        }
}

void draw_strokes(canvas& c, const std::vector<polyline>& lines, float radius, colour col) {
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (const polyline& l : lines)
        for (point p : l) {
            left = std::min(left, p.x), right = std::max(right, p.x);
            top = std::min(top, p.y), bottom = std::max(bottom, p.y);
        }
    // No points at all leave the bounds inverted, and nothing is drawn.
    if (left > right) return;
    int x0 = std::max(0, (int)(left - radius - 1)),
        x1 = std::min(c.width - 1, (int)(right + radius + 1));
    int y0 = std::max(0, (int)(top - radius - 1)),
        y1 = std::min(c.height - 1, (int)(bottom + radius + 1));
    int w = x1 - x0 + 1;
    if (w <= 0 || y1 < y0) return;
    // The nearest centre line decides the coverage, so crossings don't darken.
    std::vector<float> cover((size_t)w * (y1 - y0 + 1), 0.0f);
    for (const polyline& l : lines)
        for (size_t i = 0; i < l.size(); i++) {
            // A one-point line becomes a zero-length segment and so a dot; in longer lines the
            // last point starts no segment and the loop stops.
            point a = l[i], b = i + 1 < l.size() ? l[i + 1] : l[i];
            if (i + 1 == l.size() && l.size() > 1) break;
            int sx0 = std::max(x0, (int)(std::min(a.x, b.x) - radius - 1));
            int sx1 = std::min(x1, (int)(std::max(a.x, b.x) + radius + 1));
            int sy0 = std::max(y0, (int)(std::min(a.y, b.y) - radius - 1));
            int sy1 = std::min(y1, (int)(std::max(a.y, b.y) + radius + 1));
            for (int y = sy0; y <= sy1; y++)
                for (int x = sx0; x <= sx1; x++) {
                    // The pixel keeps the largest coverage of any segment rather than a sum, so
                    // joints and crossings blend only once.
                    float v = clamp01(radius + 0.5f - segment_distance(x + 0.5f, y + 0.5f, a, b));
                    float& cv = cover[(size_t)(y - y0) * w + (x - x0)];
                    cv = std::max(cv, v);
                }
        }
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
            float v = cover[(size_t)(y - y0) * w + (x - x0)];
            if (v > 0) blend_pixel(c, x, y, col, v);
        }
}

polyline ellipse_arc(float cx, float cy, float rx, float ry, float a0, float a1) {
    polyline out;
    // One step per 6 degrees, at least 4: an arc from 0 to 90 degrees gives 15 steps and 16
    // points.
    int steps = std::max(4, (int)(std::abs(a1 - a0) / 6));
    for (int i = 0; i <= steps; i++) {
        float a = (a0 + (a1 - a0) * i / steps) * pi / 180;
        out.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return out;
}

// Takes the first channels of each pixel (3 drops alpha), each clamped to 0..1 and rounded to
// 0..255.
std::string canvas_png(const canvas& c, int channels) {
    std::vector<unsigned char> bytes((size_t)c.width * c.height * channels);
    for (size_t i = 0, n = (size_t)c.width * c.height; i < n; i++)
        for (int k = 0; k < channels; k++)
            bytes[i * channels + k] = (unsigned char)std::lround(clamp01(c.rgba[i * 4 + k]) * 255);
    return png_encode(c.width, c.height, channels, bytes.data());
}

std::string canvas_ppm(const canvas& c) {
    std::vector<unsigned char> bytes((size_t)c.width * c.height * 3);
    for (size_t i = 0, n = (size_t)c.width * c.height; i < n; i++)
        for (int k = 0; k < 3; k++)
            bytes[i * 3 + k] = (unsigned char)std::lround(clamp01(c.rgba[i * 4 + k]) * 255);
    return pnm_encode("P6", c.width, c.height, 255, bytes.data());
}
