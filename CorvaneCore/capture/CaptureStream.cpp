#include "CorvaneCore/capture/CaptureStream.h"

#include "CorvaneCore/capture/KeyDownEventsRecorder.h"
#include "CorvaneCore/capture/Metadata.h"
#include "commons/files/FileUtils.h"
#include "commons/logging/AppLogger.h"
#include "platform/system/SerialQueue.h"

#include <QUuid>

#include <algorithm>

using wren::AppLogger;

namespace corvane {

namespace {
constexpr int streamStartRecordingLogLine = 169;
constexpr auto finishDelay = std::chrono::milliseconds(500);
// Far more than the time between two buffers of a sound source, and than its latency.
const RationalTime silencedInputGap(3, 2);
// The files start this long after the first frame (or, without video, the first sound) that
// followed the start request: every input runs by then, and the screen has settled after the
// request. What comes before, that first frame included, is not written.
const RationalTime takeStartDelay(1, 2);

bool isZero(const RationalTime& time)
{
    return time.isNumeric() && time.value == 0;
}

bool isAfterZero(const RationalTime& time)
{
    return time.isNumeric() && time.value > 0;
}

// The paths whose first samples make a take: its video, or the sound of a take without video. A
// microphone beside a video may take seconds to give its first sound (a sound server's monitor
// source does): it holds back neither the prepared report nor the start, and joins the take
// when it delivers, its sound placed at its own times.
bool leadsTheTake(const CapturePath& path, const CaptureStream::Paths& paths)
{
    return path.isVideoPath() || std::none_of(paths.begin(), paths.end(), [](const auto& each) { return each->isVideoPath(); });
}

bool everyLeadingPathIs(CapturePath::State state, const CaptureStream::Paths& paths)
{
    return std::all_of(paths.begin(), paths.end(),
                       [&](const auto& each) { return !leadsTheTake(*each, paths) || each->state() == state; });
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Creation and session

CaptureStream::CaptureStream(CaptureStreamServices services)
    : services_(std::move(services)), captureQueue_(std::make_shared<SerialQueue>("com.wrenfold.Corvane.captureSession")),
      dataQueue_(std::make_shared<SerialQueue>("com.wrenfold.Corvane.sampleData")),
      capturePaths_(std::make_shared<const Paths>()), keyRecorderSwitch_(services_.keyRecorder)
{
}

std::shared_ptr<CaptureStream> CaptureStream::make(std::optional<CaptureDevice> videoCaptureDevice,
                                                   std::optional<std::uint32_t> screenId,
                                                   std::optional<CaptureDevice> webCamCaptureDevice,
                                                   std::optional<CaptureDevice> audioCaptureDevice,
                                                   CaptureStreamServices services)
{
    std::shared_ptr<CaptureStream> stream(new CaptureStream(std::move(services)));
    stream->videoCaptureDevice_ = std::move(videoCaptureDevice);
    stream->screenId_ = screenId;
    stream->webCamCaptureDevice_ = std::move(webCamCaptureDevice);
    stream->audioCaptureDevice_ = std::move(audioCaptureDevice);
    if (stream->videoCaptureDevice_ && stream->screenId_) {
        AppLogger::error("cannot have two main video source. videoCaptureDevice is selected by default");
        stream->screenId_.reset();
    }
    return stream;
}

CaptureStream::~CaptureStream()
{
    if (captureSession_) captureSession_->stopRunning();
    discardTakeAhead();
    keyRecorderSwitch_.turnOff();
}

std::expected<void, CorvaneErrors> CaptureStream::prepareSession()
{
    if (captureSession_) {
        AppLogger::error("already prepared.");
        return {};
    }
    captureSession_ = std::make_unique<CaptureSession>();
    captureSession_->setRuntimeErrorHandler([](const std::string& inputID, CaptureInputError error) {
        AppLogger::error("capture input " + inputID + " cannot start: " + errorDescription(error));
    });
    return configureCapturePaths();
}

void CaptureStream::startSession(ActionHandler actionHandler)
{
    if (!captureSession_) return;
    {
        std::scoped_lock lock(lock_);
        captureVideoActionHandler_ = std::move(actionHandler);
    }
    recordingState_ = RecordingState::waiting;
    captureQueue_->async([weak = weak_from_this()] {
        if (auto self = weak.lock()) self->captureSession_->startRunning();
    });
}

void CaptureStream::stopSession()
{
    if (!captureSession_) return;
    captureQueue_->async([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self) return;
        self->captureSession_->stopRunning();
        self->discardTakeAhead();
        self->recordingState_ = RecordingState::waiting;
    });
}

// ---------------------------------------------------------------------------------------------
// Recording

bool CaptureStream::startRecording()
{
    if (!captureSession_) {
        AppLogger::error("there is not capture session");
        return false;
    }
    if (!captureSession_->isRunning()) {
        AppLogger::debug("capture session not in runnning state");
        return false;
    }
    if (capturePaths().empty()) {
        AppLogger::debug("no capture paths definied");
        return false;
    }
    std::scoped_lock lock(lock_);
    if (recordingState_ == RecordingState::startRecording) {
        AppLogger::debug("Already capturing");
        return true;
    }
    if (recordingState_ == RecordingState::cancelRecording) {
        AppLogger::debug("cancelling last capture session");
        return false;
    }
    // The folder chosen while the stream waited holds the writers opened ahead.
    if (!takeFolderAhead_) {
        if (auto destination = setDestinationDirectory(); !destination) {
            AppLogger::error(destination.error(), "startRecording()", streamStartRecordingLogLine);
            return false;
        }
    }
    takeFolderAhead_ = false;
    logDestination();
    if (services_.clock) startRequestTime_ = services_.clock();
    for (const auto& path : capturePaths()) {
        path->onFinishWriting = [weak = weak_from_this()](CapturePath&) {
            if (auto self = weak.lock()) self->checkCapturePathsFinished();
        };
    }
    recordingState_ = RecordingState::startRecording;
    return true;
}

// The files are written as the recording goes and stay playable if the program dies: the log
// says where to find them. The application logs only errors, so this entry passes any level
// but none: it is the one a user needs after a crash.
void CaptureStream::logDestination() const
{
    if (AppLogger::level() == wren::LogLevel::none) return;
    std::string files;
    for (const auto& path : capturePaths())
        if (path->outputFileURL) files += "\n  " + path->name + ": " + path->outputFileURL->string();
    AppLogger::logger()->info("recording into " + destinationDirectoryURL().value_or("").string() + files);
}

void CaptureStream::stopRecording()
{
    requestStop(RecordingState::stopRecording);
}

void CaptureStream::cancelRecording()
{
    requestStop(RecordingState::cancelRecording);
}

void CaptureStream::requestStop(RecordingState state)
{
    std::scoped_lock lock(lock_);
    if (recordingState_ != RecordingState::startRecording) {
        AppLogger::debug("not recording");
        return;
    }
    notifyWillStopRecording();
    recordingState_ = state;
    captureQueue_->asyncAfter(finishDelay, [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->finishStopping();
    });
}

void CaptureStream::handleSampleBuffer(const SampleBuffer& sample, const CaptureDataOutput& output)
{
    const Paths paths = capturePaths();
    const auto found = std::find_if(paths.begin(), paths.end(),
                                    [&](const auto& path) { return path->output.get() == &output; });
    if (found == paths.end()) return;
    CapturePath& path = **found;

    if (path.state() == CapturePath::State::idle) {
        {
            std::scoped_lock pathLock(path.lockStateAccess());
            if (path.state() == CapturePath::State::idle) path.setState(CapturePath::State::ready);
        }
        if (everyLeadingPathIs(CapturePath::State::ready, paths)) notifyPrepareEnded();
    }

    std::scoped_lock lock(lock_);
    const RecordingState state = recordingState_;
    if (path.mediaType == MediaType::audio && state == RecordingState::startRecording)
        lastSoundTimes_.insert_or_assign(&path, sample.presentationTime);
    if (state == RecordingState::waiting) {
        openWriterAhead(path, sample);
    } else if (state == RecordingState::stopRecording || state == RecordingState::cancelRecording) {
        if (path.state() == CapturePath::State::recording) {
            if (isZero(sessionEndTime_)) sessionEndTime_ = sample.presentationTime;
            path.stopRecording(sessionEndTime_);
        }
    } else if (state == RecordingState::startRecording && path.state() == CapturePath::State::ready) {
        bool start = true;
        if (isZero(sessionStartTime_)) {
            // Frames still queued from before the request (the waiting toast, a window closing)
            // are told apart by the time they were taken; the sound beside a video waits for a
            // frame to set the start.
            if (leadsTheTake(path, paths) && !(startRequestTime_ && sample.presentationTime < *startRequestTime_))
                sessionStartTime_ = sample.presentationTime + takeStartDelay;
            else
                start = false;
        }
        if (start) {
            path.updateOutputSettings(sample);
            if (!path.startRecording(sessionStartTime_) && path.inError()) stopAfterWriteFailure(path);
            if (everyLeadingPathIs(CapturePath::State::recording, paths)) notifyStartRecording();
        }
    }

    if (path.state() == CapturePath::State::recording) {
        const RationalTime time = sample.presentationTime;
        const bool beforeStart = isAfterZero(sessionStartTime_) && time < sessionStartTime_;
        const bool afterEnd = isAfterZero(sessionEndTime_) && time > sessionEndTime_;
        if (!beforeStart && !afterEnd) {
            if (path.assetType == AssetType::mainVideo && metadata_) recordInput(path, sample);
            if (!path.append(sample) && path.inError()) stopAfterWriteFailure(path);
            if (path.assetType == AssetType::mainVideo) noticeSilencedInput(paths, time);
        }
    }
}

// Under the lock. The input's times count from its first entry: the first frame, written
// stretched back to the files' start, has its entry there too, so that the pointer and the keys
// stay in step with the picture.
void CaptureStream::recordInput(const CapturePath& path, const SampleBuffer& sample)
{
    const auto record = [&](const SampleBuffer& frame) {
        if (services_.keyRecorder) {
            metadata_->record(frame, *services_.keyRecorder);
        } else {
            metadata_->record(frame);
        }
    };
    if (path.firstVideoFrameAdded() || sample.presentationTime <= sessionStartTime_) {
        record(sample);
        return;
    }
    SampleBuffer placed = sample;
    placed.presentationTime = sessionStartTime_;
    record(placed);
}

// Under the lock, while the stream waits for its start: once the video delivers, the take's
// folder is chosen and each path's writer opened for what its input delivers now, so that the
// start writes its first frame at once rather than after making files and encoders. Another frame
// size (a new crop) opens the video's writer again.
void CaptureStream::openWriterAhead(CapturePath& path, const SampleBuffer& sample)
{
    if (aheadRefused_ || !captureSession_ || !captureSession_->isRunning()) return;
    const Paths paths = capturePaths();
    if (path.state() != CapturePath::State::ready || !everyLeadingPathIs(CapturePath::State::ready, paths)) return;
    if (!takeFolderAhead_) {
        if (!setDestinationDirectory()) {
            aheadRefused_ = true;
            return;
        }
        takeFolderAhead_ = true;
    }
    path.updateOutputSettings(sample);
    if (!path.openWriterAhead()) aheadRefused_ = true;
}

// Under the lock. A file that cannot be written (a full disk) ends the recording at once, as a
// stop does: what was written is kept, and the user hears why at the stop rather than after a
// take that went on recording nothing.
void CaptureStream::stopAfterWriteFailure(const CapturePath& path)
{
    if (recordingState_ != RecordingState::startRecording) return;
    AppLogger::error("the recording stops: the file of " + path.name + " cannot be written");
    requestStop(RecordingState::stopRecording);
}

void CaptureStream::finishStopping()
{
    std::scoped_lock lock(lock_);
    const Paths paths = capturePaths();
    for (const auto& path : paths) {
        if (path->state() == CapturePath::State::recording) {
            if (isZero(sessionEndTime_)) sessionEndTime_ = path->lastPresentationTimeStamp().value_or(sessionStartTime_);
            path->stopRecording(sessionEndTime_);
        }
        if (recordingState_ != RecordingState::waiting && noPathRecordingOrWriting(paths)) reportEnd();
    }
    if (recordingState_ != RecordingState::waiting) {
        captureQueue_->asyncAfter(services_.finishTimeout, [weak = weak_from_this()] {
            if (auto self = weak.lock()) self->finishTimedOut();
        });
    }
}

// A writer that never finishes must not leave the recording stopping forever: its path fails.
void CaptureStream::finishTimedOut()
{
    std::scoped_lock lock(lock_);
    if (recordingState_ == RecordingState::waiting) return;
    const Paths paths = capturePaths();
    for (const auto& path : paths) {
        if (path->state() == CapturePath::State::writing || path->state() == CapturePath::State::recording) {
            AppLogger::error("the file of " + path->name + " was not finished in time");
            path->fail(CaptureError{CaptureErrorCode::writerTimedOut, path->name, std::nullopt});
        }
    }
    reportEnd();
}

void CaptureStream::checkCapturePathsFinished()
{
    std::scoped_lock lock(lock_);
    if (recordingState_ != RecordingState::waiting && noPathRecordingOrWriting(capturePaths())) reportEnd();
}

bool CaptureStream::noPathRecordingOrWriting(const Paths& paths) const
{
    return std::none_of(paths.begin(), paths.end(), [](const auto& path) {
        const auto state = path->state();
        return state == CapturePath::State::recording || state == CapturePath::State::writing;
    });
}

// Under the lock: reports the end once, then makes the stream ready for another recording.
void CaptureStream::reportEnd()
{
    // The keys are private: the tap is asked off before anyone hears that the recording ended.
    keyRecorderSwitch_.turnOff();
    // A path that never joined the take (a microphone that gave no sound) leaves no file.
    for (const auto& path : capturePaths()) path->discardWriterAhead();
    if (recordingState_ == RecordingState::cancelRecording) {
        notifyCancelRecording();
    } else {
        notifyStopRecording();
    }
    recordingState_ = RecordingState::waiting;
    resetRecordingFlags();
}

void CaptureStream::resetRecordingFlags()
{
    std::scoped_lock lock(lock_);
    preparingEndedCalled_ = false;
    startRecordingCalled_ = false;
    stopRecordingCalled_ = false;
    cancelRecordingCalled_ = false;
    willStopRecordingCalled_ = false;
    inputStoppedCalled_ = false;
    lastSoundTimes_.clear();
    sessionStartTime_ = RationalTime(0, 1);
    sessionEndTime_ = RationalTime(0, 1);
    startRequestTime_.reset();
    aheadRefused_ = false;
    metadata_.reset();
}

// ---------------------------------------------------------------------------------------------
// Reporting

void CaptureStream::report(CaptureAction action, const std::optional<CapturedAssets>& assets,
                           const std::optional<CaptureError>& error)
{
    ActionHandler handler;
    {
        std::scoped_lock lock(lock_);
        handler = captureVideoActionHandler_;
    }
    if (handler) handler(action, assets, error);
}

void CaptureStream::notifyPrepareStarted()
{
    report(CaptureAction::prepareStarted);
}

void CaptureStream::notifyPrepareEnded()
{
    std::scoped_lock lock(lock_);
    if (preparingEndedCalled_) return;
    preparingEndedCalled_ = true;
    report(CaptureAction::prepareEnded);
}

void CaptureStream::notifyStartRecording()
{
    std::scoped_lock lock(lock_);
    if (startRecordingCalled_) return;
    // Only asked here: the tap is made on its own queue, off this sample queue and the lock.
    if (metadata_) keyRecorderSwitch_.turnOn();
    report(CaptureAction::startRecording);
    startRecordingCalled_ = true;
}

void CaptureStream::notifyCancelRecording()
{
    std::scoped_lock lock(lock_);
    if (cancelRecordingCalled_) return;
    report(CaptureAction::cancelRecording);
    cancelRecordingCalled_ = true;
}

void CaptureStream::notifyWillStopRecording()
{
    std::scoped_lock lock(lock_);
    if (willStopRecordingCalled_) return;
    report(CaptureAction::willStopRecording);
    willStopRecordingCalled_ = true;
}

// Only files that were written whole are handed over, and the part of a failed file that was
// written before its failure. A failed path does not take the others' whole files with it: they
// are handed over with its error, so the take keeps what it has.
void CaptureStream::notifyStopRecording()
{
    std::scoped_lock lock(lock_);
    if (stopRecordingCalled_) return;
    stopRecordingCalled_ = true;
    const Paths paths = capturePaths();
    std::optional<CaptureError> failure;
    CapturedAssets assets;
    for (const auto& path : paths) {
        if (path->inError()) {
            if (!failure && path->lastError()) failure = path->lastError();
            if (path->outputFileURL && path->writtenPartKept())
                assets.insert_or_assign(path->assetType, CapturedAssetInfo{path->assetType, *path->outputFileURL});
            continue;
        }
        if (path->outputFileURL && path->fileWritten())
            assets.insert_or_assign(path->assetType, CapturedAssetInfo{path->assetType, *path->outputFileURL});
    }
    if (assets.empty()) {
        // A take that had set its start was stopped before anything of it was written.
        const auto nothing = isAfterZero(sessionStartTime_) ? CaptureErrorCode::stoppedBeforeStart
                                                            : CaptureErrorCode::nothingWritten;
        report(CaptureAction::stopRecording, std::nullopt, failure.value_or(CaptureError{nothing, {}, {}}));
        return;
    }
    if (metadata_ && metadataUrl_ && metadata_->save(*metadataUrl_))
        assets.insert_or_assign(AssetType::metadata, CapturedAssetInfo{AssetType::metadata, *metadataUrl_});
    // A loss told while the recording went on is not told again.
    if (!failure && !inputStoppedCalled_) failure = silencedInput(paths, sessionEndTime_, false);
    if (!failure) failure = silentInput(paths);
    report(CaptureAction::stopRecording, assets, failure);
}

// Under the lock, before the times are reset. A sound source delivers all the time, silence
// included: a microphone path whose samples ended long before `until` lost its source (the sound
// server went away). Its file holds what came before; the user hears what is missing.
std::optional<CaptureError> CaptureStream::silencedInput(const Paths& paths, const RationalTime& until,
                                                         bool whileRecording) const
{
    if (!isAfterZero(until) || !isAfterZero(sessionStartTime_)) return std::nullopt;
    for (const auto& path : paths) {
        if (path->mediaType != MediaType::audio) continue;
        if (whileRecording ? path->state() != CapturePath::State::recording : !path->fileWritten()) continue;
        // A writer that falls behind drops samples: the source is silent only when none came.
        auto last = path->lastPresentationTimeStamp();
        if (const auto heard = lastSoundTimes_.find(path.get()); heard != lastSoundTimes_.end())
            last = last ? std::max(*last, heard->second) : heard->second;
        if (!last || until - *last <= silencedInputGap) continue;
        AppLogger::error("the input of " + path->name + " stopped delivering during the recording");
        return CaptureError{CaptureErrorCode::inputStopped, path->name, std::nullopt,
                            std::max(0.0, (*last - sessionStartTime_).seconds())};
    }
    return std::nullopt;
}

// Under the lock. A microphone that gave no sound through the whole recording (one still
// settling at the stop, or one that could not be opened) leaves no file; the picture is kept, and
// the user hears why the sound is missing.
std::optional<CaptureError> CaptureStream::silentInput(const Paths& paths) const
{
    for (const auto& path : paths) {
        if (path->mediaType != MediaType::audio || path->fileWritten() || path->inError()) continue;
        AppLogger::error("the input of " + path->name + " gave nothing during the recording");
        return CaptureError{CaptureErrorCode::inputSilent, path->name, std::nullopt};
    }
    return std::nullopt;
}

// Under the lock, as the main video's frames are written. The picture goes on without the lost
// sound: the user is told now, once, rather than at the stop of a take that may run for long.
void CaptureStream::noticeSilencedInput(const Paths& paths, const RationalTime& now)
{
    if (inputStoppedCalled_ || recordingState_ != RecordingState::startRecording) return;
    const auto silenced = silencedInput(paths, now, true);
    if (!silenced) return;
    inputStoppedCalled_ = true;
    report(CaptureAction::inputStopped, std::nullopt, silenced);
}

// ---------------------------------------------------------------------------------------------
// Queries

std::optional<CaptureDevice> CaptureStream::videoCaptureDevice() const
{
    std::scoped_lock lock(lock_);
    return videoCaptureDevice_;
}

std::optional<std::uint32_t> CaptureStream::screenId() const
{
    std::scoped_lock lock(lock_);
    return screenId_;
}

std::optional<CaptureDevice> CaptureStream::webCamCaptureDevice() const
{
    std::scoped_lock lock(lock_);
    return webCamCaptureDevice_;
}

std::optional<CaptureDevice> CaptureStream::audioCaptureDevice() const
{
    std::scoped_lock lock(lock_);
    return audioCaptureDevice_;
}

CaptureStream::Paths CaptureStream::capturePaths() const
{
    std::scoped_lock lock(lock_);
    return *capturePaths_;
}

void CaptureStream::setPaths(Paths paths)
{
    std::scoped_lock lock(lock_);
    capturePaths_ = std::make_shared<const Paths>(std::move(paths));
}

std::shared_ptr<Metadata> CaptureStream::metadata() const
{
    std::scoped_lock lock(lock_);
    return metadata_;
}

std::optional<std::filesystem::path> CaptureStream::destinationDirectoryURL() const
{
    std::scoped_lock lock(lock_);
    return destinationDirectoryURL_;
}

std::optional<std::filesystem::path> CaptureStream::metadataUrl() const
{
    std::scoped_lock lock(lock_);
    return metadataUrl_;
}

RationalTime CaptureStream::sessionStartTime() const
{
    std::scoped_lock lock(lock_);
    return sessionStartTime_;
}

RationalTime CaptureStream::sessionEndTime() const
{
    std::scoped_lock lock(lock_);
    return sessionEndTime_;
}

std::shared_ptr<CapturePath> CaptureStream::firstPath(AssetType assetType) const
{
    for (const auto& path : capturePaths())
        if (path->assetType == assetType) return path;
    return nullptr;
}

std::shared_ptr<VideoPreviewLayer> CaptureStream::videoPreviewLayer(AssetType assetType) const
{
    const auto path = firstPath(assetType);
    return path ? path->videoPreviewLayer : nullptr;
}

} // namespace corvane
