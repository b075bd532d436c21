// tests/fuzz/runner_script_fuzz.cpp — the headless runner's script reader on any bytes. Besides
// memory errors, every line it keeps must be one the runner can apply: a finite time, a bike of
// the run or all, and a line rider's offset and speed within what it rides.
#include "tools/run_line.h"
#include "tools/run_scenes.h"

#include <cmath>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int bikes = 4;
    std::vector<script_line> lines;
    // A script with a bad line is refused whole; what it kept until then is not used.
    if (!script_parse(std::string((const char*)data, size), "fuzz", bikes, &lines)) return 0;
    for (size_t k = 0; k < lines.size(); ++k) {
        const script_line& l = lines[k];
        if (!std::isfinite(l.time) || l.bike < 0 || l.bike > bikes) __builtin_trap();
        if (k > 0 && l.time < lines[k - 1].time) __builtin_trap();
        if (l.control == "follow" &&
            (!(std::fabs(l.values[0]) <= line_offset_limit) || !(l.values[1] >= line_factor_min) ||
             !(l.values[1] <= line_factor_max)))
            __builtin_trap();
    }
    return 0;
}
