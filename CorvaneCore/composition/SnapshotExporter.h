#pragma once

#include "CorvaneCore/composition/SnapshotExporterError.h"
#include "CorvaneCore/model/movie/MovieAttributes.h"
#include "CorvaneCore/model/snapshot/AnimationAttributes.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "CorvaneCore/snapshot/SnapshotBuilder.h"
#include "CorvaneCore/snapshot/SnapshotContent.h"
#include "CorvaneCore/snapshot/SnapshotFormat.h"
#include "commons/geometry/Size.h"
#include "platform/media/ExportSession.h"

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <optional>
#include <string>

namespace corvane {

// One export job: a document's content and look turned into a file at the destination the user
// chose. A snapshot builder renders the content; its answer is finished accordingly:
// - file data (a PNG, or a GIF or animated PNG made in memory) is written over the destination
//   in one step;
// - a finished temporary file (a GIF or animated PNG of a recording, a movie of a still) is moved
//   over the destination in one step;
// - the movie parameters of a recording are exported by an export session into a temporary file,
//   as QuickTime or MPEG-4 with the header first, which is then moved over the destination.
// Replacing is atomic: a failure leaves the file that was at the destination as it was.
//
// The job reports its end exactly once through its completion: no error when the file is at the
// destination, exportCancelled when the user cancelled, anything else for a failure: a file error
// when the cause is known (the recording's media cannot be read, the system refused a write or
// the move onto the destination), else exportFailed. It leaves no temporary file behind on any
// path.
//
// Threads: export runs on a background thread; progress and cancelExport may be called from any
// other thread meanwhile. A cancel always wins over a result not yet at its destination: one
// that comes while the builder renders stops it, one that comes after the builder finished but
// before the session started cancels the session as soon as it starts (so the export ends
// cancelled), one that comes during the session's export cancels it.
class SnapshotExporter {
public:
    // Called with the job and, unless the file is at the destination, why not.
    using CompletionHandler = std::function<void(SnapshotExporter&, std::optional<SnapshotExportFailure>)>;

    // The still renderer and the movie compositor of the application.
    static SnapshotBuilderServices exportServices();

    // `size` is the chosen output size (1280 × 720, 1920 × 1080, or zero for "Auto"); it chooses
    // the export session's preset.
    SnapshotExporter(SnapshotContent contentData, SnapshotAttributes snapshotAttributes,
                     AnimationAttributes animationAttributes, MovieAttributes movieAttributes, SnapshotFormat format,
                     wren::Size size, SnapshotBuilderServices services = exportServices());
    // A job dropped while its movie exports cancels the export and waits for its report (at
    // once when dropped from its own completion).
    ~SnapshotExporter();
    SnapshotExporter(const SnapshotExporter&) = delete;
    SnapshotExporter& operator=(const SnapshotExporter&) = delete;

    // A new UUID string, made at creation.
    const std::string& id() const { return id_; }
    const SnapshotContent& contentData() const { return contentData_; }
    const SnapshotAttributes& snapshotAttributes() const { return snapshotAttributes_; }
    const AnimationAttributes& animationAttributes() const { return animationAttributes_; }
    const MovieAttributes& movieAttributes() const { return movieAttributes_; }
    SnapshotFormat format() const { return format_; }
    wren::Size size() const { return size_; }

    // The session of a movie export, once started; the builder of the current export.
    std::shared_ptr<ExportSession> exportSession() const;
    std::shared_ptr<SnapshotBuilder> builder() const;

    // From 0 to 1: the session's progress, else the builder's frame sequence's, else 0.
    float progress() const;

    // Renders and writes the file. Data and file results are reported before this returns; a
    // movie export returns once its session has started and is reported on the session's thread.
    void exportTo(const std::filesystem::path& destination, CompletionHandler completion = {});
    void cancelExport();

    bool hasSameId(const SnapshotExporter& other) const { return id_ == other.id_; }
    bool operator==(const SnapshotExporter& other) const { return hasSameId(other); }

private:
    void report(const CompletionHandler& completion, std::optional<SnapshotExportFailure> error);
    void finishData(const QByteArray& data, const std::filesystem::path& destination, const CompletionHandler& completion);
    void finishFile(const std::filesystem::path& file, const std::filesystem::path& destination,
                    const CompletionHandler& completion);
    void exportMovie(const SnapshotBuilderMovieParametersBlock& block, const std::filesystem::path& destination,
                     const CompletionHandler& completion);
    void finishMovie(ExportSession::Status status, const std::optional<ExportSessionError>& error,
                     const std::filesystem::path& movie, const std::filesystem::path& destination,
                     const CompletionHandler& completion);
    // Why the builder gave nothing, or the session failed: the recording's media that cannot be
    // read, a write the system refused, else the plain failure.
    SnapshotExportFailure buildFailure(const SnapshotBuilder& builder, const std::filesystem::path& destination) const;
    SnapshotExportFailure sessionFailure(const std::optional<ExportSessionError>& error,
                                         const std::filesystem::path& destination) const;
    // Whether a cancel came in since the export started.
    bool cancelRequested() const;

    const std::string id_;
    const SnapshotContent contentData_;
    const SnapshotAttributes snapshotAttributes_;
    const AnimationAttributes animationAttributes_;
    const MovieAttributes movieAttributes_;
    const SnapshotFormat format_;
    const wren::Size size_;
    const SnapshotBuilderServices services_;

    mutable std::mutex lock_; // guards what the exporting thread writes and others read
    std::shared_ptr<ExportSession> exportSession_;
    std::shared_ptr<SnapshotBuilder> builder_;
    bool cancelRequested_ = false;
    bool reportPending_ = false;           // a movie export that has not reported yet
    std::thread::id reportingThread_;      // the session's thread while it reports
    std::condition_variable reported_;
};

} // namespace corvane

template <>
struct std::hash<corvane::SnapshotExporter> {
    std::size_t operator()(const corvane::SnapshotExporter& exporter) const noexcept
    {
        return std::hash<std::string>{}(exporter.id());
    }
};
