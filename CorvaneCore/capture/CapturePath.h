#pragma once

#include "CorvaneCore/capture/AssetType.h"
#include "CorvaneCore/capture/CaptureError.h"
#include "CorvaneCore/imaging/CorvaneErrors.h"
#include "platform/capture/CaptureConnection.h"
#include "platform/capture/CaptureDataOutput.h"
#include "platform/capture/CaptureInput.h"
#include "platform/capture/VideoPreviewLayer.h"
#include "platform/media/AssetWriter.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace corvane {

// One recorded output of a capture stream: the input, the data output and connection that
// deliver its samples, and the writer of its file. The stream hands it every sample of its
// output and starts and stops it at source times of its choosing.
class CapturePath : public std::enable_shared_from_this<CapturePath> {
public:
    enum class State { idle = 0, ready = 1, recording = 2, writing = 3, finished = 4 };
    using FinishHandler = std::function<void(CapturePath&)>;
    // Makes the writer of a file; tests put a fake behind it.
    using WriterMaker = std::function<std::expected<std::unique_ptr<AssetWriter>, MediaWriterError>(
        const std::filesystem::path& file, AssetFileType type)>;

    // Paths are shared: make them with std::make_shared.
    CapturePath(AssetType assetType, MediaType mediaType, std::shared_ptr<CaptureInput> input,
                std::shared_ptr<CaptureDataOutput> output, std::shared_ptr<CaptureConnection> connection);

    std::string id;
    std::string name;
    const AssetType assetType;
    const MediaType mediaType;
    std::shared_ptr<CaptureInput> input;
    std::optional<std::uint32_t> displayId;
    std::shared_ptr<CaptureDataOutput> output;
    std::shared_ptr<CaptureConnection> connection;
    std::shared_ptr<CaptureConnection> previewConnection;
    std::shared_ptr<VideoPreviewLayer> videoPreviewLayer;
    std::optional<std::filesystem::path> outputFileURL;
    std::optional<AssetWriterSettings> outputSettings;
    FinishHandler onFinishWriting;
    WriterMaker writerMaker; // defaults to AssetWriter::make

    State state() const;
    void setState(State state);
    // Guards the state, the writer and the appends; taken after the stream's lock.
    std::recursive_mutex& lockStateAccess() const { return lockStateAccess_; }

    // Set when the path's writer failed or did not finish; read by the stream at stop.
    bool inError() const;
    std::optional<CaptureError> lastError() const;
    // Marks the path failed (a writer that never finished, say) and finished.
    void fail(CaptureError error);
    // Whether the file was finished whole with at least one sample in it.
    bool fileWritten() const;
    // Whether a failed path's file keeps the samples written before the failure: cut back to its
    // whole fragments, it plays (a disk that filled during the recording).
    bool writtenPartKept() const;
    std::optional<RationalTime> lastPresentationTimeStamp() const;
    bool firstVideoFrameAdded() const;
    RationalTime startSessionTime() const;

    void updatePreview();
    void updateOutputSettings(const SampleBuffer& sample);
    std::expected<void, std::variant<CorvaneErrors, MediaWriterError>> makeAssetWriter();
    // Opens the writer of the next recording before it starts, for the file and settings the path
    // has now, so that its first sample is written at once. False when it cannot: the start then
    // makes the writer itself and reports what fails.
    bool openWriterAhead();
    // Cancels a writer opened ahead that no recording took, and removes its file.
    void discardWriterAhead();
    bool startRecording(RationalTime time);
    bool append(const SampleBuffer& sample);
    void stopRecording(RationalTime time);
    void logAssetWriterError();
    // A path of pictures: the screen's or the camera's.
    bool isVideoPath() const;

private:
    bool writerAheadFits() const;
    bool startNewWriter();
    bool appendToWriter(const SampleBuffer& sample);
    void writerFailed();
    void keepWrittenPart();
    void finishedWriting();

    mutable std::recursive_mutex lockStateAccess_;
    State state_ = State::idle;
    bool inError_ = false;
    std::optional<CaptureError> lastError_;
    std::optional<RationalTime> lastPresentationTimeStamp_;
    std::unique_ptr<AssetWriter> assetWriter_;
    // What the writer opened ahead was made for; none when assetWriter_ is not such a writer.
    struct Ahead {
        std::filesystem::path file;
        std::optional<AssetWriterSettings> settings;
    };
    std::optional<Ahead> ahead_;
    bool firstVideoFrameAdded_ = false;
    RationalTime startSessionTime_{0, 1};
    std::int64_t appendedSamples_ = 0;
    bool fileWritten_ = false;
    bool writtenPartKept_ = false;
    bool failureLogged_ = false; // a failed writer is logged once, not at every sample after it
    bool notReadyLogged_ = false; // likewise a writer that falls behind, until it takes a sample again
};

} // namespace corvane
