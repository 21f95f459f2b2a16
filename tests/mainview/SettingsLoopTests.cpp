/*
 * Follows a settings change through the editor: the new look is stored in the document, the
 * affected parts are refreshed, and a timer is started whose firing writes the package to disk.
 * The tests watch this through the log that the fake neighbours write to, the state of the save
 * timer and the settings read back from the package. Writing goes on in the background, so a test
 * that reads the package after such a save calls CorvaneDocument::waitForSaves first.
 */
#include "tests/mainview/LoopFakes.h"

#include "Corvane/documents/CorvaneDocumentError.h"
#include "Corvane/documents/DocumentsManager.h"
#include "tests/support/EventLoopWait.h"

#include <QElapsedTimer>

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::CallLog;

class SettingsLoopTest : public testing::LoopTest {};

// The refreshes run in the order panes, tracks, annotations, preview, whatever the bits' values.
// The preview is seen by the building timer it stops: a neighbour called while it still runs was
// called before the preview.
TEST_F(SettingsLoopTest, RefreshRunsItsPartsInOrderWithThePreviewLast)
{
    show("a");
    struct Case {
        int options;
        CallLog expected;
        bool preview;
    };
    // The log never names the preview, so it has a column of its own. Bits 16 and 32 belong to no
    // part and run nothing.
    const Case cases[] = {
        {0, {}, false},
        {RefreshOption::preview, {}, true},
        {RefreshOption::settingsPanes, {"panes"}, false},
        {RefreshOption::tracks | RefreshOption::settingsPanes, {"panes", "tracks"}, false},
        {15, {"panes", "tracks"}, true},
        {RefreshOption::preview | RefreshOption::tracks, {"tracks"}, true},
        {16 | 32, {}, false},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh timer of 60 s, far too long to run out by itself, so an inactive
        // timer after the refresh means that the refresh stopped it.
        QTimer building;
        building.start(60'000);
        editor->buildintTimer = &building;
        log.clear();
        editor->refresh(c.options);
        EXPECT_EQ(log, c.expected) << "options " << c.options;
        EXPECT_EQ(!building.isActive(), c.preview) << "options " << c.options;
        // The editor holds a plain pointer to a local timer, which must be cleared before the
        // timer is destroyed at the end of the iteration.
        editor->buildintTimer = nullptr;
    }
}

TEST_F(SettingsLoopTest, PanesAndTracksComeBeforeThePreview)
{
    show("a");
    QTimer building;
    building.start(60'000);
    editor->buildintTimer = &building;
    CallLog order;
    // Looks at the timer at the very moment the tracks are reloaded. Checking it after the refresh
    // could not tell which of the two came first.
    struct Probe : public testing::LoggingTracks {
        Probe(CallLog& log, QTimer& timer) : LoggingTracks(log), log_(log), timer_(timer) {}
        void reloadTracks() override { log_.push_back(timer_.isActive() ? "tracks" : "tracks after preview"); }
        CallLog& log_;
        QTimer& timer_;
    } probe(order, building);
    editor->movieTracksViewController = &probe;
    editor->refresh(15);
    // The panes' entry goes to the fixture's own log, so the probe's is the only one here.
    EXPECT_EQ(order, CallLog{"tracks"});
    EXPECT_FALSE(building.isActive());
    editor->buildintTimer = nullptr;
}

TEST_F(SettingsLoopTest, AChangeStoresTheLookKeepsTheIdentityAndRefreshesByKind)
{
    const auto document = show("a");
    const auto identity = document->snapshotSettings().id;

    editor->settingsObject.setImageShadowSize(17);
    EXPECT_EQ(log, CallLog{}) << "a look change rebuilds only the preview";
    // Read back through a second settings object, so the 17 must have reached the document and not
    // just the editor's object.
    SettingsObject stored;
    stored.update(document->snapshotSettings());
    EXPECT_EQ(stored.imageShadowSize(), 17);
    EXPECT_EQ(document->snapshotSettings().id, identity);
    EXPECT_TRUE(editor->saveTimer().isActive());
    EXPECT_EQ(document->undoManager().count(), 1);

    editor->settingsObjectDidChange(true);
    EXPECT_EQ(log, CallLog{"panes"}) << "a change of the settings views rebuilds the panes";
}

// A slider's change writes the package's look back with that value alone changed: what the
// settings object holds in another form or not at all stays as the package had it, and a still
// gains no movie or animation attributes.
TEST_F(SettingsLoopTest, AChangeWritesBackOnlyWhatChanged)
{
    for (const bool movie : {false, true}) {
        SCOPED_TRACE(movie ? "a movie" : "a still");
        const auto document = makeDocument(movie ? "movie" : "still", true, movie);
        if (movie) {
            SnapshotSettings settings = document->snapshotSettings();
            // Set and saved before the editor shows the document, so that the file read as the
            // baseline below already holds the movie attributes.
            MovieAttributes attributes;
            attributes.frameRate = {1, 30};
            attributes.startTime = {1500, 1000};
            attributes.videoCommentAttributes.padding = Padding(10, 20, 30, 40);
            settings.movieAttributes = attributes;
            document->setSnapshotSettings(settings);
            ASSERT_TRUE(document->save(*document->documentUrl()));
        }
        editor->showDocument(document, false);
        const fs::path file = *document->documentUrl() / "snapshotSettings.json";
        const auto before = SnapshotSettings::read(file);
        ASSERT_TRUE(before);
        EXPECT_EQ(before->movieAttributes.has_value(), movie);

        editor->settingsObject.setImageShadowSize(17);
        // Saved directly, which spares the wait for the timer.
        ASSERT_TRUE(document->save(*document->documentUrl()));
        const auto after = SnapshotSettings::read(file);
        ASSERT_TRUE(after);
        // The baseline with the shadow size alone set to 17. An empty diff between the two encoded
        // forms then proves that no other value was changed, added or dropped on the way through
        // the editor.
        SnapshotSettings expected = *before;
        expected.snapshotAttributes->imageAttributes.shadowAttributes.size = 17;
        EXPECT_EQ(Json::diff(encodeValue(expected).value(), encodeValue(*after).value()), Json::array());
    }
}

TEST_F(SettingsLoopTest, WithoutADocumentAChangeStoresNothingButStillRefreshes)
{
    editor->settingsObjectDidChange(true);
    EXPECT_EQ(log, CallLog{"panes"});
    EXPECT_FALSE(editor->saveTimer().isActive());
}

TEST_F(SettingsLoopTest, TurningAnnotationsOffClearsTheOverlay)
{
    show("a");
    editor->settingsObject.setHasAnnotations(true);
    // Drops what turning the annotations on has logged, so that only the turning off is compared.
    log.clear();
    editor->settingsObject.setHasAnnotations(false);
    EXPECT_EQ(log, CallLog{"annotations:none"});
}

// A series of changes is written once, 3 s after its last change.
TEST_F(SettingsLoopTest, ASeriesOfChangesIsSavedOnceThreeSecondsAfterTheLast)
{
    const auto document = show("a");
    const fs::path package = *document->documentUrl();
    int saves = 0;
    QElapsedTimer sinceLast;
    qint64 waited = 0;
    // Counts the firings and notes how long after the last change each one came.
    QObject::connect(&editor->saveTimer(), &QTimer::timeout, [&] {
        ++saves;
        waited = sinceLast.elapsed();
    });
    // Ten changes with nine pauses of 400 ms between them take 3.6 s.
    for (int change = 1; change <= 10; ++change) {
        // Together longer than the delay: a timer that was not restarted would fire meanwhile.
        if (change > 1) testing::runEvents(400);
        editor->settingsObject.setImageShadowSize(change);
        sinceLast.start();
        // A restarted timer has nearly 3000 ms left; one left running since the change before
        // would have at most 2600 after the 400 ms pause, so 2700 tells them apart.
        EXPECT_GT(editor->saveTimer().remainingTime(), 2700) << "restarted by change " << change;
    }
    EXPECT_EQ(saves, 0);
    EXPECT_NE(storedShadowSize(package), 10);

    ASSERT_TRUE(testing::waitFor([&] { return saves > 0; }, 5000));
    EXPECT_GE(waited, 2800); // a coarse timer may fire up to 5% early
    EXPECT_LT(waited, 3500);
    CorvaneDocument::waitForSaves();
    EXPECT_EQ(storedShadowSize(package), 10);
    // Time for a second, unwanted firing to show itself.
    testing::runEvents(200);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(presented.empty());
}

// The state is taken when the timer fires: later changes wait for their own save.
TEST_F(SettingsLoopTest, TheSaveWritesTheStateTakenWhenItIsAskedFor)
{
    const auto document = show("a");
    editor->settingsObject.setImageShadowSize(4);
    editor->saveDocumentInBackground();
    // Changed after the save was asked for but before it is waited for, so a save that read the
    // live settings late could write 9.
    editor->settingsObject.setImageShadowSize(9);
    CorvaneDocument::waitForSaves();
    EXPECT_EQ(storedShadowSize(*document->documentUrl()), 4);
}

TEST_F(SettingsLoopTest, ADocumentWithoutAPackageShowsTheCannotSaveError)
{
    show("a", false);
    editor->settingsObject.setImageShadowSize(4);
    editor->saveDocumentInBackground();
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented.front().description, presentable(CorvaneDocumentError::cannotSave).description);
    presented.clear();
}

// A document removed while its save waits is not written again: its package stays deleted.
TEST_F(SettingsLoopTest, ARemovedDocumentIsNotWrittenAgain)
{
    const fs::path folder = fs::path(temporary.path().toStdString()) / "Documents";
    fs::create_directories(folder);
    DocumentsManagerServices services = DocumentsManagerServices::standard();
    // Keeps the documents of this test inside the temporary folder.
    services.documentsFolder = [&]() -> std::expected<fs::path, AppFolderError> { return folder; };
    DocumentsManager manager(services);
    // Emptied before the editor asks for its initial document, so that a bookmark left from
    // elsewhere cannot decide which one that is.
    manager.setLastDocumentBookmark(std::nullopt);
    editor->useDocumentsManager(manager);
    editor->showInitialDocument();
    const auto removed = editor->document();
    ASSERT_TRUE(removed && removed->documentUrl());
    const fs::path package = *removed->documentUrl();
    // No earlier write may still be under way when the package is removed, or it could be mistaken
    // for the one under test.
    CorvaneDocument::waitForSaves();

    editor->settingsObject.setImageShadowSize(12);
    ASSERT_TRUE(editor->saveTimer().isActive());
    manager.remove(removed);
    ASSERT_FALSE(fs::exists(package));
    // Both ways to a late write are tried: a save asked for directly, and the 3 s timer, which the
    // 3300 ms of events outlast.
    editor->saveDocumentInBackground();
    testing::runEvents(3300);
    CorvaneDocument::waitForSaves();
    QCoreApplication::processEvents();
    EXPECT_FALSE(fs::exists(package));
    EXPECT_NE(editor->document(), removed);
    // The editor was given the local manager by reference, while the fixture would keep the editor
    // beyond this body, so it has to go first.
    editor.reset();
    manager.setLastDocumentBookmark(std::nullopt);
}

} // namespace
} // namespace corvane
