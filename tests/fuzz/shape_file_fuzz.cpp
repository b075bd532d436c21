// tests/fuzz/shape_file_fuzz.cpp — the collision shape reader on any bytes, and the same
// bytes as a texture's info text for the plate colours.
#include "bike/paint.h"
#include "bike/shapes.h"
#include "resources/internal.h"

#include <cmath>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) return 0;
    stream* s = stream_wrap_file(file);
    std::unique_ptr<shape> read = shape_read(s, "fuzz.shp");
    stream_close(s);
    if (read) {
        if (read->sphere_count < 1 || read->sphere_count > shape_max_spheres) __builtin_trap();
        if ((int)read->spheres.size() != read->sphere_count) __builtin_trap();
        if (!std::isfinite(read->bound)) __builtin_trap();
    }
    std::string info((const char*)data, size);
    plate_colours_from_info(info.c_str());
    return 0;
}
