// The presets menu of the built program, used as a user does: a look saved as a preset, then
// previewed from the settings button's menu on another document with the real pointer, left,
// chosen and undone; found through the AT-SPI tree, operated through XTest, read from the screen.
// Then the presets folder as others can leave it: links under preset names, huge and damaged
// presets, and no folder at all.
#include "Corvane/settings/SnapshotSettings.h"
#include "CorvaneCore/model/builtin/BuiltInSnapshotAttributes.h"
#include "platform/system/X11Clipboard.h"
#include "tests/app/DrivenProgramTest.h"
#include "tests/support/SanitizerScaled.h"
#include "tests/support/WindowResponsiveness.h"

#include <QDir>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <filesystem>
#include <fstream>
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

namespace fs = std::filesystem;

// The longest the window may leave input unanswered, and the time the program may take to end
// once told to.
constexpr std::chrono::milliseconds longestFreeze = testing::sanitizerScaled(std::chrono::milliseconds(100));
constexpr std::chrono::milliseconds promptQuit = testing::sanitizerScaled(std::chrono::milliseconds(2000));

std::string contentOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The names in a folder, sorted.
std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder)) names.push_back(item.path().filename().string());
    std::ranges::sort(names);
    return names;
}

// A preset file holding a look with this background, under this name.
enum class PresetExtra {
    none,
    bulk,       // 3 MB under a key no record knows
    notFinite,  // a NaN in the look
};
void writePreset(const fs::path& file, const std::string& name, const char* background, PresetExtra extra = PresetExtra::none)
{
    SnapshotSettings settings;
    settings.name = name;
    settings.snapshotAttributes = BuiltInSnapshotAttributes::defaultValue();
    settings.snapshotAttributes->drawBackground = true;
    settings.snapshotAttributes->backgroundAttributes.type = BackgroundAttributes::BackgroundType::color;
    settings.snapshotAttributes->backgroundAttributes.color = Color::hex(background);
    std::string xml = settings.propertyList().value();
    if (extra == PresetExtra::bulk)
        xml.insert(xml.find("<key>id</key>"), "<key>unknown</key><string>" + std::string(3 << 20, 'x') + "</string>");
    if (extra == PresetExtra::notFinite) {
        const auto key = xml.find("<key>fontSize</key>");
        const auto start = xml.find("<real>", key) + 6;
        xml.replace(start, xml.find("</real>", key) - start, "nan");
    }
    std::ofstream(file, std::ios::binary) << xml;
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
    fs::path presetsFolder() const
    {
        return fs::path(home.filePath("data/com.wrenfold.Corvane/SnapshotSettings").toStdString());
    }
    // Asks the program to end and measures how long it takes; -1 when it does not.
    static qint64 terminate(QProcess& process)
    {
        QElapsedTimer clock;
        clock.start();
        process.terminate();
        if (!process.waitForFinished(10000)) return -1;
        return clock.elapsed();
    }
    // Pastes a screenshot as a new document, with the sidebar shown. On a loaded machine the
    // chord can reach the window before the click has given it the keyboard, and a press can come
    // while the window still settles: each is repeated until what it does shows.
    void pasteADocument(const QProcess& program)
    {
        auto clipboard = X11Clipboard::open(display.name().toStdString());
        ASSERT_TRUE(clipboard && clipboard->publish(testing::screenshotPng(), "image/png"));
        ASSERT_TRUE(clickOn({"Preview"}));
        const QImage before = settledPreview();
        bool pasted = false;
        for (int attempt = 0; attempt < 3 && !pasted; ++attempt) {
            chord({XK_Control_L}, XK_v);
            for (const QDeadlineTimer deadline(testing::sanitizerScaled(std::chrono::milliseconds(6000)));
                 !pasted && !deadline.hasExpired(); QThread::msleep(100))
                pasted = preview() != before;
        }
        ASSERT_TRUE(pasted) << "the pasted picture is shown" << errors(program);
        const AccessibleQuery sidebarRow{"Background", "check box", "Background"};
        for (int press = 0; press < 3 && !inSidebar(sidebarRow, 0); ++press) {
            ASSERT_TRUE(clickOn({"Settings", "button menu", "main"})) << errors(program);
            if (inSidebar(sidebarRow, 15000)) break;
        }
        ASSERT_TRUE(inSidebar(sidebarRow, 0)) << "the sidebar is shown" << errors(program);
        ASSERT_FALSE(settledPreview().isNull());
    }
    // Where the control lies against the main window, once it lies in it horizontally (a shown
    // sidebar), within the time given.
    std::optional<std::pair<QRect, QRect>> placeInWindow(const AccessibleQuery& query, int milliseconds)
    {
        const QDeadlineTimer deadline(milliseconds);
        do {
            const auto window = tree->find(*application, {"Corvane", "frame"});
            const auto node = tree->find(*application, query);
            if (window && node) {
                const auto frame = tree->extents(*window);
                const auto place = tree->extents(*node);
                if (frame && place && !place->isEmpty() && place->left() >= frame->left() &&
                    place->center().x() < frame->right())
                    return std::pair{*frame, *place};
            }
            QThread::msleep(200);
        } while (!deadline.hasExpired());
        return std::nullopt;
    }
    // Whether the control's sidebar comes to be shown, within the time given.
    bool inSidebar(const AccessibleQuery& query, int milliseconds) { return placeInWindow(query, milliseconds).has_value(); }
    // Whether the control comes to lie within the main window, where a click reaches it, within
    // the time given.
    bool onScreen(const AccessibleQuery& query, int milliseconds)
    {
        const QDeadlineTimer deadline(milliseconds);
        do {
            const auto placed = placeInWindow(query, 0);
            if (placed && placed->first.contains(placed->second.center())) return true;
            QThread::msleep(200);
        } while (!deadline.hasExpired());
        return false;
    }
    // The sidebar's "Save settings", under the name typed.
    void saveSettingsAs(const char* name, const QProcess& program)
    {
        scrollSidebarDown({"Background", "check box", "Background"});
        ASSERT_TRUE(pressUntilShown({"Save settings", "push button"}, {"Settings name"}))
            << "the name is asked for" << errors(program);
        // The prompt is in the tree before its field has the keyboard: on a slow machine the
        // first keys would go to the window it came over.
        QThread::msleep(500);
        typeName(name);
        chord({}, XK_Return);
    }
    // Opens the presets menu from the settings button's arrow; its place and its lines of text
    // once `lineCount` of them show.
    std::optional<std::pair<QRect, std::vector<int>>> openPresetsMenu(std::size_t lineCount)
    {
        const auto button = placeOf({"Settings", "button menu", "main"});
        if (!button) return std::nullopt;
        const QImage closed = windows.screenshot();
        user.click(button->right() - 4, button->center().y());
        for (const QDeadlineTimer deadline(8000); !deadline.hasExpired();) {
            QThread::msleep(200);
            const QImage opened = windows.screenshot();
            const auto menu = openedBelow(closed, opened, button->bottom() + 1);
            if (!menu) continue;
            std::vector<int> lines = textLines(opened.copy(*menu));
            if (lines.size() == lineCount) return std::pair{*menu, std::move(lines)};
        }
        return std::nullopt;
    }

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
    // Scrolls the sidebar down, over its scroll bar right of `row` (the wheel over a control would
    // change its value), until `target` lies in the window: a busy program may take the notches
    // late, and the panels' heights vary with what they show.
    void scrollSidebarUntilShown(const AccessibleQuery& row, const AccessibleQuery& target, int notches)
    {
        for (int turn = 0; turn < 3 && !onScreen(target, 0); ++turn) {
            const auto place = placeInWindow(row, 10000);
            ASSERT_TRUE(place) << "the sidebar is shown";
            user.movePointer(place->second.right() + 25, std::min(place->second.center().y(), place->first.bottom() - 40));
            for (int notch = 0; notch < notches; ++notch) {
                user.pressButton(5);
                user.releaseButton(5);
            }
            user.sync();
            if (onScreen(target, 10000)) break;
        }
        ASSERT_TRUE(onScreen(target, 0)) << "scrolled into view: " << target.name.toStdString();
        // The column may still be moving: its place is read again at the press.
        QThread::msleep(300);
    }
    // Scrolls the sidebar to its end, where the options panel's "Save settings" lies.
    void scrollSidebarDown(const AccessibleQuery& row) { scrollSidebarUntilShown(row, {"Save settings", "push button"}, 30); }
};

// A look saved as a preset is previewed on another document with that document's annotation
// while the pointer is on its item, the document's own look comes back when the pointer leaves,
// and choosing the item applies exactly what the preview showed, as one undo step.
TEST_F(PresetsProgramTest, APresetIsPreviewedWhilePointedAndAppliedAsOneUndoStep)
{
    QProcess& program = launch();
    ASSERT_TRUE(application);

    // A pasted screenshot restyled from the sidebar, saved as the preset "mine".
    ASSERT_NO_FATAL_FAILURE(pasteADocument(program));
    const QImage pasted = settledPreview();
    ASSERT_NO_FATAL_FAILURE(scrollSidebarUntilShown({"Background", "check box", "Background"}, {"Background", "check box", "Background"}, 3));
    ASSERT_TRUE(clickOn({"Background", "check box", "Background"}));
    const QImage restyled = settledPreview(pasted);
    ASSERT_NE(restyled, pasted);
    // The options panel lies at the end of the sidebar.
    scrollSidebarDown({"Background", "check box", "Background"});
    ASSERT_TRUE(pressUntilShown({"Save settings", "push button"}, {"Settings name"}))
        << "the name is asked for" << errors(program);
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
    // On a loaded machine the first chord can reach the window before its click has given it the
    // keyboard; it is pressed again until a document comes.
    for (int attempt = 0; attempt < 3 && documentCount() == documents; ++attempt) {
        chord({XK_Control_L}, XK_n);
        for (const QDeadlineTimer deadline(testing::sanitizerScaled(std::chrono::milliseconds(6000)));
             documentCount() == documents && !deadline.hasExpired();)
            QThread::msleep(100);
    }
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

// What another account or program can leave in the presets folder: a link under the name a
// preset is then saved as, a broken link, a file of 200 MB, a name of 10 MB, a look holding NaN
// and a bulky but sound preset. The window never freezes while the menu lists, previews and
// saves, nothing outside the program's folders is written, each refusal is logged with its reason
// and one SIGTERM ends the program at once.
TEST_F(PresetsProgramTest, HostilePresetFilesFreezeNothingAndWriteNothingOutside)
{
    const fs::path folder = presetsFolder();
    fs::create_directories(folder);
    const fs::path outside = fs::path(home.path().toStdString()) / "elsewhere";
    fs::create_directories(outside);
    const fs::path picture = outside / "picture.png";
    std::ofstream(picture) << "the user's picture";
    fs::create_symlink(picture, folder / "mine.snapshotsettings");
    fs::create_symlink(folder / "nowhere", folder / "broken.snapshotsettings");
    // Sparse: 200 MB on paper, nothing on the disk.
    std::ofstream(folder / "huge.snapshotsettings").close();
    fs::resize_file(folder / "huge.snapshotsettings", 200 << 20);
    writePreset(folder / "long name.snapshotsettings", std::string(10 << 20, 'n'), "#00ff00");
    writePreset(folder / "nan.snapshotsettings", "NaN", "#0000ff", PresetExtra::notFinite);
    writePreset(folder / "bulky.snapshotsettings", "bulky", "#ff0000", PresetExtra::bulk);

    QProcess& program = launch();
    ASSERT_TRUE(application);
    pasteADocument(program);
    const QImage own = settledPreview();
    const auto window = windows.mappedWindowOf(std::uint32_t(program.processId()));
    ASSERT_TRUE(window);
    testing::WindowResponsiveness watch(display.name().toStdString(), window->id);
    ASSERT_TRUE(watch.ready());

    // "default", the separator and "bulky": every other file is left out.
    const auto menu = openPresetsMenu(2);
    ASSERT_TRUE(menu) << "the menu shows default and bulky" << errors(program);
    const auto& [place, lines] = *menu;
    const QPoint bulky(place.left() + place.width() / 3, place.top() + lines[1]);
    const QPoint start(place.left() + place.width() / 3, place.top() + lines[0]);
    movePointerTo(start, bulky);
    EXPECT_NE(settledPreview(own), own) << "the bulky preset is previewed";
    for (int pass = 0; pass < 3; ++pass) {
        movePointerTo(bulky, start);
        movePointerTo(start, bulky);
    }
    chord({}, XK_Escape);
    EXPECT_TRUE(previewBecomes(own)) << errors(program);

    saveSettingsAs("mine", program);
    ASSERT_TRUE(promptCloses()) << errors(program);
    for (const QDeadlineTimer deadline(10000); fs::is_symlink(folder / "mine.snapshotsettings") && !deadline.hasExpired();)
        QThread::msleep(100);
    watch.stop();
    EXPECT_GT(watch.answers(), 10);
    EXPECT_LE(watch.longestWait(), longestFreeze);

    EXPECT_FALSE(fs::is_symlink(folder / "mine.snapshotsettings")) << "the link is replaced by the preset";
    EXPECT_EQ(SnapshotSettings::read(folder / "mine.snapshotsettings").value_or(SnapshotSettings()).name, "mine");
    EXPECT_EQ(contentOf(picture), "the user's picture");
    EXPECT_EQ(namesIn(outside), std::vector<std::string>{"picture.png"});

    const std::string log = errors(program);
    EXPECT_NE(log.find("broken.snapshotsettings"), std::string::npos) << log.substr(0, 4000);
    EXPECT_NE(log.find("The file is larger than 4194304 bytes"), std::string::npos) << log.substr(0, 4000);
    EXPECT_NE(log.find("It holds a number that is not finite."), std::string::npos) << log.substr(0, 4000);
    const qint64 quit = terminate(program);
    EXPECT_GE(quit, 0) << "the program did not end";
    EXPECT_LE(quit, promptQuit.count());
    EXPECT_EQ(program.exitCode(), 0) << errors(program).substr(0, 4000);
}

// A file where the presets folder should be: nothing is listed, and a save is refused with its
// reason rather than going to the shared temporary folder, where another account's preset and a
// link to the user's picture lie in wait.
TEST_F(PresetsProgramTest, WithoutAPresetsFolderNothingIsListedAndNothingSavedElsewhere)
{
    fs::create_directories(presetsFolder().parent_path());
    std::ofstream(presetsFolder()) << "a file where the folder should be";
    const fs::path shared = fs::path(home.path().toStdString()) / "shared";
    fs::create_directories(shared);
    const fs::path picture = fs::path(home.path().toStdString()) / "picture.png";
    std::ofstream(picture) << "the user's picture";
    fs::create_symlink(picture, shared / "mine.snapshotsettings");
    writePreset(shared / "planted.snapshotsettings", "planted", "#ff0000");
    extraEnvironment.insert("TMPDIR", QString::fromStdString(shared.string()));

    QProcess& program = launch();
    ASSERT_TRUE(application);
    pasteADocument(program);
    EXPECT_TRUE(openPresetsMenu(1)) << "the menu shows default alone" << errors(program);
    chord({}, XK_Escape);

    saveSettingsAs("mine", program);
    EXPECT_TRUE(control({"Presets cannot be saved."})) << "the user is told" << errors(program);
    keepScreenshot("presets-no-folder");
    EXPECT_EQ(contentOf(picture), "the user's picture");
    EXPECT_EQ(contentOf(presetsFolder()), "a file where the folder should be");
    const std::vector<std::string> planted{"mine.snapshotsettings", "planted.snapshotsettings"};
    EXPECT_EQ(namesIn(shared), planted);

    // The alert is still up: one SIGTERM ends the program all the same.
    const qint64 quit = terminate(program);
    EXPECT_GE(quit, 0) << "the program did not end";
    EXPECT_LE(quit, promptQuit.count());
    EXPECT_EQ(program.exitCode(), 0) << errors(program).substr(0, 4000);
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
    EXPECT_LE(clock.elapsed(), promptQuit.count()) << "one SIGTERM ends the program at once";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors(program);
}

} // namespace
} // namespace corvane
