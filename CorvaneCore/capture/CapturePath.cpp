/*
 * Records one stream of samples into one file, from opening the writer to the finished file or the
 * part of it that can be kept. startRecording() takes a writer opened ahead if it still fits, or
 * else makes one; append() feeds it while the state is recording; stopRecording() moves the state
 * to writing, and the writer's completion runs finishedWriting(), which settles the outcome and
 * calls the handler. The state, the writer and the results are guarded by lockStateAccess_, which
 * has to be recursive because locked methods call others that lock it again.
 */
#include "CorvaneCore/capture/CapturePath.h"

#include "commons/logging/AppLogger.h"
#include "platform/media/MovieBoxes.h"

#include <QUuid>

using wren::AppLogger;

namespace corvane {

namespace {
constexpr int startRecordingLogLine = 192;
constexpr int logAssetWriterErrorLogLine = 323;

std::string newIdentifier()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
}
} // namespace

CapturePath::CapturePath(AssetType assetType_, MediaType mediaType_, std::shared_ptr<CaptureInput> input_,
                         std::shared_ptr<CaptureDataOutput> output_, std::shared_ptr<CaptureConnection> connection_)
    : id(newIdentifier()), assetType(assetType_), mediaType(mediaType_), input(std::move(input_)),
      output(std::move(output_)), connection(std::move(connection_)),
      writerMaker([](const std::filesystem::path& file, AssetFileType type) { return AssetWriter::make(file, type); })
{
    // Comes last because it reads the asset type and the input set above.
    updatePreview();
}

CapturePath::State CapturePath::state() const
{
    std::scoped_lock lock(lockStateAccess_);
    return state_;
}

void CapturePath::setState(State state)
{
    std::scoped_lock lock(lockStateAccess_);
    state_ = state;
}

bool CapturePath::inError() const
{
    std::scoped_lock lock(lockStateAccess_);
    return inError_;
}

std::optional<CaptureError> CapturePath::lastError() const
{
    std::scoped_lock lock(lockStateAccess_);
    return lastError_;
}

// Gives the path up from outside. With the state at finished, a writer completion that arrives
// later returns at once and neither changes the result nor calls the handler.
void CapturePath::fail(CaptureError error)
{
    std::scoped_lock lock(lockStateAccess_);
    inError_ = true;
    lastError_ = std::move(error);
    state_ = State::finished;
    fileWritten_ = false;
}

bool CapturePath::fileWritten() const
{
    std::scoped_lock lock(lockStateAccess_);
    return fileWritten_;
}

bool CapturePath::writtenPartKept() const
{
    std::scoped_lock lock(lockStateAccess_);
    return writtenPartKept_;
}

std::optional<RationalTime> CapturePath::lastPresentationTimeStamp() const
{
    std::scoped_lock lock(lockStateAccess_);
    return lastPresentationTimeStamp_;
}

bool CapturePath::firstVideoFrameAdded() const
{
    std::scoped_lock lock(lockStateAccess_);
    return firstVideoFrameAdded_;
}

RationalTime CapturePath::startSessionTime() const
{
    std::scoped_lock lock(lockStateAccess_);
    return startSessionTime_;
}

bool CapturePath::isVideoPath() const
{
    return assetType == AssetType::mainVideo || assetType == AssetType::videoComment;
}

void CapturePath::updatePreview()
{
    // Cleared first, so that a path whose input has no video port ends without a connection. The
    // layer is made once and reused, so whoever shows it keeps the same one.
    previewConnection = nullptr;
    if (!isVideoPath() || !input) return;
    const auto ports = input->ports();
    if (std::find(ports.begin(), ports.end(), MediaType::video) == ports.end()) return;
    if (!videoPreviewLayer) videoPreviewLayer = std::make_shared<VideoPreviewLayer>();
    previewConnection = std::make_shared<CaptureConnection>(input, MediaType::video, videoPreviewLayer);
}

void CapturePath::updateOutputSettings(const SampleBuffer& sample)
{
    if (!sample.hasFormat()) return;
    if (sample.mediaType != MediaType::video || mediaType != MediaType::video) return;
    if (!outputSettings) return;
    // A size that differs from the one a writer was opened ahead with makes that writer unfit, and
    // startRecording() then replaces it.
    outputSettings->width = sample.width();
    outputSettings->height = sample.height();
}

std::expected<void, std::variant<CorvaneErrors, MediaWriterError>> CapturePath::makeAssetWriter()
{
    if (!outputFileURL) return std::unexpected(CorvaneErrors(CorvaneErrorCode::cannotCreateUrl));
    const auto type = assetType == AssetType::audioComment ? AssetFileType::appleM4A : AssetFileType::quickTimeMovie;
    auto writer = writerMaker(*outputFileURL, type);
    if (!writer) return std::unexpected(writer.error());
    if (!(*writer)->canAddInput(mediaType, outputSettings))
        return std::unexpected(CorvaneErrors(CorvaneErrorCode::cannotCreateOutput));
    (*writer)->addInput(mediaType, outputSettings);
    (*writer)->setExpectsMediaDataInRealTime(true);
    // Assigned after the checks have passed, so a failure above leaves the former writer in place.
    assetWriter_ = std::move(*writer);
    return {};
}

bool CapturePath::openWriterAhead()
{
    std::scoped_lock lock(lockStateAccess_);
    // From the start of a recording on, assetWriter_ belongs to that recording and must not be
    // replaced here.
    if (state_ != State::idle && state_ != State::ready) return false;
    if (writerAheadFits()) return true;
    discardWriterAhead();
    if (!outputFileURL || !makeAssetWriter()) return false;
    // Started here already, which leaves startRecording() just the session to begin. A failure is
    // neither logged nor kept as the path's error, since startRecording() tries again with a new
    // writer.
    if (!assetWriter_->startWriting()) {
        assetWriter_->cancelWriting();
        assetWriter_.reset();
        return false;
    }
    // Copies, to be compared later with the file and settings in force when the recording starts.
    ahead_ = Ahead{*outputFileURL, outputSettings};
    return true;
}

void CapturePath::discardWriterAhead()
{
    std::scoped_lock lock(lockStateAccess_);
    // ahead_ marks a writer no recording has taken yet. Without that mark the writer may be in
    // use, and cancelling it would lose the recording.
    if (!ahead_) return;
    ahead_.reset();
    if (assetWriter_) assetWriter_->cancelWriting();
    assetWriter_.reset();
}

// Under the state lock. A writer opened ahead for another file or size (the crop changed since)
// is not this recording's.
bool CapturePath::writerAheadFits() const
{
    return ahead_ && assetWriter_ && outputFileURL && ahead_->file == *outputFileURL && ahead_->settings == outputSettings;
}

// Under the state lock.
bool CapturePath::startNewWriter()
{
    // A writer that cannot be made is logged here but leaves lastError_ alone; one that cannot
    // start goes through writerFailed() and sets it.
    if (auto made = makeAssetWriter(); !made) {
        std::visit([](const auto& error) { AppLogger::error(error, "startRecording(at:)", startRecordingLogLine); },
                   made.error());
        return false;
    }
    if (!assetWriter_) return false;
    if (!assetWriter_->startWriting()) {
        // The file cannot be opened: the path stays as it was, and the stream ends the recording.
        writerFailed();
        return false;
    }
    return true;
}

bool CapturePath::startRecording(RationalTime time)
{
    std::scoped_lock lock(lockStateAccess_);
    if (writerAheadFits()) {
        // Clearing the mark hands the writer over to the recording, so that discardWriterAhead()
        // can no longer cancel it.
        ahead_.reset();
    } else {
        discardWriterAhead();
        if (!startNewWriter()) return false;
    }
    // Reached with a writer already started, by openWriterAhead() or by startNewWriter(). The
    // state changes after this, so append() takes no sample before the session exists.
    assetWriter_->startSession(time);
    inError_ = false;
    lastError_.reset();
    state_ = State::recording;
    startSessionTime_ = time;
    return true;
}

bool CapturePath::append(const SampleBuffer& sample)
{
    std::scoped_lock lock(lockStateAccess_);
    if (state_ != State::recording || !assetWriter_) return false;
    // A writer can fail between two samples, so its status is checked before each one.
    if (assetWriter_->status() == AssetWriter::Status::failed) {
        writerFailed();
        return false;
    }
    if (!assetWriter_->isReadyForMoreMediaData()) {
        // A writer falling behind drops samples until it catches up: one line for the run of them.
        if (!notReadyLogged_) AppLogger::error("input not ready for media data");
        notReadyLogged_ = true;
        return false;
    }
    notReadyLogged_ = false;
    // Keeps the sample's own time, before any retiming and whether or not the writer then accepts
    // it.
    lastPresentationTimeStamp_ = sample.presentationTime;
    // With a session start of 10.0 s and a first frame at 10.5 s, delta is 0.5 s, and the frame is
    // written at 10.0 s lasting 0.5 s. A frame exactly at the start needs no change. One from
    // before the start is passed on as it is and leaves the flag unset, so the next frame is
    // tested again.
    if (mediaType == MediaType::video && isVideoPath() && !firstVideoFrameAdded_) {
        const RationalTime delta = sample.presentationTime - startSessionTime_;
        if (delta == RationalTime(0, 1)) {
            firstVideoFrameAdded_ = true;
        } else if (delta > RationalTime(0, 1)) {
            if (!sample.hasFormat()) {
                AppLogger::error("cannot copy sample buffer");
            } else {
                // The first frame is stretched back to the session start, so that the video
                // track begins exactly there.
                SampleBuffer retimed = sample;
                retimed.presentationTime = startSessionTime_;
                retimed.duration = delta;
                // A refused frame leaves the flag unset, so the next one is stretched back to the
                // start in its place.
                if (!appendToWriter(retimed)) return false;
                firstVideoFrameAdded_ = true;
                return true;
            }
        }
    }
    return appendToWriter(sample);
}

bool CapturePath::appendToWriter(const SampleBuffer& sample)
{
    if (assetWriter_->append(sample)) {
        // The count later decides whether there is a file worth reporting or a part worth keeping.
        ++appendedSamples_;
        return true;
    }
    // A refusal by a writer that has not failed is just logged; the path is not in error and goes
    // on taking samples.
    if (assetWriter_->status() == AssetWriter::Status::failed)
        writerFailed();
    else
        logAssetWriterError();
    return false;
}

// Under the state lock: the first failure of the writer is kept and logged; later ones are the
// same failure seen again.
void CapturePath::writerFailed()
{
    inError_ = true;
    lastError_ = CaptureError{CaptureErrorCode::writerFailed, name, assetWriter_ ? assetWriter_->error() : std::nullopt};
    // Limits the log alone; the error fields above are set at each call.
    if (failureLogged_) return;
    failureLogged_ = true;
    logAssetWriterError();
}

// Under the state lock, once the writer has let go of the file: a recording is written in
// fragments, so what was written before a failure plays once a fragment cut short is dropped.
void CapturePath::keepWrittenPart()
{
    writtenPartKept_ = false;
    if (!outputFileURL || appendedSamples_ == 0) return;
    std::error_code error;
    // If the whole boxes end at byte 900 of a 1000-byte file, the last 100 bytes are cut off. When
    // no length is found the file keeps its size, and the check for samples below decides.
    if (const auto whole = wholeBoxesLength(*outputFileURL)) std::filesystem::resize_file(*outputFileURL, std::uintmax_t(*whole), error);
    if (error) {
        AppLogger::error("the written part of " + name + " cannot be kept: " + error.message());
        return;
    }
    writtenPartKept_ = holdsMovieSamples(*outputFileURL);
}

void CapturePath::stopRecording(RationalTime time)
{
    std::scoped_lock lock(lockStateAccess_);
    // A second stop finds the state at writing and does nothing. The path must be owned by a
    // shared_ptr, as shared_from_this() below requires.
    if (state_ != State::recording || !assetWriter_) return;
    // Set before the writer is told to finish, so that append() takes no more samples and the
    // completion's finished state is not overwritten.
    state_ = State::writing;
    assetWriter_->endSession(time);
    // The completion keeps the path alive until it has run.
    assetWriter_->finishWriting([self = shared_from_this()] { self->finishedWriting(); });
}

void CapturePath::finishedWriting()
{
    FinishHandler handler;
    {
        std::scoped_lock lock(lockStateAccess_);
        if (state_ == State::finished) return; // already given up on (a finish that timed out)
        state_ = State::finished;
        const bool completed = assetWriter_ && assetWriter_->status() == AssetWriter::Status::completed;
        // Any end other than completed counts as a failure, a cancelled writer included; the part
        // already on disk is then examined.
        if (!completed && assetWriter_) {
            writerFailed();
            keepWrittenPart();
        }
        // A file completed without a single sample does not count as written.
        fileWritten_ = completed && appendedSamples_ > 0;
        handler = onFinishWriting;
    }
    // Called on a copy after the lock is released, so that a slow handler does not hold up other
    // threads asking for the path's state.
    if (handler) handler(*this);
}

void CapturePath::logAssetWriterError()
{
    if (!assetWriter_) return;
    // Each status has its line because a sample can also be refused by a writer that has not
    // failed; the failed one adds the writer's error.
    switch (assetWriter_->status()) {
    case AssetWriter::Status::unknown: AppLogger::error("assetWriter status for " + name + " is unknown"); break;
    case AssetWriter::Status::writing: AppLogger::error("assetWriter is writing for " + name); break;
    case AssetWriter::Status::completed: AppLogger::error("assetWriter has finish writing for " + name); break;
    case AssetWriter::Status::failed:
        AppLogger::error("assetWriter has failed for " + name);
        AppLogger::error(assetWriter_->error(), "logAssetWriterError()", logAssetWriterErrorLogLine);
        break;
    case AssetWriter::Status::cancelled: AppLogger::error("assetWriter has cancelled for " + name); break;
    default: AppLogger::error("assetWriter status for " + name + " is indefined"); break;
    }
}

} // namespace corvane
