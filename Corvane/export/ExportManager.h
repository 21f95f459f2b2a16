#pragma once

// Turns a movie document into an exported file: one job per export, each with its progress sheet
// on the window, its exporter running on the pool for long work and its outcome reported on the
// GUI thread.

#include "Corvane/export/ExportError.h"
#include "Corvane/export/ExportFailure.h"
#include "CorvaneCore/composition/ExportJobExporter.h"
#include "Corvane/settings/ImageSize.h"
#include "CorvaneCore/snapshot/SnapshotFormat.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QTimer;
class QWidget;

namespace corvane {

namespace NotificationName {
// Names on the default centre for a control that would show running exports; the manager posts
// neither.
inline constexpr std::string_view exportOperationsDidStart = "ExportOperationsDidStart";
inline constexpr std::string_view exportOperationsDidEnd = "ExportOperationsDidEnd";
} // namespace NotificationName

class CorvaneDocument;
class ExportViewController;
struct SnapshotSettings;

// What the user chose in the save panel.
struct ExportInfos {
    SnapshotFormat fileFormat = SnapshotFormat::mov;
    int frameRate = 60; // frames per second; 0 or less keeps the document's own rates
    std::filesystem::path destinationUrl;
    ImageSize size;
};

// The manager is held by a shared pointer: its jobs and timer refer to it weakly.
class ExportManager : public std::enable_shared_from_this<ExportManager> {
public:
    // Success, the destination and, for a failed or cancelled export, its error (userCancel or
    // exportFailed) with the destination and the cause found.
    using Completion = std::function<void(bool success, const std::filesystem::path& url,
                                          std::optional<ExportFailure> error)>;
    // The save panel with the export settings as its accessory; none when cancelled.
    using SavePanelRunner = std::function<std::optional<ExportInfos>(QWidget* window, const QString& proposedName,
                                                                     const QStringList& allowedFileTypes)>;

    // One job (private to the manager; public for the type of its list).
    struct Export {
        std::string id; // a new UUID
        std::filesystem::path url;
        std::shared_ptr<ExportJobExporter> exporter;
        QPointer<ExportViewController> sheetWindow; // the sheet is its own window
        QPointer<ExportViewController> exportViewController;
        Completion completionHandler;
        bool shoudUpdateProgress = false; // only jobs shown in a sheet are polled
        bool mediaMissing = false;        // a media file of the movie could not be opened at the start
    };

    explicit ExportManager(ExportJobExporterFactory makeExporter = {}, SavePanelRunner savePanel = {});
    virtual ~ExportManager();
    ExportManager(const ExportManager&) = delete;
    ExportManager& operator=(const ExportManager&) = delete;

    // The one manager of the application, made on first use and never released: the movie
    // module's exporters and the movie export save panel.
    static const std::shared_ptr<ExportManager>& shared();

    // Runs the save panel; none when it is cancelled or there is none.
    virtual std::optional<ExportInfos> runSavePanel(QWidget* window, const QString& proposedName,
                                                    const QStringList& allowedFileTypes);
    // Starts the export with a progress sheet on the window and returns at once; the completion
    // runs once, on the GUI thread, after the sheet has closed. malfomatedDocument when the
    // document has no content (nothing is shown then), exportFailed when no exporter can be made.
    virtual std::expected<void, ExportError> exportDocument(QWidget* window,
                                                            const std::shared_ptr<CorvaneDocument>& document,
                                                            const ExportInfos& infos, Completion completion);

    // A new, unregistered job for the content in its looks and the user's choices; its exporter
    // is empty when the factory makes none.
    Export makeExport(const SnapshotContent& content, const SnapshotSettings& settings, const ExportInfos& infos) const;
    // Runs the job's exporter on the pool for long work.
    void start(const Export& job, const std::filesystem::path& url);
    // Removes every registered job with the job's id.
    void removeExport(const Export& job);
    // The progress timer's tick: the exporters' progress into their sheets, or the timer's end
    // when no job is left.
    void updateProgress();

    std::size_t exportCount() const;
    // The progress timer, while there is one.
    const QTimer* progressionUpdateTimer() const { return progressionUpdateTimer_; }

private:
    // The exporter with that id reported; on the GUI thread.
    void finishExport(const std::string& exporterId, const std::optional<SnapshotExportFailure>& failure,
                      const std::filesystem::path& url);
    void startTimerIfNeeded();

    const ExportJobExporterFactory makeExporter_;
    const SavePanelRunner savePanel_;
    mutable std::recursive_mutex exportLock; // guards exports
    std::vector<Export> exports;            // oldest first
    QTimer* progressionUpdateTimer_ = nullptr; // GUI thread only
};

} // namespace corvane
