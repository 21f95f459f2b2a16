#include "Corvane/documents/CorvaneDocument.h"

#include "commons/notifications/NotificationCenter.h"
#include "tests/documents/OneColourPng.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/EventLoopWait.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <semaphore>
#include <thread>

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using testing::pngOf;

// Counts the thumbnail notifications of one document.
class ThumbnailNotifications {
public:
    // The document is passed as the sender to listen to, so renderings of other documents are not
    // counted. The callback holds this; the atomic member makes the class uncopyable, so that
    // pointer cannot be left behind by a copy.
    explicit ThumbnailNotifications(const CorvaneDocument* document)
    {
        token_ = wren::NotificationCenter::defaultCenter().observe(
            std::string(thumbnailUpdatedNotification), document, [this](const wren::Notification&) { ++count_; });
    }
    // Must unregister here, before the members are destroyed: a later notification would raise a
    // count that no longer exists.
    ~ThumbnailNotifications() { wren::NotificationCenter::defaultCenter().removeObserver(token_); }
    int count() const { return count_; }

private:
    wren::NotificationObserverToken token_;
    std::atomic<int> count_ = 0;
};

// A renderer that counts its calls and gives the settings' name as the picture's colour name.
struct FakeRenderer {
    // The three members are shared pointers because the renderer takes a copy of the whole struct:
    // the copy and the test's own object then count and record in the same place, which also lives
    // as long as a document keeps the renderer.
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::mutex> namesMutex = std::make_shared<std::mutex>();
    std::shared_ptr<std::vector<std::string>> names = std::make_shared<std::vector<std::string>>();

    // The hook during runs after the call is counted and before the mutex is taken. A test can
    // therefore block in it, see calls already raised, and still read renderedNames without a
    // deadlock.
    CorvaneDocument::ThumbnailRenderer renderer(std::function<void()> during = {}) const
    {
        return [*this, during](const DocumentState& state) -> std::optional<QByteArray> {
            ++*calls;
            if (during) during();
            std::lock_guard lock(*namesMutex);
            names->push_back(state.settings.name);
            // Larger than a thumbnail is shown, so the fitting is seen too: the longer side goes
            // from 300 to 200, and 150 becomes 100.
            return pngOf({300, 150});
        };
    }
    // Gives a copy made under the lock, so a comparison is not disturbed by a rendering that adds
    // a name meanwhile.
    std::vector<std::string> renderedNames() const
    {
        std::lock_guard lock(*namesMutex);
        return *names;
    }
};

SnapshotSettings named(const std::string& name)
{
    SnapshotSettings settings;
    settings.name = name;
    return settings;
}

// A document whose last holder is a worker (a save that outlived the list's copy), let go with its
// thumbnail pending, leaves no timer behind on the GUI thread to fire into freed memory.
TEST(CorvaneDocumentThumbnailTest, ADocumentLetGoOnAWorkerWithItsThumbnailPendingLeavesNoTimer)
{
    auto document = std::make_shared<CorvaneDocument>();
    document->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
    document->setThumbnailDelay(20ms);
    document->scheduleThumbnailUpdate();
    // The only reference the test has moves into the closure, so reset() lets the document go on
    // that thread. The join comes before the event loop runs, so the document is released before a
    // timer could fire in it.
    std::thread([held = std::move(document)]() mutable { held.reset(); }).join();
    // Five times the delay, enough for a leftover timer to fire while the test still runs. Nothing
    // is asserted: such a timer would show as a crash or in a memory checker.
    testing::runEvents(100);
}

TEST(CorvaneDocumentThumbnailTest, ABurstOfChangesGivesOneRenderingAndOneNotification)
{
    auto document = std::make_shared<CorvaneDocument>();
    FakeRenderer fake;
    document->setThumbnailRenderer(fake.renderer());
    document->setThumbnailDelay(100ms);
    ThumbnailNotifications told(document.get());

    // The event loop does not run between these ten changes, so no timer can fire in the middle of
    // the burst.
    for (int i = 0; i < 10; ++i) document->setSnapshotSettings(named("look " + std::to_string(i)));
    ASSERT_TRUE(testing::waitFor([&] { return told.count() == 1; }));
    // Three times the delay, so that a second rendering left over from the burst would be counted
    // before the checks.
    testing::runEvents(300);
    EXPECT_EQ(told.count(), 1);
    EXPECT_EQ(*fake.calls, 1);
    EXPECT_EQ(fake.renderedNames(), std::vector<std::string>{"look 9"}) << "the rendering sees the last change";
    EXPECT_EQ(document->thumbnailImage().size(), QSize(200, 100));

    // The same value stored again still renders.
    document->setSnapshotSettings(named("look 9"));
    ASSERT_TRUE(testing::waitFor([&] { return told.count() == 2; }));
}

TEST(CorvaneDocumentThumbnailTest, AChangeDuringARenderingIsRenderedAfterIt)
{
    auto document = std::make_shared<CorvaneDocument>();
    // The first rendering gives started once it is running and then waits on release. Both begin
    // at 0, so each acquire waits for the other side.
    std::binary_semaphore started(0), release(0);
    FakeRenderer fake;
    document->setThumbnailRenderer(fake.renderer([&] {
        // The count is raised before this hook runs, so it reads 1 in the first rendering and 2 in
        // the second. Only the first may block, since release is given once.
        if (*fake.calls == 1) {
            started.release();
            release.acquire();
        }
    }));
    document->setThumbnailDelay(20ms);
    ThumbnailNotifications told(document.get());

    document->setSnapshotSettings(named("before"));
    // Polled with try_acquire because a blocking wait would stop the event loop, and with it the
    // timer that leads to the rendering.
    ASSERT_TRUE(testing::waitFor([&] { return started.try_acquire(); }));
    document->setSnapshotSettings(named("during"));
    release.release();
    // Two notifications are expected: the change in the middle neither cancels the rendering under
    // way nor gets lost in it.
    ASSERT_TRUE(testing::waitFor([&] { return told.count() == 2; }));
    EXPECT_EQ(fake.renderedNames(), (std::vector<std::string>{"before", "during"}));
}

TEST(CorvaneDocumentThumbnailTest, AReleasedDocumentsPendingTimerDoesNothing)
{
    auto document = std::make_shared<CorvaneDocument>();
    FakeRenderer fake;
    document->setThumbnailRenderer(fake.renderer());
    document->setThumbnailDelay(20ms);
    ThumbnailNotifications told(document.get());
    ASSERT_TRUE(document->setContent(QStringLiteral("text")));
    // The 20 ms wait begun by setContent is still pending here, as the event loop has not run
    // since. The observer was given a raw pointer and does not keep the document alive.
    document.reset();
    testing::runEvents(200);
    EXPECT_EQ(*fake.calls, 0);
    EXPECT_EQ(told.count(), 0);
}

// A document let go (left in the editor) renders its thumbnail from its package's picture on the
// render pool: the GUI thread does not decode it, and the document does not hold it again.
TEST(CorvaneDocumentThumbnailTest, ALetGoDocumentsThumbnailIsRenderedFromItsPackage)
{
    QTemporaryDir folder;
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    auto document = std::make_shared<CorvaneDocument>();
    document->setThumbnailDelay(20ms);
    // The thumbnail is the content's picture as the renderer was handed it, in one colour.
    document->setThumbnailRenderer([](const DocumentState& state) -> std::optional<QByteArray> {
        // Kept in a local because get_if returns a pointer into it, which is used until the
        // return.
        const SnapshotContent content = state.content ? state.content->content() : SnapshotContent();
        const auto* image = std::get_if<QImage>(&content);
        if (!image) return std::nullopt;
        return pngOf(image->size(), image->pixelColor(0, 0));
    });
    ThumbnailNotifications told(document.get());
    ASSERT_TRUE(document->setContent(picture));
    ASSERT_TRUE(document->save(fs::path(folder.path().toStdString()) / "A.corvaneSnapshot"));
    ASSERT_TRUE(testing::waitFor([&] { return told.count() == 1; }));

    // From here on the picture is only in the package, so the next rendering can get its blue
    // pixels and its size from nowhere else.
    document->releaseLoadedState();
    ASSERT_FALSE(document->holdsContentData());
    document->scheduleThumbnailUpdate();
    ASSERT_TRUE(testing::waitFor([&] { return told.count() == 2; }));
    EXPECT_FALSE(document->holdsContentData()) << "read again into the document";
    const QImage thumbnail = CorvaneDocument::thumbnailImage(*document);
    EXPECT_EQ(thumbnail.size(), QSize(64, 48));
    EXPECT_EQ(thumbnail.pixelColor(0, 0), QColor(Qt::blue));
}

TEST(CorvaneDocumentThumbnailTest, FailedRenderingKeepsTheOldBytesAndStillTells)
{
    QTemporaryDir folder;
    const fs::path package = fs::path(folder.path().toStdString()) / "A.corvaneSnapshot";
    fs::create_directories(package);
    const QByteArray old = pngOf({40, 40}, Qt::green);
    QFile file(QString::fromStdString((package / "thumbnail.png").string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(old);
    // Closing writes out what QFile has buffered, so the document finds the whole picture.
    file.close();

    auto document = std::make_shared<CorvaneDocument>();
    document->setDocumentUrl(package);
    document->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
    document->setThumbnailDelay(20ms);
    EXPECT_EQ(document->thumbnailImage().size(), QSize(40, 40)) << "a small picture is shown at its own size";
    ThumbnailNotifications told(document.get());
    document->setSnapshotSettings(named("x"));
    ASSERT_TRUE(testing::waitFor([&] { return told.count() == 1; }));
    // Compared byte for byte: the old PNG is kept as it was, not decoded and encoded again.
    EXPECT_EQ(document->thumnailPngData(), old);
}

// New bytes reach a package that holds what they show, and only such a package: a change not on
// disk yet is not drawn into it, and once the change is written its thumbnail follows.
TEST(CorvaneDocumentThumbnailTest, NewBytesAreWrittenToAnExistingPackageOnly)
{
    QTemporaryDir folder;
    const fs::path saved = fs::path(folder.path().toStdString()) / "saved.corvaneSnapshot";
    const fs::path unsaved = fs::path(folder.path().toStdString()) / "unsaved.corvaneSnapshot";
    // Only one of the two folders is made, and it is empty. The first pass thus has a package that
    // exists without the text, the second a path with nothing at it.
    fs::create_directories(saved);
    for (const fs::path& package : {saved, unsaved}) {
        SCOPED_TRACE(package.filename().string());
        auto document = std::make_shared<CorvaneDocument>();
        document->setDocumentUrl(package);
        FakeRenderer fake;
        document->setThumbnailRenderer(fake.renderer());
        document->setThumbnailDelay(20ms);
        ThumbnailNotifications told(document.get());
        ASSERT_TRUE(document->setContent(QStringLiteral("text")));
        ASSERT_TRUE(testing::waitFor([&] { return told.count() == 1; }));
        // Without this wait the file could be absent merely because a write had not happened yet.
        CorvaneDocument::waitForSaves();
        EXPECT_FALSE(fs::exists(package / "thumbnail.png")) << "the package does not hold the change";
        EXPECT_FALSE(fs::exists(unsaved)) << "no package is made for the thumbnail";
        if (package == saved) {
            ASSERT_TRUE(document->save(package));
            // Read with no further wait, so the thumbnail has to be on disk by the time save
            // returns.
            QFile file(QString::fromStdString((package / "thumbnail.png").string()));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), document->thumnailPngData());
        }
    }
}

// The package's thumbnail shows the look its settings file holds. A look refused for its size
// leaves the thumbnail of the look kept; a save whose state was taken before the new look's
// thumbnail was drawn is followed by that thumbnail, not left with the old one.
TEST(CorvaneDocumentThumbnailTest, ThePackagesThumbnailShowsTheLookThePackageHolds)
{
    QTemporaryDir folder;
    const fs::path package = fs::path(folder.path().toStdString()) / "A.corvaneSnapshot";
    // A file that cannot be opened gives empty bytes, which equal none of the pictures below, so a
    // missing thumbnail fails the comparison.
    const auto onDisk = [&] {
        QFile file(QString::fromStdString((package / "thumbnail.png").string()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // One colour for each look: green for "kept", blue for "saved", red for any other name, which
    // includes the oversized one. The comparisons need pngOf to give the same bytes for the same
    // size and colour.
    const auto pngNamed = [](const std::string& name) {
        return pngOf({40, 20}, name == "kept" ? Qt::green : name == "saved" ? Qt::blue : Qt::red);
    };
    auto document = std::make_shared<CorvaneDocument>();
    document->setThumbnailRenderer(
        [&](const DocumentState& state) -> std::optional<QByteArray> { return pngNamed(state.settings.name); });
    document->setThumbnailDelay(10ms);
    ThumbnailNotifications told(document.get());
    // Stores a look under that name and returns once it is drawn. It waits for the count to pass
    // its value from before the change, so it works however many renderings came earlier.
    const auto drawn = [&](const std::string& name) {
        const int before = told.count();
        SnapshotSettings look = document->snapshotSettings();
        look.name = name;
        document->setSnapshotSettings(std::move(look));
        EXPECT_TRUE(testing::waitFor([&] { return told.count() > before; }));
        EXPECT_EQ(document->thumnailPngData(), pngNamed(name));
    };
    ASSERT_TRUE(document->setContent(QStringLiteral("text")));
    drawn("kept");
    ASSERT_TRUE(document->save(package));
    document->setDocumentUrl(package);
    ASSERT_EQ(onDisk(), pngNamed("kept"));

    constexpr qint64 smallLimit = 16 * 1024;
    CorvaneDocument::setLargestSettingsFile(smallLimit);
    // The name alone has 16 * 1024 = 16384 characters, the whole limit, so a settings file with
    // anything besides it is too large. The document still takes the look and draws it; only the
    // save refuses it.
    drawn(std::string(std::size_t(smallLimit), 'n'));
    EXPECT_EQ(document->save(package), std::unexpected(CorvaneDocumentError::settingsTooLarge));
    CorvaneDocument::waitForSaves();
    EXPECT_EQ(onDisk(), pngNamed("kept")) << "the refused look's thumbnail is not written";
    // The limit is static and so applies to other documents too: it has to be put back for the
    // save below and for later tests.
    CorvaneDocument::setLargestSettingsFile(SnapshotSettings::maximumFileBytes);

    // The save's copy is taken before the new look is drawn, and written after.
    std::binary_semaphore release(0);
    // Holds up the saves until release is given, so the save asked for below cannot be written
    // yet.
    CorvaneDocument::afterSaves([&] { release.acquire(); });
    SnapshotSettings look = document->snapshotSettings();
    look.name = "saved";
    document->setSnapshotSettings(std::move(look));
    std::optional<std::expected<void, CorvaneDocumentError>> written;
    // Called before the event loop runs again, so the new look is not drawn yet and the document
    // still has the red thumbnail of the refused one.
    CorvaneDocument::saveInBackground(document, [&](auto result) { written = result; });
    ASSERT_TRUE(testing::waitFor([&] { return document->thumnailPngData() == pngNamed("saved"); }));
    release.release();
    // The outer optional tells that the callback ran, the inner expected how the save ended.
    ASSERT_TRUE(testing::waitFor([&] { return written.has_value(); }));
    ASSERT_TRUE(*written);
    CorvaneDocument::waitForSaves();
    EXPECT_EQ(onDisk(), pngNamed("saved"));
}

TEST(CorvaneDocumentThumbnailTest, ShownImageIsFittedOrTheIconWhileNoneIsUsable)
{
    QTemporaryDir folder;
    const fs::path package = fs::path(folder.path().toStdString()) / "A.corvaneSnapshot";
    fs::create_directories(package);
    struct Case {
        const char* name;
        std::optional<QByteArray> file;
        std::optional<QSize> shown; // none: the application icon
    };
    const QByteArray wide = pngOf({1000, 500});
    // The longer side is brought to 200: 1000 by 500 becomes 200 by 100, and 300 by 1200 becomes
    // 50 by 200. The cut of 20 bytes takes more than the 12 of PNG's closing chunk, so the start
    // still looks like a picture but the data is incomplete.
    const std::vector<Case> cases{
        {"a wide picture", wide, QSize(200, 100)},
        {"a tall picture", pngOf({300, 1200}), QSize(50, 200)},
        {"no file", std::nullopt, std::nullopt},
        {"no picture", QByteArray("not a picture"), std::nullopt},
        {"a picture cut short", wide.left(wide.size() - 20), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one package, so the "no file" case would otherwise find the tall picture
        // of the case before it.
        fs::remove(package / "thumbnail.png");
        // The stream is a temporary and closes at the end of the statement, so the bytes are on
        // disk before the document looks for them.
        if (c.file) std::ofstream(package / "thumbnail.png", std::ios::binary).write(c.file->constData(), c.file->size());
        auto document = std::make_shared<CorvaneDocument>();
        document->setDocumentUrl(package);
        document->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
        document->setThumbnailDelay(10ms);
        // Has to come before thumbnailImage(), because that call is what schedules a rendering
        // when no usable picture is found.
        ThumbnailNotifications told(document.get());

        const QImage shown = document->thumbnailImage();
        ASSERT_FALSE(shown.isNull());
        if (c.shown) {
            EXPECT_EQ(shown.size(), *c.shown);
            testing::runEvents(50);
            EXPECT_EQ(told.count(), 0) << "a usable thumbnail schedules nothing";
        } else {
            EXPECT_EQ(document->thumnailPngData(), std::nullopt);
            EXPECT_EQ(shown.size(), QSize(200, 200)) << "the application icon";
            EXPECT_TRUE(testing::waitFor([&] { return told.count() == 1; })) << "and a rendering is scheduled";
        }
    }
}

TEST(CorvaneDocumentThumbnailTest, SaveWithoutBytesLeavesTheThumbnailFile)
{
    QTemporaryDir folder;
    const fs::path package = fs::path(folder.path().toStdString()) / "A.corvaneSnapshot";
    fs::create_directories(package);
    // Text that no renderer would give, so any rewriting of the file would show.
    std::ofstream(package / "thumbnail.png") << "older file";
    CorvaneDocument document;
    document.setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
    document.setDocumentUrl(package);
    ASSERT_TRUE(document.save(package));
    std::ifstream input(package / "thumbnail.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(input), {}), "older file");
}

TEST(CorvaneDocumentStillTest, StillsOfTextsAndPicturesButNotOfRecordings)
{
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    struct Case {
        const char* name;
        std::optional<SnapshotContent> content; // none: the document never gets content
        bool still;
        std::vector<std::string> errors;
    };
    const std::vector<Case> cases{
        {"a text", SnapshotContent(QStringLiteral("let x = 1")), true, {}},
        {"a picture", SnapshotContent(picture), true, {}},
        {"a recording", SnapshotContent(MovieContent()), false, {"use snapshotImage(at:) for movie"}},
        {"nothing", std::nullopt, false, {"cannot reload contentData"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = std::make_shared<CorvaneDocument>();
        document->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
        SnapshotSettings settings;
        settings.snapshotAttributes = SnapshotAttributes();
        document->setSnapshotSettings(settings);
        if (c.content) {
            ASSERT_TRUE(document->setContent(*c.content));
        }
        // Capturing starts after the set-up, so the list holds only what snapshotImage() logs.
        testing::CapturedLog log(wren::LogLevel::error);
        const auto still = document->snapshotImage();
        EXPECT_EQ(still.has_value() && !still->isNull(), c.still);
        EXPECT_EQ(log.errors(), c.errors);
    }
}

// The real wait and the real rendering, once.
TEST(CorvaneDocumentThumbnailTest, NewTextDocumentShowsTheIconThenItsRenderedThumbnail)
{
    auto document = std::make_shared<CorvaneDocument>();
    document->setSnapshotSettings(CorvaneDocument::defaultSnapshotSettings());
    ASSERT_TRUE(document->setContent(defaultCodeSample));
    ThumbnailNotifications told(document.get());
    const QImage icon = document->thumbnailImage();
    EXPECT_EQ(icon.size(), QSize(200, 200)) << "the application icon";

    // Stays half a second short of the 2 s delay, to leave room for a slow run.
    testing::runEvents(1500);
    EXPECT_EQ(told.count(), 0) << "not before 2 s";
    ASSERT_TRUE(testing::waitFor([&] { return told.count() == 1; }, 10000));
    const QImage thumbnail = document->thumbnailImage();
    // The shape of the rendered text decides the shorter side, so only the longer one is checked.
    EXPECT_EQ(std::max(thumbnail.width(), thumbnail.height()), 200);
    // For a look at both: a folder to keep them in.
    if (const char* keep = std::getenv("CORVANE_KEEP_THUMBNAILS")) {
        // QImage::save makes no folders, so the one named has to exist already.
        icon.save(QString::fromUtf8(keep) + QStringLiteral("/icon.png"));
        thumbnail.save(QString::fromUtf8(keep) + QStringLiteral("/thumbnail.png"));
    }
}

} // namespace
} // namespace corvane
