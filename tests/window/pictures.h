// tests/window/pictures.h — frames as the window tests compare them: RGB rows bottom first,
// as GL reads them back, compared by the share of pixels that differ.
#pragma once

#include "resources/images.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// The share of pixels that differ by more than 40 in a colour; 1 when the sizes differ.
inline double differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    if (a.size() != b.size() || a.empty()) return 1;
    size_t n = 0;
    for (size_t i = 0; i < a.size(); i += 3)
        n += std::abs(a[i] - b[i]) > 40 || std::abs(a[i + 1] - b[i + 1]) > 40 ||
             std::abs(a[i + 2] - b[i + 2]) > 40;
    return (double)n / (a.size() / 3);
}

// An RGB PNG file as rows bottom first, or empty when there is none.
inline std::vector<unsigned char> read_picture(const std::string& path) {
    image img;
    if (!image_read_png(path.c_str(), &img) || img.channels != 3) return {};
    std::vector<unsigned char> rgb(img.pixels.size());
    size_t row = (size_t)img.width * 3;
    for (int y = 0; y < img.height; ++y)
        std::copy(img.pixels.begin() + y * row, img.pixels.begin() + (y + 1) * row,
                  rgb.begin() + (img.height - 1 - y) * row);
    return rgb;
}
