/*
 * Runs one composition export as a job on a serial queue, with its state in a Core that the
 * session and the job share. The job works on copies of the settings and moves the status from
 * waiting through exporting to one of the ended states. The mutex guards the status, error,
 * started flag and compositor, while cancellation and progress are atomics that the running export
 * can use without locking.
 */
#include "platform/media/ExportSession.h"

#include "platform/system/SerialQueue.h"

#include <atomic>
#include <mutex>
#include <system_error>

namespace corvane {

using ExportStatus = ExportSession::Status;

// What the session shares with the export on its thread, which may outlive the session.
struct ExportSession::Core {
    mutable std::mutex mutex;
    ExportStatus status = ExportStatus::unknown;
    std::optional<ExportSessionError> error;
    bool started = false;
    // Set only while encode runs; null tells cancelExport that there are no requests to end.
    std::shared_ptr<VideoCompositor> compositor; // of the running export
    std::atomic<bool> cancelled = false;
    std::atomic<float> progress = 0;

    void run(const std::shared_ptr<const MediaComposition>& asset, const CompositionExportSettings& settings);
    void end(ExportStatus ended, std::optional<ExportSessionError> failure = std::nullopt);
    std::expected<bool, ExportSessionError> encode(const std::shared_ptr<const MediaComposition>& asset,
                                                   const CompositionExportSettings& settings);
};

void ExportSession::Core::run(const std::shared_ptr<const MediaComposition>& asset,
                              const CompositionExportSettings& settings)
{
    // A job cancelled while it waited ends here, before it looks at the output path.
    if (cancelled) return end(ExportStatus::cancelled);
    {
        std::lock_guard lock(mutex);
        status = ExportStatus::exporting;
    }
    std::error_code ignored;
    // The order matters: exists fills the error code that the last operand reads. A path that
    // cannot be checked counts as taken.
    if (settings.file.empty() || !settings.file.has_filename() || std::filesystem::exists(settings.file, ignored) ||
        ignored)
        return end(ExportStatus::failed, ExportSessionError{.code = ExportSessionError::Code::invalidOutput});
    // The job is gone, and its file closed, once encode returns.
    const auto encoded = encode(asset, settings);
    // True means a whole file, false a cancelled export, and an error a failed one; the last two
    // share the removal below.
    if (encoded && *encoded) {
        progress = 1;
        return end(ExportStatus::completed);
    }
    // The path was free before: what is there now is this export's.
    std::filesystem::remove(settings.file, ignored);
    if (!encoded) return end(ExportStatus::failed, encoded.error());
    end(ExportStatus::cancelled);
}

std::expected<bool, ExportSessionError> ExportSession::Core::encode(const std::shared_ptr<const MediaComposition>& asset,
                                                                    const CompositionExportSettings& settings)
{
    CompositionExport job(asset, settings);
    {
        // Published before the job runs, so that cancelExport can reach requests the job is
        // waiting for.
        std::lock_guard lock(mutex);
        compositor = job.compositor();
    }
    auto finished = job.run(cancelled, [this](float done) { progress = done; });
    std::lock_guard lock(mutex);
    compositor.reset();
    return finished;
}

void ExportSession::Core::end(ExportStatus ended, std::optional<ExportSessionError> failure)
{
    // Both change under one lock, so a caller that sees the failed status also finds its error.
    std::lock_guard lock(mutex);
    status = ended;
    error = std::move(failure);
}

ExportSession::ExportSession(std::shared_ptr<const MediaComposition> asset, ExportPreset preset)
    : asset_(asset ? std::move(asset) : std::make_shared<const MediaComposition>()),
      core_(std::make_shared<Core>()), queue_(std::make_unique<SerialQueue>("ExportSession"))
{
    settings_.preset = preset;
}

ExportSession::~ExportSession()
{
    cancelExport();
    // Waits for the export, unless this runs on the session's own thread.
    queue_.reset();
}

void ExportSession::exportAsynchronously(std::function<void()> completion)
{
    {
        std::lock_guard lock(core_->mutex);
        if (!core_->started) {
            core_->started = true;
            if (core_->status == ExportStatus::unknown) core_->status = ExportStatus::waiting;
            // Captures the core and copies rather than the session, so the job never depends on
            // the session's lifetime. Queuing under the lock keeps a simultaneous second call from
            // getting its completion in ahead of the export.
            queue_->async([core = core_, asset = asset_, settings = settings_, completion = std::move(completion)] {
                core->run(asset, settings);
                if (completion) completion();
            });
            return;
        }
    }
    // The queue is serial, so this waits behind the export queued by the first call.
    queue_->async([completion = std::move(completion)] {
        if (completion) completion();
    });
}

void ExportSession::cancelExport()
{
    // The copy keeps the compositor alive after the lock is released, even if encode drops its own
    // reference meanwhile. It is called without the lock, which encode needs in order to finish.
    std::shared_ptr<VideoCompositor> compositor;
    {
        std::lock_guard lock(core_->mutex);
        if (core_->status == ExportStatus::completed || core_->status == ExportStatus::failed) return;
        // Before the export has started this only leaves the flag set, and a later start then ends
        // as cancelled.
        core_->cancelled = true;
        compositor = core_->compositor;
    }
    // Frames the export waits for end now rather than when drawn.
    if (compositor) compositor->cancelAllPendingRequests();
}

ExportStatus ExportSession::status() const
{
    std::lock_guard lock(core_->mutex);
    return core_->status;
}

float ExportSession::progress() const { return core_->progress; }

std::optional<ExportSessionError> ExportSession::error() const
{
    std::lock_guard lock(core_->mutex);
    return core_->error;
}

} // namespace corvane
