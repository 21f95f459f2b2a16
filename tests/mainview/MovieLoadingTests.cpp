#include "Corvane/controls/WFInfosView.h"
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/main-view/PreviewImageView.h"
#include "tests/mainview/PreviewFakes.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/DocumentOfType.h"
#include "tests/support/FakePermissionBackend.h"
#include "tests/support/MovieCompositorOf.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/PresentedErrors.h"

#include <QCoreApplication>
#include <QLabel>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>

namespace corvane {
namespace {

using testing::makeDocument;

class MovieLoadingTest : public ::testing::Test {
protected:
    testing::PreviewEditor preview;
    MainViewController& editor = preview.editor;
    testing::FakePlayer& player = *preview.player;
};

TEST_F(MovieLoadingTest, AStillDocumentLeavesTheCompositorAndThePlayerAlone)
{
    for (ContentType kind : {ContentType::none, ContentType::text, ContentType::image}) {
        editor.showDocument(makeDocument(kind), false);
        const int replacements = player.replacements, itemsSetUp = player.itemsSetUp;
        testing::movieCompositorOf(editor).setSnapshotAttributes(std::nullopt);
        editor.loadMovieContent();
        EXPECT_EQ(player.replacements, replacements) << rawValue(kind);
        EXPECT_EQ(player.itemsSetUp, itemsSetUp) << rawValue(kind);
        EXPECT_FALSE(testing::movieCompositorOf(editor).snapshotAttributes().has_value()) << rawValue(kind);
    }
}

TEST_F(MovieLoadingTest, EachLoadResetsThePlayerAndInstallsOneNewItemAtTimeZero)
{
    editor.showDocument(makeDocument(ContentType::video), false);
    player.setStartPlayTime(RationalTime(3, 1));
    const int replacements = player.replacements, itemsSetUp = player.itemsSetUp;
    editor.loadMovieContent();
    EXPECT_EQ(player.replacements, replacements + 1);
    EXPECT_EQ(player.itemsSetUp, itemsSetUp + 1);
    EXPECT_NE(player.currentItem(), nullptr);
    EXPECT_EQ(player.startPlayTime(), RationalTime::zero());
}

// A record stored without movie attributes is composed with those the editor shows for it: the
// compositor cannot compose a movie without them.
TEST_F(MovieLoadingTest, TheDocumentsLookGoesToTheCompositor)
{
    MovieAttributes withoutComment;
    withoutComment.showVideoComment = false;
    const struct {
        const char* name;
        std::optional<MovieAttributes> stored;
        bool showVideoComment;
    } cases[] = {
        {"stored with movie attributes", withoutComment, false},
        {"stored without", std::nullopt, MovieAttributes().showVideoComment},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = makeDocument(ContentType::video);
        SnapshotSettings settings = CorvaneDocument::defaultSnapshotSettings();
        ASSERT_TRUE(settings.snapshotAttributes.has_value());
        settings.movieAttributes = c.stored;
        document->setSnapshotSettings(settings);
        editor.showDocument(document, false);
        // The preview that follows a shown document fills in its own defaults: load once more alone.
        testing::movieCompositorOf(editor).setSnapshotAttributes(std::nullopt);
        testing::movieCompositorOf(editor).setMovieAttributes(std::nullopt);
        editor.loadMovieContent();
        EXPECT_TRUE(testing::movieCompositorOf(editor).snapshotAttributes().has_value());
        ASSERT_TRUE(testing::movieCompositorOf(editor).movieAttributes().has_value());
        EXPECT_EQ(testing::movieCompositorOf(editor).movieAttributes()->showVideoComment, c.showVideoComment);
    }
}

// A recording whose main video is missing cannot be composed: the player gets the empty
// composition, and the failure is logged and told in the info view instead of a blank movie.
TEST_F(MovieLoadingTest, AFailedCompositionIsLoggedAndToldInTheInfoView)
{
    testing::CapturedLog log;
    editor.showDocument(makeDocument(ContentType::video), false);
    EXPECT_TRUE(log.containsError("loadMovieContent()"));
    EXPECT_NE(player.currentItem(), nullptr);
    const QString shown = editor.contentInfosView->textField()->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("The movie cannot be shown: "))) << shown.toStdString();
    // A later context of the player does not hide it.
    emit player.playerItemContextChanged(WFAVPlayerItemContext{RationalTime(2, 1), QSizeF(640, 360)});
    EXPECT_EQ(editor.contentInfosView->textField()->text(), shown);

    // The next document is described as usual.
    editor.showDocument(makeDocument(ContentType::image), false);
    editor.imageView->setImage(QImage(30, 20, QImage::Format_ARGB32));
    EXPECT_EQ(editor.contentInfosView->textField()->text(), QStringLiteral("30x20"));
}

// The movie module is opened for the first movie only: stills, their previews and the overlay never
// open it, and the movies after the first share its compositor.
TEST(MovieModuleUseTest, OnlyTheFirstMovieOpensTheModule)
{
    MainViewServices services = MainViewServices::standard();
    int opened = 0;
    services.openMovieModule = [&opened] {
        ++opened;
        return movieModule();
    };
    testing::PreviewEditor preview(std::move(services));
    MainViewController& editor = preview.editor;
    for (const ContentType type : {ContentType::none, ContentType::text, ContentType::image}) {
        editor.showDocument(makeDocument(type), false);
        editor.updatePreview();
        editor.parametizableViewDidEnter(preview.overlay);
        editor.parametizableViewDidExit();
    }
    EXPECT_EQ(opened, 0);

    editor.showDocument(makeDocument(ContentType::video), false);
    EXPECT_EQ(opened, 1);
    editor.showDocument(makeDocument(ContentType::image), false);
    editor.showDocument(makeDocument(ContentType::video), false);
    EXPECT_EQ(opened, 1);
}

// The first movie chosen (at start, in the browser) waits for the module on the render pool, the
// window answering meanwhile, and is then shown as any movie; the next opens no module again.
TEST(MovieModuleUseTest, TheFirstMovieChosenOpensTheModuleAwayFromTheGuiThread)
{
    MainViewServices services = MainViewServices::standard();
    std::atomic<int> opened = 0;
    std::atomic<bool> openedOnGuiThread = false;
    services.openMovieModule = [&] {
        if (opened++ == 0) openedOnGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        return movieModule();
    };
    testing::PreviewEditor preview(std::move(services));
    MainViewController& editor = preview.editor;
    const auto still = makeDocument(ContentType::image);
    editor.showDocument(still, false);

    const auto movie = makeDocument(ContentType::video);
    const int itemsBefore = preview.player->itemsSetUp;
    editor.showDocumentWhenRead(movie);
    EXPECT_EQ(editor.document(), still) << "shown once the module is open";
    ASSERT_TRUE(testing::waitFor([&] { return editor.document() == movie; }));
    EXPECT_FALSE(openedOnGuiThread);
    EXPECT_NE(editor.movieCompositor(), nullptr);
    EXPECT_EQ(preview.player->itemsSetUp, itemsBefore + 1) << "the movie is in the player";

    const int openings = opened;
    editor.showDocumentWhenRead(still);
    const auto next = makeDocument(ContentType::video);
    editor.showDocumentWhenRead(next);
    ASSERT_TRUE(testing::waitFor([&] { return editor.document() == next; }));
    EXPECT_EQ(opened, openings) << "the module is opened once";
}

// Without the movie module a movie is told, and what would use it does nothing instead of stopping.
TEST(MovieModuleUseTest, WithoutTheModuleAMovieIsToldAndNothingElseBreaks)
{
    MainViewServices services = MainViewServices::standard();
    services.openMovieModule = [] { return std::unexpected(MovieModuleError::cannotOpen); };
    // Every permission held, so that the recorder goes as far as the missing module.
    auto permissions = std::make_shared<testing::FakePermissionBackend>();
    for (const auto permission : {PermissionManager::Permission::screenCapture, PermissionManager::Permission::inputCapture,
                                  PermissionManager::Permission::audioCapture, PermissionManager::Permission::videoCapture})
        permissions->grant(permission);
    services.permissionManager = std::make_shared<PermissionManager>(permissions);
    testing::PresentedErrors presented; // the recorder cannot start without the module
    testing::PreviewEditor preview(std::move(services));
    MainViewController& editor = preview.editor;

    editor.showDocument(makeDocument(ContentType::video), false);
    EXPECT_EQ(editor.movieCompositor(), nullptr);
    EXPECT_EQ(editor.contentInfosView->textField()->text(),
              QStringLiteral("The movie cannot be shown: the movie module of Corvane could not be loaded."));
    editor.updatePreview();
    editor.appState().setState(AppState::State::videoEditing);
    editor.appState().setState(AppState::State::edition);
    editor.parametizableViewDidEnter(preview.overlay);
    editor.parametizableViewDidExit();
    editor.snapshotFromDevice(QStringLiteral("Any Camera"));
    EXPECT_EQ(editor.capturePhoto(), nullptr);
    editor.startNewRecording();

    // Stills are shown as ever.
    editor.showDocument(makeDocument(ContentType::image), false);
    editor.imageView->setImage(QImage(30, 20, QImage::Format_ARGB32));
    EXPECT_EQ(editor.contentInfosView->textField()->text(), QStringLiteral("30x20"));
}

} // namespace
} // namespace corvane
