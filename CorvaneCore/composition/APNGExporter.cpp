/*
 * Sets endless looping and the frame delay for APNG output.
 */
#include "CorvaneCore/composition/APNGExporter.h"

namespace corvane {

void APNGExporter::setFileProperties()
{
    fileProperties_.loopCount = 0;
}

void APNGExporter::setFrameProperties()
{
    // 25 frames per second give 0.04 s; without a positive rate the delay stays unchanged.
    if (framerate_ > 0) frameProperties_.delayTime = 1.0 / static_cast<double>(framerate_);
}

} // namespace corvane
