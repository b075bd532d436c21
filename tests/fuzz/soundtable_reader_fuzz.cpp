// tests/fuzz/soundtable_reader_fuzz.cpp — the sound table reader on any bytes. A waveform
// named "w" is in the cache, so cells can be read whole; inputs naming device or process
// files are skipped, since reading those is not the reader's business.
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
        waveform_add("w", {0.5f, -0.5f, 0.25f, 0});
        ready = true;
    }
    std::string text((const char*)data, size);
    if (text.find("/dev") != std::string::npos || text.find("/proc") != std::string::npos ||
        text.find("/sys") != std::string::npos)
        return 0;
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) return 0;
    stream* s = stream_wrap_file(file);
    soundtable* t = soundtable_read(s, "fuzz.table");
    stream_close(s);
    if (!t) return 0;
    if (t->rows < 1 || t->columns < 1) __builtin_trap();
    if (t->cells.size() != (size_t)t->rows * t->columns) __builtin_trap();
    for (const soundtable_cell& cell : t->cells) {
        if (!(cell.cycles > 0) || !cell.wave || cell.sample_count < 1) __builtin_trap();
        for (int e : cell.remap)
            if (e < 0 || e >= cell.cycles) __builtin_trap();
    }
    delete t;
    return 0;
}
