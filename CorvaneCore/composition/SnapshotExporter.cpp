/*
 * Runs an export job from content to a file at the destination. exportTo makes a new builder, lets
 * it render, and passes the answer to finishData, finishFile or exportMovie; the first two report
 * before exportTo returns, while a movie goes on in a session whose callback ends in finishMovie.
 * The current builder, the session and the cancel flag are shared between threads under lock_,
 * which is released before calls into the builder, the session or the completion. Failures are
 * narrowed to a file error where a cause can be found.
 */
#include "CorvaneCore/composition/SnapshotExporter.h"

#include "CorvaneCore/composition/ExportDestination.h"
#include "CorvaneCore/composition/ExportProtocol.h"
#include "CorvaneCore/composition/MovieCompositionHandles.h"
#include "CorvaneCore/composition/MovieCompositorMaker.h"
#include "CorvaneCore/composition/MovieExportSettings.h"
#include "CorvaneCore/composition/TemporaryOutputFile.h"
#include "commons/files/FileUtils.h"
#include "commons/logging/AppLogger.h"
#include "platform/media/MediaAsset.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace corvane {
namespace {

// These give the logger a fixed place for failed writes and moves, which stays the same when code
// here shifts; a failed session is logged with its real __LINE__ instead.
constexpr std::string_view exportFunction = "export(to:completionHandler:)";
constexpr int resultLogLine = 136;
constexpr int movieMoveLogLine = 122;

// What a movie-parameters block hands the export session; none when a handle is not the movie
// compositor's own.
struct MovieParameters {
    std::shared_ptr<const MediaComposition> composition;
    std::optional<VideoComposition> videoComposition;
    std::optional<AudioMix> audioMix;
};

// The composition is required, while video composition and audio mix may be absent. One that is
// present but of a foreign type rejects the whole block, so a movie is not exported with its look
// or sound silently dropped.
std::optional<MovieParameters> movieParameters(const SnapshotBuilderMovieParametersBlock& block)
{
    const auto* composition = dynamic_cast<const CompositorComposition*>(block.composition.get());
    if (!composition || !composition->mediaComposition()) return std::nullopt;
    MovieParameters parameters{composition->mediaComposition(), std::nullopt, std::nullopt};
    if (block.videoComposition) {
        const auto* video = dynamic_cast<const CompositorVideoComposition*>(block.videoComposition.get());
        if (!video) return std::nullopt;
        parameters.videoComposition = video->videoComposition();
    }
    if (block.audioMix) {
        const auto* mix = dynamic_cast<const CompositorAudioMix*>(block.audioMix.get());
        if (!mix) return std::nullopt;
        parameters.audioMix = mix->audioMix();
    }
    return parameters;
}

// An MPEG-4 movie aims at the length expected of its duration, size and rate; a QuickTime movie,
// or one without a video composition, is encoded at constant quality.
std::int64_t videoBitRate(const MovieParameters& parameters, SnapshotFormat format)
{
    // 0 stands for no target rate, which leaves the session at constant quality; it is also the
    // answer when no target can be worked out below.
    if (format != SnapshotFormat::mp4 || !parameters.videoComposition) return 0;
    const VideoComposition& video = *parameters.videoComposition;
    const double duration = parameters.composition->duration().seconds();
    // The frame duration is the inverse of the rate: 1/30 s gives 30 frames per second.
    const double frameRate = 1 / video.frameDuration.seconds();
    const auto target = videoBitRateTarget(estimatedMPEG4FileLength(duration, frameRate, video.renderSize), duration);
    return target.value_or(0);
}

// The first of a recording's media files that cannot be opened or read as media.
std::optional<wren::FileError> unreadableMedia(const SnapshotContent& content)
{
    const auto* movie = std::get_if<MovieContent>(&content);
    if (!movie) return std::nullopt;
    for (const auto& url : {movie->mainVideoAssetUrl, movie->audioCommentAssetUrl, movie->videoCommentAssetUrl}) {
        // Absent and non-local assets are skipped, so they are not blamed for a failure.
        if (!url || !url->isLocalFile()) continue;
        const std::filesystem::path file = url->toLocalFile().toStdString();
        // Opening the file directly first yields the system's reason in errno, for example a
        // missing file or a denied permission. A file that opens but is not media is reported
        // below without a system cause.
        const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            return wren::FileError{wren::FileError::Code::cannotRead, file, {}, {errno, std::system_category()}};
        ::close(descriptor);
        if (!MediaAsset::open(file)) return wren::FileError{wren::FileError::Code::cannotRead, file, {}, {}};
    }
    return std::nullopt;
}

// A write of the result that the system refused (a full disk, ...), as a failure to write the
// destination: the temporary file is nobody's business.
std::optional<wren::FileError> refusedWrite(std::error_code cause, const std::filesystem::path& destination)
{
    // An error code of zero means that no write was refused, and the caller goes on to its next
    // explanation.
    if (!cause) return std::nullopt;
    return wren::FileError{wren::FileError::Code::cannotWrite, destination, {}, cause};
}

} // namespace

SnapshotBuilderServices SnapshotExporter::exportServices()
{
    // Only the compositor maker is replaced; the other services stay as SnapshotBuilderServices
    // sets them by default.
    SnapshotBuilderServices services;
    services.makeCompositor = movieCompositorMaker();
    return services;
}

SnapshotExporter::SnapshotExporter(SnapshotContent contentData, SnapshotAttributes snapshotAttributes,
                                   AnimationAttributes animationAttributes, MovieAttributes movieAttributes,
                                   SnapshotFormat format, wren::Size size, SnapshotBuilderServices services)
    : id_(wren::FileUtils::uuidString()), contentData_(std::move(contentData)),
      snapshotAttributes_(std::move(snapshotAttributes)), animationAttributes_(animationAttributes),
      movieAttributes_(std::move(movieAttributes)), format_(format), size_(size), services_(std::move(services))
{
}

// The session's callback captures this job, so while a report is pending the destructor stops the
// session and blocks until the callback has signalled.
SnapshotExporter::~SnapshotExporter()
{
    std::unique_lock lock(lock_);
    if (!reportPending_ || reportingThread_ == std::this_thread::get_id()) return;
    const auto session = exportSession_;
    // The callback takes lock_ too, so the lock is released here: holding it while cancelling
    // could block the very report awaited below.
    lock.unlock();
    if (session) session->cancelExport();
    lock.lock();
    // The predicate covers a report that arrived while the lock was released, as well as spurious
    // wake-ups.
    reported_.wait(lock, [this] { return !reportPending_; });
}

std::shared_ptr<ExportSession> SnapshotExporter::exportSession() const
{
    const std::lock_guard lock(lock_);
    // The returned copy shares ownership, so the caller's session stays valid even if a later
    // export resets the member.
    return exportSession_;
}

std::shared_ptr<SnapshotBuilder> SnapshotExporter::builder() const
{
    const std::lock_guard lock(lock_);
    return builder_;
}

bool SnapshotExporter::cancelRequested() const
{
    const std::lock_guard lock(lock_);
    return cancelRequested_;
}

float SnapshotExporter::progress() const
{
    std::shared_ptr<ExportSession> session;
    std::shared_ptr<SnapshotBuilder> currentBuilder;
    {
        // Both pointers are copied under one lock, so they belong to the same moment, and they
        // stay alive while being asked without it.
        const std::lock_guard lock(lock_);
        session = exportSession_;
        currentBuilder = builder_;
    }
    // Once a session exists the builder's work is over, so the session's figure takes precedence.
    if (session) return session->progress();
    if (currentBuilder) return currentBuilder->progress();
    return 0;
}

void SnapshotExporter::cancelExport()
{
    std::shared_ptr<ExportSession> session;
    std::shared_ptr<SnapshotBuilder> currentBuilder;
    {
        // Setting the flag and reading the session in one locked step pairs with the end of
        // exportMovie, which stores the session and reads the flag in one step. Whichever comes
        // second sees the other's change, so a cancel is not lost between them.
        const std::lock_guard lock(lock_);
        cancelRequested_ = true;
        session = exportSession_;
        currentBuilder = builder_;
    }
    if (session)
        session->cancelExport();
    else if (currentBuilder)
        currentBuilder->cancel();
}

void SnapshotExporter::report(const CompletionHandler& completion, std::optional<SnapshotExportFailure> error)
{
    if (completion) completion(*this, std::move(error));
}

void SnapshotExporter::exportTo(const std::filesystem::path& destination, CompletionHandler completion)
{
    // Each export gets its own builder, so the cancelled state or write failure of an earlier one
    // does not carry over.
    auto currentBuilder = std::make_shared<SnapshotBuilder>(snapshotAttributes_, animationAttributes_, movieAttributes_,
                                                            format_, services_);
    {
        const std::lock_guard lock(lock_);
        builder_ = currentBuilder;
        // Without this reset, progress and cancelExport would go on addressing the session of the
        // previous export while the new builder renders.
        exportSession_.reset();
        // A cancel made before this call is forgotten; only one that comes from here on counts.
        cancelRequested_ = false;
    }
    // Rendering happens outside the lock, so that other threads can reach the builder for progress
    // and cancel it meanwhile.
    auto data = currentBuilder->snapshotData(contentData_);
    if (!data) return report(completion, buildFailure(*currentBuilder, destination));
    if (auto* bytes = std::get_if<QByteArray>(&*data)) return finishData(*bytes, destination, completion);
    if (auto* file = std::get_if<std::filesystem::path>(&*data)) return finishFile(*file, destination, completion);
    exportMovie(std::get<SnapshotBuilderMovieParametersBlock>(*data), destination, completion);
}

SnapshotExportFailure SnapshotExporter::buildFailure(const SnapshotBuilder& builder,
                                                    const std::filesystem::path& destination) const
{
    // Cancellation is tested first, because a cancelled builder also returns nothing and would
    // otherwise be reported as a failure. The media files are probed next, since unreadable input
    // explains more than a refused write.
    if (builder.cancelled()) return SnapshotExporterError::exportCancelled;
    if (auto media = unreadableMedia(contentData_)) return *media;
    if (auto refused = refusedWrite(builder.writeFailure(), destination)) return *refused;
    return SnapshotExporterError::exportFailed;
}

SnapshotExportFailure SnapshotExporter::sessionFailure(const std::optional<ExportSessionError>& error,
                                                      const std::filesystem::path& destination) const
{
    // There is no cancelled case here: finishMovie has dealt with that status before asking for a
    // reason.
    if (auto media = unreadableMedia(contentData_)) return *media;
    // Only a writing failure can carry a refused write; one without a system error falls through
    // to exportFailed.
    if (error && error->code == ExportSessionError::Code::writingFailed)
        if (auto refused = refusedWrite(systemErrorOf(error->writeError), destination)) return *refused;
    return SnapshotExporterError::exportFailed;
}

void SnapshotExporter::finishData(const QByteArray& data, const std::filesystem::path& destination,
                                  const CompletionHandler& completion)
{
    // Cancelled after the builder finished: nothing is written.
    if (cancelRequested()) return report(completion, SnapshotExporterError::exportCancelled);
    if (auto written = writeAtomically(data, destination); !written) {
        wren::AppLogger::error(written.error(), exportFunction, resultLogLine);
        return report(completion, written.error());
    }
    report(completion, std::nullopt);
}

void SnapshotExporter::finishFile(const std::filesystem::path& file, const std::filesystem::path& destination,
                                  const CompletionHandler& completion)
{
    if (cancelRequested()) {
        // The builder has handed this file over, so a cancelled export has to delete it here.
        removeTemporaryFile(file);
        return report(completion, SnapshotExporterError::exportCancelled);
    }
    if (auto moved = moveReplacing(file, destination); !moved) {
        wren::AppLogger::error(moved.error(), exportFunction, resultLogLine);
        return report(completion, moved.error());
    }
    report(completion, std::nullopt);
}

void SnapshotExporter::exportMovie(const SnapshotBuilderMovieParametersBlock& block,
                                   const std::filesystem::path& destination, const CompletionHandler& completion)
{
    auto temporary = TemporaryOutputFile::make();
    if (!temporary) return report(completion, SnapshotExporterError::exportFailed);
    // The block is checked before a session is made, so unusable handles end in exportFailed with
    // nothing started.
    const auto parameters = movieParameters(block);
    if (!parameters) return report(completion, SnapshotExporterError::exportFailed);

    // The chosen size affects only the preset; container and bit rate follow the block's format.
    auto session = std::make_shared<ExportSession>(parameters->composition, exportSessionPreset(size_));
    session->setOutputURL(temporary->path());
    session->setVideoComposition(parameters->videoComposition);
    session->setAudioMix(parameters->audioMix);
    session->setOutputFileType(block.format == SnapshotFormat::mp4 ? MovieContainer::mpeg4 : MovieContainer::quickTime);
    session->setShouldOptimizeForNetworkUse(true);
    session->setVideoBitRate(videoBitRate(*parameters, block.format));

    // The session removes a movie it did not finish; the temporary folder goes once the session ends.
    auto output = std::make_shared<TemporaryOutputFile>(std::move(*temporary));
    // The callback holds the session weakly, since a session owning a callback that owns the
    // session would keep both alive. The output is held strongly, because it must outlast this
    // function.
    std::weak_ptr<ExportSession> weakSession = session;
    {
        // Must be set before the session starts: it may report on its own thread before
        // exportAsynchronously returns, and setting the flag afterwards would leave the destructor
        // waiting for a report already made.
        const std::lock_guard lock(lock_);
        reportPending_ = true;
    }
    session->exportAsynchronously([this, weakSession, output, destination, completion] {
        // A session dropped before it reported (by a later export of this job) was cancelled.
        const auto ended = weakSession.lock();
        const auto status = ended ? ended->status() : ExportSession::Status::cancelled;
        const auto error = ended ? ended->error() : std::nullopt;
        {
            const std::lock_guard lock(lock_);
            reportingThread_ = std::this_thread::get_id();
        }
        // The movie has to be moved to the destination before the temporary output is discarded.
        finishMovie(status, error, output->path(), destination, completion);
        output->discard();
        // Signalled last, after the completion has run and the output is gone, because a
        // destructor waiting on another thread goes on from here.
        const std::lock_guard lock(lock_);
        reportPending_ = false;
        reportingThread_ = {};
        reported_.notify_all();
    });
    bool cancelled = false;
    {
        // The session is published only after it has started, so a cancel that finds it here
        // reaches a running or ended export.
        const std::lock_guard lock(lock_);
        exportSession_ = session;
        cancelled = cancelRequested_;
    }
    // A cancel between the build and this point found no session to stop: it stops it now.
    if (cancelled) session->cancelExport();
}

void SnapshotExporter::finishMovie(ExportSession::Status status, const std::optional<ExportSessionError>& error,
                                   const std::filesystem::path& movie, const std::filesystem::path& destination,
                                   const CompletionHandler& completion)
{
    // A cancelled session is an expected end, so it is neither logged nor searched for unreadable
    // media.
    if (status == ExportSession::Status::cancelled) return report(completion, SnapshotExporterError::exportCancelled);
    // Any other status than completed counts as a failure, even when the session gives no error to
    // log.
    if (status != ExportSession::Status::completed) {
        if (error) wren::AppLogger::error(*error, exportFunction, __LINE__);
        return report(completion, sessionFailure(error, destination));
    }
    if (auto moved = moveReplacing(movie, destination); !moved) {
        wren::AppLogger::error(moved.error(), exportFunction, movieMoveLogLine);
        return report(completion, moved.error());
    }
    report(completion, std::nullopt);
}

} // namespace corvane
