// tests/fuzz/braap_reader_fuzz.cpp — the engine sound description reader on any bytes, over
// each class default in turn. Its "soundtable" lines open files by name; inputs naming
// device or process files are skipped, since reading those is not the reader's business.
#include "resources/internal.h"
#include "resources/stream.h"
#include "sound/engine_sound.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        setenv("VEXO_LOGFILE", "/dev/null", 1);
        setenv("QD_HOME", "/nonexistent-tarvik-data/", 1);
        ready = true;
    }
    std::string text((const char*)data, size);
    if (text.find("/dev") != std::string::npos || text.find("/proc") != std::string::npos ||
        text.find("/sys") != std::string::npos)
        return 0;
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) return 0;
    stream* s = stream_wrap_file(file);
    static const char* const classes[] = {"450f", "125", "50"};
    engine_sound_config c{};
    engine_sound_default(&c, classes[size % 3]);
    engine_sound_read(&c, s, "fuzz.braap");
    stream_close(s);
    if (c.bias_count < 1 || c.bias_count > max_bias_values) __builtin_trap();
    if (c.scale_count < 1 || c.scale_count > max_bias_values) __builtin_trap();
    if (!c.table || c.low_torque == c.high_torque) __builtin_trap();
    return 0;
}
