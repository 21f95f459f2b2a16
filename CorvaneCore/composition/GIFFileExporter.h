#pragma once

#include "CorvaneCore/composition/GIFExporter.h"

namespace corvane {

// The GIF of a recording, written into a new temporary file, whose path is the result. The file is
// the caller's once finish succeeds; otherwise it is removed with its folder. A recording mostly
// changes in small parts: the first frame's palette is the global colour map of every frame, so
// that each frame stores only what changed since the one before.
class GIFFileExporter : public GIFExporter {
public:
    using GIFExporter::GIFExporter;

    void setFileProperties() override
    {
        GIFExporter::setFileProperties();
        fileProperties_.hasGlobalColorMap = true;
    }
    void createDestination() override { createFileDestination(); }
    std::optional<QByteArray> resultData() const override { return std::nullopt; }
    std::optional<std::filesystem::path> resultUrl() const override { return keptFileUrl(); }
};

} // namespace corvane
