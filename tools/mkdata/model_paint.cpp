// tools/mkdata/model_paint.cpp — painting the models' texture atlases, and model files as
// archive members.
#include "tools/mkdata/lattice_hash.h"
#include "tools/mkdata/models.h"

#include <cmath>

namespace {

// A repeatable hash of the pixel, -1..1.
float grain_at(int x, int y, unsigned seed) {
    // The hash's low 16 bits run 0..65535; dividing by 32767.5 maps them to 0..2, so 0 gives -1
    // and 65535 gives 1.
    return (float)(lattice_hash(x, y, seed) & 0xffff) / 32767.5f - 1;
}

} // namespace

void region_pixels(const canvas& c, uv_rect r, float* x0, float* y0, float* x1, float* y1) {
    *x0 = r.x0 * c.width, *y0 = r.y0 * c.height, *x1 = r.x1 * c.width, *y1 = r.y1 * c.height;
}

void paint_region(canvas& c, uv_rect r, colour col, float grain, unsigned seed) {
    float x0, y0, x1, y1;
    region_pixels(c, r, &x0, &y0, &x1, &y1);
    // Pixel bounds are truncated, so a region from u 0.5 to 1 on a 64-wide canvas covers columns
    // 32..63.
    for (int y = (int)y0; y < (int)y1; ++y)
        for (int x = (int)x0; x < (int)x1; ++x) {
            // With the default grain 0.04 each channel is scaled by 0.96..1.04 before clamping;
            // alpha takes no grain.
            float g = 1 + grain * grain_at(x, y, seed);
            float* px = &c.rgba[4 * ((size_t)y * c.width + x)];
            px[0] = clamp01(col.r * g), px[1] = clamp01(col.g * g), px[2] = clamp01(col.b * g);
            px[3] = col.a;
        }
}

void paint_stripes(canvas& c, uv_rect r, colour col, float period, float width, float slope) {
    float x0, y0, x1, y1;
    region_pixels(c, r, &x0, &y0, &x1, &y1);
    for (int y = (int)y0; y < (int)y1; ++y)
        for (int x = (int)x0; x < (int)x1; ++x) {
            // Adding 1000 periods keeps fmod's argument positive for negative slopes, since fmod
            // keeps its argument's sign.
            float t = std::fmod(y - y0 + slope * (x - x0) + 1000 * period, period);
            if (t < width) blend_pixel(c, x, y, col, 1);
        }
}

// The member's name gains ".gz" to match its gzipped bytes.
archive_member model_member(const std::string& name, const rw_model& m) {
    return {name + ".gz", gzip_encode(rw_encode(m))};
}
