#pragma once

#include "CorvaneCore/composition/ExportProtocol.h"
#include "CorvaneCore/composition/TemporaryOutputFile.h"
#include "platform/media/AnimatedImageWriter.h"

#include <memory>
#include <string>

namespace corvane {

// Properties of a whole animated image file.
struct ImageFileProperties {
    std::optional<int> loopCount;          // 0 repeats forever
    std::optional<bool> hasGlobalColorMap; // GIF only

    bool operator==(const ImageFileProperties&) const = default;
};

// Properties given with every frame.
struct ImageFrameProperties {
    std::optional<double> delayTime; // seconds

    bool operator==(const ImageFrameProperties&) const = default;
};

// The base of the animated image writers. It writes nothing itself: its type identifier is empty,
// so it creates no destination, ignores frames and has no results. A writer failure leaves no
// result, is reported by finish, and removes the temporary file of a file writer.
class MediaIOExporter : public ExportProtocol {
public:
    MediaIOExporter(std::int64_t framerate, std::int64_t numberOfImages, RationalTime maxTime, std::int32_t timeScale,
                    wren::Size videoSize);

    // The uniform type identifier of the file written ("com.compuserve.gif", "public.png").
    virtual std::string typeIdentifier() const { return {}; }
    virtual void setFileProperties() {}
    virtual void setFrameProperties() {}
    virtual void createDestination() {}

    std::expected<void, CorvaneErrors> begin() override;
    std::expected<void, CorvaneErrors> finish() override;
    std::expected<void, CorvaneErrors> add(const Raster& image, RationalTime time) override;
    std::optional<QByteArray> resultData() const override { return std::nullopt; }
    std::optional<std::filesystem::path> resultUrl() const override { return std::nullopt; }
    std::error_code writeFailure() const override { return writeError_ ? systemErrorOf(*writeError_) : std::error_code(); }

    const ImageFileProperties& fileProperties() const { return fileProperties_; }
    const ImageFrameProperties& frameProperties() const { return frameProperties_; }
    bool hasDestination() const { return imageDestination_ != nullptr; }
    std::int64_t numberOfImages() const { return numberOfImages_; }
    RationalTime maxTime() const { return maxTime_; }

protected:
    // A destination writing into memory (imageData once finished).
    void createDataDestination();
    // A destination writing into a new temporary file (url).
    void createFileDestination();
    // The temporary file of a file destination once it is the caller's.
    std::optional<std::filesystem::path> keptFileUrl() const;

    std::int64_t framerate_ = 0;
    std::int64_t numberOfImages_ = 0;
    RationalTime maxTime_;
    ImageFileProperties fileProperties_;
    ImageFrameProperties frameProperties_;
    std::optional<QByteArray> imageData_;     // the file of the data writers, once finished
    std::optional<TemporaryOutputFile> url_; // the file of the file writers

private:
    std::optional<AnimatedImageWriter::Settings> destinationSettings() const;

    std::unique_ptr<AnimatedImageWriter> imageDestination_;
    std::optional<MediaWriterError> writeError_;
};

} // namespace corvane
