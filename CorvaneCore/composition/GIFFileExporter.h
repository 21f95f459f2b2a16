#pragma once

#include "CorvaneCore/composition/GIFExporter.h"

namespace corvane {

// The file of GIFExporter written into a new temporary file, whose path is the result. The file is
// the caller's once finish succeeds; otherwise it is removed with its folder.
class GIFFileExporter : public GIFExporter {
public:
    using GIFExporter::GIFExporter;

    void createDestination() override { createFileDestination(); }
    std::optional<QByteArray> resultData() const override { return std::nullopt; }
    std::optional<std::filesystem::path> resultUrl() const override { return keptFileUrl(); }
};

} // namespace corvane
