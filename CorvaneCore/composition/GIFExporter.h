#pragma once

#include "CorvaneCore/composition/MediaIOExporter.h"

namespace corvane {

// An animated GIF in memory: repeats forever, no global colour map, every frame one frame period
// long (delays rounded to hundredths of a second with the error carried forward).
class GIFExporter : public MediaIOExporter {
public:
    using MediaIOExporter::MediaIOExporter;

    std::string typeIdentifier() const override { return "com.compuserve.gif"; }
    void setFileProperties() override;
    void setFrameProperties() override;
    void createDestination() override { createDataDestination(); }
    std::optional<QByteArray> resultData() const override { return imageData_; }
    std::optional<std::filesystem::path> resultUrl() const override { return std::nullopt; }
};

} // namespace corvane
