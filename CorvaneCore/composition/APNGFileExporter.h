#pragma once

#include "CorvaneCore/composition/APNGExporter.h"

namespace corvane {

// The file of APNGExporter written into a new temporary file, whose path is the result. The file is
// the caller's once finish succeeds; otherwise it is removed with its folder.
class APNGFileExporter : public APNGExporter {
public:
    using APNGExporter::APNGExporter;

    void createDestination() override { createFileDestination(); }
    std::optional<QByteArray> resultData() const override { return std::nullopt; }
    std::optional<std::filesystem::path> resultUrl() const override { return keptFileUrl(); }
};

} // namespace corvane
