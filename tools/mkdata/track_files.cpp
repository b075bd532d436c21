// tools/mkdata/track_files.cpp — writers of a track folder's ground files.
#include "tools/mkdata/track_files.h"

#include "core/vec3.h"
#include "resources/images.h"

#include <cmath>
#include <cstdio>

// Turns a track's ground data into file bytes. A height is first mapped by height_sample to a
// 16-bit sample over the same range written into heightfield_encode's header. Shading and shadow
// grids go straight to PNM images.
std::string heightfield_encode(int size_log2, float spacing, float min_height, float max_height,
                               const std::vector<uint16_t>& samples) {
    char header[128];
    snprintf(header, sizeof header, "%d %f %f %f\n", size_log2, spacing, min_height, max_height);
    std::string bytes = header;
    // With no samples the bytes end at the header, with no ':' marker.
    if (samples.empty()) return bytes;
    bytes += ':';
    for (uint16_t u : samples) {
        // Low byte first.
        bytes += (char)(u & 0xFF);
        bytes += (char)(u >> 8);
    }
    return bytes;
}

uint16_t height_sample(float height, float min_height, float max_height) {
    // An empty or inverted range, or a NaN bound, gives 0 instead of dividing by zero.
    if (!(max_height > min_height)) return 0;
    // For example, range 0..10 and height 5 give floor(32767.5 + 0.5) = 32768.
    double u = std::floor((height - min_height) / (max_height - min_height) * 65535.0 + 0.5);
    return (uint16_t)clamp(u, 0.0, 65535.0);
}

std::string shading_encode(int grid_size, const std::vector<uint8_t>& shading) {
    return pnm_encode("P6", grid_size, grid_size, 255, shading.data());
}

std::string shadows_encode(int grid_size, const std::vector<uint8_t>& shadows) {
    std::vector<uint8_t> lit(shadows.size());
    // The file holds light, so shadow 255 becomes 0.
    for (size_t n = 0; n < shadows.size(); ++n) lit[n] = (uint8_t)(255 - shadows[n]);
    return pnm_encode("P5", grid_size, grid_size, 255, lit.data());
}
