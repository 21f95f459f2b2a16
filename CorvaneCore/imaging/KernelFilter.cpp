/*
 * Triggers the lookup of the core resource bundle and discards the result.
 */
#include "CorvaneCore/imaging/KernelFilter.h"

#include "CorvaneCore/imaging/CoreResourceBundle.h"

namespace corvane {

void loadBuiltInKernels()
{
    static_cast<void>(coreResourceBundle());
}

} // namespace corvane
