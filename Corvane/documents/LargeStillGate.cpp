/*
 * Makes the drawing of large pictures take turns on one process-wide mutex; anything else gets an
 * empty lock at once.
 */
#include "Corvane/documents/LargeStillGate.h"

namespace corvane {

std::unique_lock<std::mutex> LargeStillGate::enter(const StillContent& content)
{
    static std::mutex largeStill;
    const auto* picture = std::get_if<QImage>(&content);
    if (!picture || qint64(picture->width()) * picture->height() < largePixels) return {};
    return std::unique_lock(largeStill);
}

} // namespace corvane
