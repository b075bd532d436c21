// bike/stock_shapes.cpp — whether the seven default collision shapes are the ones the game
// ships: online races need every rider on the same shapes.
#include "bike/stock_shapes.h"
#include "bike/bike.h"

#include "bike/bike_info.h"
#include "platform/log.h"
#include "resources/internal.h"
#include "resources/stream.h"

#include <nettle/sha1.h>

#include <strings.h>

int stock_shapes = 1;

std::vector<std::string> stock_shape_names() {
    const bike_info& b = bike_info_shared();
    return {b.frame_shape,       b.fork_upper_shape, b.fork_lower_shape, b.swingarm_shape,
            b.front_wheel_shape, b.rear_wheel_shape, b.rider_shape};
}

std::string stock_shapes_digest() {
    sha1_ctx hash;
    sha1_init(&hash);
    for (const std::string& name : stock_shape_names()) {
        stream* in = stream_open(name.c_str(), "rb");
        if (!in) continue; // a missing file adds nothing
        uint8_t buffer[4096];
        int got;
        while ((got = stream_read(in, buffer, sizeof buffer)) > 0) sha1_update(&hash, got, buffer);
        stream_close(in);
    }
    uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&hash, sizeof digest, digest);
    return digest_hex(digest, sizeof digest);
}

void check_stock_shapes(const char* expected_digest) {
    if (strcasecmp(stock_shapes_digest().c_str(), expected_digest) == 0) return;
    stock_shapes = 0;
    log_printf("The default collision shapes are not the stock ones\n");
}
