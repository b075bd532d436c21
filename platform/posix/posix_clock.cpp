// platform/posix/posix_clock.cpp — CLOCK_MONOTONIC in milliseconds and nanosleep.
#include "platform/posix/posix_clock.h"

#include <time.h>

namespace {

// The yield that ends every precise sleep. sched_yield returns at once on an idle core, so
// waiting out the last millisecond with it spins; a nap this short still wakes well within
// one step of the millisecond clock.
constexpr long yield_nap_ns = 100000;

uint64_t monotonic_ms() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint64_t)now.tv_sec * 1000 + (uint64_t)now.tv_nsec / 1000000;
}

void monotonic_sleep(uint32_t ms) {
    timespec wait = {(time_t)(ms / 1000), ms ? (long)(ms % 1000) * 1000000 : yield_nap_ns};
    while (nanosleep(&wait, &wait) != 0) {
    }
}

} // namespace

const clock_ops posix_clock = {monotonic_ms, monotonic_sleep};
