/*
 * Checks how script arguments turn into a picture, a text or nothing, and how the result reaches a
 * store of documents, with made-up screens and windows in place of a real desktop. The first tests
 * call CRVSnapCommand directly with grabs that answer at once, and read from the width of a
 * picture where it came from. The later ones go through ModelScriptingBackend with grabs that
 * block on a condition variable, so that the test's thread can look at the store between request
 * and answer. There a grab may be released before or after the snap, but the wait for the answer
 * has to follow both.
 */
#include "Corvane/scripting/CRVSnapCommand.h"

#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/main-view/MainViewServices.h"
#include "Corvane/scripting/CRVDocument.h"
#include "Corvane/scripting/ModelScriptingBackend.h"
#include "Corvane/scripting/ScriptManager.h"
#include "Corvane/scripting/ScriptingServices.h"
#include "tests/scripting/ScriptingFixtures.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/TemporaryXdgHomes.h"
#include "platform/system/WorkPools.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace corvane {
namespace {

// Pictures whose size tells which grab made them: a display is 100 + its id wide, an area of a
// display as wide as the area, a window 200 + its id wide.
class NumberedGrabs final : public ScreenGrabs {
public:
    // Display ids have to stay below 100 here: display 2 gives 102, while a display 107 would give
    // 207, the width of window 7.
    ScreenGrab displayImage(std::uint32_t displayId) override { return picture(100 + int(displayId)); }
    // The id is dropped, so a picture 40 wide shows that the rectangle was passed on, not which
    // display was asked.
    ScreenGrab displayImage(std::uint32_t, const QRect& rect) override { return picture(rect.width()); }
    ScreenGrab allScreensFrame() override { return std::unexpected(ScreenGrabError::unavailable); }
    ScreenGrab windowImage(std::uint32_t windowId) override
    {
        if (windowId == unreadableWindow) return std::unexpected(ScreenGrabError::unavailable);
        // The remainder keeps the sum within an int and the picture small: id 4294967295 would
        // give 200 + 295 = 495. Ids that differ by a multiple of 1000 give the same width.
        return picture(200 + int(windowId % 1000));
    }
    std::optional<int> displayHeight(std::uint32_t) override { return 10; }

    // fakeSources lists this window like the others, so a test can tell a window that is found but
    // gives no picture from one that is not found.
    static constexpr std::uint32_t unreadableWindow = 666;

private:
    static QImage picture(int width)
    {
        QImage image(width, 10, QImage::Format_ARGB32);
        // A QImage made from a size starts with undefined pixels, so it is filled before it is
        // handed out.
        image.fill(Qt::white);
        return image;
    }
};

ScriptSnapSources fakeSources()
{
    ScriptSnapSources sources;
    sources.screens = [] {
        // Two entries share the name HDMI-1, so the width tells which was taken: 102 for the
        // first, 103 for the second. LEFT carries a rectangle and must give 40, not the 104 of its
        // whole display. Dark has no id, so its name matches but there is nothing to grab.
        return std::vector<ScreenSource>{{"DP-1", 1}, {"HDMI-1", 2}, {"HDMI-1", 3}, {"LEFT", 4, QRect(0, 0, 40, 10)},
                                         {"Dark", std::nullopt}};
    };
    // Not the first entry of the list, so taking the first screen by mistake would show as 101
    // instead of 102.
    sources.mainScreen = [] { return std::optional<ScreenSource>(ScreenSource{"HDMI-1", 2}); };
    sources.onScreenWindows = [] {
        // The order counts as front to back: both Editor windows match by title, and 7 has to win
        // over 8 unless a process name picks the other.
        return std::vector<WindowInfo>{{7, "Editor", {}, "kate"},
                                       {8, "Editor", {}, "gedit"},
                                       {9, "Terminal", {}, "xterm"},
                                       {NumberedGrabs::unreadableWindow, "Gone", {}, "ghost"}};
    };
    sources.screenGrabs = std::make_shared<NumberedGrabs>();
    return sources;
}

// What came of the arguments: the picture's width, the text, "sample" for the code sample, or
// "none".
std::string described(const CRVSnapCommand::Taken& content)
{
    // Has to come first, since the lines below dereference the content.
    if (!content) return "none";
    if (const auto* image = std::get_if<QImage>(&*content)) return "picture " + std::to_string(image->width());
    if (const auto* text = std::get_if<QString>(&*content)) return "text " + text->toStdString();
    if (std::holds_alternative<std::monostate>(*content)) return "sample";
    // Reached by whatever the checks above leave over, so a further kind of content would be
    // called a movie too until it gets a check of its own.
    return "movie";
}

// Rows with a spare argument show what ends the search. An argument of the right type that finds
// nothing ends it: ScreenName "dp-1" with a Text gives "none", not the text. One of the wrong type
// is passed over: ScreenName 1 leaves the choice to WindowId "9", hence 209. Text is the
// exception, as a value of another type gives the code sample.
TEST(CRVSnapCommandTest, TheFirstArgumentPresentDecidesTheContent)
{
    const ScriptSnapSources sources = fakeSources();
    const struct {
        const char* name;
        ScriptArguments arguments;
        const char* content;
    } cases[] = {
        {"main screen", {{"ScreenName", "mainscreen"}}, "picture 102"},
        {"screen by name: the first of it", {{"ScreenName", "HDMI-1"}}, "picture 102"},
        {"monitor of part of an output", {{"ScreenName", "LEFT"}}, "picture 40"},
        {"screen names are exact", {{"ScreenName", "dp-1"}, {"Text", "x"}}, "none"},
        {"screen that no output shows", {{"ScreenName", "Dark"}}, "none"},
        {"screen name not text", {{"ScreenName", 1}, {"WindowId", "9"}}, "picture 209"},
        {"window by id", {{"WindowId", "8"}, {"WindowName", "Terminal"}}, "picture 208"},
        {"window id not a number", {{"WindowId", "eight"}, {"Text", "x"}}, "none"},
        {"window that gives no picture", {{"WindowId", "666"}, {"Text", "x"}}, "none"},
        {"window id not text", {{"WindowId", 8}, {"WindowName", "Terminal"}}, "picture 209"},
        {"window by title: the frontmost", {{"WindowName", "Editor"}}, "picture 207"},
        {"window by title and application", {{"WindowName", "Editor"}, {"ProcessName", "gedit"}}, "picture 208"},
        {"application of another window", {{"WindowName", "Editor"}, {"ProcessName", "xterm"}, {"Text", "x"}}, "none"},
        {"application not text", {{"WindowName", "Editor"}, {"ProcessName", 3}}, "picture 207"},
        {"no window of that title", {{"WindowName", "editor"}, {"Text", "x"}}, "none"},
        {"window gone", {{"WindowName", "Gone"}}, "none"},
        {"text", {{"Text", "let x = 1"}}, "text let x = 1"},
        {"text that is not text", {{"Text", 42}}, "sample"},
        {"nothing", {}, "none"},
        {"only a process name", {{"ProcessName", "kate"}}, "none"},
    };
    for (const auto& c : cases) {
        // All rows fail on the same line, so the name is what tells them apart in the output.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(described(CRVSnapCommand::snap(c.arguments, sources)), c.content);
    }
}

// Each row pairs a text with the id the grab must be asked for, or with nothing where no grab may
// be made. A plus sign and leading zeros are accepted and "-0" is 0. 4294967295 is the largest id,
// and one more is refused instead of wrapping round to 0.
TEST(CRVSnapCommandTest, AWindowIdIsADecimalWithinThirtyTwoBits)
{
    ScriptSnapSources sources = fakeSources();
    std::vector<std::uint32_t> asked;
    struct Recording final : ScreenGrabs {
        // A reference to the test's own vector, because the recorder itself disappears behind the
        // sources' pointer and could not be asked afterwards.
        std::vector<std::uint32_t>& asked;
        explicit Recording(std::vector<std::uint32_t>& a) : asked(a) {}
        ScreenGrab displayImage(std::uint32_t) override { return std::unexpected(ScreenGrabError::unavailable); }
        ScreenGrab displayImage(std::uint32_t, const QRect&) override
        {
            return std::unexpected(ScreenGrabError::unavailable);
        }
        ScreenGrab allScreensFrame() override { return std::unexpected(ScreenGrabError::unavailable); }
        // Gives a picture for whatever id arrives, 0 included, so whether there is content depends
        // on the reading of the text alone.
        ScreenGrab windowImage(std::uint32_t id) override
        {
            asked.push_back(id);
            return QImage(1, 1, QImage::Format_ARGB32);
        }
        std::optional<int> displayHeight(std::uint32_t) override { return std::nullopt; }
    };
    sources.screenGrabs = std::make_shared<Recording>(asked);
    const struct {
        const char* text;
        std::optional<std::uint32_t> id;
    } cases[] = {
        {"42", 42},          {"+42", 42},         {"0042", 42},       {"-0", 0},
        {"4294967295", 4294967295u}, {"000000000004294967295", 4294967295u},
        {"4294967296", std::nullopt}, {"99999999999999999999999", std::nullopt}, {"-1", std::nullopt},
        {"", std::nullopt},  {" 42", std::nullopt}, {"42 ", std::nullopt}, {"0x2a", std::nullopt},
        {"4.2", std::nullopt}, {"+", std::nullopt}, {"٤٢", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Otherwise the id of the row before would still be in the list and count for this one.
        asked.clear();
        // The spare Text would show up as content if a refused id were passed over instead of
        // ending the search. The last row is not ASCII, so the text has to be read as UTF-8 to
        // arrive as the digits it is meant to be.
        const auto content = CRVSnapCommand::snap({{"WindowId", QString::fromUtf8(c.text)}, {"Text", "x"}}, sources);
        EXPECT_EQ(content.has_value(), c.id.has_value());
        // Content alone would also come from a wrongly read id. The list shows the exact number,
        // that it was asked for once, and that a refused text led to no grab at all.
        EXPECT_EQ(asked, c.id ? std::vector{*c.id} : std::vector<std::uint32_t>{});
    }
}

TEST(CRVSnapCommandTest, ASnapAppendsOneUnsavedSnapshotOfTheDefaultLookAndAFailedOneNothing)
{
    const ScriptSnapSources sources = fakeSources();
    ScriptManager store;
    // With one document there already, a snapshot added at the end can be told from one put at the
    // front.
    ASSERT_TRUE(store.insertDocument(std::make_shared<CRVDocument>(), 0));

    const auto snapped = CRVSnapCommand::perform({{"Text", "print(1)"}}, sources, store);
    ASSERT_TRUE(snapped);
    ASSERT_EQ(store.documents().size(), 2u);
    // The caller gets the very document that the store holds, not a second one with the same
    // content.
    EXPECT_EQ(store.documents().back(), *snapped);
    CorvaneDocument& document = *(*snapped)->realDocument();
    EXPECT_EQ(document.contentData().contentType, ContentType::text);
    EXPECT_EQ(std::get<QString>(document.resolvedContent()), "print(1)");
    EXPECT_FALSE(document.documentUrl()) << "neither saved nor listed";
    EXPECT_EQ(testing::lookSummary(document.snapshotSettings()),
              testing::lookSummary(SnapshotSettings::makeBuiltInDefault()));

    const auto picture = CRVSnapCommand::perform({{"WindowId", "9"}}, sources, store);
    ASSERT_TRUE(picture);
    EXPECT_EQ((*picture)->realDocument()->contentData().contentType, ContentType::image);

    // Two ways to get nothing, no argument at all and a screen name without a match, must end in
    // the same error. The second has a Text as well, which must not rescue it.
    for (const ScriptArguments& nothing : {ScriptArguments{}, ScriptArguments{{"ScreenName", "Nowhere"}, {"Text", "x"}}}) {
        const auto failed = CRVSnapCommand::perform(nothing, sources, store);
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.error().number(), 4);
        EXPECT_EQ(failed.error().text(), "Object not found");
    }
    // One document from the start and one for each of the two snaps that succeeded; the failed
    // ones left no trace.
    EXPECT_EQ(store.documents().size(), 3u);
}

// Grabs that wait until the test lets them go, as the grab of a large screen takes long, and then
// give the picture the test chose.
class HeldGrabs final : public ScreenGrabs {
public:
    ScreenGrab displayImage(std::uint32_t) override { return held(); }
    ScreenGrab displayImage(std::uint32_t, const QRect&) override { return held(); }
    ScreenGrab allScreensFrame() override { return held(); }
    ScreenGrab windowImage(std::uint32_t) override { return held(); }
    std::optional<int> displayHeight(std::uint32_t) override { return 10; }

    // The flag stays set, so a release ahead of the grab works too: held() then finds it and
    // returns without waiting. Picture and flag change under one lock, so a grab that sees the
    // flag also sees its picture.
    void release(ScreenGrab picture)
    {
        {
            std::lock_guard lock(mutex_);
            picture_ = std::move(picture);
            released_ = true;
        }
        changed_.notify_all();
    }
    // The thread of the first grab, once it began.
    std::optional<std::thread::id> grabThread() const
    {
        // The grab writes this field from its own thread while the test polls it.
        std::lock_guard lock(mutex_);
        return grabThread_;
    }

private:
    ScreenGrab held()
    {
        std::unique_lock lock(mutex_);
        // Noted before the wait, so the test can learn that a grab has begun while it is still
        // held.
        if (!grabThread_) grabThread_ = std::this_thread::get_id();
        changed_.notify_all();
        // Bounded: a grab taken on the caller's thread fails the test instead of hanging it.
        changed_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
        // If the ten seconds run out first, this is still the initial error, so the grab ends as
        // unavailable. The copy is made while the lock is held.
        return picture_;
    }

    // Guards the flag, the picture and the thread id; mutable so that the const grabThread() can
    // lock it.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    ScreenGrab picture_ = std::unexpected(ScreenGrabError::unavailable);
    std::optional<std::thread::id> grabThread_;
};

// The backend over a store of the test's own, with the fake screens and windows and grabs that
// wait to be released.
struct SnappingBackend {
    // The callbacks made here and in snap() keep `this`, so the struct has to stay where it was
    // built.
    SnappingBackend()
    {
        ScriptingServices services;
        services.snapSources = fakeSources();
        // Only the grabs are swapped; screens and windows remain those of fakeSources. The fixture
        // keeps its own pointer to them in order to release them later.
        services.snapSources.screenGrabs = grabs;
        services.snapSources.beforeGrab = [this] { ++settled; };
        backend = std::make_unique<ModelScriptingBackend>(store, std::move(services), nullptr);
    }
    // Snaps; the answer lands in `answer`, with the thread it came on.
    void snap(const ScriptArguments& arguments)
    {
        backend->snap(arguments, [this](ScriptResult<QUuid> result) {
            answer = std::move(result);
            answerThread = std::this_thread::get_id();
        });
    }
    bool answered() { return testing::waitFor([this] { return answer.has_value(); }, answerWithinMs); }
    bool grabBegan() { return testing::waitFor([this] { return grabs->grabThread().has_value(); }, answerWithinMs); }

    // Longer than the ten seconds a held grab waits, so even a grab that nobody released can still
    // be answered before the test gives up.
    static constexpr int answerWithinMs = 20000;
    // Declared ahead of the backend that works on it, and so destroyed after it.
    ScriptManager store;
    std::shared_ptr<HeldGrabs> grabs = std::make_shared<HeldGrabs>();
    int settled = 0;
    std::unique_ptr<ModelScriptingBackend> backend;
    // Two layers: empty until the callback has run, then an id or an error. So `answer` tells
    // whether it came, `*answer` whether it succeeded, and `**answer` is the id.
    std::optional<ScriptResult<QUuid>> answer;
    std::thread::id answerThread;
};

// A grab holds up only its own answer: meanwhile the backend answers other calls on its thread,
// and the new snapshot is added there once the picture comes. It waits on a pool of ours, never
// on Qt's global pool, which the window's painting waits on.
TEST(ModelScriptingBackendSnapTest, AGrabHoldsUpOnlyItsOwnAnswer)
{
    SnappingBackend snapping;
    snapping.snap({{"ScreenName", "mainscreen"}});
    EXPECT_FALSE(snapping.answer) << "answered before the grab ended";
    EXPECT_EQ(snapping.settled, 1) << "the own windows leave the screen before the grab";
    // Called while the grab is still held: a backend that waited for the picture on this thread
    // would not get here in time.
    const QUuid other = *snapping.backend->makeSnapshot(0);
    EXPECT_EQ(snapping.backend->orderedSnapshots(), QList{other});
    // The thread id is read through an optional below, which is empty until the grab has begun.
    ASSERT_TRUE(snapping.grabBegan());
    EXPECT_NE(*snapping.grabs->grabThread(), std::this_thread::get_id());
    // Has to be read before the release, while a grab on the global pool would still count as an
    // active thread.
    EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0);

    QImage picture(30, 20, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    snapping.grabs->release(picture);
    ASSERT_TRUE(snapping.answered());
    ASSERT_TRUE(*snapping.answer) << snapping.answer->error().text();
    EXPECT_EQ(snapping.answerThread, std::this_thread::get_id());
    // The place is settled when the picture arrives, not when it was asked for, so `other`, made
    // in between, comes first.
    EXPECT_EQ(snapping.backend->orderedSnapshots(), (QList{other, **snapping.answer}));
    CorvaneDocument& document = *snapping.store.documents().back()->realDocument();
    EXPECT_EQ(document.contentData().contentType, ContentType::image);
    EXPECT_EQ(std::get<QImage>(document.resolvedContent()).size(), QSize(30, 20));
}

// A text needs no grab and is answered at once; a grab without a picture, or a window list
// without the title, answers that the object is not found and adds nothing.
TEST(ModelScriptingBackendSnapTest, TextsAnswerAtOnceAndGrabsWithoutAPictureObjectNotFound)
{
    {
        // Nothing is released in this block, so a snap that went through a grab would leave the
        // answer empty on the check that follows.
        SnappingBackend snapping;
        snapping.snap({{"Text", "let x = 1"}});
        ASSERT_TRUE(snapping.answer) << "a text is answered at once";
        ASSERT_TRUE(*snapping.answer);
        EXPECT_EQ(snapping.backend->orderedSnapshots(), QList{**snapping.answer});
        EXPECT_EQ(snapping.settled, 0);
    }
    // The first four rows name something that fakeSources has and fail in the grab; the last two
    // fail in the search by name, the last one despite its Text.
    const struct {
        const char* name;
        ScriptArguments arguments;
    } nothingTaken[] = {
        {"main screen", {{"ScreenName", "mainscreen"}}},
        {"monitor of part of an output", {{"ScreenName", "LEFT"}}},
        {"window by id", {{"WindowId", "9"}}},
        {"window by title", {{"WindowName", "Terminal"}}},
        {"no window of that title", {{"WindowName", "No such title"}}},
        {"no screen of that name", {{"ScreenName", "Nowhere"}, {"Text", "x"}}},
    };
    for (const auto& c : nothingTaken) {
        SCOPED_TRACE(c.name);
        // A new store and an unset answer for each row, or the answer of the row before would end
        // the wait at once.
        SnappingBackend snapping;
        snapping.grabs->release(std::unexpected(ScreenGrabError::unavailable));
        snapping.snap(c.arguments);
        ASSERT_TRUE(snapping.answered());
        ASSERT_FALSE(*snapping.answer);
        EXPECT_EQ(snapping.answer->error().number(), 4);
        EXPECT_EQ(snapping.answer->error().text(), "Object not found");
        EXPECT_TRUE(snapping.store.documents().empty());
    }
}

// A grab refused for its pixels is answered with that reason, not as an object not found.
TEST(ModelScriptingBackendSnapTest, AGrabPastThePixelLimitIsAnsweredWithTheReason)
{
    SnappingBackend snapping;
    // No picture of that size is made. The fake merely reports the refusal, and the test checks
    // how it is put to the script: number 5 with a text, where a missing object gives number 4.
    snapping.grabs->release(std::unexpected(ScreenGrabError::tooManyPixels));
    snapping.snap({{"ScreenName", "mainscreen"}});
    ASSERT_TRUE(snapping.answered());
    ASSERT_FALSE(*snapping.answer);
    EXPECT_EQ(snapping.answer->error().number(), 5);
    EXPECT_EQ(snapping.answer->error().text(),
              "The picture is too large to be taken. A snapshot holds at most 268,435,456 pixels.");
    EXPECT_TRUE(snapping.store.documents().empty());
}

// A backend gone while its grab runs (the service withdrew) adds nothing to the store it used.
TEST(ModelScriptingBackendSnapTest, ABackendGoneBeforeItsGrabEndsAddsNothing)
{
    SnappingBackend snapping;
    snapping.snap({{"WindowId", "9"}});
    // Makes sure the grab is really running, as one not yet started would not test a backend that
    // goes away in the middle.
    ASSERT_TRUE(snapping.grabBegan());
    snapping.backend.reset();
    // A grab that succeeds, so there is a picture that could be added by mistake.
    snapping.grabs->release(QImage(4, 4, QImage::Format_ARGB32));
    // The grab has to finish on its pool, and then whatever it posted to this thread has to be
    // delivered. Without both steps an empty store would only show that the answer was not there
    // yet.
    corvane::waitForWorkPools(std::chrono::minutes(5));
    QCoreApplication::processEvents();
    EXPECT_TRUE(snapping.store.documents().empty());
    EXPECT_FALSE(snapping.answer);
}

} // namespace
} // namespace corvane
