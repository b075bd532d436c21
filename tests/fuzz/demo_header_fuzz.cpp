// tests/fuzz/demo_header_fuzz.cpp — the demo file's header on any bytes. Besides memory errors:
// a header read holds at most a rider a slot, ends within the bytes, and what it holds is
// written and read back the same.
#include "race/demo_file.h"
#include "resources/stream.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    stream* s = stream_open_text((const char*)data, (int)size);
    if (!s) return 0;
    demo_header h;
    bool read = demo_header_read(s, &h);
    stream_close(s);
    if (!read) return 0;
    if (h.riders.size() > 160 || h.length < 0 || (size_t)h.length > size) abort();
    if (h.record_size != 26 && h.record_size != 39) abort();
    std::string text = demo_header_text(h);
    stream* again = stream_open_text(text.data(), (int)text.size());
    demo_header back;
    if (!demo_header_read(again, &back)) abort();
    stream_close(again);
    if (demo_header_text(back) != text || back.riders.size() != h.riders.size()) abort();
    return 0;
}
