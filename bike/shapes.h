// bike/shapes.h — collision shapes: spheres fixed to a body, read from ".shp" text files. A
// file holds the sphere count, then per sphere its centre (body coordinates), radius,
// friction mu, spring kp and damper kd. Loaded shapes are cached by name for the whole run;
// each body gets its own copy to hold the spheres' world positions. Main thread only.
#pragma once

#include "bike/bike_info.h"

#include <memory>
#include <string>
#include <vector>

struct stream;

constexpr int shape_max_spheres = 256;

struct shape_sphere {
    float3 centre; // body coordinates in a loaded shape; world in a body's copy
    float radius;
    float mu, kp, kd;
};

struct shape {
    std::string name; // the file it came from
    int sphere_count;
    std::vector<shape_sphere> spheres;
    const shape* source; // the cached shape a copy was made from; null in the cache
    float bound;         // the largest |centre| + radius: a sphere round the body origin
};

// The cached shape of the file, read on first use; null when the file is missing or does not
// parse completely (a count outside 1..256, a short or bad sphere).
const shape* shape_load(const char* name);
// A body's own copy of a loaded shape.
std::unique_ptr<shape> shape_copy(const shape* loaded);
// Reads one shape from the stream; null unless it parses completely.
std::unique_ptr<shape> shape_read(stream* in, const char* name);
