/*
 * Gives the temporary file's path once finish has kept the file, none before.
 */
#include "CorvaneCore/composition/GIFFileExporter.h"

namespace corvane {

std::optional<std::filesystem::path> GIFFileExporter::resultUrl() const
{
    if (!url_ || !url_->isKept()) return std::nullopt;
    return url_->path();
}

} // namespace corvane
