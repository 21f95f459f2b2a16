#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/documents/DocumentsCollectionView.h"
#include "Corvane/documents/DocumentsManager.h"
#include "Corvane/documents/DocumentsViewController.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/main-view/PreviewImageView.h"
#include "Corvane/services/AppState.h"
#include "Corvane/services/ErrorPresenter.h"
#include "Corvane/settings/AnnotationTextLimit.h"
#include "Corvane/settings/EffectSettings.h"
#include "CorvaneCore/snapshot/SnapshotFactory.h"
#include "commons/notifications/NotificationCenter.h"
#include "tests/commons/CommonsTestSupport.h"
#include "tests/documents/ManyEffects.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HeldFileFlag.h"
#include "tests/support/FreedPixels.h"
#include "tests/support/SanitizerScaled.h"
#include "tests/support/PresentedErrors.h"
#include "tests/support/ShownPreview.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TemporaryXdgHomes.h"
#include "platform/system/WorkPools.h"

#include <QCoreApplication>
#include <QImage>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The main view over a real documents manager of a temporary folder, as the main window wires them.
class MainViewDocumentsTest : public ::testing::Test {
protected:
    QTemporaryDir temporary;
    fs::path folder = fs::path(temporary.path().toStdString()) / "Documents";

    testing::PresentedErrors presented;

    void SetUp() override
    {
        fs::create_directories(folder);
        makeManager()->setLastDocumentBookmark(std::nullopt);
    }

    // Every save of the test lands in its own folder, before that goes, and none fails.
    void TearDown() override
    {
        CorvaneDocument::waitForSaves();
        QCoreApplication::processEvents();
        EXPECT_TRUE(presented.empty());
    }

    std::unique_ptr<DocumentsManager> makeManager()
    {
        DocumentsManagerServices services = DocumentsManagerServices::standard();
        services.documentsFolder = [this]() -> std::expected<fs::path, AppFolderError> { return folder; };
        return std::make_unique<DocumentsManager>(services);
    }

    // A package on disk holding this text.
    fs::path writtenPackage(const std::string& name, const QString& text)
    {
        const fs::path package = folder / (name + ".corvaneSnapshot");
        CorvaneDocument document;
        (void)document.setContent(text);
        document.setSnapshotSettings(CorvaneDocument::defaultSnapshotSettings());
        EXPECT_TRUE(document.save(package));
        return package;
    }

    // A package whose settings take long to decode (a few thousand effects; a movie of a hundred
    // thousand takes seconds), so that it is read away from the GUI thread.
    fs::path writtenLargePackage(const std::string& name)
    {
        const fs::path package = folder / (name + ".corvaneSnapshot");
        CorvaneDocument document;
        (void)document.setContent(QStringLiteral("large"));
        SnapshotSettings look = CorvaneDocument::defaultSnapshotSettings();
        look.movieAttributes = testing::manyZooms(3000);
        document.setSnapshotSettings(look);
        EXPECT_TRUE(document.save(package));
        return package;
    }

    // A package of a grainy picture with a red square in its middle, whose content record is too
    // large to be read on the GUI thread (a photograph of tens of megapixels takes seconds to decode).
    fs::path writtenPicturePackage(const std::string& name)
    {
        QImage picture(700, 500, QImage::Format_RGB32);
        QRandomGenerator grain(3);
        picture.fill(Qt::red);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (std::abs(x - 350) > 50 || std::abs(y - 250) > 50) picture.setPixel(x, y, grain.generate() | 0xff000000u);
        const fs::path package = folder / (name + ".corvaneSnapshot");
        CorvaneDocument document;
        (void)document.setContent(picture);
        document.setSnapshotSettings(CorvaneDocument::defaultSnapshotSettings());
        EXPECT_TRUE(document.save(package));
        return package;
    }

    // A small package and a large one, listed, with the small one shown.
    std::pair<std::shared_ptr<CorvaneDocument>, std::shared_ptr<CorvaneDocument>>
    smallShownBesideLarge(MainViewController& view, std::unique_ptr<DocumentsManager>& manager)
    {
        const fs::path small = writtenPackage("A", QStringLiteral("small"));
        const fs::path large = writtenLargePackage("B");
        manager = makeManager();
        view.show();
        view.useDocumentsManager(*manager);
        const auto smallDocument = listed(*manager, small), largeDocument = listed(*manager, large);
        if (!smallDocument || !largeDocument) return {};
        EXPECT_TRUE(smallDocument->settingsReadyToShow());
        EXPECT_FALSE(largeDocument->settingsReadyToShow()) << "the fixture must be large enough to be read apart";
        view.showDocument(smallDocument, true);
        return {smallDocument, largeDocument};
    }

    static std::shared_ptr<CorvaneDocument> listed(const DocumentsManager& manager, const fs::path& url)
    {
        for (const auto& document : manager.documents())
            if (document->documentUrl() == url) return document;
        return nullptr;
    }

    static bool packageWritten(const std::shared_ptr<CorvaneDocument>& document)
    {
        return testing::waitFor([&] {
            return document->documentUrl() && fs::exists(*document->documentUrl() / "content.data");
        });
    }
};

using testing::HeldFileFlag;
using testing::RefusingFolder;

// Leaving a document and writing the new one fail together, and every later save fails the same
// way: the user is told once, with the reason, and again only once a save has succeeded since.
TEST_F(MainViewDocumentsTest, AFailingSaveIsShownOnceWithItsReason)
{
    writtenPackage("A", QStringLiteral("a"));
    auto manager = makeManager();
    MainViewController view;
    view.show();
    view.useDocumentsManager(*manager);
    const auto first = view.document();
    ASSERT_TRUE(first);
    std::optional<RefusingFolder> refusedFolder(std::in_place, folder);
    RefusingFolder refusedPackage(*first->documentUrl());
    if (!refusedFolder->refused() || !refusedPackage.refused()) GTEST_SKIP() << "this file system cannot refuse changes";

    view.newDocumentWithContent(QStringLiteral("new"));
    view.settingsObject.setImageShadowSize(7);
    view.saveDocumentInBackground();
    CorvaneDocument::waitForSaves();
    testing::runEvents(100);
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented[0].description, "The document could not be saved.");
    EXPECT_EQ(presented[0].failureReason, errorFailureReason(CorvaneDocumentError::notWritable));

    refusedFolder.reset();
    view.saveDocumentInBackground();
    CorvaneDocument::waitForSaves();
    testing::runEvents(50);
    ASSERT_EQ(presented.size(), 1u) << "the new document is written once the folder takes it";
    RefusingFolder refusedAgain(*view.document()->documentUrl());
    view.settingsObject.setImageShadowSize(9);
    view.saveDocumentInBackground();
    CorvaneDocument::waitForSaves();
    testing::runEvents(50);
    EXPECT_EQ(presented.size(), 2u);
    presented.clear();
}

// A background save that fails (a full disk) leaves the change marked as not on disk and is tried
// again, with no further change, until it is written; the user is told once.
TEST_F(MainViewDocumentsTest, AFailedBackgroundSaveIsTriedAgainUntilTheChangeIsWritten)
{
    writtenPackage("A", QStringLiteral("a"));
    auto manager = makeManager();
    MainViewController view;
    view.show();
    view.useDocumentsManager(*manager);
    const auto document = view.document();
    ASSERT_TRUE(document);
    {
        wren::test::FileSizeLimit full(0);
        view.settingsObject.setTextFontSize(31);
        ASSERT_TRUE(testing::waitFor([&] { return !view.saveTimer().isActive(); }, 10000));
        CorvaneDocument::waitForSaves();
        testing::runEvents(50);
        ASSERT_EQ(presented.size(), 1u);
        EXPECT_TRUE(document->hasUnsavedChanges());
        EXPECT_TRUE(view.saveRetryTimer().isActive());
        EXPECT_NE(document->reloadSnapshotSettings().snapshotAttributes->textAttributes.fontSize, 31);
    }
    view.setSaveRetryDelay(std::chrono::milliseconds(10));
    EXPECT_TRUE(testing::waitFor([&] {
        CorvaneDocument::waitForSaves();
        return !document->hasUnsavedChanges();
    }));
    EXPECT_EQ(document->reloadSnapshotSettings().snapshotAttributes->textAttributes.fontSize, 31);
    EXPECT_FALSE(view.saveRetryTimer().isActive());
    EXPECT_EQ(presented.size(), 1u);
    presented.clear();
}

// At quit, what is not on disk is written, the shown document's and a listed one's, whether a save
// is pending or failed before; what cannot be written is answered, never shown here. An editor that
// goes writes its document's change as well.
TEST_F(MainViewDocumentsTest, QuittingWritesTheChangesNotOnDiskOrAnswersWhichCannotBe)
{
    writtenPackage("A", QStringLiteral("a"));
    writtenPackage("B", QStringLiteral("b"));
    auto manager = makeManager();
    ASSERT_EQ(manager->documents().size(), 2u);
    std::shared_ptr<CorvaneDocument> shown;
    {
        MainViewController view;
        view.show();
        view.useDocumentsManager(*manager);
        shown = view.document();
        const auto other = shown == manager->documents()[0] ? manager->documents()[1] : manager->documents()[0];
        SnapshotSettings look = other->snapshotSettings();
        look.name = "changed while not shown";
        other->setSnapshotSettings(look);
        {
            wren::test::FileSizeLimit full(0);
            view.settingsObject.setTextFontSize(31);
            ASSERT_TRUE(view.saveTimer().isActive());
            testing::CapturedLog log(wren::LogLevel::error);
            const auto unsaved = view.saveBeforeQuit();
            EXPECT_EQ(unsaved.size(), 2u);
            EXPECT_EQ(std::ranges::count_if(log.errors(),
                                            [](const std::string& line) { return line.starts_with("saveBeforeQuit"); }),
                      2);
            EXPECT_FALSE(view.saveTimer().isActive());
            EXPECT_TRUE(presented.empty());
        }
        EXPECT_TRUE(view.saveBeforeQuit().empty());
        EXPECT_FALSE(other->hasUnsavedChanges());
        EXPECT_EQ(other->reloadSnapshotSettings().name, "changed while not shown");
        EXPECT_EQ(shown->reloadSnapshotSettings().snapshotAttributes->textAttributes.fontSize, 31);

        wren::test::FileSizeLimit full(0);
        view.settingsObject.setTextFontSize(17);
        view.saveDocumentInBackground();
        CorvaneDocument::waitForSaves();
        testing::runEvents(20);
        presented.clear();
    }
    EXPECT_EQ(shown->reloadSnapshotSettings().snapshotAttributes->textAttributes.fontSize, 17)
        << "written as the editor went, after its failed save";
}

// A document that held an annotation text too long to lay out opens without it: the user is told
// once, in a box that leaves the editor working, and not again when the document comes back.
TEST_F(MainViewDocumentsTest, ADocumentOpenedWithSomethingLeftOutTellsTheUserOnce)
{
    writtenPackage("A", QStringLiteral("a"));
    const fs::path package = folder / "B.corvaneSnapshot";
    {
        CorvaneDocument document;
        (void)document.setContent(QStringLiteral("b"));
        SnapshotSettings settings = CorvaneDocument::defaultSnapshotSettings();
        AnnotationAttributes label;
        label.type = AnnotationType::text;
        label.values = {0.5, 0.5};
        label.text = std::string(std::size_t(maximumAnnotationTextLength) + 1, 'x');
        settings.snapshotAttributes->annotationsAttributes.annotations = {label};
        document.setSnapshotSettings(settings);
        ASSERT_TRUE(document.save(package));
    }
    makeManager()->setLastDocumentBookmark(DocumentsManager::bookmarkData(package));
    auto manager = makeManager();
    MainViewController view;
    view.show();
    view.useDocumentsManager(*manager);
    ASSERT_TRUE(view.document());
    ASSERT_EQ(view.document()->documentUrl(), package);
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented[0].description, "Some of this document could not be opened and was left out.");
    EXPECT_EQ(presented[0].failureReason, "1 annotation has a text longer than 16384 characters. The rest of the "
                                          "document opened as it was saved.");
    EXPECT_TRUE(presented[0].whileWorkGoesOn);
    EXPECT_TRUE(view.settingsObject.annotations().empty());

    const auto opened = view.document();
    for (const auto& other : manager->documents())
        if (other != opened) view.showDocument(other, true);
    view.showDocument(opened, true);
    CorvaneDocument::waitForSaves();
    EXPECT_EQ(presented.size(), 1u) << "told once";
    presented.clear();
}

TEST_F(MainViewDocumentsTest, AnEmptyFolderStartsOnANewCodeSampleThatIsWrittenAtOnce)
{
    auto manager = makeManager();
    MainViewController view;
    view.useDocumentsManager(*manager);
    EXPECT_EQ(view.document(), nullptr) << "a view not on screen yet shows its first document once painted";
    view.show();
    ASSERT_TRUE(testing::waitFor([&] { return view.document() != nullptr; }));

    ASSERT_EQ(manager->documents().size(), 1u);
    const auto shown = view.document();
    ASSERT_EQ(shown, manager->documents().front());
    EXPECT_EQ(std::get<QString>(shown->resolvedContent()), defaultCodeSample);
    const SnapshotSettings look = shown->snapshotSettings();
    const SnapshotSettings builtIn = CorvaneDocument::defaultSnapshotSettings();
    ASSERT_TRUE(look.snapshotAttributes);
    EXPECT_EQ(look.snapshotAttributes->textAttributes.theme, builtIn.snapshotAttributes->textAttributes.theme)
        << "the look of a new document";
    EXPECT_EQ(look.snapshotAttributes->textAttributes.fontSize, builtIn.snapshotAttributes->textAttributes.fontSize);
    EXPECT_FALSE(testing::shownPreview(view).isNull());
    EXPECT_TRUE(packageWritten(shown)) << "a new document is on disk before any change of the user's";
    EXPECT_TRUE(testing::waitFor([&] {
        return manager->lastDocumentBookmark() == DocumentsManager::bookmarkData(*shown->documentUrl());
    })) << "and remembered as the last document once it is";
}

TEST_F(MainViewDocumentsTest, StartsOnTheLastShownDocumentElseTheNewest)
{
    const fs::path older = writtenPackage("A", QStringLiteral("older"));
    const fs::path newer = writtenPackage("B", QStringLiteral("newer"));
    {
        auto manager = makeManager();
        MainViewController view;
        view.show();
        view.useDocumentsManager(*manager);
        EXPECT_EQ(view.document()->documentUrl(), newer) << "no last document: the newest";
        view.didSelect(manager->documents().back());
        EXPECT_EQ(view.document()->documentUrl(), older);
    }
    {
        auto manager = makeManager();
        MainViewController view;
        view.show();
        view.useDocumentsManager(*manager);
        EXPECT_EQ(view.document()->documentUrl(), older) << "the last shown document comes back";
    }
    CorvaneDocument::waitForSaves();
    fs::remove_all(older);
    auto manager = makeManager();
    MainViewController view;
    view.show();
    view.useDocumentsManager(*manager);
    EXPECT_EQ(view.document()->documentUrl(), newer) << "a deleted last document: the newest";
}

// A package whose settings take long to decode is read away from the GUI thread: the shown
// document stays until it is read, and one chosen meanwhile wins over it.
TEST_F(MainViewDocumentsTest, ALargeDocumentIsReadBeforeItIsShownAndAnotherChosenMeanwhileWins)
{
    std::unique_ptr<DocumentsManager> manager;
    MainViewController view;
    const auto [smallDocument, largeDocument] = smallShownBesideLarge(view, manager);
    ASSERT_TRUE(smallDocument && largeDocument);
    const fs::path small = *smallDocument->documentUrl();
    // Read and made ready on the render pool, behind the thumbnails of the listed documents.
    const auto shownLarge = [&] { return view.document() == largeDocument; };
    const int readWait = int(testing::sanitizerScaled(std::chrono::milliseconds(10000)).count());

    view.didSelect(largeDocument);
    EXPECT_EQ(view.document(), smallDocument) << "shown once read, not before";
    ASSERT_TRUE(testing::waitFor(shownLarge, readWait));
    EXPECT_EQ(view.settingsObject.movieEffects().size(), 3000);

    view.didSelect(smallDocument);
    largeDocument->releaseLoadedState();
    view.didSelect(largeDocument);
    view.didSelect(smallDocument); // chosen while the large one is read
    testing::runEvents(500);
    EXPECT_EQ(view.document(), smallDocument) << "the later choice stays";

    // Removing the shown document reads its large neighbour apart too, and writes nothing of the
    // removed one meanwhile.
    largeDocument->releaseLoadedState();
    manager->remove(smallDocument);
    EXPECT_NE(view.document(), largeDocument) << "shown once read, not before";
    ASSERT_TRUE(testing::waitFor(shownLarge, readWait));
    EXPECT_EQ(view.settingsObject.movieEffects().size(), 3000);
    CorvaneDocument::waitForSaves();
    EXPECT_FALSE(fs::exists(small));
}

// A large picture is read and decoded on the render pool, whichever way it is chosen, the shown
// document staying meanwhile; it is then shown with its preview. A choice overtaken by another
// while it is read shows nothing of it, and lets its picture go.
TEST_F(MainViewDocumentsTest, ALargePictureIsReadApartWhenChosenInTheListByAScriptOrAtStart)
{
    const fs::path small = writtenPackage("A", QStringLiteral("small"));
    const fs::path large = writtenPicturePackage("B");
    const int readWait = int(testing::sanitizerScaled(std::chrono::milliseconds(20000)).count());
    enum class Way { list, script, start };
    for (const Way way : {Way::list, Way::script, Way::start}) {
        SCOPED_TRACE(way == Way::list ? "list" : way == Way::script ? "script" : "start");
        auto manager = makeManager();
        manager->setLastDocumentBookmark(DocumentsManager::bookmarkData(way == Way::start ? large : small));
        MainViewController view;
        view.show();
        view.useDocumentsManager(*manager);
        const auto smallDocument = listed(*manager, small), largeDocument = listed(*manager, large);
        ASSERT_TRUE(smallDocument && largeDocument);
        ASSERT_FALSE(largeDocument->contentReadyToShow()) << "the fixture must be large enough to be read apart";

        std::optional<std::expected<void, ScriptShowError>> answer;
        if (way == Way::list) view.didSelect(largeDocument);
        if (way == Way::script) {
            // From a document never saved nothing is written first: the read starts at once.
            auto unsaved = std::make_shared<CorvaneDocument>();
            (void)unsaved->setContent(QStringLiteral("unsaved"));
            view.showDocument(unsaved, true);
            view.showDocumentForScriptLater(largeDocument, [&](auto shown) { answer = shown; });
        }
        EXPECT_NE(view.document(), largeDocument) << "shown once read, not before";
        EXPECT_FALSE(largeDocument->holdsContentData()) << "decoded on the GUI thread";
        ASSERT_TRUE(testing::waitFor([&] { return view.document() == largeDocument; }, readWait));
        if (way == Way::script) {
            EXPECT_TRUE(answer && *answer);
        }
        const QImage& preview = testing::shownPreview(view);
        ASSERT_GT(preview.width(), 700);
        EXPECT_EQ(preview.pixelColor(preview.width() / 2, preview.height() / 2), QColor(Qt::red));

        if (way != Way::list) continue;
        view.didSelect(smallDocument);
        CorvaneDocument::waitForSaves();
        testing::runEvents(50);
        largeDocument->releaseLoadedState();
        ASSERT_FALSE(largeDocument->holdsContentData());
        view.didSelect(largeDocument);
        view.didSelect(smallDocument); // chosen while the picture is read
        corvane::waitForWorkPools(std::chrono::minutes(1));
        testing::runEvents(50);
        EXPECT_EQ(view.document(), smallDocument) << "the later choice stays";
        EXPECT_FALSE(largeDocument->holdsContentData()) << "the picture read for nothing is let go";
    }
}

// Leaving a large still gives its memory back away from the GUI thread: the pixels of its picture
// and of its preview, a gigabyte each for the largest, take a while to free.
TEST_F(MainViewDocumentsTest, LeavingALargeStillFreesItsPictureAndPreviewAwayFromTheGuiThread)
{
    auto picture = std::make_unique<testing::FreedPixels>(QSize(2100, 2000), Qt::blue);
    auto preview = std::make_unique<testing::FreedPixels>(QSize(2300, 2200), Qt::green);
    MainViewServices services = MainViewServices::standard();
    services.renderStillPreview = [&preview](const SnapshotAttributes& look, const AnimationAttributes& animation,
                                             const SnapshotContent& content) -> std::expected<QImage, SnapshotError> {
        if (std::holds_alternative<QImage>(content)) return preview->picture();
        return renderStillPreview(look, animation, content);
    };
    MainViewController view(nullptr, services);
    const auto still = std::make_shared<CorvaneDocument>();
    still->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
    ASSERT_TRUE(still->setContent(picture->picture()));
    still->setDocumentUrl(folder / "Still.corvaneSnapshot");
    ASSERT_TRUE(still->save(*still->documentUrl()));
    view.showDocument(still, true);
    ASSERT_EQ(testing::shownPreview(view).size(), QSize(2300, 2200));

    const auto text = std::make_shared<CorvaneDocument>();
    (void)text->setContent(QStringLiteral("text"));
    view.showDocument(text, true);
    ASSERT_FALSE(testing::shownPreview(view).isNull());
    CorvaneDocument::waitForSaves();
    testing::runEvents(50);
    ASSERT_FALSE(still->holdsContentData()) << "let go when left";
    ASSERT_TRUE(testing::waitFor([&] { return picture->isFreed() && preview->isFreed(); }));
    EXPECT_FALSE(picture->freedOnGuiThread()) << "the picture";
    EXPECT_FALSE(preview->freedOnGuiThread()) << "the preview";
}

// A script's choice is read apart as the list's is, and answered once it is the editor's; when
// another is chosen while it is read, the script hears so.
TEST_F(MainViewDocumentsTest, AScriptsChoiceIsReadApartAndAnsweredOnceShown)
{
    std::unique_ptr<DocumentsManager> manager;
    MainViewController view;
    const auto [smallDocument, largeDocument] = smallShownBesideLarge(view, manager);
    ASSERT_TRUE(smallDocument && largeDocument);
    const int readWait = int(testing::sanitizerScaled(std::chrono::milliseconds(10000)).count());

    std::optional<std::expected<void, ScriptShowError>> answer;
    const auto answered = [&] { return answer.has_value(); };
    view.showDocumentForScriptLater(largeDocument, [&](auto shown) { answer = shown; });
    EXPECT_FALSE(answer) << "answered once shown, not before";
    ASSERT_TRUE(testing::waitFor(answered, readWait));
    EXPECT_TRUE(*answer);
    EXPECT_EQ(view.document(), largeDocument);
    EXPECT_EQ(view.settingsObject.movieEffects().size(), 3000);

    // From a document never saved, nothing is written first: the read starts at once.
    auto unsaved = std::make_shared<CorvaneDocument>();
    (void)unsaved->setContent(QStringLiteral("unsaved"));
    view.showDocument(unsaved, true);
    largeDocument->releaseLoadedState();
    answer.reset();
    view.showDocumentForScriptLater(largeDocument, [&](auto shown) { answer = shown; });
    view.didSelect(smallDocument); // chosen while the large one is read
    ASSERT_TRUE(answer);
    ASSERT_FALSE(*answer);
    EXPECT_EQ(answer->error().code, ScriptShowError::Code::anotherChosen);
    testing::runEvents(500);
    EXPECT_EQ(view.document(), smallDocument) << "the later choice stays";
}

TEST_F(MainViewDocumentsTest, RemovingDocumentsShowsTheNeighbourThenANewDocument)
{
    writtenPackage("A", QStringLiteral("a"));
    writtenPackage("B", QStringLiteral("b"));
    auto manager = makeManager();
    MainViewController view;
    view.show();
    view.useDocumentsManager(*manager);
    const auto first = manager->documents()[0];
    const auto second = manager->documents()[1];

    view.didSelect(second);
    manager->remove(second);
    EXPECT_EQ(view.document(), first) << "the one shown above it";

    manager->remove(first);
    ASSERT_EQ(manager->documents().size(), 1u) << "the list never stays empty";
    EXPECT_EQ(view.document(), manager->documents().front());
    EXPECT_EQ(std::get<QString>(view.document()->resolvedContent()), defaultCodeSample);
}

// The shown movie deleted in the trim mode: its package is gone before the editor hears of it, so
// the mode is left without loading that movie again or storing its trim, and the neighbour shows.
TEST_F(MainViewDocumentsTest, AMovieDeletedInTheTrimModeIsNotLoadedAgain)
{
    const fs::path recording = folder.parent_path() / "recording.mov";
    const std::string make =
        "ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=10:duration=1 '" + recording.string() + "'";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    auto manager = makeManager();
    MainViewController view;
    view.show();
    view.useDocumentsManager(*manager);
    const auto neighbour = view.document();
    view.newDocumentWithContent(MovieContent(QUrl::fromLocalFile(QString::fromStdString(recording.string())),
                                             std::nullopt, std::nullopt, std::nullopt));
    ASSERT_TRUE(testing::waitFor([&] { return !view.isCopyingMovie(); }, 30000));
    const auto movie = view.document();
    ASSERT_NE(movie, neighbour);
    const fs::path package = movie->documentUrl().value();
    CorvaneDocument::waitForSaves();
    view.appState().setState(AppState::State::videoEditing);
    view.settingsObject.setStartTime(300); // the begin marker dragged

    testing::CapturedLog log(wren::LogLevel::error);
    manager->remove(movie);
    EXPECT_EQ(view.document(), neighbour);
    EXPECT_EQ(view.appState().state(), AppState::State::edition);
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
    CorvaneDocument::waitForSaves();
    EXPECT_FALSE(fs::exists(package));
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

TEST_F(MainViewDocumentsTest, NewContentTakesTheCurrentLookButNotItsAnnotationsAndIsWrittenAtOnce)
{
    auto manager = makeManager();
    MainViewController view;
    view.show();
    view.useDocumentsManager(*manager);
    const auto previous = view.document();
    SnapshotSettings look = previous->snapshotSettings();
    look.snapshotAttributes->annotationsAttributes.hasAnnotations = true;
    look.snapshotAttributes->imageSize = "640x480";
    previous->setSnapshotSettings(look);

    view.setWindowTitle(QStringLiteral("Corvane"));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    view.newDocumentWithContent(picture);
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Corvane")) << "the content does not name the window";

    const auto made = view.document();
    ASSERT_NE(made, previous);
    EXPECT_EQ(manager->documents().front(), made) << "new documents come first";
    const SnapshotSettings settings = made->snapshotSettings();
    EXPECT_EQ(settings.id, look.id) << "the look is copied whole";
    EXPECT_EQ(settings.snapshotAttributes->imageSize, std::optional<std::string>("640x480"));
    EXPECT_FALSE(settings.snapshotAttributes->annotationsAttributes.hasAnnotations);
    EXPECT_EQ(made->contentData().contentType, ContentType::image);
    EXPECT_TRUE(packageWritten(made));
}

// Handed to an editor that shows nothing, the browser keeps no selection.
TEST_F(MainViewDocumentsTest, AnEditorWithoutADocumentEmptiesTheBrowsersSelection)
{
    writtenPackage("A", QStringLiteral("a"));
    auto manager = makeManager();
    DocumentsViewController browser(*manager);
    browser.select(manager->documents().front());
    ASSERT_TRUE(browser.collectionView()->selectionModel()->hasSelection());

    MainViewController view;
    view.setDocumentsViewController(&browser);
    EXPECT_FALSE(browser.collectionView()->selectionModel()->hasSelection());
    EXPECT_EQ(browser.selectedDocument(), nullptr);
}

TEST_F(MainViewDocumentsTest, ARemovedDocumentIsNotMadeAgainByASaveOnItsWay)
{
    auto manager = makeManager();
    MainViewController view;
    view.show();
    view.useDocumentsManager(*manager);
    const auto document = view.document();
    const fs::path package = document->documentUrl().value();
    for (int i = 0; i < 20; ++i) CorvaneDocument::saveInBackground(document, {});
    manager->remove(document);
    CorvaneDocument::waitForSaves();
    EXPECT_FALSE(fs::exists(package));
}

// Once on screen with its first document, the browser shows that document at its top, however
// far down the list it is.
TEST_F(MainViewDocumentsTest, TheBrowserBringsTheFirstDocumentIntoView)
{
    for (int index = 0; index < 12; ++index) writtenPackage("P" + std::to_string(index), QString::number(index));
    auto manager = makeManager();
    const auto middle = manager->documents()[5];
    manager->setLastDocumentBookmark(DocumentsManager::bookmarkData(*middle->documentUrl()));
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* browser = new DocumentsViewController(*manager);
    auto* view = new MainViewController;
    layout->addWidget(browser);
    layout->addWidget(view);
    view->setDocumentsViewController(browser);
    view->useDocumentsManager(*manager);
    window.resize(700, 400);
    window.show();
    ASSERT_TRUE(testing::waitFor([&] { return view->document() != nullptr; }));
    QCoreApplication::processEvents();

    EXPECT_EQ(view->document(), middle);
    QListView& list = *browser->collectionView();
    const int top = list.visualRect(list.currentIndex()).top();
    EXPECT_TRUE(top >= 0 && top <= list.spacing()) << "at the top of the list, not at " << top;
}

// Leaving a document writes it and lets its settings go, to be read back from the package. A
// document that could not be written keeps them: they are the only copy, and the user is told.
TEST_F(MainViewDocumentsTest, LeavingADocumentThatCannotBeWrittenKeepsItsSettingsAndTellsTheUser)
{
    auto manager = makeManager();
    MainViewController view;
    view.show();
    view.useDocumentsManager(*manager);
    CorvaneDocument::waitForSaves();

    const auto unwritable = std::make_shared<CorvaneDocument>();
    (void)unwritable->setContent(QStringLiteral("kept"));
    std::ofstream(folder / "a file") << "in the way";
    unwritable->setDocumentUrl(folder / "a file" / "X.corvaneSnapshot");
    view.showDocument(unwritable, true);
    view.settingsObject.setTextFontSize(31);
    unwritable->undoManager().clear();

    view.createNewDocument();
    CorvaneDocument::waitForSaves();
    ASSERT_TRUE(testing::waitFor([&] { return !presented.empty(); }));
    presented.clear();
    EXPECT_EQ(unwritable->snapshotSettings().snapshotAttributes->textAttributes.fontSize, 31)
        << "the unsaved look stays in memory";

    // One without a package has nowhere to be read back from: it keeps its look too.
    const auto unplaced = std::make_shared<CorvaneDocument>();
    (void)unplaced->setContent(QStringLiteral("nowhere"));
    view.showDocument(unplaced, true);
    CorvaneDocument::waitForSaves();
    testing::runEvents(20);
    presented.clear(); // the unwritable one failed again
    view.settingsObject.setTextFontSize(23);
    view.createNewDocument();
    EXPECT_EQ(unplaced->snapshotSettings().snapshotAttributes->textAttributes.fontSize, 23);

    // A written one is let go and read back as written.
    const auto written = view.document();
    view.settingsObject.setTextFontSize(17);
    view.showDocument(unwritable, true);
    EXPECT_EQ(written->undoManager().count(), 0) << "leaving ends its history";
    CorvaneDocument::waitForSaves();
    testing::runEvents(20);
    EXPECT_EQ(written->snapshotSettings().snapshotAttributes->textAttributes.fontSize, 17);
    view.showDocument(written, true);
    CorvaneDocument::waitForSaves();
    testing::runEvents(20);
    presented.clear(); // the unwritable one failed again
    EXPECT_EQ(view.undoManager()->count(), 0) << "A to B to A: A starts without history";
}

// What a save writes of a package: its settings and content files, each with its contents and
// the inode and time of its last replacement.
std::string packageMembers(const fs::path& package)
{
    std::string members;
    for (const char* name : {"snapshotSettings.json", "content.data"}) {
        struct stat status {};
        if (::stat((package / name).c_str(), &status) != 0) continue;
        std::ifstream file(package / name, std::ios::binary);
        members += std::string(name) + ":" + std::to_string(status.st_ino) + ":" + std::to_string(status.st_mtim.tv_sec) +
                   "." + std::to_string(status.st_mtim.tv_nsec) + ":" +
                   std::string(std::istreambuf_iterator<char>(file), {}) + "\n";
    }
    return members;
}

// The saving thread held up until released, as a large package's write holds it.
class HeldSaves {
public:
    HeldSaves()
    {
        CorvaneDocument::afterSaves([released = released_.get_future().share()] {
            released.wait_for(std::chrono::seconds(10));
        });
    }
    ~HeldSaves() { release(); }
    void release()
    {
        if (std::exchange(held_, false)) released_.set_value();
    }

private:
    std::promise<void> released_;
    bool held_ = true;
};

// Leaving a document writes nothing when it did not change. A changed one is written on the saving
// thread, the window going on meanwhile, and switching back at once shows the change; once on disk,
// the package reads back as it was in memory, and leaving it again writes nothing.
TEST_F(MainViewDocumentsTest, LeavingADocumentWritesOnlyItsChangesAndAwayFromTheGuiThread)
{
    writtenPackage("A", QStringLiteral("a"));
    writtenPackage("B", QStringLiteral("b"));
    auto manager = makeManager();
    MainViewController view;
    view.show();
    view.useDocumentsManager(*manager);
    const auto first = view.document();
    ASSERT_TRUE(first);
    const auto other = first == manager->documents()[0] ? manager->documents()[1] : manager->documents()[0];
    const fs::path package = *first->documentUrl();
    const QString text = std::get<QString>(first->resolvedContent());
    CorvaneDocument::waitForSaves();
    testing::runEvents(20);

    const std::string unchanged = packageMembers(package);
    view.didSelect(other);
    ASSERT_EQ(view.document(), other);
    CorvaneDocument::waitForSaves();
    testing::runEvents(20);
    EXPECT_EQ(packageMembers(package), unchanged) << "an unchanged document is not written";

    view.didSelect(first);
    view.settingsObject.setTextFontSize(29);
    const SnapshotSettings edited = first->snapshotSettings();
    {
        HeldSaves held;
        view.didSelect(other);
        ASSERT_EQ(view.document(), other) << "the window does not wait for the write";
        EXPECT_EQ(packageMembers(package), unchanged);
        view.didSelect(first);
        ASSERT_EQ(view.document(), first);
        EXPECT_EQ(view.settingsObject.textFontSize(), 29) << "switching back at once shows the change";
        view.didSelect(other);
    }
    CorvaneDocument::waitForSaves();
    ASSERT_TRUE(testing::waitFor([&] { return !first->hasUnsavedChanges(); }));
    EXPECT_NE(packageMembers(package), unchanged);
    testing::runEvents(20);

    // Read back from the package: everything as it was in memory, and left again, nothing written.
    view.didSelect(first);
    ASSERT_EQ(view.document(), first);
    EXPECT_EQ(view.settingsObject.textFontSize(), 29);
    EXPECT_EQ(first->snapshotSettings().propertyList().value_or(""), edited.propertyList().value_or("x"));
    EXPECT_EQ(std::get<QString>(first->resolvedContent()), text);
    const std::string written = packageMembers(package);
    view.didSelect(other);
    CorvaneDocument::waitForSaves();
    testing::runEvents(20);
    EXPECT_EQ(packageMembers(package), written);
}

TEST_F(MainViewDocumentsTest, NewContentOfAMovieSetsTheVideoCommentFlagAndACurrentDocumentThatCannotBeWrittenIsLogged)
{
    auto manager = makeManager();
    MainViewController view;
    view.show();
    view.useDocumentsManager(*manager);
    const fs::path media = folder.parent_path() / "media";
    fs::create_directories(media);
    for (const char* name : {"main.mov", "voice.m4a"}) std::ofstream(media / name) << "not decoded here";
    const auto url = [&](const char* name) { return QUrl::fromLocalFile(QString::fromStdString((media / name).string())); };

    struct Case {
        const char* name;
        MovieContent content;
        bool lookHasMovieAttributes;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"audio comment", MovieContent(url("main.mov"), url("voice.m4a"), std::nullopt, std::nullopt), true, true},
        {"no comment", MovieContent(url("main.mov"), std::nullopt, std::nullopt, std::nullopt), true, false},
        {"no comment, from a look without movie attributes",
         MovieContent(url("main.mov"), std::nullopt, std::nullopt, std::nullopt), false, false},
    };
    for (const Case& movieCase : cases) {
        SCOPED_TRACE(movieCase.name);
        SnapshotSettings look = view.document()->snapshotSettings();
        look.movieAttributes = MovieAttributes();
        look.movieAttributes->showVideoComment = !movieCase.expected;
        if (!movieCase.lookHasMovieAttributes) look.movieAttributes.reset();
        view.document()->setSnapshotSettings(look);
        view.newDocumentWithContent(movieCase.content);
        ASSERT_TRUE(testing::waitFor([&] { return !view.isCopyingMovie(); }));
        EXPECT_EQ(view.document()->contentData().contentType, ContentType::video);
        ASSERT_TRUE(view.document()->snapshotSettings().movieAttributes);
        EXPECT_EQ(view.document()->snapshotSettings().movieAttributes->showVideoComment, movieCase.expected);
    }

    view.document()->setDocumentUrl(std::nullopt);
    testing::CapturedLog log(wren::LogLevel::error);
    view.newDocumentWithContent(QStringLiteral("after an unsaved one"));
    EXPECT_TRUE(log.containsError("newDocumentWithContent(_:):648 error : "));
    EXPECT_EQ(std::get<QString>(view.document()->resolvedContent()), QStringLiteral("after an unsaved one"));
}

// A recording whose files cannot be taken into a document is not turned into a code sample: the
// user is told, nothing is made and the shown document stays.
TEST_F(MainViewDocumentsTest, AMovieWhoseFilesCannotBeCopiedMakesNoDocument)
{
    auto manager = makeManager();
    MainViewController view;
    view.show();
    view.useDocumentsManager(*manager);
    const auto shown = view.document();

    view.newDocumentWithContent(MovieContent(QUrl::fromLocalFile("/nonexistent/recording.mov"), std::nullopt,
                                             std::nullopt, std::nullopt));
    ASSERT_TRUE(testing::waitFor([&] { return !view.isCopyingMovie(); }));
    EXPECT_EQ(presented.size(), 1u);
    presented.clear();
    EXPECT_EQ(view.document(), shown);
    EXPECT_EQ(manager->documents().size(), 1u);
    CorvaneDocument::waitForSaves();
    std::vector<fs::path> packages;
    for (const auto& entry : fs::directory_iterator(folder)) packages.push_back(entry.path());
    EXPECT_EQ(packages, std::vector<fs::path>{*shown->documentUrl()}) << "no half package is left";
}

// A movie's files are copied away from the GUI thread: meanwhile the shown document stays, the
// share copied is shown over the preview and nothing new is listed; then the new document, whole
// on disk, is listed first and shown.
TEST_F(MainViewDocumentsTest, AMovieDocumentIsShownOnceItsFilesAreCopied)
{
    auto manager = makeManager();
    MainViewController view;
    view.show();
    view.useDocumentsManager(*manager);
    const auto shown = view.document();
    const fs::path movie = folder.parent_path() / "large.mov";
    std::ofstream(movie, std::ios::binary) << std::string(std::size_t(64) << 20, 'm');

    view.newDocumentWithContent(MovieContent(QUrl::fromLocalFile(QString::fromStdString(movie.string())),
                                             std::nullopt, std::nullopt, std::nullopt));
    EXPECT_TRUE(view.isCopyingMovie());
    EXPECT_EQ(view.document(), shown);
    EXPECT_EQ(manager->documents().size(), 1u) << "the new document is not listed before it is whole";
    EXPECT_FALSE(view.movieCopyInfosView->isHidden());
    EXPECT_TRUE(view.movieCopyInfosView->text().startsWith(QStringLiteral("Copying the movie")));

    ASSERT_TRUE(testing::waitFor([&] { return !view.isCopyingMovie(); }, 30000));
    EXPECT_TRUE(view.movieCopyInfosView->isHidden());
    ASSERT_NE(view.document(), shown);
    EXPECT_EQ(manager->documents().front(), view.document());
    EXPECT_EQ(view.document()->contentData().contentType, ContentType::video);
    const auto content = view.document()->resolvedContent();
    const auto& copied = std::get<MovieContent>(content);
    ASSERT_TRUE(copied.mainVideoAssetUrl);
    EXPECT_EQ(fs::file_size(copied.mainVideoAssetUrl->toLocalFile().toStdString()), fs::file_size(movie));
    EXPECT_TRUE(packageWritten(view.document()));
}

// Pasted or dropped text too large for its snapshot makes no document (one that could never be
// shown, and would be rendered at every start): the user is told why, in the limit's words.
TEST_F(MainViewDocumentsTest, TextTooLargeForItsSnapshotMakesNoDocument)
{
    auto manager = makeManager();
    MainViewController view;
    view.show();
    view.useDocumentsManager(*manager);
    const auto shown = view.document();
    const QString large = QString(QString(80, u'x') + u'\n').repeated(60000);
    const auto refused = SnapshotFactory::checkCodeSize(
        large, shown->snapshotSettings().snapshotAttributes.value_or(SnapshotAttributes()));
    ASSERT_FALSE(refused.has_value());

    QMimeData pasted;
    pasted.setText(large);
    ASSERT_TRUE(view.loadContent(pasted));
    ASSERT_TRUE(testing::waitFor([&] { return !presented.empty(); }));
    EXPECT_EQ(presented.front().description, errorDescription(refused.error()));
    presented.clear();
    EXPECT_EQ(view.document(), shown);
    EXPECT_EQ(manager->documents().size(), 1u);

    // Text that fits is taken as before.
    pasted.setText(QStringLiteral("int a;"));
    ASSERT_TRUE(view.loadContent(pasted));
    ASSERT_TRUE(testing::waitFor([&] { return view.document() != shown; }));
    EXPECT_EQ(std::get<QString>(view.document()->resolvedContent()), QStringLiteral("int a;"));
}

// A pasted still past Qt's own reading limit (a 6000 x 6000 photograph's 144 MB) comes back after a
// restart, and a change made then writes its package with the picture still in it.
TEST_F(MainViewDocumentsTest, ALargePastedStillComesBackAfterARestartAndAChange)
{
    QImage photograph(6000, 6000, QImage::Format_RGB32);
    photograph.fill(QColor(30, 90, 160));
    photograph.setPixelColor(5999, 5999, QColor(250, 20, 20));
    const auto pictureOf = [](const std::shared_ptr<CorvaneDocument>& document) {
        const auto& image = document->contentData().image;
        return image ? image->image() : QImage();
    };
    const auto samePicture = [&](const QImage& read) {
        return read.size() == photograph.size() && read.pixelColor(0, 0) == photograph.pixelColor(0, 0)
               && read.pixelColor(5999, 5999) == photograph.pixelColor(5999, 5999);
    };
    fs::path package;
    {
        auto manager = makeManager();
        MainViewController view;
        view.show();
        view.useDocumentsManager(*manager);
        const auto shown = view.document();
        QMimeData pasted;
        pasted.setImageData(photograph);
        ASSERT_TRUE(view.loadContent(pasted));
        ASSERT_TRUE(testing::waitFor([&] { return view.document() != shown; }));
        const auto made = view.document();
        // Its picture is encoded on the saving thread: seconds on a loaded machine.
        ASSERT_TRUE(testing::waitFor([&] { return fs::exists(*made->documentUrl() / "content.data"); }, 120000));
        package = *made->documentUrl();
        CorvaneDocument::waitForSaves();
        ASSERT_TRUE(testing::waitFor(
            [&] { return manager->lastDocumentBookmark() == DocumentsManager::bookmarkData(package); }, 120000));
    }

    const auto restarted = [&](const std::function<void(MainViewController&, const std::shared_ptr<CorvaneDocument>&)>& then) {
        testing::CapturedLog log;
        auto manager = makeManager();
        MainViewController view;
        view.show();
        view.useDocumentsManager(*manager);
        ASSERT_TRUE(view.document());
        ASSERT_EQ(view.document()->documentUrl(), package);
        EXPECT_TRUE(samePicture(pictureOf(view.document())));
        // Read again once let go, as after another document was shown.
        view.document()->releaseLoadedState();
        EXPECT_TRUE(samePicture(pictureOf(view.document())));
        EXPECT_FALSE(log.containsError("does not decode")) << log.errors().front();
        then(view, view.document());
        CorvaneDocument::waitForSaves();
    };
    restarted([](MainViewController& view, const std::shared_ptr<CorvaneDocument>& document) {
        view.settingsObject.setImageShadowSize(7);
        view.saveDocumentInBackground();
        CorvaneDocument::waitForSaves();
        EXPECT_TRUE(testing::waitFor([&] { return !document->hasUnsavedChanges(); }, 120000));
    });
    restarted([](MainViewController& view, const std::shared_ptr<CorvaneDocument>&) {
        EXPECT_EQ(view.settingsObject.imageShadowSize(), 7);
    });
}

// A package whose settings file was damaged from outside, shown in the editor, which has told the
// user that it opened with the default look.
class DamagedSettingsTest : public MainViewDocumentsTest {
protected:
    // Larger than the room the full disk below leaves, so that a copy of it stops half-way.
    const QByteArray damaged = "<plist><dict><key>name</key><string>" + QByteArray(96 * 1024, 'x');
    fs::path settingsFile, keptFile;
    std::unique_ptr<DocumentsManager> manager;
    MainViewController view;

    std::shared_ptr<CorvaneDocument> openDamaged()
    {
        const fs::path package = writtenPackage("A", QStringLiteral("a"));
        settingsFile = package / "snapshotSettings.json";
        keptFile = package / "snapshotSettings (unreadable).json";
        std::ofstream(settingsFile, std::ios::binary | std::ios::trunc).write(damaged.constData(), damaged.size());
        manager = makeManager();
        view.show();
        view.useDocumentsManager(*manager);
        EXPECT_EQ(presented.size(), 1u) << "the default look is told";
        presented.clear();
        return view.document();
    }

    static QByteArray contentOf(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(in), {}));
    }

    // The change made and its save tried, 3 s later, as the editor does.
    void changeAndSave()
    {
        view.settingsObject.setImageShadowSize(7);
        ASSERT_TRUE(testing::waitFor([&] { return !view.saveTimer().isActive(); }, 10000));
        CorvaneDocument::waitForSaves();
        testing::runEvents(50);
    }

    // The save that wrote nothing, told once, with the system's reason why the file was not kept.
    void expectNothingKeptNorWritten(const std::shared_ptr<CorvaneDocument>& document, int error)
    {
        ASSERT_EQ(presented.size(), 1u);
        EXPECT_EQ(presented[0].description,
                  "The settings file this document was saved with could not be read whole, nor kept apart.");
        const std::string reason = std::error_code(error, std::system_category()).message();
        EXPECT_NE(presented[0].failureReason.value_or("").find(": " + reason + "."), std::string::npos)
            << presented[0].failureReason.value_or("");
        EXPECT_NE(presented[0].failureReason.value_or("").find("not saved over it"), std::string::npos);
        EXPECT_TRUE(document->hasUnsavedChanges());
        EXPECT_EQ(contentOf(settingsFile), damaged) << "not written over";
        EXPECT_FALSE(fs::exists(keptFile)) << "no kept file, not even a part of one";
    }

    // Tried again once the disk takes it: kept whole first, then written over, and the user told.
    void expectKeptThenWritten(const std::shared_ptr<CorvaneDocument>& document)
    {
        view.setSaveRetryDelay(std::chrono::milliseconds(10));
        ASSERT_TRUE(testing::waitFor([&] {
            CorvaneDocument::waitForSaves();
            return !document->hasUnsavedChanges();
        }));
        testing::runEvents(20);
        EXPECT_EQ(contentOf(keptFile), damaged);
        const auto saved = SnapshotSettings::read(settingsFile);
        ASSERT_TRUE(saved);
        SettingsObject stored;
        stored.update(*saved);
        EXPECT_EQ(stored.imageShadowSize(), 7);
        ASSERT_FALSE(presented.empty());
        EXPECT_NE(presented.back().failureReason.value_or("").find(keptFile.string()), std::string::npos);
        presented.clear();
    }
};

// The package's folder refuses changes: nothing is kept, and nothing is written over the file
// until it can be kept.
TEST_F(DamagedSettingsTest, AFileThatCannotBeKeptInAReadOnlyFolderIsWrittenOverOnlyOnceKept)
{
    const auto document = openDamaged();
    ASSERT_TRUE(document);
    {
        RefusingFolder refused(settingsFile.parent_path());
        if (!refused.refused()) GTEST_SKIP() << "this file system cannot refuse changes";
        changeAndSave();
        expectNothingKeptNorWritten(document, EPERM);
    }
    expectKeptThenWritten(document);
}

// On a full disk the copy (links to the file being refused, as for a file of another user's) stops
// half-way: the part goes, the reason is the disk's, and the file is not written over.
TEST_F(DamagedSettingsTest, ACopyCutShortByAFullDiskIsRemovedAndTheFileIsWrittenOverOnlyOnceKept)
{
    testing::SmallDisk disk(QString::fromStdString(folder.string()), 512);
    if (!disk.mounted()) GTEST_SKIP() << "only the superuser mounts a small disk";
    const auto document = openDamaged();
    ASSERT_TRUE(document);
    HeldFileFlag linksRefused(settingsFile, FS_APPEND_FL);
    if (!linksRefused.held()) GTEST_SKIP() << "this file system cannot refuse links";
    const fs::path filler = folder / "filler";
    {
        const fs::space_info space = fs::space(folder);
        std::ofstream(filler, std::ios::binary).write(QByteArray(qsizetype(space.available) - 32 * 1024, 'f').constData(),
                                                     qsizetype(space.available) - 32 * 1024);
    }
    ASSERT_LT(fs::space(folder).available, std::uintmax_t(damaged.size()));

    changeAndSave();
    expectNothingKeptNorWritten(document, ENOSPC);

    // Room again: the copy is whole, though the file itself still refuses to be replaced.
    fs::remove(filler);
    view.setSaveRetryDelay(std::chrono::milliseconds(10));
    ASSERT_TRUE(testing::waitFor([&] { return fs::exists(keptFile); }));
    CorvaneDocument::waitForSaves();
    EXPECT_EQ(contentOf(settingsFile), damaged);
    linksRefused.release();
    expectKeptThenWritten(document);
}

// The keep is the saving thread's: the change returns without waiting for it (a copy of hundreds
// of megabytes would hold the window up), and a save asked meanwhile waits for it, then writes.
TEST_F(DamagedSettingsTest, TheFileIsKeptOffTheWindowsThreadAheadOfTheSavesAskedMeanwhile)
{
    const auto document = openDamaged();
    ASSERT_TRUE(document);
    std::promise<void> hold;
    CorvaneDocument::afterSaves([held = hold.get_future().share()] { held.wait(); });
    view.settingsObject.setImageShadowSize(7);
    EXPECT_FALSE(fs::exists(keptFile)) << "kept on the window's thread";
    view.saveDocumentInBackground();
    hold.set_value();
    CorvaneDocument::waitForSaves();
    testing::runEvents(50);

    EXPECT_EQ(contentOf(keptFile), damaged);
    EXPECT_FALSE(document->hasUnsavedChanges());
    const auto saved = SnapshotSettings::read(settingsFile);
    ASSERT_TRUE(saved);
    SettingsObject stored;
    stored.update(*saved);
    EXPECT_EQ(stored.imageShadowSize(), 7);
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_NE(presented[0].failureReason.value_or("").find(keptFile.string()), std::string::npos);
    presented.clear();
}

// The saves that "saveCurrentDocument()" logged as failed.
long failedSaves(const testing::CapturedLog& log)
{
    return std::ranges::count_if(log.errors(), [](const std::string& entry) {
        return entry.find("saveCurrentDocument()") != std::string::npos;
    });
}

// A failure box is left up, as a modal box is until the user closes it; the test's box runs the
// events meanwhile, as the box's own loop does.
class OpenFailureBox {
public:
    // `whileUp` runs under the first box; the boxes shown meanwhile are only counted.
    OpenFailureBox(std::vector<PresentableError>& presented, std::function<void()> whileUp)
        : previous_(setErrorShower([this, &presented, whileUp = std::move(whileUp)](const PresentableError& error) {
              presented.push_back(error);
              if (std::exchange(up_, true)) return;
              whileUp();
              up_ = false;
              closed_ = true;
          }))
    {
    }
    ~OpenFailureBox() { setErrorShower(previous_); }
    OpenFailureBox(const OpenFailureBox&) = delete;
    OpenFailureBox& operator=(const OpenFailureBox&) = delete;
    bool closed() const { return closed_; }

private:
    ErrorShower previous_;
    bool up_ = false;
    bool closed_ = false;
};

// The file cannot be kept, and the save's failure box is left up: the save is tried again under
// it, failing without a second box, and once the folder takes it the file is kept whole and the
// change written, the box still up; where the file was kept is told beside it.
TEST_F(DamagedSettingsTest, UnderAnOpenFailureBoxTheFileIsKeptAndWrittenOverOnceItCanBe)
{
    const auto document = openDamaged();
    ASSERT_TRUE(document);
    std::optional<RefusingFolder> refused(std::in_place, settingsFile.parent_path());
    if (!refused->refused()) GTEST_SKIP() << "this file system cannot refuse changes";
    view.setSaveRetryDelay(std::chrono::milliseconds(10));
    testing::CapturedLog log;
    bool triedAgain = false, written = false;
    {
        OpenFailureBox box(presented, [&] {
            triedAgain = testing::waitFor([&] { return failedSaves(log) >= 2; });
            refused.reset();
            written = testing::waitFor([&] {
                CorvaneDocument::waitForSaves();
                return !document->hasUnsavedChanges();
            });
            testing::runEvents(20);
        });
        view.settingsObject.setImageShadowSize(7);
        ASSERT_TRUE(testing::waitFor([&] { return box.closed(); }, 20000));
    }
    EXPECT_TRUE(triedAgain) << "the save is tried again under the box";
    EXPECT_TRUE(written);
    ASSERT_EQ(presented.size(), 2u) << "one box for the failure, one for where the file was kept";
    EXPECT_EQ(presented[0].description,
              "The settings file this document was saved with could not be read whole, nor kept apart.");
    EXPECT_NE(presented[1].failureReason.value_or("").find(keptFile.string()), std::string::npos);
    EXPECT_EQ(contentOf(keptFile), damaged);
    const auto saved = SnapshotSettings::read(settingsFile);
    ASSERT_TRUE(saved);
    SettingsObject stored;
    stored.update(*saved);
    EXPECT_EQ(stored.imageShadowSize(), 7);
    presented.clear();
}

// A failed save's box is left up: the save is tried again under it and writes the change once the
// package takes it. When the package refuses again, the same failure stacks no second box on the
// one still up.
TEST_F(MainViewDocumentsTest, UnderAnOpenFailureBoxSavesAreTriedAgainAndTheSameFailureStacksNoBox)
{
    writtenPackage("A", QStringLiteral("a"));
    auto manager = makeManager();
    MainViewController view;
    view.show();
    view.useDocumentsManager(*manager);
    const auto document = view.document();
    ASSERT_TRUE(document);
    std::optional<RefusingFolder> refused(std::in_place, *document->documentUrl());
    if (!refused->refused()) GTEST_SKIP() << "this file system cannot refuse changes";
    view.setSaveRetryDelay(std::chrono::milliseconds(10));
    testing::CapturedLog log;
    bool triedAgain = false, written = false, failedAgain = false;
    {
        OpenFailureBox box(presented, [&] {
            triedAgain = testing::waitFor([&] { return failedSaves(log) >= 3; });
            refused.reset();
            written = testing::waitFor([&] {
                CorvaneDocument::waitForSaves();
                return !document->hasUnsavedChanges();
            });
            refused.emplace(*document->documentUrl());
            const long before = failedSaves(log);
            view.settingsObject.setImageShadowSize(9);
            failedAgain = testing::waitFor([&] { return failedSaves(log) > before; }, 20000);
        });
        view.settingsObject.setImageShadowSize(7);
        ASSERT_TRUE(testing::waitFor([&] { return box.closed(); }, 60000));
    }
    EXPECT_TRUE(triedAgain) << "the save is tried again under the box";
    EXPECT_TRUE(written);
    EXPECT_TRUE(failedAgain);
    ASSERT_EQ(presented.size(), 1u) << "no second box on the first";
    EXPECT_EQ(presented[0].failureReason, errorFailureReason(CorvaneDocumentError::notWritable));

    refused.reset();
    EXPECT_TRUE(testing::waitFor([&] {
        CorvaneDocument::waitForSaves();
        return !document->hasUnsavedChanges();
    }));
    EXPECT_EQ(presented.size(), 1u);
    presented.clear();
}

void pressKey(QWidget& widget, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&widget, &press);
}

// The editor's own keys: Escape leaves an editing state, Delete removes the selected annotation,
// Space plays or pauses; anything else goes on to the window.
TEST_F(MainViewDocumentsTest, KeysOfTheEditor)
{
    MainViewController view;
    view.showDocument(std::make_shared<CorvaneDocument>(), false);
    std::vector<std::pair<int, int>> states;
    wren::NotificationObserverToken token = wren::NotificationCenter::defaultCenter().observe(
        "DidChangeState", [&](const wren::Notification& notification) {
            states.emplace_back(notification.userInfo->value("oldState").toInt(),
                                notification.userInfo->value("newState").toInt());
        });

    view.appState().setState(AppState::State::annotating);
    states.clear();
    pressKey(view, Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_EQ(states, (std::vector<std::pair<int, int>>{{3, 0}}));
    pressKey(view, Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_EQ(states.size(), 1u) << "already editing: nothing posted";

    auto annotation = std::make_shared<AnnotationSettings>(QStringLiteral("line"), std::vector<double>{0, 0, 10, 10},
                                                           QMap<QString, QString>());
    view.settingsObject.setAnnotations({annotation});
    view.parametizableViewController().setSelectedAnnotation(annotation);
    pressKey(view, Qt::Key_Delete, QStringLiteral("\x7f"));
    EXPECT_TRUE(view.settingsObject.annotations().isEmpty());
    wren::NotificationCenter::defaultCenter().removeObserver(token);
}

// After the window hands over its state holder, a state change reaches the editor once.
TEST_F(MainViewDocumentsTest, TheEditorFollowsOnlyTheStateHolderItWasLastGiven)
{
    MainViewController view;
    AppState shared;
    view.setAppState(shared);
    view.observeAppState();
    view.observeAppState();
    view.showDocument(std::make_shared<CorvaneDocument>(), false);
    view.settingsObject.setStartTime(1200);
    // Entering the trim mode moves the timed items by the trim start: seen once, not twice.
    auto effect = std::make_shared<EffectSettings>();
    effect->startTime = RationalTime(600, 600);
    view.settingsObject.setMovieEffects({effect});
    shared.setState(AppState::State::videoEditing);
    EXPECT_EQ(effect->startTime.seconds(), 3.0);
}

} // namespace
} // namespace corvane
