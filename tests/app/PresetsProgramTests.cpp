// The presets menu of the built program, used as a user does: a look saved as a preset, then
// previewed from the settings button's menu on another document with the real pointer, left,
// chosen and undone; found through the AT-SPI tree, operated through XTest, read from the screen.
#include "platform/system/X11Clipboard.h"
#include "tests/app/DrivenProgramTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace corvane {
namespace {

using testing::AccessibleQuery;

// Whether two pixels differ by more than a shade.
bool unlike(QRgb left, QRgb right)
{
    return std::abs(qRed(left) - qRed(right)) + std::abs(qGreen(left) - qGreen(right)) +
               std::abs(qBlue(left) - qBlue(right)) >
           24;
}

// Where two pictures of one size differ.
QRect changedArea(const QImage& before, const QImage& after)
{
    QRect changed;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (unlike(before.pixel(x, y), after.pixel(x, y))) changed |= QRect(x, y, 1, 1);
    return changed;
}

// The part of `after` below `top` that differs from `before`: the menu that opened there.
std::optional<QRect> openedBelow(const QImage& before, const QImage& after, int top)
{
    const QRect changed = changedArea(before.copy(0, top, before.width(), before.height() - top),
                                      after.copy(0, top, after.width(), after.height() - top));
    if (changed.width() < 40 || changed.height() < 20) return std::nullopt;
    return changed.translated(0, top);
}

// The vertical centres of a menu's lines of text: the runs of rows holding pixels unlike the
// menu's background, a separator's thin line left out.
std::vector<int> textLines(const QImage& menu)
{
    const QRgb background = menu.pixel(4, 4);
    std::vector<int> centres;
    int runStart = -1;
    for (int y = 0; y <= menu.height(); ++y) {
        bool inked = false;
        for (int x = 8; y < menu.height() && x < menu.width() - 8 && !inked; ++x) inked = unlike(menu.pixel(x, y), background);
        if (inked && runStart < 0) runStart = y;
        if (!inked && runStart >= 0) {
            if (y - runStart >= 5) centres.push_back((runStart + y) / 2);
            runStart = -1;
        }
    }
    return centres;
}

// Whether the picture holds that colour over a few pixels at least.
bool holdsColor(const QImage& picture, const QColor& color)
{
    int found = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (!unlike(picture.pixel(x, y), color.rgb())) ++found;
    return found >= 25;
}

class PresetsProgramTest : public testing::DrivenProgramTest {
protected:
    void typeName(const char* name)
    {
        for (const char* c = name; *c; ++c) chord({}, std::uint32_t(*c));
    }
    // Moves the pointer there in a few steps, as a hand does: one jump is one motion event, which a
    // busy program may take before its menu has the pointer.
    void movePointerTo(QPoint from, QPoint to)
    {
        constexpr int steps = 6;
        for (int step = 1; step <= steps; ++step) {
            const QPoint at = from + (to - from) * step / steps;
            user.movePointer(at.x(), at.y());
            user.sync();
            QThread::msleep(40);
        }
    }
    // The documents' packages on disk.
    int documentCount() const
    {
        const QDir folder(home.filePath("data/com.wrenfold.Corvane/Corvane Documents"));
        return int(folder.entryList({QStringLiteral("*.corvaneSnapshot")}, QDir::Dirs).size());
    }
    // Whether the prompt for the preset's name has gone from the accessibility tree.
    bool promptCloses()
    {
        for (const QDeadlineTimer deadline(20000); !deadline.hasExpired(); QThread::msleep(200))
            if (!tree->waitFor(*application, {"Settings name"}, std::chrono::milliseconds(300))) return true;
        return false;
    }
    // Scrolls the sidebar to its end, over its scroll bar (the wheel over a control would change
    // its value); `row` is a control of the sidebar.
    void scrollSidebarDown(const AccessibleQuery& row)
    {
        const auto place = placeOf(row);
        ASSERT_TRUE(place);
        user.movePointer(place->right() + 25, place->center().y());
        for (int notch = 0; notch < 30; ++notch) {
            user.pressButton(5);
            user.releaseButton(5);
        }
        user.sync();
        QThread::msleep(300);
    }
};

// A look saved as a preset is previewed on another document with that document's annotation
// while the pointer is on its item, the document's own look comes back when the pointer leaves,
// and choosing the item applies exactly what the preview showed, as one undo step.
TEST_F(PresetsProgramTest, APresetIsPreviewedWhilePointedAndAppliedAsOneUndoStep)
{
    QProcess& program = launch();
    ASSERT_TRUE(application);

    // A pasted screenshot restyled from the sidebar, saved as the preset "mine".
    ASSERT_TRUE(clickOn({"Settings", "button menu", "main"})) << errors(program);
    auto clipboard = X11Clipboard::open(display.name().toStdString());
    ASSERT_TRUE(clipboard && clipboard->publish(testing::screenshotPng(), "image/png"));
    ASSERT_TRUE(clickOn({"Preview"}));
    chord({XK_Control_L}, XK_v);
    ASSERT_TRUE(control({"Background", "check box", "Background"})) << errors(program);
    const QImage pasted = settledPreview();
    ASSERT_TRUE(clickOn({"Background", "check box", "Background"}));
    const QImage restyled = settledPreview(pasted);
    ASSERT_NE(restyled, pasted);
    // The options panel lies at the end of the sidebar.
    scrollSidebarDown({"Background", "check box", "Background"});
    const auto save = placeOf({"Save settings", "push button"});
    ASSERT_TRUE(save) << errors(program);
    user.click(save->center().x(), save->center().y());
    ASSERT_TRUE(control({"Settings name"})) << "the name is asked for" << errors(program);
    keepScreenshot("presets-0-name");
    typeName("mine");
    chord({}, XK_Return);
    const QString presetFile = home.filePath("data/com.wrenfold.Corvane/SnapshotSettings/mine.snapshotsettings");
    for (const QDeadlineTimer deadline(5000); !QFile::exists(presetFile) && !deadline.hasExpired();) QThread::msleep(100);
    ASSERT_TRUE(QFile::exists(presetFile)) << errors(program);

    // Another document, with the default look and a line drawn on it. The keys go to the main
    // window once the name prompt has gone; a key typed while it closes is lost.
    ASSERT_TRUE(promptCloses()) << errors(program);
    const int documents = documentCount();
    ASSERT_TRUE(clickOn({"Preview"}));
    chord({XK_Control_L}, XK_n);
    for (const QDeadlineTimer deadline(20000); documentCount() == documents && !deadline.hasExpired();)
        QThread::msleep(100);
    ASSERT_EQ(documentCount(), documents + 1) << "a new document" << errors(program);
    const QImage fresh = settledPreview(restyled);
    ASSERT_NE(fresh, restyled) << "the new document has the default look";
    ASSERT_TRUE(clickOn({"Shape", "button menu", "main"}));
    const QImage own = settledPreview(fresh);
    ASSERT_FALSE(own.isNull());
    ASSERT_NE(own, fresh) << "the new line is shown, selected";
    keepScreenshot("presets-1-document");

    // The menu opened from the settings button's arrow: "default", a separator, "mine".
    const auto button = placeOf({"Settings", "button menu", "main"});
    ASSERT_TRUE(button);
    const QImage closed = windows.screenshot();
    user.click(button->right() - 4, button->center().y());
    // A busy program may take a while to show the menu whole.
    QImage opened;
    std::optional<QRect> menu;
    std::vector<int> lines;
    for (const QDeadlineTimer deadline(8000); !deadline.hasExpired();) {
        QThread::msleep(200);
        opened = windows.screenshot();
        menu = openedBelow(closed, opened, button->bottom() + 1);
        if (menu) lines = textLines(opened.copy(*menu));
        if (lines.size() == 2) break;
    }
    ASSERT_TRUE(menu) << "the menu opened under the button";
    ASSERT_EQ(lines.size(), 2u) << "default and mine";
    const QPoint mine(menu->left() + menu->width() / 3, menu->top() + lines[1]);

    const QPoint arrow(button->right() - 4, button->center().y());
    movePointerTo(arrow, mine);
    const QImage previewed = settledPreview(own);
    ASSERT_FALSE(previewed.isNull());
    EXPECT_NE(previewed, own) << "the preset's look is previewed";
    keepScreenshot("presets-2-previewed");

    const QPoint off(menu->left() - 60, mine.y());
    movePointerTo(mine, off);
    EXPECT_TRUE(previewBecomes(own)) << "leaving the items shows the document's own look";
    keepScreenshot("presets-3-left");

    movePointerTo(off, mine);
    EXPECT_TRUE(previewBecomes(previewed)) << "pointed at again";
    user.click(mine.x(), mine.y());
    QThread::msleep(500);
    EXPECT_EQ(settledPreview(), previewed) << "the applied look is the previewed one, annotation included";
    keepScreenshot("presets-4-applied");

    chord({XK_Control_L}, XK_z);
    // Undo leaves no annotation selected: the line is selected again, as it was.
    const auto preview = placeOf({"Preview"});
    ASSERT_TRUE(preview);
    const QPoint line = preview->topLeft() + changedArea(fresh, own).center();
    QThread::msleep(500);
    user.click(line.x(), line.y());
    EXPECT_TRUE(previewBecomes(own)) << "one Undo brings the document's look back";
    keepScreenshot("presets-5-undone");
}

// A look whose overlay shapes reach far beyond their picture: a corner near 1e5 once sized a
// render 2e5 pixels wide, which ran out of memory on a render thread and ended the program at
// every start. The shapes are taken within the picture.
const QColor farOverlayGreen(0x3c, 0xb0, 0x44);

SnapshotSettings lookWithFarOverlayShapes()
{
    QImage picture(240, 160, QImage::Format_ARGB32_Premultiplied);
    picture.fill(farOverlayGreen);
    SnapshotSettings settings = SnapshotSettings::makeBuiltInDefault();
    SnapshotAttributes& look = *settings.snapshotAttributes;
    look.drawOverlay = true;
    look.overlayAttributes.image = Image(picture);
    look.overlayAttributes.outerShape = OverlayShape(wren::Rect(-1e5, -1e5, 2e5, 2e5));
    look.overlayAttributes.innerShapes = {OverlayShape(wren::Rect(20, 20, 1e5, 1e5))};
    return settings;
}

// A document and a preset with such shapes: the document is shown at the start, the preset is
// previewed while the pointer rests on it in the presets menu, and the program keeps running
// and ends at once when told.
TEST_F(PresetsProgramTest, OverlayShapesFarBeyondTheirPictureNeitherEndNorFreezeTheProgram)
{
    const std::filesystem::path data(home.filePath("data/com.wrenfold.Corvane").toStdString());
    std::filesystem::create_directories(data / "Corvane Documents");
    std::filesystem::create_directories(data / "SnapshotSettings");
    SnapshotSettings preset = lookWithFarOverlayShapes();
    preset.name = "far";
    ASSERT_TRUE(preset.write(data / "SnapshotSettings" / "far.snapshotsettings"));
    {
        CorvaneDocument document;
        document.setImage(QImage::fromData(testing::screenshotPng()));
        document.setSnapshotSettings(lookWithFarOverlayShapes());
        ASSERT_TRUE(document.save(data / "Corvane Documents" / "00000000-0000-4000-8000-0000000000F1.corvaneSnapshot"));
    }

    QProcess& program = launch();
    ASSERT_TRUE(application);
    const QImage shown = settledPreview();
    ASSERT_FALSE(shown.isNull()) << errors(program);
    EXPECT_TRUE(holdsColor(shown, farOverlayGreen)) << "the overlay picture is shown";
    ASSERT_EQ(program.state(), QProcess::Running) << errors(program);
    keepScreenshot("far-overlay-document");

    // The menu from the settings button's arrow: "default", a separator, "far".
    const auto button = placeOf({"Settings", "button menu", "main"});
    ASSERT_TRUE(button);
    const QImage closed = windows.screenshot();
    user.click(button->right() - 4, button->center().y());
    std::optional<QRect> menu;
    std::vector<int> lines;
    for (const QDeadlineTimer deadline(8000); !deadline.hasExpired() && lines.size() != 2;) {
        QThread::msleep(200);
        const QImage opened = windows.screenshot();
        menu = openedBelow(closed, opened, button->bottom() + 1);
        if (menu) lines = textLines(opened.copy(*menu));
    }
    ASSERT_TRUE(menu) << "the menu opened under the button";
    ASSERT_EQ(lines.size(), 2u) << "default and far";
    const QPoint arrow(button->right() - 4, button->center().y());
    const QPoint far(menu->left() + menu->width() / 3, menu->top() + lines[1]);
    movePointerTo(arrow, far);
    const QImage previewed = settledPreview();
    ASSERT_EQ(program.state(), QProcess::Running) << errors(program);
    EXPECT_FALSE(previewed.isNull()) << "the preset's look is previewed";
    keepScreenshot("far-overlay-preset");
    EXPECT_EQ(errors(program).find(" failed: "), std::string::npos) << "no render failed: " << errors(program);

    QElapsedTimer clock;
    clock.start();
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_LE(clock.elapsed(), 2000) << "one SIGTERM ends the program at once";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors(program);
}

} // namespace
} // namespace corvane
