/*
 * Runs movie exports from the chosen settings to the completion call. exportDocument resolves the
 * content, builds a job, shows its sheet, registers a copy in exports and hands the exporter to
 * the long work pool. The exporter's report is queued back to the application's thread, where
 * finishExport closes the sheet, removes the job and calls the completion. Meanwhile a single
 * timer polls progress for the registered jobs and ends itself once the list is empty.
 */
#include "Corvane/export/ExportManager.h"

#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/export/ExportViewController.h"
#include "Corvane/export/MovieExportSavePanel.h"
#include "Corvane/settings/SnapshotSettings.h"
#include "CorvaneCore/movies/MovieModule.h"
#include "commons/files/FileUtils.h"
#include "platform/system/WorkPools.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace corvane {
namespace {

constexpr int exportProgressInterval = 1000; // milliseconds

// The bar's value for an exporter's fraction: percent, 0 when nothing was measured.
int exportProgressPercent(float fraction)
{
    // Written as a negated comparison because every comparison with NaN is false, so NaN takes
    // this return instead of reaching the integer cast.
    if (!(fraction > 0)) return 0; // NaN too
    const float percent = std::min(fraction, 1.0f) * 100.0f;
    // The cast drops the decimals: 0.456 gives 45, and 1.7 is first capped to 1 and gives 100.
    return static_cast<int>(percent);
}

// Whether a media file of the document's movie is missing or cannot be read: left out when the
// content was resolved, or not there to read.
bool lacksMedia(const SnapshotContent& stored, const SnapshotContent& resolved)
{
    const auto* before = std::get_if<MovieContent>(&stored);
    const auto* after = std::get_if<MovieContent>(&resolved);
    // Content other than a movie on either side is never reported as lacking media.
    if (!before || !after) return false;
    for (const auto slot : {&MovieContent::mainVideoAssetUrl, &MovieContent::audioCommentAssetUrl,
                            &MovieContent::videoCommentAssetUrl}) {
        // A slot that the stored movie never filled is not missing.
        if (!(before->*slot)) continue;
        if (!(after->*slot) || !QFileInfo((after->*slot)->toLocalFile()).isReadable()) return true;
    }
    return false;
}

wren::Size exportPixelSize(const ImageSize& size)
{
    const QSize pixels = size.exportSize();
    return {static_cast<double>(pixels.width()), static_cast<double>(pixels.height())};
}

QString exportSheetLabel(const std::filesystem::path& destination)
{
    return QStringLiteral("Exporting \"%1\"").arg(QString::fromStdString(destination.filename().string()));
}

} // namespace

ExportManager::ExportManager(ExportJobExporterFactory makeExporter, SavePanelRunner savePanel)
    : makeExporter_(std::move(makeExporter)), savePanel_(std::move(savePanel))
{
}

ExportManager::~ExportManager()
{
    // The timer's tick holds the manager weakly; the timer itself goes on its own thread.
    if (progressionUpdateTimer_) progressionUpdateTimer_->deleteLater();
}

const std::shared_ptr<ExportManager>& ExportManager::shared()
{
    // The movie module is opened by the first export, not before.
    static const auto* const manager = new std::shared_ptr<ExportManager>(
        std::make_shared<ExportManager>(movieModuleExportJobExporterFactory(), movieExportSavePanel()));
    return *manager;
}

std::optional<ExportInfos> ExportManager::runSavePanel(QWidget* window, const QString& proposedName,
                                                       const QStringList& allowedFileTypes)
{
    if (!savePanel_) return std::nullopt;
    return savePanel_(window, proposedName, allowedFileTypes);
}

std::expected<void, ExportError> ExportManager::exportDocument(QWidget* window,
                                                               const std::shared_ptr<CorvaneDocument>& document,
                                                               const ExportInfos& infos, Completion completion)
{
    // A null document is treated like one without content, and returns before document is
    // dereferenced below.
    const SnapshotContent content = document ? document->resolvedContent() : SnapshotContent();
    if (std::holds_alternative<std::monostate>(content)) return std::unexpected(ExportError::malfomatedDocument);
    const SnapshotSettings settings = document->snapshotSettings();
    // Shared, so that the cancel closure sees the job that is registered.
    const auto job = std::make_shared<Export>(makeExport(content, settings, infos));
    // Checked before the sheet is made, so this failure leaves no window and no registered job;
    // the completion is not called either, only the returned error tells it.
    if (!job->exporter) return std::unexpected(ExportError::exportFailed);
    // Compares the stored content with the resolved one, since a file dropped while resolving can
    // only be noticed by its absence. finishExport uses the flag later to explain a failure.
    job->mediaMissing = lacksMedia(document->contentData().content(), content);

    auto* sheet = new ExportViewController(window);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->label()->setText(exportSheetLabel(infos.destinationUrl));
    // The sheet stays up until the exporter reports its end.
    sheet->cancelHandler = [manager = weak_from_this(), job](ExportViewController&) {
        // Cancelling only asks the exporter to stop. The closure holds the job strongly, while the
        // job refers to the sheet through QPointer, so the two do not keep each other alive.
        if (manager.lock()) job->exporter->cancelExport();
    };
    // open() returns at once, unlike exec(), so the rest of the setup runs while the sheet is
    // shown.
    sheet->open();

    // These fields must be set before the push_back below: the list receives a copy, and later
    // changes to this job would not reach it.
    job->sheetWindow = sheet;
    job->completionHandler = std::move(completion);
    job->exportViewController = sheet;
    job->shoudUpdateProgress = true;
    {
        const std::lock_guard lock(exportLock);
        exports.push_back(*job);
    }
    // The job is registered before it starts, because finishExport drops a report whose exporter
    // is not in the list, and the completion would then never run.
    start(*job, infos.destinationUrl);
    startTimerIfNeeded();
    return {};
}

ExportManager::Export ExportManager::makeExport(const SnapshotContent& content, const SnapshotSettings& settings,
                                                const ExportInfos& infos) const
{
    // Settings without these attributes fall back to default-constructed ones.
    AnimationAttributes animation = settings.animationAttributes.value_or(AnimationAttributes{});
    MovieAttributes movie = settings.movieAttributes.value_or(MovieAttributes{});
    // A chosen rate replaces both rates: 30 sets 30.0 for the animation and MediaTime{1.0, 30} for
    // the movie. With 0, both stay as the settings have them.
    if (infos.frameRate > 0) {
        animation.frameRate = static_cast<double>(infos.frameRate);
        movie.frameRate = MediaTime{1.0, static_cast<std::int32_t>(infos.frameRate)};
    }
    Export job;
    job.id = wren::FileUtils::uuidString();
    job.url = infos.destinationUrl;
    // Without a factory the exporter stays null, which exportDocument reports as exportFailed.
    if (makeExporter_)
        job.exporter = makeExporter_(content, settings.effectiveSnapshotAttributes(), animation, movie,
                                     infos.fileFormat, exportPixelSize(infos.size));
    return job;
}

void ExportManager::start(const Export& job, const std::filesystem::path& url)
{
    // shared_from_this throws std::bad_weak_ptr unless a shared pointer owns the manager. The pool
    // task holds manager and exporter strongly until exportTo returns; the report closure holds
    // the manager weakly, so a late report does not prolong its life.
    longWorkPool().start([manager = shared_from_this(), exporter = job.exporter, url] {
        exporter->exportTo(url, [weakManager = std::weak_ptr<ExportManager>(manager),
                                 url](ExportJobExporter& reporting, std::optional<SnapshotExportFailure> failure) {
            // The list and the sheets are the GUI thread's.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [weakManager, id = reporting.id(), failure = std::move(failure), url] {
                    if (const auto alive = weakManager.lock()) alive->finishExport(id, failure, url);
                },
                Qt::QueuedConnection);
        });
    });
}

void ExportManager::finishExport(const std::string& exporterId, const std::optional<SnapshotExportFailure>& failure,
                                 const std::filesystem::path& url)
{
    std::optional<Export> job;
    {
        const std::lock_guard lock(exportLock);
        // Matched by the exporter's id, which is a different value from the job's own id used by
        // removeExport.
        const auto found = std::ranges::find_if(exports, [&](const Export& each) { return each.exporter->id() == exporterId; });
        // Works on a copy, so the lock is released before the sheet is closed and the completion
        // runs.
        if (found != exports.end()) job = *found;
    }
    // A report for a job that is no longer registered (a second one) changes nothing.
    if (!job) return;
    // The QPointer is null if the sheet was already destroyed, for instance along with its parent
    // window.
    if (job->sheetWindow) {
        job->sheetWindow->done(QDialog::Accepted);
        job->sheetWindow->deleteLater();
    }
    // Removed before the completion is called, so a handler that asks for exportCount no longer
    // finds this job in it.
    removeExport(*job);
    auto error = failure ? std::optional(exportFailure(*failure, url)) : std::nullopt;
    // The exporter only saw the media that could be opened.
    if (error && error->error == ExportError::exportFailed && error->cause == ExportFailureCause::unknown &&
        job->mediaMissing)
        error->cause = ExportFailureCause::mediaUnreadable;
    if (job->completionHandler) job->completionHandler(!error, url, error);
}

void ExportManager::removeExport(const Export& job)
{
    const std::lock_guard lock(exportLock);
    std::erase_if(exports, [&](const Export& each) { return each.id == job.id; });
}

void ExportManager::updateProgress()
{
    const std::lock_guard lock(exportLock);
    if (exports.empty()) {
        // The first tick after the last job has gone ends the timer. deleteLater is needed because
        // this normally runs inside that timer's own timeout signal, and the null pointer lets
        // startTimerIfNeeded make a new one.
        if (progressionUpdateTimer_) {
            progressionUpdateTimer_->stop();
            progressionUpdateTimer_->deleteLater();
            progressionUpdateTimer_ = nullptr;
        }
        return;
    }
    for (const Export& job : exports) {
        // The QPointer becomes null when the sheet is destroyed, while the job may still be
        // registered.
        if (!job.shoudUpdateProgress || !job.exportViewController) continue;
        ExportViewController& controller = *job.exportViewController;
        const float fraction = job.exporter->progress();
        controller.progress = fraction;
        // The first poll switches the bar from busy to measured, even if the fraction is still 0.
        if (controller.isIndeterminate()) controller.setIndeterminate(false);
        controller.progcessView()->setValue(exportProgressPercent(fraction));
    }
}

std::size_t ExportManager::exportCount() const
{
    const std::lock_guard lock(exportLock);
    return exports.size();
}

void ExportManager::startTimerIfNeeded()
{
    // One timer for every running job.
    if (progressionUpdateTimer_) return;
    // Has no parent, so it is freed either by updateProgress on an empty list or by the
    // destructor. An export begun before that last tick reuses the running timer.
    progressionUpdateTimer_ = new QTimer();
    progressionUpdateTimer_->setInterval(exportProgressInterval);
    // A weak pointer keeps the running timer from holding the manager alive; once the manager is
    // gone, a tick does nothing.
    QObject::connect(progressionUpdateTimer_, &QTimer::timeout, [manager = weak_from_this()] {
        if (const auto alive = manager.lock()) alive->updateProgress();
    });
    progressionUpdateTimer_->start();
}

} // namespace corvane
