// Showing a movie document, or one of many effects, after its files are opened and its settings
// read away from the GUI thread: what the editor shows meanwhile, which choice wins, and the look
// of a movie pasted meanwhile.

#include "Corvane/controls/WFInfosView.h"
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/documents/DocumentsManager.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/timeline/WFAVPlayer.h"
#include "commons/notifications/NotificationCenter.h"
#include "platform/graphics/RasterBufferPool.h"
#include "platform/system/WorkPools.h"
#include "tests/documents/ManyEffects.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/PresentedErrors.h"
#include "tests/support/SanitizerScaled.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>

namespace corvane {
namespace {

namespace fs = std::filesystem;

class MainViewMovieOpeningTest : public ::testing::Test {
protected:
    QTemporaryDir temporary;
    fs::path folder = fs::path(temporary.path().toStdString()) / "Documents";
    fs::path movie = fs::path(temporary.path().toStdString()) / "movie.mp4";
    testing::PresentedErrors presented;
    const int readWait = int(testing::sanitizerScaled(std::chrono::milliseconds(20000)).count());

    void SetUp() override
    {
        fs::create_directories(folder);
        const std::string command = "ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=10:duration=0.5 "
                                    "-f lavfi -i sine=duration=0.5 -shortest '" + movie.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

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

    MovieContent movieContent() const
    {
        return MovieContent(QUrl::fromLocalFile(QString::fromStdString(movie.string())), std::nullopt, std::nullopt,
                            std::nullopt);
    }

    // A package on disk of this content and look.
    fs::path saved(const std::string& name, const SnapshotContent& content, SnapshotSettings look)
    {
        const fs::path package = folder / (name + ".corvaneSnapshot");
        CorvaneDocument document;
        document.setDocumentUrl(package);
        EXPECT_TRUE(document.setContent(content));
        document.setSnapshotSettings(std::move(look));
        EXPECT_TRUE(document.save(package));
        return package;
    }

    // The same, and the start shows it.
    fs::path shownAtStart(const std::string& name, const SnapshotContent& content, SnapshotSettings look)
    {
        const fs::path package = saved(name, content, std::move(look));
        makeManager()->setLastDocumentBookmark(DocumentsManager::bookmarkData(package));
        return package;
    }

    static std::shared_ptr<CorvaneDocument> listed(const DocumentsManager& manager, const fs::path& url)
    {
        for (const auto& document : manager.documents())
            if (document->documentUrl() == url) return document;
        return nullptr;
    }

    static bool showsMovie(const MainViewController& view, const std::shared_ptr<CorvaneDocument>& document)
    {
        return view.document() == document && view.shownContentView() == ContentView::movie;
    }
};

// The movie's files are opened on the render pool, the text staying shown meanwhile with the sign
// that something is being prepared; choosing again meanwhile wins over the open under way.
TEST_F(MainViewMovieOpeningTest, AMovieIsShownOnceItsFilesAreOpenAndAChoiceMadeMeanwhileWins)
{
    const fs::path moviePackage = saved("M", movieContent(), CorvaneDocument::defaultSnapshotSettings());
    const fs::path text = shownAtStart("T", QStringLiteral("text"), CorvaneDocument::defaultSnapshotSettings());
    auto manager = makeManager();
    std::promise<void> release;
    MainViewServices services = MainViewServices::standard();
    services.openMovieModule = [opened = release.get_future().share()] {
        opened.wait();
        return movieModule();
    };
    MainViewController view(nullptr, std::move(services));
    view.show();
    view.useDocumentsManager(*manager);
    const auto textDocument = listed(*manager, text), movieDocument = listed(*manager, moviePackage);
    ASSERT_EQ(view.document(), textDocument);

    view.didSelect(movieDocument);
    EXPECT_EQ(view.document(), textDocument) << "shown once its files are open, not before";
    ASSERT_TRUE(testing::waitFor([&] { return !view.buildingPreviewInfosView->isHidden(); }));
    view.didSelect(textDocument);
    EXPECT_TRUE(view.buildingPreviewInfosView->isHidden());
    release.set_value();
    ASSERT_TRUE(waitForWorkPools(std::chrono::milliseconds(readWait)));
    testing::runEvents(100);
    EXPECT_EQ(view.document(), textDocument) << "the later choice stays";

    view.didSelect(movieDocument);
    ASSERT_TRUE(testing::waitFor([&] { return showsMovie(view, movieDocument); }, readWait));
    EXPECT_TRUE(view.buildingPreviewInfosView->isHidden());
    MovieCompositorInterface* compositor = view.movieCompositor();
    ASSERT_NE(compositor, nullptr);
    const auto composition = compositor->composition();
    EXPECT_NEAR(composition->duration().seconds(), 0.5, 0.05);
    const auto renderSize = compositor->renderSize();
    ASSERT_TRUE(renderSize);
    EXPECT_NE(view.moviePlayer().currentItem(), nullptr);
    EXPECT_FALSE(view.contentInfosView->textField()->text().startsWith(QStringLiteral("The movie cannot be shown")));

    // As the movie shows when its files are opened on the spot.
    view.showDocument(movieDocument, false);
    EXPECT_EQ(compositor->composition()->duration(), composition->duration());
    EXPECT_EQ(compositor->renderSize(), renderSize);
}

// At start no document is shown while the last one is read: a movie pasted then takes that
// document's look once it is read, as it would take the look of the document shown.
TEST_F(MainViewMovieOpeningTest, AMoviePastedWhileTheFirstDocumentIsReadTakesItsLook)
{
    SnapshotSettings look = CorvaneDocument::defaultSnapshotSettings();
    look.snapshotAttributes->imageSize = "w=321,h=123";
    look.movieAttributes = testing::manyZooms(3000);
    const fs::path large = shownAtStart("L", QStringLiteral("large"), look);
    auto manager = makeManager();
    ASSERT_FALSE(listed(*manager, large)->settingsReadyToShow()) << "the fixture must be large enough to be read apart";
    MainViewController view;
    view.show();
    view.useDocumentsManager(*manager);
    ASSERT_EQ(view.document(), nullptr) << "the first document is being read";

    view.newDocumentWithContent(movieContent());
    ASSERT_TRUE(testing::waitFor(
        [&] { return view.document() && view.document()->contentData().contentType == ContentType::video; }, readWait));
    const SnapshotSettings& pasted = view.document()->snapshotSettings();
    ASSERT_TRUE(pasted.snapshotAttributes);
    EXPECT_EQ(pasted.snapshotAttributes->imageSize, look.snapshotAttributes->imageSize);
    ASSERT_TRUE(pasted.movieAttributes);
    EXPECT_TRUE(pasted.movieAttributes->effects.empty()) << "the effects belong to the other movie";
}

// A movie cut short after its index in front (a take whose writing was cut off) plays as far as it
// can be read, and the user hears how much of it is left: each time it is shown, and not again as
// the trim mode composes it anew.
TEST_F(MainViewMovieOpeningTest, AMovieCutShortPlaysWhatIsLeftAndTheUserIsTold)
{
    const fs::path cut = fs::path(temporary.path().toStdString()) / "cut.mp4";
    const std::string command = "ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=10:duration=7 "
                                "-f lavfi -i sine=duration=7 -shortest -movflags +faststart '" + cut.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    fs::resize_file(cut, fs::file_size(cut) / 3);
    const MovieContent content(QUrl::fromLocalFile(QString::fromStdString(cut.string())), std::nullopt, std::nullopt,
                               std::nullopt);
    const fs::path package = shownAtStart("C", content, CorvaneDocument::defaultSnapshotSettings());
    auto manager = makeManager();
    MainViewController view;
    view.show();
    view.useDocumentsManager(*manager);
    const auto document = listed(*manager, package);
    ASSERT_TRUE(testing::waitFor([&] { return showsMovie(view, document); }, readWait));
    ASSERT_NE(view.movieCompositor(), nullptr);
    const double shown = view.movieCompositor()->composition()->duration().seconds();
    EXPECT_GT(shown, 0.5);
    EXPECT_LT(shown, 5.0);

    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented[0].description, "Some of this document could not be opened and was left out.");
    const std::string reason = presented[0].failureReason.value_or("");
    const std::string opening = "Its movie was cut short: only its first ";
    ASSERT_TRUE(reason.starts_with(opening)) << reason;
    EXPECT_NEAR(std::stod(reason.substr(opening.size())), shown, 0.15) << reason;
    EXPECT_TRUE(reason.ends_with(" s of 7.00 s can be played. The rest of the document opened as it was saved."))
        << reason;

    view.appState().setState(AppState::State::videoEditing);
    view.appState().setState(AppState::State::edition);
    EXPECT_EQ(presented.size(), 1u) << "told once while it is shown";
    view.showDocument(document, false);
    EXPECT_EQ(presented.size(), 2u) << "told again when it is shown again";
    presented.clear();
}

// A movie's thumbnail drawn after the movie was left refills the raster pool with frames of its full
// size: they go back to the system while no movie is shown. A still's thumbnail leaves the pool to
// the stills' next renders.
TEST_F(MainViewMovieOpeningTest, AMoviesThumbnailDrawnAfterItWasLeftGivesItsRastersBack)
{
    const fs::path moviePackage = saved("M", movieContent(), CorvaneDocument::defaultSnapshotSettings());
    const fs::path text = shownAtStart("T", QStringLiteral("text"), CorvaneDocument::defaultSnapshotSettings());
    auto manager = makeManager();
    for (const auto& document : manager->documents())
        document->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
    MainViewController view;
    view.show();
    view.useDocumentsManager(*manager);
    ASSERT_EQ(view.document(), listed(*manager, text));
    ASSERT_TRUE(testing::waitFor([&] { return !view.isRenderingPreview(); }));
    constexpr std::size_t kept = RasterBufferPool::smallestPooled + 3 * 4096; // a size no render asks for
    RasterBufferPool::deallocate(RasterBufferPool::allocate(kept), kept);
    const auto drawn = [](const std::shared_ptr<CorvaneDocument>& document) {
        wren::NotificationCenter::defaultCenter().post(thumbnailUpdatedNotification, document.get());
    };

    drawn(listed(*manager, text));
    testing::runEvents(int(MainViewController::movieMemoryReleaseDelay.count()) + 500);
    EXPECT_GE(RasterBufferPool::heldBytes(), kept);
    drawn(listed(*manager, moviePackage));
    EXPECT_TRUE(testing::waitFor([] { return RasterBufferPool::heldBytes() == 0; }, readWait));
}

} // namespace
} // namespace corvane
