// Screens as Qt's X11 platform lists them: two monitors made of one output's halves (as
// "xrandr --setmonitor" makes them) are two screens, each taken on its own or together.
#include "Corvane/main-view/X11ScreenGrabs.h"
#include "Corvane/presets/SnapshotToolbarMenuProvider.h"
#include "tests/mainview/SourcesTesting.h"
#include "tests/support/ChildTestOnDisplay.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/X11TestInput.h"

#include <QGuiApplication>
#include <QMenu>

namespace corvane {
namespace {

constexpr const char* twoMonitorsChildVariable = "CORVANE_TWO_MONITORS_CHILD";
constexpr QRgb leftColour = 0xcc3366;
constexpr QRgb rightColour = 0x22aa44;

// Looks through one level of the menu and returns the first item with this exact text, or null.
// The items under "Screens" are therefore searched for in its own submenu.
QAction* sourceItem(const QMenu& menu, const QString& title)
{
    for (QAction* item : menu.actions())
        if (item->text() == title) return item;
    return nullptr;
}

class SourcesMenuMonitorsChild : public testing::EditorOverTemporaryDocuments {};

TEST_F(SourcesMenuMonitorsChild, EachMonitorIsAScreenOfItsOwn)
{
    // The parent test passes this variable's name when it starts the child. In a plain run it is
    // empty and the test skips, because the checks need the two painted halves.
    if (qEnvironmentVariableIsEmpty(twoMonitorsChildVariable)) GTEST_SKIP() << "run by SourcesMenuMonitorsTest";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "each RandR monitor is a screen";
    MainViewServices services = testing::quietServices();
    services.screenGrabs = makeX11ScreenGrabs();
    makeEditor(std::move(services));
    editor->hide(); // the desktop's own pixels are taken

    const auto provider =
        ToolbarMenuProvider::make<SnapshotToolbarMenuProvider>(editor.get(), SnapshotSources::standard(nullptr));
    QMenu& menu = *provider->toolbarMenu();
    emit menu.aboutToShow();
    QAction* screens = sourceItem(menu, "Screens");
    ASSERT_TRUE(screens && screens->menu());
    QStringList titles;
    // A separator is written as "-", so the comparison also fixes its place between "All" and the
    // single screens.
    for (const QAction* item : screens->menu()->actions()) titles << (item->isSeparator() ? "-" : item->text());
    EXPECT_EQ(titles, QStringList({"All", "-", "LEFT", "RIGHT"}));

    // Here first is the top left pixel and last the bottom right one. "All" is 640 + 640 = 1280
    // wide, so it must begin in the left colour and end in the right one; swapped halves would
    // fail.
    const struct {
        const char* title;
        QSize size;
        QRgb first, last;
    } cases[] = {
        {"RIGHT", {640, 480}, rightColour, rightColour},
        {"LEFT", {640, 480}, leftColour, leftColour},
        {"All", {1280, 480}, leftColour, rightColour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const auto before = editor->document();
        QAction* item = sourceItem(*screens->menu(), c.title);
        ASSERT_TRUE(item);
        item->trigger();
        // Each choice must show a new document, otherwise shownImage() would read the picture of
        // the case before.
        ASSERT_NE(editor->document(), before);
        const QImage image = shownImage();
        ASSERT_EQ(image.size(), c.size);
        // QRgb keeps alpha in its top byte, while the colours above are written without it, so the
        // mask compares red, green and blue alone.
        EXPECT_EQ(image.pixel(0, 0) & 0xffffff, c.first);
        EXPECT_EQ(image.pixel(c.size.width() - 1, c.size.height() - 1) & 0xffffff, c.last);
    }
    EXPECT_TRUE(presented.empty());
}

TEST(SourcesMenuMonitorsTest, TwoMonitorsOfOneOutputAreListedAndTakenApart)
{
    testing::VirtualDisplay display("1280x480x24");
    ASSERT_TRUE(display.ready());
    testing::X11TestInput input(display.name().toStdString());
    ASSERT_TRUE(input.ready());
    input.showWindow(0, 0, 640, 480, leftColour);
    input.showWindow(640, 0, 640, 480, rightColour);
    ASSERT_TRUE(display.splitIntoTwoMonitors(640, 480));

    // The name is the child's fixture and test joined by a dot, so renaming either needs the same
    // change here.
    const auto run = testing::runChildTestOnDisplay(display, twoMonitorsChildVariable,
                                                    "SourcesMenuMonitorsChild.EachMonitorIsAScreenOfItsOwn", 90000);
    EXPECT_TRUE(run.passed) << run.output.toStdString();
}

} // namespace
} // namespace corvane
