#include "Corvane/export/ExportManager.h"
#include "Corvane/export/ExportViewController.h"
#include "tests/export/FakeExportJobExporter.h"
#include "tests/support/DocumentOfType.h"
#include "tests/support/EventLoopWait.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QUrl>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <system_error>
#include <vector>

namespace corvane {
namespace {

using testing::FakeExportJobExporter;
using testing::waitFor;

// What one export's completion received.
struct ExportOutcome {
    int calls = 0;
    bool success = false;
    std::filesystem::path url;
    std::optional<ExportFailure> error;
    bool onGuiThread = false;
};

// What the manager asked of the factory for one job.
struct MadeExporter {
    std::shared_ptr<FakeExportJobExporter> exporter;
    AnimationAttributes animation;
    MovieAttributes movie;
    SnapshotFormat format;
    wren::Size size;
};

class ExportManagerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Jobs still running are ended, so that no queued report outlives the test.
        for (const auto& made : madeExporters)
            if (made.exporter->started) made.exporter->report(SnapshotExporterError::exportCancelled);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    ExportJobExporterFactory factory()
    {
        return [this](SnapshotContent, SnapshotAttributes, AnimationAttributes animation, MovieAttributes movie,
                      SnapshotFormat format, wren::Size size) -> std::shared_ptr<ExportJobExporter> {
            if (!makesExporters) return nullptr;
            auto exporter = std::make_shared<FakeExportJobExporter>();
            madeExporters.push_back({exporter, animation, movie, format, size});
            return exporter;
        };
    }

    // Starts an export of a text document to the file of that name; its outcome is outcomes[index].
    std::expected<void, ExportError> start(const std::string& fileName, ExportInfos infos = {},
                                           std::shared_ptr<CorvaneDocument> document = testing::makeDocument(ContentType::text))
    {
        infos.destinationUrl = std::filesystem::path("/exports") / fileName;
        auto outcome = std::make_shared<ExportOutcome>();
        outcomes.push_back(outcome);
        return manager->exportDocument(&window, document, infos,
                                       [outcome](bool success, const std::filesystem::path& url, std::optional<ExportFailure> error) {
                                           ++outcome->calls;
                                           outcome->success = success;
                                           outcome->url = url;
                                           outcome->error = error;
                                           outcome->onGuiThread = QThread::currentThread() == qApp->thread();
                                       });
    }

    FakeExportJobExporter& exporter(std::size_t index) { return *madeExporters.at(index).exporter; }
    std::vector<QPointer<ExportViewController>> sheets() const
    {
        std::vector<QPointer<ExportViewController>> found;
        for (auto* sheet : window.findChildren<ExportViewController*>()) found.emplace_back(sheet);
        return found;
    }
    bool waitForOutcome(std::size_t index)
    {
        return waitFor([&] { return outcomes.at(index)->calls > 0; });
    }

    QWidget window;
    bool makesExporters = true;
    std::vector<MadeExporter> madeExporters;
    std::vector<std::shared_ptr<ExportOutcome>> outcomes;
    std::shared_ptr<ExportManager> manager = std::make_shared<ExportManager>(factory());
};

// Two exports run side by side on one timer, each sheet showing its own job: busy until the first
// tick, then its exporter's fraction in percent. Ending one leaves the other polled; the timer
// stops at the first tick that finds no job, and the next export starts a new one.
TEST_F(ExportManagerTest, JobsShareOneTimerUntilNoneIsLeft)
{
    ASSERT_TRUE(start("a.mov"));
    const QTimer* timer = manager->progressionUpdateTimer();
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);
    ASSERT_TRUE(start("b.mov"));
    EXPECT_EQ(manager->progressionUpdateTimer(), timer);
    EXPECT_EQ(manager->exportCount(), 2u);
    ASSERT_TRUE(waitFor([&] { return exporter(0).started && exporter(1).started; }));
    EXPECT_EQ(exporter(0).destination(), "/exports/a.mov");

    const auto shown = sheets();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->label()->text(), QStringLiteral("Exporting \"a.mov\""));
    EXPECT_EQ(shown[1]->label()->text(), QStringLiteral("Exporting \"b.mov\""));
    for (const auto& sheet : shown) {
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_TRUE(sheet->isModal());
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        EXPECT_EQ(sheet->progcessView()->maximum(), 0); // busy
        EXPECT_TRUE(sheet->isIndeterminate());
        EXPECT_FALSE(sheet->progress);
    }

    exporter(0).fraction = 0.255f;
    exporter(1).fraction = 1.5f;
    manager->updateProgress();
    EXPECT_FALSE(shown[0]->isIndeterminate());
    EXPECT_EQ(shown[0]->progcessView()->maximum(), 100);
    EXPECT_EQ(shown[0]->progcessView()->value(), 25);
    EXPECT_EQ(shown[0]->progress, 0.255f);
    EXPECT_EQ(shown[1]->progcessView()->value(), 100);

    exporter(0).report(std::nullopt);
    ASSERT_TRUE(waitForOutcome(0));
    EXPECT_TRUE(waitFor([&] { return !shown[0]; }));
    EXPECT_EQ(manager->exportCount(), 1u);
    exporter(1).fraction = 0.5f;
    manager->updateProgress();
    EXPECT_EQ(shown[1]->progcessView()->value(), 50);

    exporter(1).report(std::nullopt);
    ASSERT_TRUE(waitForOutcome(1));
    EXPECT_TRUE(manager->progressionUpdateTimer()); // one last tick may come
    manager->updateProgress();
    EXPECT_FALSE(manager->progressionUpdateTimer());

    ASSERT_TRUE(start("c.mov"));
    ASSERT_TRUE(manager->progressionUpdateTimer());
    EXPECT_TRUE(manager->progressionUpdateTimer()->isActive());
}

// Each way an exporter ends reaches the caller once, on the GUI thread, with the destination: a
// failure is never a success, it names the file and what stood in the way as far as the exporter
// found it, and a second report of the same export is ignored.
TEST_F(ExportManagerTest, OutcomesReachTheCallerOnceOnTheGuiThread)
{
    using Code = wren::FileError::Code;
    const auto systemError = [](int number) { return std::error_code(number, std::system_category()); };
    const struct {
        const char* name;
        std::optional<SnapshotExportFailure> failure;
        bool success;
        std::optional<ExportError> error;
        ExportFailureCause cause;
        const char* reason; // the start of what the user reads under the file's name
    } cases[] = {
        {"done.mov", std::nullopt, true, std::nullopt, ExportFailureCause::unknown, nullptr},
        {"cancelled.mov", SnapshotExporterError::exportCancelled, false, ExportError::userCancel,
         ExportFailureCause::unknown, nullptr},
        {"failed.mov", SnapshotExporterError::exportFailed, false, ExportError::exportFailed,
         ExportFailureCause::unknown, nullptr},
        {"full.mov", wren::FileError{Code::cannotMove, "/tmp/wren-1/A", "/exports/full.mov", systemError(ENOSPC)}, false,
         ExportError::exportFailed, ExportFailureCause::diskFull, "The disk is full."},
        {"quota.gif", wren::FileError{Code::cannotWrite, "/exports/quota.gif", {}, systemError(EDQUOT)}, false,
         ExportError::exportFailed, ExportFailureCause::diskFull, "The disk is full."},
        {"unwritable.mov", wren::FileError{Code::cannotWrite, "/exports/unwritable.mov", {}, systemError(EACCES)},
         false, ExportError::exportFailed, ExportFailureCause::folderNotWritable, "The folder cannot be written"},
        {"missing.mp4", wren::FileError{Code::cannotRead, "/docs/A.corvaneSnapshot/Assets/MainVideo.mov", {}, systemError(ENOENT)},
         false, ExportError::exportFailed, ExportFailureCause::mediaUnreadable, "The movie's media files are missing"},
        {"broken.mp4", wren::FileError{Code::cannotRead, "/docs/A.corvaneSnapshot/Assets/MainVideo.mov", {}, {}},
         false, ExportError::exportFailed, ExportFailureCause::mediaUnreadable, "The movie's media files are missing"},
        {"other.mov", wren::FileError{Code::cannotWrite, "/exports/other.mov", {}, systemError(EIO)}, false,
         ExportError::exportFailed, ExportFailureCause::unknown, "Input/output error"},
    };
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const auto& testCase = cases[index];
        SCOPED_TRACE(testCase.name);
        ASSERT_TRUE(start(testCase.name));
        ASSERT_TRUE(waitFor([&] { return exporter(index).started.load(); }));
        exporter(index).report(testCase.failure);
        ASSERT_TRUE(waitForOutcome(index));
        // A later report, of the same outcome or another, changes nothing.
        exporter(index).report(testCase.failure);
        exporter(index).report(std::nullopt);
        testing::runEvents(20);
        const ExportOutcome& outcome = *outcomes[index];
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_TRUE(outcome.onGuiThread);
        EXPECT_EQ(outcome.success, testCase.success);
        EXPECT_EQ(outcome.error ? std::optional(outcome.error->error) : std::nullopt, testCase.error);
        EXPECT_EQ(outcome.url, std::filesystem::path("/exports") / testCase.name);
        EXPECT_EQ(manager->exportCount(), 0u);
        if (!outcome.error) continue;
        EXPECT_EQ(outcome.error->destination, outcome.url);
        EXPECT_EQ(outcome.error->cause, testCase.cause);
        const std::string quoted = "\u201C" + std::string(testCase.name) + "\u201D";
        EXPECT_EQ(errorDescription(*outcome.error), testCase.error == ExportError::userCancel
                                                         ? "The export of " + quoted + " was cancelled."
                                                         : quoted + " could not be exported.");
        const auto reason = errorFailureReason(*outcome.error);
        EXPECT_EQ(reason.has_value(), testCase.reason != nullptr);
        if (reason && testCase.reason) {
            EXPECT_TRUE(reason->starts_with(testCase.reason)) << *reason;
        }
        EXPECT_EQ(isUserCancellation(*outcome.error), testCase.error == ExportError::userCancel);
    }
}

// A movie whose media file went missing fails with that cause, though its exporter only saw the
// media that was left and could not tell.
TEST_F(ExportManagerTest, AMovieWhoseMediaIsGoneFailsSayingSo)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString media = folder.filePath("MainVideo.mov");
    ASSERT_TRUE(QFile(media).open(QIODevice::WriteOnly));
    auto document = testing::makeDocument(ContentType::none);
    const std::filesystem::path package = folder.filePath("A.corvaneSnapshot").toStdString();
    document->setDocumentUrl(package);
    ASSERT_TRUE(document->setContent(MovieContent(QUrl::fromLocalFile(media), std::nullopt, std::nullopt, std::nullopt)));
    ASSERT_TRUE(std::filesystem::remove_all(package / "Assets") > 0) << "the copy of the media in the document";

    ASSERT_TRUE(start("a.mp4", {}, document));
    ASSERT_TRUE(waitFor([&] { return exporter(0).started.load(); }));
    exporter(0).report(SnapshotExporterError::exportFailed);
    ASSERT_TRUE(waitForOutcome(0));
    ASSERT_TRUE(outcomes[0]->error);
    EXPECT_EQ(outcomes[0]->error->cause, ExportFailureCause::mediaUnreadable);
    EXPECT_EQ(errorFailureReason(*outcomes[0]->error), "The movie's media files are missing or cannot be read.");
}

// Cancel (the button, Escape or the window's close) asks the exporter to stop and changes nothing
// else: the sheet stays up and the job registered until the exporter reports; then the sheet
// closes and the caller hears userCancel. A sheet without a handler ignores Cancel.
TEST_F(ExportManagerTest, CancelWaitsForTheExporter)
{
    ASSERT_TRUE(start("a.mov"));
    ASSERT_TRUE(waitFor([&] { return exporter(0).started.load(); }));
    const QPointer<ExportViewController> sheet = sheets().at(0);
    sheet->cancelButton()->click();
    EXPECT_EQ(exporter(0).cancels, 1);
    sheet->reject();
    sheet->close();
    EXPECT_EQ(exporter(0).cancels, 3);
    testing::runEvents(20);
    EXPECT_TRUE(sheet && sheet->isVisible());
    EXPECT_EQ(manager->exportCount(), 1u);
    EXPECT_EQ(outcomes[0]->calls, 0);

    exporter(0).report(SnapshotExporterError::exportCancelled);
    ASSERT_TRUE(waitForOutcome(0));
    EXPECT_FALSE(outcomes[0]->success);
    EXPECT_EQ(outcomes[0]->error ? std::optional(outcomes[0]->error->error) : std::nullopt, ExportError::userCancel);
    EXPECT_TRUE(waitFor([&] { return !sheet; }));

    // Without a handler neither Cancel nor Escape closes the sheet: only its export's end does.
    ExportViewController unhandled(&window);
    unhandled.open();
    unhandled.cancelButton()->click();
    unhandled.reject();
    testing::runEvents(20);
    EXPECT_TRUE(unhandled.isVisible());
    EXPECT_EQ(unhandled.result(), 0);
}

// A document without content, or no exporter to be had, refuses the export before anything is
// shown or registered.
TEST_F(ExportManagerTest, RefusedExportsShowNothing)
{
    const auto empty = start("a.mov", {}, testing::makeDocument(ContentType::none));
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error(), ExportError::malfomatedDocument);
    EXPECT_TRUE(madeExporters.empty());

    makesExporters = false;
    const auto unmade = start("b.mov");
    ASSERT_FALSE(unmade);
    EXPECT_EQ(unmade.error(), ExportError::exportFailed);

    EXPECT_TRUE(sheets().empty());
    EXPECT_EQ(manager->exportCount(), 0u);
    EXPECT_FALSE(manager->progressionUpdateTimer());
}

// The exporter gets the chosen format, the chosen rate in place of the document's (none keeps
// them: 15 frames a second without animation settings) and a pixel size only for "720p" and
// "1080p".
TEST_F(ExportManagerTest, TheExporterGetsTheChosenRateAndSize)
{
    const struct {
        int frameRate;
        ImageSize size;
        double animationRate;
        MediaTime movieRate;
        wren::Size pixels;
    } cases[] = {
        {0, ImageSize::automatic(), 15, MovieAttributes{}.frameRate, {0, 0}},
        {30, ImageSize::hd720(), 30, MediaTime{1, 30}, {1280, 720}},
        {120, ImageSize::hd1080(), 120, MediaTime{1, 120}, {1920, 1080}},
    };
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const auto& testCase = cases[index];
        SCOPED_TRACE(testCase.frameRate);
        ExportInfos infos;
        infos.fileFormat = SnapshotFormat::gif;
        infos.frameRate = testCase.frameRate;
        infos.size = testCase.size;
        ASSERT_TRUE(start("a.gif", infos));
        const MadeExporter& made = madeExporters.at(index);
        EXPECT_EQ(made.format, SnapshotFormat::gif);
        EXPECT_EQ(made.animation.frameRate, testCase.animationRate);
        EXPECT_EQ(made.movie.frameRate, testCase.movieRate);
        EXPECT_EQ(made.size, testCase.pixels);
    }
}

} // namespace
} // namespace corvane
