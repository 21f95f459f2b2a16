/*
 * Counts the processors in the calling thread's affinity mask, or those of the hardware when the
 * mask cannot be read.
 */
#include "platform/system/UsableProcessors.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace corvane {

unsigned usableProcessors()
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) == 0) {
        if (const int count = CPU_COUNT(&mask); count > 0) return unsigned(count);
    }
    // hardware_concurrency() may return 0 when the count is unknown.
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace corvane
