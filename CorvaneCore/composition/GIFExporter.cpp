/*
 * Fills in what MediaIOExporter hands its writer, plus a frame delay of one period: 0.05 s at 20
 * frames per second.
 */
#include "CorvaneCore/composition/GIFExporter.h"

namespace corvane {

void GIFExporter::setFileProperties()
{
    fileProperties_.loopCount = 0;
    fileProperties_.hasGlobalColorMap = false;
}

void GIFExporter::setFrameProperties()
{
    if (framerate_ > 0) frameProperties_.delayTime = 1.0 / static_cast<double>(framerate_);
}

} // namespace corvane
