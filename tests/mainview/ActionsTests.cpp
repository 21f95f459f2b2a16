/*
 * Drives the editor window through its document, copy, export, playback, recording and annotation
 * commands and checks what each leaves behind: files, clipboard, toasts, notifications, error
 * boxes. The fixture's services() puts fakes and lambdas in place of the editor's outside
 * services; they answer as the test chose and write into fixture members, which the test reads
 * after the command. Answers must be set before the command runs, since they are looked up at the
 * moment of the call. Copies and document saves go on after the call that began them, so tests
 * wait for both before they check a result.
 */
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/documents/DocumentsManager.h"
#include "Corvane/export/ExportManager.h"
#include "Corvane/export/ExportToolbarMenuProvider.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/services/ErrorPresenter.h"
#include "tests/mainview/PreviewFakes.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/DocumentOfType.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/PresentedErrors.h"
#include "tests/support/ShownPreview.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace corvane {
namespace {

namespace fs = std::filesystem;

// A player whose rate the test sets; it counts what it is asked.
class ActionsFakePlayer : public testing::FakePlayer {
public:
    // Zero means stopped. No call on this fake changes the rate, so it stays what the test set
    // even after a pause or a start.
    float playingRate = 0;
    int pauses = 0;
    int starts = 0;
    float rate() const override { return playingRate; }
    void pause() override { ++pauses; }
    void startPlay() override { ++starts; }
};

// A save panel answering what the test chose, and an export finishing as the test says.
class FakeExportManager : public ExportManager {
public:
    // Empty unless a test sets it, which is the answer of a cancelled panel: the editor then has
    // to stop before exportDocument().
    std::optional<ExportInfos> panelAnswer;
    // Holds success by default. With an error here the export is refused at its start and finish
    // is never called.
    std::expected<void, ExportError> startAnswer;
    // Called inside exportDocument(), so the completion has already run when the editor's
    // exportToFile() returns and a test can check at once. Left empty, the export starts but never
    // reports an end.
    std::function<void(Completion&)> finish;
    int panels = 0;
    int exports = 0;
    QStringList allowedTypes;

    std::optional<ExportInfos> runSavePanel(QWidget*, const QString&, const QStringList& allowed) override
    {
        ++panels;
        allowedTypes = allowed;
        return panelAnswer;
    }
    // Counts the attempt before looking at the answer, so a refused start is counted too. A
    // refusal travels by the return value alone and the completion stays uncalled, which gives the
    // editor one outcome and not two.
    std::expected<void, ExportError> exportDocument(QWidget*, const std::shared_ptr<CorvaneDocument>&,
                                                    const ExportInfos&, Completion completion) override
    {
        ++exports;
        if (!startAnswer) return startAnswer;
        if (finish) finish(completion);
        return {};
    }
};

// A recorder that records nothing: it keeps what it was asked, and whether the window was visible
// at that moment, and gives the answer the test set.
class FakeRecordManager : public RecordManagerInterface {
public:
    std::expected<void, RecordError> answer;
    std::vector<AssetType> askedTypes;
    unsigned askedOptions = 0;
    // Starts as true so that a check for false can only pass when start() really ran and found the
    // window hidden.
    bool windowVisibleWhenAsked = true;
    // Borrowed, and may be null, in which case start() leaves windowVisibleWhenAsked alone.
    QWidget* window = nullptr;
    bool takeRunning = false;
    int toldTakeRunning = 0;
    int starts = 0;
    std::expected<void, RecordError> start(const std::vector<AssetType>& types, unsigned options) override
    {
        ++starts;
        askedTypes = types;
        askedOptions = options;
        // Has to be read during the call: after a refusal the window is shown again, and whether
        // it was hidden before the request could no longer be seen.
        if (window) windowVisibleWhenAsked = window->isVisible();
        return answer;
    }
    std::expected<bool, RecordError> record(std::uint32_t, bool) override { return false; }
    std::expected<void, RecordError> record(std::uint32_t, const std::optional<QRect>&, bool) override { return {}; }
    const std::optional<Assets>& assets() const override { return assets_; }
    // Counts only while a take is running, so a question asked before an ordinary start leaves the
    // count at 0.
    bool tellTakeUnderWay() override
    {
        if (takeRunning) ++toldTakeRunning;
        return takeRunning;
    }

private:
    // Stays empty; it exists because assets() returns a reference and needs an object that lives
    // as long as the fake.
    std::optional<Assets> assets_;
};

// One call of notifyFileAvailability, kept whole so that a test can check the file as well as the
// texts.
struct Notification {
    QString title;
    QString body;
    fs::path file;
};

// The editor with recording fakes for every service these commands use.
class ActionsTest : public ::testing::Test {
protected:
    // Must stay above folder, whose initialiser reads this path: members are initialised in the
    // order they are declared.
    QTemporaryDir temporary;
    fs::path folder = fs::path(temporary.path().toStdString()) / "Documents";
    testing::PresentedErrors presented;
    std::vector<QString> confirmations;
    // Refuses by default, so nothing is deleted unless a test agrees to it.
    bool confirmAnswer = false;
    std::vector<std::pair<QString, double>> toasts;
    std::vector<Notification> notifications;
    Qt::KeyboardModifiers heldModifiers = Qt::NoModifier;
    // Shared with the editor through services(), so the test can still set answers and read counts
    // after the editor has taken it.
    std::shared_ptr<FakeExportManager> exporter = std::make_shared<FakeExportManager>();

    void SetUp() override
    {
        fs::create_directories(folder);
        // A known text, so that a command which should write nothing can be checked by finding it
        // unchanged.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }

    void TearDown() override
    {
        // Saves must end before the fixture is destroyed, because the temporary folder they write
        // to goes with it. Events are handled afterwards, so that whatever the saves left in the
        // queue runs while the members still exist.
        CorvaneDocument::waitForSaves();
        QCoreApplication::processEvents();
    }

    // Starts from the standard services and replaces those the commands here reach. The lambdas
    // capture this fixture, so an editor built with them must not outlive it; the tests keep
    // theirs as locals.
    MainViewServices services()
    {
        MainViewServices result = MainViewServices::standard();
        result.confirm = [this](const QString& message) {
            confirmations.push_back(message);
            return confirmAnswer;
        };
        // Gives no text and returns at once, so no test waits for a user.
        result.runTextInput = [](const QString&) { return std::optional<QString>(); };
        result.runSelectionTip = [] {};
        result.showToast = [this](const QString& text, double seconds) { toasts.emplace_back(text, seconds); };
        result.notifyFileAvailability = [this](const QString& title, const QString& body, const fs::path& file) {
            notifications.push_back({title, body, file});
        };
        result.modifiers = [this] { return heldModifiers; };
        // Pictures and presets go below the temporary folder, so a test neither reads nor leaves
        // files among the user's own.
        result.temporaryImagesFolder = [this] { return fs::path(temporary.path().toStdString()) / "Images"; };
        result.exportManager = exporter;
        result.userPresets = std::make_shared<SnapshotSettingsManager>(fs::path(temporary.path().toStdString()) / "Presets");
        return result;
    }

    // Builds a manager that keeps its documents in the temporary folder. The last-document
    // bookmark is cleared so that no case begins with a document an earlier one left.
    std::unique_ptr<DocumentsManager> makeManager()
    {
        DocumentsManagerServices managerServices = DocumentsManagerServices::standard();
        managerServices.documentsFolder = [this]() -> std::expected<fs::path, AppFolderError> { return folder; };
        auto manager = std::make_unique<DocumentsManager>(managerServices);
        manager->setLastDocumentBookmark(std::nullopt);
        return manager;
    }

    static QString clipboardText() { return QGuiApplication::clipboard()->text(); }

    // The error lines of the export's end (a movie without media logs its own on showing).
    static std::vector<std::string> exportErrors(const testing::CapturedLog& log)
    {
        std::vector<std::string> lines;
        for (const std::string& line : log.errors())
            if (line.find("exportToFile(_:)") != std::string::npos) lines.push_back(line);
        return lines;
    }
};

TEST_F(ActionsTest, DeletingAsksFirstAndOnlyOKRemovesTheDocumentAndShowsAnother)
{
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer ? "OK" : "Cancel");
        // Without this the second pass would begin with the documents that the cancelled first
        // pass left on disk.
        fs::remove_all(folder);
        fs::create_directories(folder);
        auto manager = makeManager();
        MainViewController editor(nullptr, services());
        editor.useDocumentsManager(*manager);
        // Two documents are made so that one remains to be shown after the other is deleted.
        editor.createNewDocument();
        editor.createNewDocument();
        const auto shown = editor.document();
        ASSERT_NE(shown, nullptr);
        // Without the wait the file might not be on disk yet, and finding it gone after the
        // deletion would prove nothing.
        CorvaneDocument::waitForSaves();
        ASSERT_TRUE(shown->documentUrl() && fs::exists(*shown->documentUrl()));

        confirmations.clear();
        confirmAnswer = answer;
        editor.deleteDocument();

        // The question is asked once whatever the answer, so this check stands outside the
        // branches.
        EXPECT_EQ(confirmations, std::vector<QString>{"Delete this document ?"});
        const auto& listed = manager->documents();
        // Compares shared pointers, so it looks for this very document and not for one with equal
        // content. The test's own pointer also keeps the document readable for the URL check
        // below, even once the manager has dropped it.
        const bool stillListed = std::find(listed.begin(), listed.end(), shown) != listed.end();
        EXPECT_EQ(stillListed, !answer);
        EXPECT_EQ(fs::exists(*shown->documentUrl()), !answer);
        if (answer) {
            ASSERT_NE(editor.document(), nullptr) << "a neighbour is shown";
            EXPECT_NE(editor.document(), shown);
        } else {
            EXPECT_EQ(editor.document(), shown);
        }
    }
}

TEST_F(ActionsTest, CopyWritesTheContentAndToastsOnlyAfterAWrite)
{
    MainViewController editor(nullptr, services());
    editor.showDocument(testing::makeDocument(ContentType::text), false);
    // Tells a preview that never appeared from a copy that failed.
    ASSERT_FALSE(testing::shownPreview(editor).isNull());
    editor.copy();
    // The copy ends through the event loop; reading the clipboard or the toasts right after copy()
    // could be too early.
    ASSERT_TRUE(testing::waitFor([&] { return !editor.isCopyingContent(); }));
    const QMimeData* written = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(written, nullptr);
    EXPECT_TRUE(written->hasFormat("image/png"));
    EXPECT_TRUE(written->hasUrls()) << "the picture's file beside it";
    // Stops the test on a wrong count, since front() on an empty vector is undefined.
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts.front().first, "Image copied to the clipboard");
    EXPECT_EQ(toasts.front().second, 1.0);
}

TEST_F(ActionsTest, CopyOfAMovieWithoutAltWritesNothingAndShowsNoToast)
{
    MainViewController editor(nullptr, services());
    editor.showDocument(testing::makeDocument(ContentType::video), false);
    // heldModifiers is still at its default of none, which makes this the copy without Alt.
    editor.copy();
    EXPECT_EQ(clipboardText(), "before");
    EXPECT_TRUE(toasts.empty()) << "no toast for a copy that wrote nothing";
    EXPECT_FALSE(editor.copyContentToPasteboard());
}

TEST_F(ActionsTest, OnlyMovieDocumentsOpenTheExportPanel)
{
    // Each type gets an editor of its own but all share one exporter, so the single count after
    // the loop covers the three.
    for (const ContentType type : {ContentType::none, ContentType::text, ContentType::image}) {
        MainViewController editor(nullptr, services());
        editor.showDocument(testing::makeDocument(type), false);
        editor.exportToFile();
    }
    EXPECT_EQ(exporter->panels, 0);

    MainViewController editor(nullptr, services());
    editor.showDocument(testing::makeDocument(ContentType::video), false);
    editor.exportToFile();
    // panelAnswer was left empty, so the panel opens once and is cancelled: one panel, no export.
    EXPECT_EQ(exporter->panels, 1);
    EXPECT_EQ(exporter->allowedTypes, (QStringList{"mov", "mp4", "gif", "png"}));
    EXPECT_EQ(exporter->exports, 0) << "a cancelled panel starts nothing";
    EXPECT_TRUE(notifications.empty());
}

// The export menu is filled when it opens, for the document shown then: a file export for movies
// only, the copy always. Its items and the button's own click reach the editor's actions.
TEST_F(ActionsTest, TheExportMenuOffersAFileForMoviesOnly)
{
    MainViewController editor(nullptr, services());
    ExportToolbarMenuProvider& provider = *editor.exportToolbarMenuProvider;
    QMenu& menu = *provider.toolbarMenu();
    EXPECT_EQ(menu.objectName(), "exportMenu");
    EXPECT_TRUE(menu.actions().isEmpty()) << "empty until it first opens";

    // Emitting aboutToShow fills the menu without popping it up. Each item becomes its text, a
    // space and its action name, as in "Copy to pasteboard toPasteboard:", so one list comparison
    // checks wording, order and target.
    const auto open = [&] {
        emit menu.aboutToShow();
        QStringList shown;
        for (const QAction* item : menu.actions()) shown << item->text() + " " + ToolbarMenuProvider::actionOf(item);
        return shown;
    };
    const QStringList copyOnly{"Copy to pasteboard toPasteboard:"};
    const QStringList both{QStringLiteral("Export to file\u2026 exportToFile:"), "Copy to pasteboard toPasteboard:"};
    EXPECT_EQ(open(), copyOnly) << "no document";
    // A movie comes both first and last: the last case shows that the file item returns after
    // other types removed it, and it leaves a movie shown for the triggers below.
    const struct {
        ContentType type;
        QStringList items;
    } cases[] = {{ContentType::video, both}, {ContentType::text, copyOnly}, {ContentType::image, copyOnly},
                 {ContentType::none, copyOnly}, {ContentType::video, both}};
    for (const auto& [type, items] : cases) {
        editor.showDocument(testing::makeDocument(type), false);
        EXPECT_EQ(open(), items) << int(type);
        // The copy is the last item in both lists, so back() finds it for every type.
        EXPECT_EQ(menu.actions().back()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    }

    // The movie is still shown, so the first item is the file export. The item and then the button
    // each open one panel, taking the count to 1 and then 2.
    menu.actions().front()->trigger();
    EXPECT_EQ(exporter->panels, 1);
    provider.primaryAction();
    EXPECT_EQ(exporter->panels, 2);

    editor.showDocument(testing::makeDocument(ContentType::text), false);
    ASSERT_FALSE(testing::shownPreview(editor).isNull());
    provider.primaryAction();
    EXPECT_EQ(exporter->panels, 2) << "nothing to export to a file";
    // The items are those of the last opening, still the movie's; the menu is filled again for the
    // text document before one is triggered.
    open();
    menu.actions().back()->trigger();
    ASSERT_TRUE(testing::waitFor([&] { return !editor.isCopyingContent(); }));
    ASSERT_NE(QGuiApplication::clipboard()->mimeData(), nullptr);
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat("image/png"));
    // Exactly one toast, from the menu's copy: the button's click on the text document added none.
    EXPECT_EQ(toasts.size(), 1u);
}

TEST_F(ActionsTest, AnExportEndsInOneNotificationOfTheChosenFileOrInTheLoggedError)
{
    const fs::path chosen = "/home/user/Movies/chosen.mov";
    // notified and alertShown are kept apart from error because a cancelled export has an error
    // that is logged, yet shows the user neither a notification nor an error box.
    struct Case {
        const char* name;
        bool success;
        std::optional<ExportFailure> error;
        bool notified;
        bool alertShown;
    };
    const ExportFailure fullDisk{ExportError::exportFailed, chosen, ExportFailureCause::diskFull,
                                 std::error_code(ENOSPC, std::system_category())};
    for (const Case& c : {Case{"success", true, std::nullopt, true, false},
                          Case{"cancelled", false, ExportFailure{ExportError::userCancel, chosen, ExportFailureCause::unknown, {}}, false, false},
                          Case{"failed", false, fullDisk, false, true}}) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the count of error lines starts at zero.
        const testing::CapturedLog log;
        notifications.clear();
        presented.clear();
        exporter->panelAnswer = ExportInfos{SnapshotFormat::mov, 60, chosen, ImageSize()};
        // Names a file other than the chosen one, so the notification shows which of the two paths
        // it took. Holding c by reference works because the callback runs inside exportToFile(),
        // within this pass of the loop.
        exporter->finish = [&c](ExportManager::Completion& completion) {
            completion(c.success, "/tmp/exporter-own-file.mov", c.error);
        };
        MainViewController editor(nullptr, services());
        editor.showDocument(testing::makeDocument(ContentType::video), false);
        editor.exportToFile();

        ASSERT_EQ(notifications.size(), c.notified ? 1u : 0u);
        if (c.notified) {
            EXPECT_EQ(notifications.front().title, "Exportation");
            EXPECT_EQ(notifications.front().body, "Your exported file is available.");
            EXPECT_EQ(notifications.front().file, chosen) << "the panel's choice, not the exporter's file";
        }
        const auto errors = exportErrors(log);
        ASSERT_EQ(errors.size(), c.error ? 1u : 0u);
        if (c.error) {
            EXPECT_NE(errors.front().find("868"), std::string::npos) << errors.front();
        }
        ASSERT_EQ(presented.size(), c.alertShown ? 1u : 0u);
        if (c.alertShown) {
            // The user reads the file and the cause, and the log has both.
            EXPECT_EQ(presented.front().description, "\u201Cchosen.mov\u201D could not be exported.");
            EXPECT_EQ(presented.front().failureReason, "The disk is full. Make room on it, or choose another disk.");
            EXPECT_NE(errors.front().find("The disk is full"), std::string::npos) << errors.front();
        }
    }
}

TEST_F(ActionsTest, AnExportThatCannotStartIsShownWithoutLogLine)
{
    const testing::CapturedLog log;
    exporter->panelAnswer = ExportInfos{SnapshotFormat::mp4, 30, "/tmp/x.mp4", ImageSize()};
    // The fake returns this before finish could be called, so the error reaches the editor only as
    // the result of exportDocument().
    exporter->startAnswer = std::unexpected(ExportError::malfomatedDocument);
    MainViewController editor(nullptr, services());
    editor.showDocument(testing::makeDocument(ContentType::video), false);
    editor.exportToFile();
    EXPECT_EQ(presented.size(), 1u);
    EXPECT_TRUE(exportErrors(log).empty());
    EXPECT_TRUE(notifications.empty());
}

TEST_F(ActionsTest, PlaybackTogglesOnThePlayersRateAndSetsTheStateAtOnce)
{
    struct Case {
        float rate;
        bool paused;
        int starts;
        AppState::State state;
    };
    // A stopped player is started once and the state becomes videoPlaying; rates 1.0 and 0.5 both
    // lead to a pause and to edition, so a player at half speed counts as playing too.
    for (const Case& c : {Case{0.0F, false, 1, AppState::State::videoPlaying},
                          Case{1.0F, true, 0, AppState::State::edition}, Case{0.5F, true, 0, AppState::State::edition}}) {
        SCOPED_TRACE(c.rate);
        MainViewController editor(nullptr, services());
        auto player = std::make_unique<ActionsFakePlayer>();
        // Taken before the move: the editor owns the player from then on, and the test reads the
        // counts through this reference while the editor lives.
        ActionsFakePlayer& fake = *player;
        fake.playingRate = c.rate;
        editor.setMoviePlayer(std::move(player));
        // Begins in the state opposite to the expected one, so the last check cannot pass on a
        // state that was there already. At rate 1.0, for example, edition is expected and the
        // editor begins in videoPlaying.
        editor.appState().setState(c.state == AppState::State::edition ? AppState::State::videoPlaying
                                                                        : AppState::State::edition);
        editor.togglePlayback();
        // Leaving the playing state pauses the player once more, which changes nothing.
        EXPECT_EQ(fake.pauses > 0, c.paused);
        EXPECT_EQ(fake.starts, c.starts);
        EXPECT_EQ(editor.appState().state(), c.state);
    }
}

// During a take the request is not made: the window stays, no error box shows (it would be
// recorded), and the recorder tells where the take is stopped.
TEST_F(ActionsTest, ANewRecordingHidesTheWindowAndARefusedOneBringsItBack)
{
    const struct {
        const char* name;
        bool refused, takeRunning;
        int starts;
        bool visible;
        std::size_t presented;
    } cases[] = {
        {"started", false, false, 1, false, 0},
        {"refused", true, false, 1, true, 1},
        {"during a take", false, true, 0, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        presented.clear();
        MainViewController editor(nullptr, services());
        // The window must be showing first, or finding it hidden later would prove nothing.
        editor.show();
        auto manager = std::make_unique<FakeRecordManager>();
        FakeRecordManager& fake = *manager;
        fake.window = &editor;
        fake.takeRunning = c.takeRunning;
        if (c.refused) fake.answer = std::unexpected(RecordError::permissionDenied());
        editor.setRecordManager(std::move(manager));
        editor.startNewRecording();
        EXPECT_EQ(fake.starts, c.starts);
        EXPECT_EQ(fake.toldTakeRunning, c.takeRunning ? 1 : 0);
        EXPECT_EQ(editor.isVisible(), c.visible);
        EXPECT_EQ(presented.size(), c.presented);
        // With no start the fake still holds its defaults, no types and a visible window, so the
        // checks below would fail for the case during a take.
        if (c.starts == 0) continue;
        EXPECT_EQ(fake.askedTypes,
                  (std::vector<AssetType>{AssetType::mainVideo, AssetType::audioComment, AssetType::videoComment}));
        EXPECT_EQ(fake.askedOptions, 1u);
        EXPECT_FALSE(fake.windowVisibleWhenAsked) << "hidden while the recording is prepared";
    }
}

TEST_F(ActionsTest, TheAttributesTextHasNeitherThemeNorImageSize)
{
    MainViewController editor(nullptr, services());
    editor.showDocument(testing::makeDocument(ContentType::text), false);
    // Gives the settings an image size, so that its absence from the text shows it was left out
    // and not merely unset.
    editor.settingsObject.setImageSize(QStringLiteral("w=1200,h=630"));
    const auto text = editor.exportAttributesJSON();
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->startsWith('{'));
    EXPECT_GT(text->count('\n'), 3) << "pretty-printed";
    EXPECT_FALSE(text->contains("\"imageSize\""));
    EXPECT_FALSE(text->contains("\"themeAttributes\""));
    // The command must put the same text on the clipboard that exportAttributesJSON() returned.
    editor.exportAttributes();
    EXPECT_EQ(clipboardText(), *text);
}

TEST_F(ActionsTest, DeletingAnnotationsIsOfferedOnlyWithOneToDelete)
{
    MainViewController editor(nullptr, services());
    EXPECT_FALSE(editor.validateAnnotationDelete()) << "no annotation, none selected";
    auto annotation = std::make_shared<AnnotationSettings>(QStringLiteral("rectangle"), std::vector<double>{0, 0, 10, 10},
                                                           QMap<QString, QString>());
    // Selected but not in the settings' list, so the selection alone has to make the deletion
    // available. The next step turns this round: in the list, with nothing selected.
    editor.parametizableViewController().setSelectedAnnotation(annotation);
    EXPECT_TRUE(editor.validateAnnotationDelete()) << "a selected one";
    editor.parametizableViewController().setSelectedAnnotation(nullptr);
    editor.settingsObject.setAnnotations({annotation});
    EXPECT_TRUE(editor.validateAnnotationDelete()) << "one, nothing selected";

    confirmAnswer = false;
    // Nothing is selected here, so the question is about all annotations. It is checked before the
    // second call, which would add another entry to confirmations.
    editor.annotationDelete();
    EXPECT_EQ(confirmations, std::vector<QString>{"Delete all annotations ?"});
    EXPECT_EQ(editor.settingsObject.annotations().size(), 1);
    confirmAnswer = true;
    editor.annotationDelete();
    EXPECT_TRUE(editor.settingsObject.annotations().isEmpty());
}

} // namespace
} // namespace corvane
