#include "CorvaneCore/capture/CMIOUtils.h"

namespace corvane {

void CMIOUtils::enableScreenCaptureDevicesIfNeeded()
{
    // Intentionally empty: see the header.
}

} // namespace corvane
