#pragma once

#include "CorvaneCore/capture/AssetType.h"
#include "CorvaneCore/capture/CaptureAction.h"
#include "CorvaneCore/capture/CaptureError.h"
#include "CorvaneCore/capture/CapturePath.h"
#include "CorvaneCore/capture/CapturedAssetInfo.h"
#include "CorvaneCore/capture/KeyRecorderSwitch.h"
#include "CorvaneCore/imaging/CorvaneErrors.h"
#include "platform/capture/CaptureDevice.h"
#include "platform/capture/CaptureSession.h"
#include "platform/capture/ScreenInput.h"

#include <QRectF>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace corvane {

class KeyDownEventsRecorder;
class Metadata;
class SerialQueue;

// What a stream needs of the desktop, so that tests can put fakes behind it.
struct CaptureStreamServices {
    // The input of a camera or microphone; null when the device cannot give one.
    std::function<std::shared_ptr<CaptureInput>(const CaptureDevice& device)> makeDeviceInput;
    // The input of a display; null when there is no such display or it cannot be recorded.
    std::function<std::shared_ptr<ScreenInput>(std::uint32_t displayId)> makeScreenInput;
    std::function<std::optional<std::filesystem::path>()> temporaryDirectory;
    CapturePath::WriterMaker writerMaker;
    // Records the keys pressed during a display recording; none records no keys.
    KeyDownEventsRecorder* keyRecorder = nullptr;
    // How long the stream waits for the files to be finished after a stop.
    std::chrono::milliseconds finishTimeout{15000};
    // The inputs' clock, read at a start request: frames taken before it are not the recording's.
    // None takes the first frame that comes after the request.
    std::function<RationalTime()> clock;

    static CaptureStreamServices system();
};

// One recording: a main video (a display or a camera), an optional webcam and an optional
// microphone, each written to its own file, and the pointer and keys of a display recording.
// The stream reports its progress to one action handler; on stop it hands over the files that
// were written whole.
class CaptureStream : public std::enable_shared_from_this<CaptureStream> {
public:
    enum class RecordingState { waiting = 0, startRecording = 1, stopRecording = 2, cancelRecording = 3 };
    using ActionHandler = std::function<void(CaptureAction action, const std::optional<CapturedAssets>& assets,
                                             const std::optional<CaptureError>& error)>;
    using Paths = std::vector<std::shared_ptr<CapturePath>>;

    // A camera and a display cannot both be the main video: the camera wins, with a logged error.
    static std::shared_ptr<CaptureStream> make(std::optional<CaptureDevice> videoCaptureDevice,
                                               std::optional<std::uint32_t> screenId,
                                               std::optional<CaptureDevice> webCamCaptureDevice,
                                               std::optional<CaptureDevice> audioCaptureDevice,
                                               CaptureStreamServices services = CaptureStreamServices::system());
    ~CaptureStream();

    std::expected<void, CorvaneErrors> prepareSession();
    void startSession(ActionHandler actionHandler);
    bool startRecording();
    void stopRecording();
    void cancelRecording();
    void stopSession();

    std::expected<void, CorvaneErrors> setVideoCaptureDevice(const std::optional<CaptureDevice>& device);
    std::expected<void, CorvaneErrors> setScreenId(std::optional<std::uint32_t> screenId);
    std::expected<void, CorvaneErrors> setAudioCaptureDevice(const std::optional<CaptureDevice>& device);
    std::expected<void, CorvaneErrors> setWebCamCaptureDevice(const std::optional<CaptureDevice>& device);
    // A crop rectangle of the display in points, origin bottom left; none or the null rectangle
    // records the whole display.
    void setCropRect(const std::optional<QRectF>& rect);
    std::shared_ptr<VideoPreviewLayer> videoPreviewLayer(AssetType assetType) const;

    std::optional<CaptureDevice> videoCaptureDevice() const;
    std::optional<std::uint32_t> screenId() const;
    std::optional<CaptureDevice> webCamCaptureDevice() const;
    std::optional<CaptureDevice> audioCaptureDevice() const;

    RecordingState recordingState() const { return recordingState_; }
    Paths capturePaths() const;
    std::shared_ptr<Metadata> metadata() const;
    std::optional<std::filesystem::path> destinationDirectoryURL() const;
    std::optional<std::filesystem::path> metadataUrl() const;
    RationalTime sessionStartTime() const;
    RationalTime sessionEndTime() const;
    bool hasSession() const { return captureSession_ != nullptr; }

    // Every sample of every output arrives here, on the data queue.
    void handleSampleBuffer(const SampleBuffer& sample, const CaptureDataOutput& output);

private:
    explicit CaptureStream(CaptureStreamServices services);

    // Inputs, outputs and files.
    std::expected<void, CorvaneErrors> configureCapturePaths();
    std::expected<void, CorvaneErrors> updateCapturePath(AssetType assetType, const std::optional<CaptureDevice>& device,
                                                         std::optional<std::uint32_t> screenId);
    std::shared_ptr<ScreenInput> makeScreenInput(std::uint32_t displayId);
    std::expected<std::shared_ptr<CapturePath>, CorvaneErrors> addCapturePath(AssetType assetType,
                                                                              std::shared_ptr<CaptureInput> input);
    std::expected<std::shared_ptr<CaptureConnection>, CorvaneErrors>
    makeConnection(AssetType assetType, const std::shared_ptr<CaptureInput>& input,
                   const std::shared_ptr<CaptureDataOutput>& output);
    std::expected<void, CorvaneErrors> replaceInput(const std::shared_ptr<CaptureInput>& input, CapturePath& path);
    std::expected<void, CorvaneErrors> applyConfiguration();
    std::expected<void, CorvaneErrors> setDestinationDirectory();
    void openWriterAhead(CapturePath& path, const SampleBuffer& sample);
    void discardTakeAhead();
    static std::optional<AssetWriterSettings> captureOutputSettings(MediaType outputType);
    std::shared_ptr<CapturePath> firstPath(AssetType assetType) const;
    void setPaths(Paths paths);

    // Recording.
    void logDestination() const;
    void recordInput(const CapturePath& path, const SampleBuffer& sample);
    void requestStop(RecordingState state);
    void stopAfterWriteFailure(const CapturePath& path);
    void finishStopping();
    void finishTimedOut();
    void checkCapturePathsFinished();
    bool noPathRecordingOrWriting(const Paths& paths) const;
    void reportEnd();
    void resetRecordingFlags();
    void notifyPrepareStarted();
    void notifyPrepareEnded();
    void notifyStartRecording();
    void notifyStopRecording();
    std::optional<CaptureError> silencedInput(const Paths& paths, const RationalTime& until, bool whileRecording) const;
    void noticeSilencedInput(const Paths& paths, const RationalTime& now);
    std::optional<CaptureError> silentInput(const Paths& paths) const;
    void notifyCancelRecording();
    void notifyWillStopRecording();
    void report(CaptureAction action, const std::optional<CapturedAssets>& assets = std::nullopt,
                const std::optional<CaptureError>& error = std::nullopt);

    CaptureStreamServices services_;
    RationalTime minFrameDuration_{1, 60};
    bool captureMouse_ = false;
    bool captureMouseClick_ = false;
    std::optional<CaptureDevice> videoCaptureDevice_;
    std::optional<std::uint32_t> screenId_;
    std::optional<CaptureDevice> webCamCaptureDevice_;
    std::optional<CaptureDevice> audioCaptureDevice_;
    std::optional<std::filesystem::path> destinationDirectoryURL_;
    std::unique_ptr<CaptureSession> captureSession_;
    ActionHandler captureVideoActionHandler_;
    bool preparingEndedCalled_ = false;
    bool startRecordingCalled_ = false;
    bool stopRecordingCalled_ = false;
    bool cancelRecordingCalled_ = false;
    bool willStopRecordingCalled_ = false;
    bool inputStoppedCalled_ = false;
    // When each sound path last received a sample in this recording, written or not.
    std::map<const CapturePath*, RationalTime> lastSoundTimes_;
    std::shared_ptr<SerialQueue> captureQueue_;
    std::shared_ptr<SerialQueue> dataQueue_;
    std::shared_ptr<const Paths> capturePaths_;
    RationalTime sessionStartTime_{0, 1};
    std::optional<RationalTime> startRequestTime_;
    RationalTime sessionEndTime_{0, 1};
    std::atomic<RecordingState> recordingState_ = RecordingState::waiting;
    bool applyCapturePathConfiguration_ = true;
    // The next take's folder is chosen, and writers are opened in it, while the stream waits.
    bool takeFolderAhead_ = false;
    bool aheadRefused_ = false; // a folder or writer could not be made ahead: the start tries again

    mutable std::recursive_mutex lock_;
    std::shared_ptr<Metadata> metadata_;
    std::optional<std::filesystem::path> metadataUrl_;
    // Last: its destructor waits for the tap to be off, after everything else has stopped.
    KeyRecorderSwitch keyRecorderSwitch_;
};

} // namespace corvane
