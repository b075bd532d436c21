// bike/shapes.cpp — reading, caching and copying collision shapes.
#include "bike/shapes.h"

#include "platform/log.h"
#include "resources/stream.h"

#include <cmath>
#include <cstring>

namespace {

// Never freed: bodies keep pointers to their source shapes.
std::vector<std::unique_ptr<shape>>& cache() {
    // Each shape sits behind its own unique_ptr, so growing the vector moves only the pointers: a
    // shape pointer handed out earlier stays valid. The initial room for 16 entries only saves
    // early reallocations.
    static std::vector<std::unique_ptr<shape>> shapes = [] {
        std::vector<std::unique_ptr<shape>> v;
        v.reserve(16);
        return v;
    }();
    return shapes;
}

float length(float3 v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

} // namespace

// Refuses a count outside 1..shape_max_spheres before allocating anything. Any short or non-finite
// read returns null, and the partly filled shape is freed with its unique_ptr.
std::unique_ptr<shape> shape_read(stream* in, const char* name) {
    int count = 0;
    if (stream_scanf(in, "%d", &count) != 1 || count < 1 || count > shape_max_spheres)
        return nullptr;
    auto s = std::make_unique<shape>();
    s->name = name ? name : "";
    s->sphere_count = count;
    s->source = nullptr;
    // The bound grows with each sphere. For example, a centre of (3, 4, 0) with radius 1 raises it
    // to 5 + 1 = 6.
    s->bound = 0;
    s->spheres.resize(count);
    for (shape_sphere& p : s->spheres) {
        if (stream_scanf(in, "%f %f %f", &p.centre.x, &p.centre.y, &p.centre.z) != 3)
            return nullptr;
        if (stream_scanf(in, "%f %f %f %f", &p.radius, &p.mu, &p.kp, &p.kd) != 4) return nullptr;
        float values[] = {p.centre.x, p.centre.y, p.centre.z, p.radius, p.mu, p.kp, p.kd};
        for (float v : values)
            if (!std::isfinite(v)) return nullptr; // nothing could collide with it sensibly
        s->bound = std::fmax(s->bound, length(p.centre) + p.radius);
    }
    // Each sphere's values are finite by now, but the length can still overflow to infinity for
    // very distant centres.
    if (!std::isfinite(s->bound)) return nullptr; // centres too far out to measure
    return s;
}

// A linear search by name. A file that fails to open or parse is not cached, so the next call
// tries it again and logs again.
const shape* shape_load(const char* name) {
    if (!name || !*name) return nullptr;
    for (const std::unique_ptr<shape>& s : cache())
        if (s->name == name) return s.get();
    stream* in = stream_open(name, "rb");
    if (!in) {
        log_printf("Can't open '%.950s'\n", name);
        return nullptr;
    }
    std::unique_ptr<shape> s = shape_read(in, name);
    // The stream is closed before the result is checked, so it is closed whether or not the parse
    // succeeded.
    stream_close(in);
    if (!s) {
        log_printf("Bad shape file '%.900s'\n", name);
        return nullptr;
    }
    cache().push_back(std::move(s));
    return cache().back().get();
}

std::unique_ptr<shape> shape_copy(const shape* loaded) {
    if (!loaded) return nullptr;
    // Copies every field, the sphere vector included. The copy then points back at the cached
    // shape it came from.
    auto s = std::make_unique<shape>(*loaded);
    s->source = loaded;
    return s;
}
