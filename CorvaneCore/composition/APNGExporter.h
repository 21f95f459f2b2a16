#pragma once

#include "CorvaneCore/composition/MediaIOExporter.h"

namespace corvane {

// An animated PNG in memory: repeats forever, every frame one frame period long.
class APNGExporter : public MediaIOExporter {
public:
    using MediaIOExporter::MediaIOExporter;

    std::string typeIdentifier() const override { return "public.png"; }
    void setFileProperties() override;
    void setFrameProperties() override;
    void createDestination() override { createDataDestination(); }
    std::optional<QByteArray> resultData() const override { return imageData_; }
    std::optional<std::filesystem::path> resultUrl() const override { return std::nullopt; }
};

} // namespace corvane
