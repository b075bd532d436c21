// render/blit_quad.cpp — the ground's software compositor: textured quadrilaterals filled
// row by row in 16.16 fixed point, nearest or bilinear texels blended by their alpha, and
// the multiply by the baked shading. The vector path works on the four channels of a pixel
// at once in 16-bit fixed point and may differ from the plain one by one in the last bit.
#include "render/ground_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

struct texel_source {
    const uint8_t* rgba;
    int width, height;
    bool bilinear;
};

// The top-left texel of a bilinear footprint along one axis and the 8-bit weight of the
// next one (half a texel back from the coordinate, held inside the picture).
void bilinear_place(int32_t coordinate, int size, int* index, int* fraction) {
    int32_t c = coordinate - 0x8000;
    *index = c >> 16;
    *fraction = (c >> 8) & 0xFF;
    if (*index < 0) *index = 0, *fraction = 0;
    if (*index > size - 2) *index = size - 2, *fraction = 255;
}

// Plain path: the texel at 16.16 (u, v), 8-bit channels.
void fetch_plain(const texel_source& s, int32_t u, int32_t v, int out[4]) {
    if (!s.bilinear || s.width < 2 || s.height < 2) {
        int i = clamp(u >> 16, 0, s.width - 1), k = clamp(v >> 16, 0, s.height - 1);
        const uint8_t* p = s.rgba + 4 * ((size_t)k * s.width + i);
        for (int c = 0; c < 4; ++c) out[c] = p[c];
        return;
    }
    int i, k, f, g;
    bilinear_place(u, s.width, &i, &f);
    bilinear_place(v, s.height, &k, &g);
    const uint8_t* p00 = s.rgba + 4 * ((size_t)k * s.width + i);
    const uint8_t* p01 = p00 + 4 * (size_t)s.width;
    int w00 = (256 - f) * (256 - g), w10 = f * (256 - g), w01 = (256 - f) * g, w11 = f * g;
    for (int c = 0; c < 4; ++c)
        out[c] = (p00[c] * w00 + p00[4 + c] * w10 + p01[c] * w01 + p01[4 + c] * w11) >> 16;
}

void put_plain(uint8_t* d, const int texel[4]) {
    for (int c = 0; c < 3; ++c) d[c] = (uint8_t)blend_plain(texel[c], d[c], texel[3]);
}

// Vector path: channels widened to 16 bits as b * 257.
void fetch_vector(const texel_source& s, int32_t u, int32_t v, uint16_t out[4]) {
    if (!s.bilinear || s.width < 2 || s.height < 2) {
        int i = clamp(u >> 16, 0, s.width - 1), k = clamp(v >> 16, 0, s.height - 1);
        const uint8_t* p = s.rgba + 4 * ((size_t)k * s.width + i);
        for (int c = 0; c < 4; ++c) out[c] = (uint16_t)(p[c] * 257);
        return;
    }
    // The fractions keep the plain path's 8 bits, so that the two agree within one.
    int i, k, f8, g8;
    bilinear_place(u, s.width, &i, &f8);
    bilinear_place(v, s.height, &k, &g8);
    uint32_t f = (uint32_t)f8 << 8, g = (uint32_t)g8 << 8;
    const uint8_t* p00 = s.rgba + 4 * ((size_t)k * s.width + i);
    const uint8_t* p01 = p00 + 4 * (size_t)s.width;
#if defined(__SSE2__)
    __m128i zero = _mm_setzero_si128();
    auto widen = [&](const uint8_t* p) {
        int32_t word;
        std::memcpy(&word, p, 4);
        __m128i b = _mm_cvtsi32_si128(word);
        return _mm_unpacklo_epi8(b, b); // b * 257 in each 16-bit lane
    };
    __m128i fx = _mm_set1_epi16((short)f), nfx = _mm_set1_epi16((short)(0xFFFF - f));
    __m128i gy = _mm_set1_epi16((short)g), ngy = _mm_set1_epi16((short)(0xFFFF - g));
    __m128i top =
        _mm_adds_epu16(_mm_mulhi_epu16(widen(p00), nfx), _mm_mulhi_epu16(widen(p00 + 4), fx));
    __m128i bottom =
        _mm_adds_epu16(_mm_mulhi_epu16(widen(p01), nfx), _mm_mulhi_epu16(widen(p01 + 4), fx));
    __m128i r = _mm_adds_epu16(_mm_mulhi_epu16(top, ngy), _mm_mulhi_epu16(bottom, gy));
    (void)zero;
    uint16_t lanes[8];
    _mm_storeu_si128((__m128i*)lanes, r);
    std::memcpy(out, lanes, 8);
#else
    for (int c = 0; c < 4; ++c) {
        uint32_t top = ((p00[c] * 257u * (0xFFFF - f)) >> 16) + ((p00[4 + c] * 257u * f) >> 16);
        uint32_t bottom = ((p01[c] * 257u * (0xFFFF - f)) >> 16) + ((p01[4 + c] * 257u * f) >> 16);
        out[c] = (uint16_t)std::min<uint32_t>(((top * (0xFFFF - g)) >> 16) + ((bottom * g) >> 16),
                                              0xFFFF);
    }
#endif
    // Alpha with the plain path's weights: an alpha one off would move the whole blend.
    uint32_t a8 =
        (p00[3] * (256 - (f >> 8)) * (256 - (g >> 8)) + p00[7] * (f >> 8) * (256 - (g >> 8)) +
         p01[3] * (256 - (f >> 8)) * (g >> 8) + p01[7] * (f >> 8) * (g >> 8)) >>
        16;
    out[3] = (uint16_t)(a8 * 257);
}

void put_vector(uint8_t* d, const uint16_t texel[4]) {
    int a = ((texel[3] + 1) * 255) >> 16; // back to 0..255: the inverse of b * 257
    for (int c = 0; c < 3; ++c) d[c] = (uint8_t)blend_vector(texel[c], d[c], a);
}

} // namespace

int blend_plain(int source, int destination, int alpha) {
    if (alpha >= 255) return source;
    if (alpha <= 0) return destination;
    return (source * alpha + destination * (255 - alpha)) / 255;
}

int blend_vector(int source16, int destination, int alpha) {
    if (alpha >= 255) return source16 >> 8;
    if (alpha <= 0) return destination;
    // Weights widened as a * 256, so that the sum stays within one of the plain division.
    uint32_t a = (uint32_t)alpha << 8, na = (uint32_t)(255 - alpha) << 8;
    uint32_t sum = (((uint32_t)source16 * a) >> 16) + (((uint32_t)destination * 257 * na) >> 16);
    return (int)(std::min<uint32_t>(sum, 0xFFFF) >> 8);
}

int shade_plain(int d, int s) {
    return std::min(d * s / 128, 255);
}

int shade_vector(int d, int s) {
    // s widened as s * 256 rather than s * 257: the product stays within one of the plain one
    // up to the limit.
    uint32_t p = (((uint32_t)d * 257 * ((uint32_t)s << 8)) >> 16) >> 7;
    return (int)std::min<uint32_t>(p, 255);
}

void soft_picture_make(soft_picture* p, const uint8_t* pixels, int width, int height,
                       int channels) {
    *p = soft_picture{};
    if (width <= 0 || height <= 0 || channels < 1 || channels > 4) return;
    p->width = width;
    p->height = height;
    std::vector<uint8_t>& out = p->rgba;
    out.resize((size_t)width * height * 4);
    for (size_t i = 0; i < (size_t)width * height; ++i) {
        const uint8_t* s = pixels + i * channels;
        uint8_t* d = &out[i * 4];
        if (channels >= 3) {
            d[0] = s[0], d[1] = s[1], d[2] = s[2];
        } else {
            d[0] = d[1] = d[2] = s[0];
        }
        d[3] = channels == 4 ? s[3] : channels == 2 ? s[1] : 255;
    }
    p->offsets.push_back(0);
    p->levels = 1;
    int w = width, h = height;
    while (w > 1 || h > 1) {
        int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
        size_t from = p->offsets.back(), to = out.size();
        out.resize(to + (size_t)nw * nh * 4);
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x)
                for (int c = 0; c < 4; ++c) {
                    int sum = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx) {
                            int sx = std::min(2 * x + dx, w - 1), sy = std::min(2 * y + dy, h - 1);
                            sum += out[from + 4 * ((size_t)sy * w + sx) + c];
                        }
                    out[to + 4 * ((size_t)y * nw + x) + c] = (uint8_t)((sum + 2) / 4);
                }
        p->offsets.push_back(to);
        ++p->levels;
        w = nw, h = nh;
    }
}

soft_level soft_picture_level(const soft_picture& p, int level) {
    level = clamp(level, 0, std::max(p.levels - 1, 0));
    return {p.rgba.data() + p.offsets[(size_t)level], std::max(p.width >> level, 1),
            std::max(p.height >> level, 1)};
}

void blit_quad(const soft_target& dst, const float q[8], const soft_level& tex, const float st[4],
               bool vector) {
    double e1x = q[2] - q[0], e1y = q[3] - q[1], e2x = q[6] - q[0], e2y = q[7] - q[1];
    double det = e1x * e2y - e1y * e2x;
    if (!(std::fabs(det) > 1e-9) || !tex.rgba) return;
    double ds = st[2] - st[0], dt = st[3] - st[1];
    // Texel steps per destination pixel along x and along y.
    double sx = ds * e2y / det, tx = dt * -e1y / det;
    double sy = ds * -e2x / det, ty = dt * e1x / det;
    texel_source src{tex.rgba, tex.width, tex.height,
                     std::hypot(sx, tx) < 1 || std::hypot(sy, ty) < 1};
    double ymin = std::min({q[1], q[3], q[5], q[7]}), ymax = std::max({q[1], q[3], q[5], q[7]});
    int row0 = std::max(0, (int)std::ceil(ymin - 0.5)),
        row1 = std::min(dst.height, (int)std::ceil(ymax - 0.5));
    int32_t du = (int32_t)std::lround(sx * 65536), dv = (int32_t)std::lround(tx * 65536);
    for (int py = row0; py < row1; ++py) {
        double yc = py + 0.5, xl = 1e30, xr = -1e30;
        for (int e = 0; e < 4; ++e) {
            double ax = q[2 * e], ay = q[2 * e + 1], bx = q[(2 * e + 2) % 8],
                   by = q[(2 * e + 3) % 8];
            if ((ay <= yc) == (by <= yc)) continue; // the edge does not cross this row
            double x = ax + (yc - ay) * (bx - ax) / (by - ay);
            xl = std::min(xl, x);
            xr = std::max(xr, x);
        }
        if (xl > xr) continue;
        int px0 = std::max(0, (int)std::ceil(xl - 0.5)),
            px1 = std::min(dst.width, (int)std::ceil(xr - 0.5));
        if (px0 >= px1) continue;
        // The texture coordinate of the row's first pixel centre.
        double rx = px0 + 0.5 - q[0], ry = yc - q[1];
        double alpha = (rx * e2y - ry * e2x) / det, beta = (e1x * ry - e1y * rx) / det;
        int32_t u = (int32_t)std::lround((st[0] + alpha * ds) * 65536);
        int32_t v = (int32_t)std::lround((st[1] + beta * dt) * 65536);
        uint8_t* d = dst.rgb + 3 * ((size_t)py * dst.width + px0);
        for (int px = px0; px < px1; ++px, d += 3, u += du, v += dv) {
            if (vector) {
                uint16_t texel[4];
                fetch_vector(src, u, v, texel);
                put_vector(d, texel);
            } else {
                int texel[4];
                fetch_plain(src, u, v, texel);
                put_plain(d, texel);
            }
        }
    }
}

void soft_shade(const soft_target& dst, const uint8_t* shading, int grid_size, float x0, float z0,
                float step, bool vector) {
    for (int py = 0; py < dst.height; ++py) {
        int32_t v = (int32_t)std::lround((z0 + (py + 0.5) * step) * 65536);
        int k = clamp(v >> 16, 0, grid_size - 2), g = (v >> 8) & 0xFF;
        if ((v >> 16) >= grid_size - 1) g = 255;
        if (v < 0) g = 0;
        uint8_t* d = dst.rgb + 3 * (size_t)py * dst.width;
        for (int px = 0; px < dst.width; ++px, d += 3) {
            int32_t u = (int32_t)std::lround((x0 + (px + 0.5) * step) * 65536);
            int i = clamp(u >> 16, 0, grid_size - 2), f = (u >> 8) & 0xFF;
            if ((u >> 16) >= grid_size - 1) f = 255;
            if (u < 0) f = 0;
            const uint8_t* s00 = shading + 3 * ((size_t)k * grid_size + i);
            const uint8_t* s01 = s00 + 3 * (size_t)grid_size;
            int w00 = (256 - f) * (256 - g), w10 = f * (256 - g), w01 = (256 - f) * g, w11 = f * g;
            for (int c = 0; c < 3; ++c) {
                int s = (s00[c] * w00 + s00[3 + c] * w10 + s01[c] * w01 + s01[3 + c] * w11) >> 16;
                d[c] = (uint8_t)(vector ? shade_vector(d[c], s) : shade_plain(d[c], s));
            }
        }
    }
}
