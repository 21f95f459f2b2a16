#include "platform/system/FreedMemoryReturn.h"

#include <malloc.h>

namespace corvane {

void returnFreedMemoryPromptly()
{
    // Setting either threshold also ends glibc's raising of both.
    ::mallopt(M_MMAP_THRESHOLD, int(freedMemoryMappingThreshold));
    ::mallopt(M_TRIM_THRESHOLD, int(freedMemoryTrimThreshold));
}

} // namespace corvane
