// tools/run_erosion.cpp — the worn ground reported by the headless runner.
#include "tools/run_erosion.h"

#include "resources/images.h"
#include "track/terrain.h"

#include <nettle/sha1.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Hashes each height's bit pattern as four bytes, lowest byte first, so the digest is the same on
// any host byte order; heights that differ only in sign, such as 0 and -0, give different digests.
std::string heights_sha1(const terrain& t) {
    sha1_ctx hash;
    sha1_init(&hash);
    for (float h : t.heights) {
        uint32_t bits;
        memcpy(&bits, &h, 4);
        const uint8_t bytes[4] = {(uint8_t)bits, (uint8_t)(bits >> 8), (uint8_t)(bits >> 16),
                                  (uint8_t)(bits >> 24)};
        sha1_update(&hash, 4, bytes);
    }
    uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&hash, sizeof digest, digest);
    std::string text;
    char hex[3];
    for (uint8_t b : digest) snprintf(hex, sizeof hex, "%02x", b), text += hex;
    return text;
}

namespace {

// Heights before and after at the samples first + i × step, i from i0 to i1, each a line over
// the same vertical range.
int write_section(const std::string& path, const terrain& t, const std::vector<float>& stored,
                  size_t first, size_t step, int i0, int i1) {
    // A white 960 by 400 canvas with a 20-pixel margin on every side; each pixel is three bytes.
    constexpr int width = 960, height = 400, margin = 20;
    std::vector<unsigned char> rgb((size_t)width * height * 3, 255);
    auto dot = [&](int x, int y, const unsigned char* c) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        memcpy(&rgb[((size_t)y * width + x) * 3], c, 3);
    };
    // lo and hi cover both the stored and the worn heights, so the two lines share one vertical
    // scale; when all are equal, span is 1 to avoid dividing by zero.
    float lo = 1e30f, hi = -1e30f;
    for (int i = i0; i <= i1; ++i)
        for (float h : {stored[first + i * step], t.heights[first + i * step]})
            lo = std::min(lo, h), hi = std::max(hi, h);
    float span = hi > lo ? hi - lo : 1;
    const unsigned char grey[3] = {150, 150, 150}, red[3] = {200, 40, 30},
                        grid[3] = {215, 215, 215};
    for (int i = i0; i <= i1; ++i) {
        // One light vertical line per sample; the max with 1 keeps a single-sample range from
        // dividing by zero.
        int x = margin + (width - 2 * margin) * (i - i0) / std::max(i1 - i0, 1);
        for (int y = margin; y < height - margin; ++y) dot(x, y, grid);
    }
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<float>& h = pass == 0 ? stored : t.heights;
        int last_y = -1;
        for (int x = 0; x < width - 2 * margin; ++x) {
            // Maps the pixel column to a fractional sample index. With i0 = 0 and i1 = 24 over 920
            // columns, x = 919 gives at = 24, so i is clamped to 23 and f = 1, which lands exactly
            // on sample 24.
            double at = i0 + (double)x * (i1 - i0) / (width - 2 * margin - 1);
            int i = std::min((int)at, i1 - 1);
            double f = at - i;
            double v = h[first + i * step] * (1 - f) + h[first + (i + 1) * step] * f;
            // Rows bottom first, as the writer takes them.
            int y = margin + (int)std::lround((v - lo) / span * (height - 2 * margin));
            // Joins this column's y to the previous one, so a steep step is drawn as an unbroken
            // vertical stroke rather than two loose dots; d makes each line two pixels thick.
            int from = last_y < 0 ? y : std::min(last_y, y),
                to = last_y < 0 ? y : std::max(last_y, y);
            for (int yy = from; yy <= to; ++yy)
                for (int d = 0; d < 2; ++d) dot(margin + x, yy + d, pass == 0 ? grey : red);
            last_y = y;
        }
    }
    if (!png_write_rgb(path.c_str(), rgb.data(), width, height)) {
        fprintf(stderr, "tarvik-run: can't write \"%s\"\n", path.c_str());
        return 0;
    }
    return 1;
}

} // namespace

int erosion_report(const terrain& t, const std::vector<float>& stored, const std::string& section) {
    printf("heights sha1 %s\n", heights_sha1(t).c_str());
    // Mismatched sizes or empty heights end the report after the digest, still returning 1.
    if (stored.size() != t.heights.size() || t.heights.empty()) return 1;
    size_t deepest = 0, highest = 0, changed = 0;
    // deepest and highest start at sample 0, and ties keep the earlier sample; when nothing
    // changed, both stay at 0.
    for (size_t n = 0; n < stored.size(); ++n) {
        float d = t.heights[n] - stored[n];
        if (d != 0) ++changed;
        if (d < t.heights[deepest] - stored[deepest]) deepest = n;
        if (d > t.heights[highest] - stored[highest]) highest = n;
    }
    // Sample n lies at column n % g and row n / g, each scaled by spacing; for example g = 100 and
    // n = 250 gives column 50, row 2.
    int g = t.grid_size;
    printf("ground worn: %zu samples changed, deepest cut %.3f ft at %.1f %.1f, highest pile "
           "%.3f ft at %.1f %.1f\n",
           changed, t.heights[deepest] - stored[deepest], (int)(deepest % g) * t.spacing,
           (int)(deepest / g) * t.spacing, t.heights[highest] - stored[highest],
           (int)(highest % g) * t.spacing, (int)(highest / g) * t.spacing);
    // With no file name, or with no changed sample, the report ends successfully without a
    // cross-section.
    if (section.empty() || changed == 0) return 1;
    // Across the rut: along x or z, whichever crosses fewer changed samples.
    int k = (int)(deepest / g), i = (int)(deepest % g);
    // Counts changed samples within 12 of the deepest cut along one axis, clamped to the grid's
    // edges. The axis with fewer changes crosses the rut instead of running along it, and a tie
    // picks x.
    auto changed_along = [&](size_t step, int at) {
        int count = 0;
        for (int c = std::max(at - 12, 0); c <= std::min(at + 12, g - 1); ++c) {
            size_t n = deepest + (c - at) * step;
            count += t.heights[n] != stored[n];
        }
        return count;
    };
    bool along_x = changed_along(1, i) <= changed_along((size_t)g, k);
    int at = along_x ? i : k;
    // first is the index of position 0 on the chosen line. For example, along x with i = 5, the
    // range is i0 = 0 to i1 = 17.
    size_t step = along_x ? 1 : (size_t)g, first = deepest - at * step;
    int i0 = std::max(at - 12, 0), i1 = std::min(at + 12, g - 1);
    printf("cross-section %s along %s at %s %.1f, grey stored, red worn:\n", section.c_str(),
           along_x ? "x" : "z", along_x ? "z" : "x", (along_x ? k : i) * t.spacing);
    for (int c = i0; c <= i1; ++c)
        printf("  %s %7.1f  %9.4f -> %9.4f\n", along_x ? "x" : "z", c * t.spacing,
               stored[first + c * step], t.heights[first + c * step]);
    // The report's result is whether the picture was written.
    return write_section(section, t, stored, first, step, i0, i1);
}
