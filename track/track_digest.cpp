// track/track_digest.cpp — the track digest over its files.
#include "track/track_digest.h"

#include "resources/stream.h"
#include "track/statues.h"

#include <nettle/sha1.h>

namespace {

// Feeds one file into the hash in 16 KiB chunks until a read returns 0 or less; a file that can't
// be opened adds nothing, so a missing file and an empty one hash alike.
void add_file(sha1_ctx* hash, const std::string& path) {
    stream* s = stream_open(path.c_str(), "rb");
    if (!s) return;
    uint8_t buffer[16384];
    for (int n; (n = stream_read(s, buffer, sizeof buffer)) > 0;)
        sha1_update(hash, (size_t)n, buffer);
    stream_close(s);
}

} // namespace

std::vector<std::string> statue_shape_names(const std::vector<statue_entry>& statues) {
    std::vector<std::string> names;
    for (const statue_entry& e : statues) {
        if (e.shape.empty()) continue;
        bool seen = false;
        // A linear search over the names kept so far keeps the first-use order.
        for (const std::string& n : names) seen = seen || n == e.shape;
        if (!seen) names.push_back(e.shape);
    }
    return names;
}

void track_digest_compute(const std::string& folder, const std::vector<std::string>& shapes,
                          uint8_t digest[track_digest_bytes]) {
    sha1_ctx hash;
    sha1_init(&hash);
    // The order of the files is part of the digest: the same bytes fed in another order give
    // another digest.
    for (const char* file : {"/terrain.hf", "/terrain.png", "/texturelist", "/tilemap", "/tileinfo",
                             "/timing_gates", "/statues"})
        add_file(&hash, folder + file);
    for (const std::string& shape : shapes) add_file(&hash, shape);
    sha1_digest(&hash, track_digest_bytes, digest);
}

std::string track_digest_hex(const uint8_t digest[track_digest_bytes]) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (int i = 0; i < track_digest_bytes; ++i) {
        // High nibble first: the byte 0x3c becomes "3c".
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 15];
    }
    return hex;
}
