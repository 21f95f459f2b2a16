/*
 * Starts a second run of this test program on a virtual X server and there records shortcuts with
 * real X input instead of made-up Qt events. The outer test opens the display and launches the
 * inner one by name; an environment variable tells the two runs apart. The inner test records
 * under German keys, cancels a recording, then switches to US keys and records again. Input and
 * keymap changes reach the application through its event loop, so steps that depend on them wait
 * for the result before going on.
 */
#include "Corvane/controls/KeyboardLayout.h"
#include "Corvane/controls/WFHotKeyField.h"
#include "tests/app/RecordingHotKeyDelegate.h"
#include "tests/support/ChildTestOnDisplay.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/X11TestInput.h"
#include "tests/support/X11Windows.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

namespace corvane {
namespace {

// Unset or empty in a normal run, where the child test skips. Set in the child run, where the
// launching test skips instead, so a child never starts another child.
constexpr const char* hotKeyChildVariable = "CORVANE_HOTKEY_FIELD_DISPLAY";

using RecordingDelegate = testing::RecordingHotKeyDelegate;

void setLayout(const QString& layout)
{
    // Blocks until setxkbmap has exited, but the application learns of the new keymap only when
    // its event loop runs.
    QProcess::execute("setxkbmap", {"-layout", layout});
}

// Runs in a child on the X server: the field grabs the real keyboard, XTest types on it, and
// setxkbmap changes what the keys mean while the application runs.
TEST(WFHotKeyFieldDisplayChild, RecordsThroughTheGrabbedKeyboardAndTheLiveLayout)
{
    if (qEnvironmentVariableIsEmpty(hotKeyChildVariable)) GTEST_SKIP() << "run by HotKeyFieldOnXvfb";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    // Set before the shared layout is initialized, so the first recording starts from German keys.
    setLayout("de");
    KeyboardLayout::initializeShared();

    QWidget window;
    window.setGeometry(40, 40, 240, 60);
    auto* field = new WFHotKeyField(&window);
    (new QVBoxLayout(&window))->addWidget(field);
    const auto delegate = std::make_shared<RecordingDelegate>();
    field->delegate = delegate;
    window.show();
    ASSERT_TRUE(testing::waitFor([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    testing::runEvents(200);

    const std::string display = qgetenv("DISPLAY").toStdString();
    testing::X11TestInput input(display);
    ASSERT_TRUE(input.ready());
    const auto clickField = [&] {
        const QPoint centre = field->mapToGlobal(field->rect().center());
        input.movePointer(centre.x(), centre.y());
        input.pressButton(1);
        input.releaseButton(1);
        input.sync();
        ASSERT_TRUE(testing::waitFor([&] { return field->isRecording(); }));
    };
    // A modifier of 0 means the key is tapped alone. The recording ends on the key itself, so the
    // extra run of the event loop lets later events, such as the modifier's release, arrive before
    // the next step.
    const auto typeShortcut = [&](std::uint32_t modifier, std::uint32_t keysym) {
        if (modifier) input.pressKey(modifier);
        input.tapKey(keysym);
        if (modifier) input.releaseKey(modifier);
        input.sync();
        ASSERT_TRUE(testing::waitFor([&] { return !field->isRecording(); }));
        testing::runEvents(100);
    };

    // German keys: z sits where the US keyboard has Y.
    clickField();
    typeShortcut(XKB_KEY_Control_L, XKB_KEY_z);
    EXPECT_EQ(field->textField()->text(), "\u2303 Z");
    // The key code names a position, not a letter: Z gives 16 on the German layout and 6 on the US
    // one below.
    EXPECT_EQ(field->keyCode(), 16);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"reset", "begin", "end"}));
    const QImage shot = testing::X11Windows(display).screenshot();
    if (const QByteArray path = qgetenv("CORVANE_HOTKEY_FIELD_SCREENSHOT"); !path.isEmpty())
        shot.copy(window.geometry().adjusted(-10, -10, 10, 10)).save(QString::fromLocal8Bit(path));

    // Escape restores it.
    delegate->calls.clear();
    clickField();
    EXPECT_EQ(field->textField()->text(), "???");
    typeShortcut(0, XKB_KEY_Escape);
    EXPECT_EQ(field->textField()->text(), "\u2303 Z");
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"reset", "begin", "cancel"}));

    // Back to US keys: the layout takes in the new keymap.
    setLayout("us");
    // Typing before the new mapping has arrived could still be read with German keys, where z is
    // 16. The contains check comes first because at throws on a missing entry.
    ASSERT_TRUE(testing::waitFor([] {
        const auto& mapping = KeyboardLayout::shared().keyCodesMapping();
        return mapping.contains("z") && mapping.at("z") == 6;
    }));
    clickField();
    typeShortcut(XKB_KEY_Super_L, XKB_KEY_z);
    EXPECT_EQ(field->textField()->text(), "\u2318 Z");
    EXPECT_EQ(field->keyCode(), 6);
}

TEST(WFHotKeyFieldOnDisplay, HotKeyFieldOnXvfb)
{
    if (!qEnvironmentVariableIsEmpty(hotKeyChildVariable)) GTEST_SKIP();
    testing::VirtualDisplay display;
    ASSERT_TRUE(display.ready());
    // The filter is plain text: renaming the child test's suite or name means changing this string
    // too.
    const auto run = testing::runChildTestOnDisplay(
        display, hotKeyChildVariable, "WFHotKeyFieldDisplayChild.RecordsThroughTheGrabbedKeyboardAndTheLiveLayout", 60000);
    EXPECT_TRUE(run.passed) << run.output.toStdString();
}

} // namespace
} // namespace corvane
