#include "Corvane/main-view/X11ScreenGrabs.h"
#include "Corvane/presets/SnapshotToolbarMenuProvider.h"
#include "Corvane/scripting/CRVSnapCommand.h"
#include "Corvane/scripting/ScriptingServices.h"
#include "Corvane/services/Preference.h"
#include "platform/capture/X11Displays.h"
#include "tests/mainview/SourcesTesting.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/X11ClientWindows.h"
#include "tests/support/X11TestInput.h"
#include "platform/system/WorkPools.h"

#include <QColor>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::VirtualDisplay;
using testing::X11TestInput;

// The same colour as the one handed to xsetroot in SetUpTestSuite; the two must be changed
// together.
constexpr QRgb background = 0x3366cc;
constexpr QRgb windowColour = 0xcc3366;
constexpr QRgb edgeColour = 0x22aa44;

QRgb rgb(const QImage& image, int x, int y)
{
    // QImage::pixel returns the alpha in the top byte, 0xff for an opaque pixel, so it is masked
    // off to compare with the plain 0xrrggbb constants.
    return image.pixel(x, y) & 0xffffff;
}

// One X server for the suite: a 640x480 display of one colour, a window of another at
// (100, 50) sized 200x100, and one hanging over the bottom-right corner.
class SnapshotSourcesTest : public testing::EditorOverTemporaryDocuments {
protected:
    static void SetUpTestSuite()
    {
        // The server must be ready before the input helper connects to it, and the root is painted
        // before the windows are shown.
        display_ = new VirtualDisplay("640x480x24");
        ASSERT_TRUE(display_->ready());
        input_ = new X11TestInput(display_->name().toStdString());
        ASSERT_TRUE(input_->ready());
        display_->run("xsetroot", {"-solid", "#3366cc"});
        window_ = input_->showWindow(100, 50, 200, 100, windowColour);
        edgeWindow_ = input_->showWindow(600, 440, 200, 100, edgeColour);
    }
    static void TearDownTestSuite()
    {
        // The input helper is a client of the display's server, so it is deleted before the
        // display.
        delete input_;
        delete display_;
    }

    void SetUp() override
    {
        EditorOverTemporaryDocuments::SetUp();
        MainViewServices services = testing::quietServices();
        // Put into the services before makeEditor takes them over. The session is the virtual
        // display's, so the tests do not read the desktop they are run on.
        services.screenGrabs = makeX11ScreenGrabs(session());
        makeEditor(std::move(services));
        const auto displays = screenDisplays(session());
        ASSERT_TRUE(displays && displays->size() == 1);
        displayId = displays->front().displayId;
        // The document the editor starts with; madeADocument compares with it and so tells only
        // whether there has been a change since SetUp.
        before = editor->document();
    }
    void TearDown() override
    {
        EXPECT_TRUE(presented.empty()) << "a source never shows an error";
        EditorOverTemporaryDocuments::TearDown();
    }

    // The session type is given outright rather than taken from the environment, so the tests also
    // run from within a Wayland desktop.
    static X11Session session() { return {.displayName = display_->name().toStdString(), .sessionType = "x11"}; }
    bool madeADocument() const { return editor->document() != before; }

    std::uint32_t displayId = 0;
    std::shared_ptr<CorvaneDocument> before;
    // Shared by the suite's tests and owned through plain pointers: made in SetUpTestSuite,
    // deleted in TearDownTestSuite.
    static inline VirtualDisplay* display_ = nullptr;
    static inline X11TestInput* input_ = nullptr;
    static inline xcb_window_t window_ = 0;
    static inline xcb_window_t edgeWindow_ = 0;
};

TEST_F(SnapshotSourcesTest, AScreenIsTakenWhole)
{
    editor->snapshotFromScreen(displayId);
    ASSERT_TRUE(madeADocument());
    const QImage image = shownImage();
    ASSERT_EQ(image.size(), QSize(640, 480));
    EXPECT_EQ(rgb(image, 10, 10), background);
    // The window covers x from 100 to 299 and y from 50 to 149, so (299, 149) is its last pixel
    // and (300, 150) already lies outside. A shift by one pixel would fail one of these checks.
    EXPECT_EQ(rgb(image, 100, 50), windowColour);
    EXPECT_EQ(rgb(image, 299, 149), windowColour);
    EXPECT_EQ(rgb(image, 300, 150), background);
    EXPECT_EQ(rgb(image, 639, 479), edgeColour);
}

TEST_F(SnapshotSourcesTest, AllScreensAreTheUnionOfTheDisplays)
{
    editor->snapshotAllScreens();
    ASSERT_TRUE(madeADocument());
    const QImage image = shownImage();
    ASSERT_EQ(image.size(), QSize(640, 480));
    EXPECT_EQ(rgb(image, 150, 100), windowColour);
    EXPECT_EQ(rgb(image, 0, 0), background);
}

// The window's own pixels, wherever it is; of a window hanging off the screen, the part on it.
TEST_F(SnapshotSourcesTest, AWindowIsTakenAlone)
{
    // The edge window lies at (600, 440) and is 200x100 in size; a 640x480 display shows 640 - 600
    // = 40 columns and 480 - 440 = 40 rows of it.
    const struct {
        xcb_window_t window;
        QSize size;
        QRgb colour;
    } cases[] = {{window_, {200, 100}, windowColour}, {edgeWindow_, {40, 40}, edgeColour}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        const auto previous = editor->document();
        editor->snapshotFromWindow(c.window);
        // Without a new document, shownImage would give the previous case's picture, so the case
        // stops here.
        ASSERT_NE(editor->document(), previous);
        const QImage image = shownImage();
        ASSERT_EQ(image.size(), c.size);
        // Opposite corners in the window's colour show that the grab neither starts early nor runs
        // over into the background.
        for (const QPoint corner : {QPoint(0, 0), QPoint(c.size.width() - 1, c.size.height() - 1)})
            EXPECT_EQ(rgb(image, corner.x(), corner.y()), c.colour);
    }
}

// The picker's rectangles have y up: (90, 420, 20, 20) on a 480-high display is the display's
// (90, 40, 20, 20), which starts left of and above the window and ends inside it.
TEST_F(SnapshotSourcesTest, AnAreaIsTurnedAroundOnceAndTakenAtItsPlace)
{
    // The second area turns around to y = 480 - 330 - 100 = 50, which is exactly the window, so
    // both its corners have the window's colour. No rectangle means the whole display. Turning an
    // area around twice, or not at all, would take it from another height.
    const struct {
        std::optional<QRect> rect;
        QSize size;
        QRgb first;
        QRgb last;
    } cases[] = {
        {QRect(90, 420, 20, 20), {20, 20}, background, windowColour},
        {QRect(100, 330, 200, 100), {200, 100}, windowColour, windowColour},
        {std::nullopt, {640, 480}, background, edgeColour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rect ? c.rect->y() : -1);
        const auto previous = editor->document();
        editor->snapshotScreenArea(displayId, c.rect);
        ASSERT_NE(editor->document(), previous);
        const QImage image = shownImage();
        ASSERT_EQ(image.size(), c.size);
        EXPECT_EQ(rgb(image, 0, 0), c.first);
        EXPECT_EQ(rgb(image, c.size.width() - 1, c.size.height() - 1), c.last);
    }
}

// An area or a device that gives nothing ends silently: no document, no error.
TEST_F(SnapshotSourcesTest, NothingToTakeMakesNoDocument)
{
    // The suite's server has a single display, so an id 1000 higher names none.
    editor->snapshotScreenArea(displayId + 1000, QRect(0, 0, 10, 10));
    editor->snapshotScreenArea(displayId, QRect(700, 0, 10, 10)); // beside the display
    editor->snapshotFromDevice(QStringLiteral("No such camera"));
    EXPECT_FALSE(madeADocument());
    EXPECT_EQ(editor->capturePhoto(), nullptr) << "no capture starts for a device not in the list";
}

// A screen or a window chosen in the sources menu may be gone by the time its item is picked:
// no document, and the user is told why.
TEST_F(SnapshotSourcesTest, AScreenOrWindowGoneSinceTheMenuOpenedIsReported)
{
    testing::X11ClientWindows clients(display_->name().toStdString());
    ASSERT_TRUE(clients.ready());
    // The class and the name of this window give the menu path used below: Windows, Editor,
    // Closing.
    const xcb_window_t closing = clients.make({.x = 400, .y = 100, .width = 120, .height = 80, .colour = 0x22aa44,
                                               .netName = "Closing", .wmClass = "Editor", .withWmState = true});
    SnapshotSources sources;
    // The list of screens is made up, so that "Unplugged" can offer an id without a display, as if
    // the screen had gone after the menu was filled. The windows are listed from the real server.
    sources.screens = [this] {
        return std::vector<ScreenSource>{{QStringLiteral("Kept"), displayId},
                                         {QStringLiteral("Unplugged"), displayId + 1000}};
    };
    sources.onScreenWindows = [] { return WindowInfo::onScreenWindows(session()); };
    const auto provider = ToolbarMenuProvider::make<SnapshotToolbarMenuProvider>(editor.get(), sources);
    QMenu& menu = *provider->toolbarMenu();
    // Emitted by hand because the menu is never opened on a screen here; the items are looked up
    // only afterwards.
    emit menu.aboutToShow();
    // Walks down the menus one title at a time and returns the action of the last title, or null
    // as soon as a title is not found. Each title but the last has to name an item with a submenu.
    const auto item = [&menu](std::initializer_list<const char*> path) {
        QMenu* level = &menu;
        QAction* found = nullptr;
        for (const char* title : path) {
            found = nullptr;
            for (QAction* candidate : level->actions())
                if (candidate->text() == QLatin1String(title)) found = candidate;
            if (!found) return found;
            level = found->menu();
        }
        return found;
    };
    QAction* window = item({"Windows", "Editor", "Closing"});
    ASSERT_NE(window, nullptr);
    // Destroyed only after its item has been found, so the item still stands for a window that no
    // longer exists when it is triggered.
    clients.destroy(closing);

    window->trigger();
    item({"Screens", "Unplugged"})->trigger();
    EXPECT_FALSE(madeADocument());
    ASSERT_EQ(presented.size(), 2u);
    EXPECT_EQ(presented[0].description, "The window could not be captured.");
    EXPECT_EQ(presented[1].description, "The screen could not be captured.");
    for (const PresentableError& error : presented) EXPECT_TRUE(error.failureReason);
    // Both errors were expected; TearDown fails on any that are left.
    presented.clear();

    // The failures must not spoil the menu: the items whose screens are still there go on working.
    item({"Screens", "All"})->trigger();
    ASSERT_TRUE(madeADocument());
    EXPECT_EQ(shownImage().size(), QSize(640, 480));
    // Remembered because madeADocument is already true from here on and could not show that "Kept"
    // makes another document.
    const auto all = editor->document();
    item({"Screens", "Kept"})->trigger();
    EXPECT_NE(editor->document(), all);
    EXPECT_EQ(shownImage().size(), QSize(640, 480));
}

// A screen of more pixels than a snapshot holds is refused before it is read, from the sources
// menu, the picker and a script alike, and the user is told why. The server's screen is 8 bits
// deep and its root left unpainted, so that the 16400 x 16400 screen costs it a quarter of a
// gigabyte rather than a whole one; areas of a screen are taken above.
class LargeScreenSnapshotTest : public testing::EditorOverTemporaryDocuments {};

TEST_F(LargeScreenSnapshotTest, AScreenPastThePixelLimitIsRefusedWithTheReason)
{
    // 16400 x 16400 is 268,960,000 pixels, just above the limit of 16384 x 16384 = 268,435,456.
    VirtualDisplay display("16400x16400x8", {"-background", "none"});
    ASSERT_TRUE(display.ready()) << display.failure();
    const X11Session session{.displayName = display.name().toStdString(), .sessionType = "x11"};
    MainViewServices services = testing::quietServices();
    services.screenGrabs = makeX11ScreenGrabs(session);
    makeEditor(std::move(services));
    const auto displays = screenDisplays(session);
    ASSERT_TRUE(displays && displays->size() == 1);
    const std::uint32_t displayId = displays->front().displayId;
    const auto before = editor->document();

    // Three ways to take the whole screen, each of which must add one error and leave the document
    // as it was.
    editor->snapshotFromScreen(displayId);
    editor->snapshotAllScreens();
    editor->snapshotScreenArea(displayId, std::nullopt);
    EXPECT_EQ(editor->document(), before);
    ASSERT_EQ(presented.size(), 3u);
    for (const PresentableError& error : presented) {
        EXPECT_EQ(error.description, "The snapshot is too large to be taken.");
        EXPECT_EQ(error.failureReason, "A snapshot holds at most 268,435,456 pixels (16,384 by 16,384). Take an "
                                       "area of the screen instead.");
    }

    // A script is given the refusal as the result of its command, with a number and a shorter
    // text, instead of through the editor's presented errors.
    ScriptSnapSources sources;
    sources.screenGrabs = makeX11ScreenGrabs(session);
    const auto snapped = CRVSnapCommand::take(CRVSnapCommand::Display{displayId, std::nullopt}, sources);
    ASSERT_FALSE(snapped);
    EXPECT_EQ(snapped.error().number(), 5);
    EXPECT_EQ(snapped.error().text(),
              "The picture is too large to be taken. A snapshot holds at most 268,435,456 pixels.");
}

// Where no X server can be read (none at all, or a Wayland session) a snapshot makes no document
// and the log says why.
TEST_F(SnapshotSourcesTest, WithoutAnX11ServerTheReasonIsLogged)
{
    // The second case names a display that does work, so the refusal can come only from the
    // session type.
    const struct {
        X11Session session;
        const char* reason;
    } cases[] = {
        {{.displayName = std::nullopt, .sessionType = "x11"}, "there is no X server"},
        {{.displayName = display_->name().toStdString(), .sessionType = "wayland"}, "this is a Wayland session"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const auto grabs = makeX11ScreenGrabs(c.session);
        // A new log for each case, so that the first case's reason cannot satisfy the check of the
        // second.
        testing::CapturedLog log;
        EXPECT_FALSE(grabs->displayImage(displayId));
        EXPECT_FALSE(grabs->allScreensFrame());
        EXPECT_FALSE(grabs->windowImage(window_));
        EXPECT_TRUE(log.containsError("Cannot take a snapshot of the screen."));
        EXPECT_TRUE(log.containsError(c.reason));
    }
}

// A stand-in adb in an SDK folder whose path holds a blank, found through the user's
// "AndroidSDKLocation"; its screenshot becomes a document, a failing device gives none.
class AndroidSnapshotTest : public testing::EditorOverTemporaryDocuments {
protected:
    void SetUp() override
    {
        EditorOverTemporaryDocuments::SetUp();
        fs::create_directories(sdk / "platform-tools");
        screen.fill(QColor(10, 20, 30));
        // One odd pixel in the last column and row: a picture mirrored or turned on its way would
        // show it elsewhere.
        screen.setPixelColor(2, 1, QColor(200, 0, 0));
        ASSERT_TRUE(screen.save(QString::fromStdString((sdk / "screen.png").string()), "PNG"));
        const fs::path adb = sdk / "platform-tools" / "adb";
        // The script prints the PNG when called with "-s phone" and exits with 1 for any other
        // device. The path stands in single quotes because of the blank in "Android SDK". The
        // stream is a temporary, closed at the end of this statement, so the file is complete
        // before it is made executable.
        std::ofstream(adb) << "#!/bin/sh\n"
                              "[ \"$1\" = -s ] && [ \"$2\" = phone ] && exec cat '"
                           << (sdk / "screen.png").string() << "'\nexit 1\n";
        fs::permissions(adb, fs::perms::owner_all);
        Preferences::androidSDKLocation().setValue(QString::fromStdString(sdk.string()));
        makeEditor(testing::quietServices());
    }
    void TearDown() override
    {
        // The preference is not part of the fixture; left set, it would point later tests to a
        // folder that is deleted with this one.
        Preferences::androidSDKLocation().setValue(QString());
        EXPECT_TRUE(presented.empty());
        EditorOverTemporaryDocuments::TearDown();
    }

    // Must stay declared before sdk, whose initialiser reads the folder's path, as members are
    // initialised in the order of their declaration.
    QTemporaryDir folder;
    const fs::path sdk = fs::path(folder.path().toStdString()) / "Android SDK";
    QImage screen{3, 2, QImage::Format_RGB32};
};

TEST_F(AndroidSnapshotTest, TheDeviceScreenBecomesADocument)
{
    const auto before = editor->document();
    editor->snapshotFromAndroidDevice(QStringLiteral("unplugged"));
    // The call to adb runs on a work pool. Waiting for the pools and then running events gives a
    // wrongly made document time to arrive before the check.
    corvane::waitForWorkPools(std::chrono::minutes(5));
    testing::runEvents(50);
    EXPECT_EQ(editor->document(), before) << "a failing device gives nothing";

    editor->snapshotFromAndroidDevice(QStringLiteral("phone"));
    // The document arrives only once adb has finished, so it is waited for rather than expected at
    // once.
    ASSERT_TRUE(testing::waitFor([&] { return editor->document() != before; }));
    const QImage image = shownImage();
    ASSERT_EQ(image.size(), screen.size());
    // QColor(200, 0, 0) is 0xc80000, and the fill of (10, 20, 30) is 0x0a141e.
    EXPECT_EQ(rgb(image, 2, 1), 0xc80000u);
    EXPECT_EQ(rgb(image, 0, 0), 0x0a141eu);
}

} // namespace
} // namespace corvane
