/*
 * Gives out the temporary file's path only once the file is kept.
 */
#include "CorvaneCore/composition/APNGFileExporter.h"

namespace corvane {

std::optional<std::filesystem::path> APNGFileExporter::resultUrl() const
{
    if (!url_ || !url_->isKept()) return std::nullopt;
    return url_->path();
}

} // namespace corvane
