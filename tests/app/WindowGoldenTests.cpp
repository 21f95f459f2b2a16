// The windows as a user sees them: shown on an X server of the test's own, grabbed from its screen
// and compared with reviewed pictures. Each state is shown by a run of this program of its own
// (fresh defaults, nothing left over from another state) with the look pinned: the dark Fusion
// look of the application, the pinned user-interface font at a fixed resolution, a steady text
// cursor, no icon theme of the machine and the pointer out of the way.
#include "Corvane/app/CorvaneApp.h"
#include "Corvane/app/MainWindowController.h"
#include "Corvane/app/SplitViewItem.h"
#include "Corvane/controls/GradientEditorView.h"
#include "Corvane/controls/ToolbarMenuProvider.h"
#include "Corvane/controls/ValueBinding.h"
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/export/ExportManager.h"
#include "Corvane/export/ExportViewController.h"
#include "Corvane/export/FileSelector.h"
#include "Corvane/export/MovieExportSettingsViewController.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/main-view/PreviewContainerView.h"
#include "Corvane/panels/BackgroundSettingsView.h"
#include "Corvane/panels/ImageSettingsView.h"
#include "Corvane/panels/MovieSettingsView.h"
#include "Corvane/panels/OverlayDefineViewController.h"
#include "Corvane/panels/OverlaySettingsView.h"
#include "Corvane/panels/RightSettingsViewController.h"
#include "Corvane/panels/SnapshotSettingsViewController.h"
#include "Corvane/panels/SubtitlesSettingsView.h"
#include "Corvane/panels/VideoCommentSettings.h"
#include "Corvane/presets/PresetsManager.h"
#include "Corvane/presets/PresetsToolbarMenuProvider.h"
#include "Corvane/presets/SnapshotSettingsManager.h"
#include "Corvane/preferences/PreferencesWindowController.h"
#include "Corvane/preferences/StandardPreferencePanes.h"
#include "Corvane/recording/PermissionManagerContentViewController.h"
#include "Corvane/recording/PermissionManagerWindowController.h"
#include "Corvane/recording/RecordViewController.h"
#include "Corvane/recording/RecordWindow.h"
#include "Corvane/recording/RecordWindowController.h"
#include "tests/support/RecordWindowStates.h"
#include "Corvane/services/Preference.h"
#include "Corvane/services/Toast.h"
#include "CorvaneCore/imaging/UserInterfaceFont.h"
#include "tests/app/GradientTarget.h"
#include "tests/export/FakeExportJobExporter.h"
#include "tests/support/DocumentOfType.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FakePermissionBackend.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ShownPreview.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/X11ClientWindows.h"
#include "tests/support/X11TestInput.h"
#include "tests/support/X11Windows.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QPainter>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QProcess>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QMenu>
#include <QScreen>
#include <QStyleFactory>
#include <QThreadPool>
#include <QWindow>
#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

// Set in the environment of the runs that show the windows on the private X server.
constexpr const char* goldenChildVariable = "CORVANE_WINDOW_GOLDEN_CHILD";
const QString screenSize = QStringLiteral("1280x800x24");
const QSize mainWindowSize(1024, 640);

using GradientTarget = testing::GradientTarget;

// One state per run, on the X server the parent started.
class WindowGoldenChild : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty(goldenChildVariable)) GTEST_SKIP() << "run by WindowGoldenTest.StatesMatchTheirGoldens";
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        ASSERT_TRUE(screen.ready());
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(CorvaneApp::darkPalette());
        QApplication::setFont(userInterfaceFont(13));
        QApplication::setCursorFlashTime(0);
        QIcon::setThemeSearchPaths({});
        QIcon::setThemeName(QString());
        // Nothing under the pointer is hovered.
        testing::X11TestInput input(display);
        ASSERT_TRUE(input.ready());
        const QSize size = QGuiApplication::primaryScreen()->size();
        input.movePointer(size.width() - 1, size.height() - 1);
    }

    // Waits until the window is on the screen, active and painted, then takes its pixels from
    // the screen.
    QImage grab(QWidget& window)
    {
        EXPECT_TRUE(testing::waitFor([&] { return window.isVisible() && window.windowHandle()->isExposed(); }));
        window.activateWindow();
        testing::waitFor([&] { return window.isActiveWindow(); }, 2000);
        testing::runEvents(600);
        const QImage whole = screen.screenshot();
        EXPECT_FALSE(whole.isNull());
        return whole.copy(window.frameGeometry());
    }

    // A widget's part of the screen, once its window is up.
    QImage grabRegion(QWidget& widget)
    {
        grab(*widget.window());
        return screen.screenshot().copy(QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size()));
    }

    const std::string display = qEnvironmentVariable("DISPLAY").toStdString();
    testing::X11Windows screen{display};
};

void showMainWindow(MainWindowController& controller)
{
    QMainWindow& window = *controller.window();
    window.setGeometry(QRect(QPoint(0, 0), mainWindowSize));
    window.show();
}

TEST_F(WindowGoldenChild, FirstLaunch)
{
    MainWindowController controller;
    showMainWindow(controller);
    // Previews render on the thread pool: the grab waits for the first document's.
    testing::waitFor([&] { return controller.mainViewController()->document() != nullptr; });
    testing::shownPreview(*controller.mainViewController());
    EXPECT_TRUE(matchesGolden(grab(*controller.window()), "window-first-launch"));
}

TEST_F(WindowGoldenChild, AllPanesOnAVideo)
{
    Preferences::documentsListPaneIsOpen().setValue(true);
    Preferences::settingsPaneIsOpen().setValue(true);
    Preferences::movieTracksPaneIsOpen().setValue(true);
    MainWindowController controller;
    showMainWindow(controller);
    controller.mainViewController()->showDocument(testing::makeDocument(ContentType::video), false);
    // The panes open as they were left, once the document is there.
    ASSERT_TRUE(testing::waitFor([&] {
        return !controller.documentsSplitViewItem()->isCollapsed() && !controller.settingsSplitViewItem()->isCollapsed() &&
               !controller.movieTracksSplitViewItem()->isCollapsed();
    }));
    testing::runEvents(800); // the panes' animations end
    EXPECT_TRUE(matchesGolden(grab(*controller.window()), "window-all-panes-video"));
}

// The main window with the sidebar open on a document of the content; gives the sidebar.
RightSettingsViewController& showSidebar(MainWindowController& controller, ContentType content)
{
    Preferences::documentsListPaneIsOpen().setValue(false);
    Preferences::settingsPaneIsOpen().setValue(true);
    Preferences::movieTracksPaneIsOpen().setValue(false);
    showMainWindow(controller);
    controller.mainViewController()->showDocument(testing::makeDocument(content), false);
    EXPECT_TRUE(testing::waitFor([&] { return !controller.settingsSplitViewItem()->isCollapsed(); }));
    testing::runEvents(800);
    return *controller.rightSettingsViewController();
}

template <class Panel>
Panel& shownPanel(const std::optional<SettingsPaneData>& pane)
{
    auto* panel = qobject_cast<Panel*>(pane->view);
    EXPECT_TRUE(panel);
    return *panel;
}

TEST_F(WindowGoldenChild, SidebarOfEachContent)
{
    for (const auto& [content, name] : {std::pair{ContentType::text, "text"}, std::pair{ContentType::image, "image"},
                                        std::pair{ContentType::video, "movie"}}) {
        SCOPED_TRACE(name);
        MainWindowController controller;
        RightSettingsViewController& sidebar = showSidebar(controller, content);
        EXPECT_TRUE(matchesGolden(grabRegion(sidebar), std::string("sidebar-") + name));
        controller.window()->hide();
    }
}

// Each popover of the sidebar's panels, opened from its button as a user would.
TEST_F(WindowGoldenChild, SidebarPopovers)
{
    MainWindowController controller;
    RightSettingsViewController& sidebar = showSidebar(controller, ContentType::video);
    SnapshotSettingsViewController& panes = *sidebar.snapshotSettingsViewController();
    auto& image = shownPanel<ImageSettingsView>(panes.imageSettingsPane);
    auto& movie = shownPanel<MovieSettingsView>(panes.movieSettingsPane);
    auto& subtitles = shownPanel<SubtitlesSettingsView>(panes.videoSubtitlesSettingsPane);
    auto& comment = shownPanel<VideoCommentSettings>(panes.videoCommentSettingsPane);
    const std::pair<const char*, QAbstractButton*> buttons[] = {
        {"image-borders", image.borderSettingsStackView->button},
        {"image-shadow", image.drawShadowSwitchView->settingsButton},
        {"image-perspective", image.perspectiveControlView->settingsButton},
        {"background-borders", panes.backgroundSettingsView->borderSettingsStackView->button},
        {"movie-hotkeys", movie.showHotKeySwitch->settingsButton},
        {"subtitles-font", subtitles.fontSettingsView->button},
        {"video-comment-borders", comment.borderSettingsStackView->button},
    };
    for (const auto& [name, button] : buttons) {
        SCOPED_TRACE(name);
        button->click();
        QWidget* popover = QApplication::activePopupWidget();
        ASSERT_TRUE(popover);
        EXPECT_TRUE(matchesGolden(grab(*popover), std::string("sidebar-popover-") + name));
        popover->close();
        testing::runEvents(100);
    }
}

// A picture dropped on the overlay's well opens the sheet that places its shapes.
TEST_F(WindowGoldenChild, OverlaySheet)
{
    MainWindowController controller;
    RightSettingsViewController& sidebar = showSidebar(controller, ContentType::image);
    auto& overlay = shownPanel<OverlaySettingsView>(sidebar.snapshotSettingsViewController()->overlaySettingsPane);
    QTemporaryDir folder;
    QImage picture(600, 400, QImage::Format_RGB32);
    picture.fill(QColor(0x30, 0x30, 0x38));
    QPainter painter(&picture);
    painter.fillRect(QRect(40, 40, 520, 320), QColor(0x88, 0xa0, 0xc0));
    painter.end();
    const QString file = folder.filePath("frame.png");
    picture.save(file);
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(file)});
    overlay.imageStackView->imageView->takeMimeData(dropped);
    QWidget* sheet = controller.window()->findChild<OverlayDefineViewController*>();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(matchesGolden(grab(*sheet), "sidebar-overlay-sheet"));
    static_cast<OverlayDefineViewController*>(sheet)->cancel();
}

// A screenshot with an annotation of each kind: the selected one's frame and handles on the
// overlay, the toolbar's annotation menus and a text's font popover.
TEST_F(WindowGoldenChild, Annotations)
{
    Preferences::documentsListPaneIsOpen().setValue(false);
    Preferences::settingsPaneIsOpen().setValue(false);
    MainWindowController controller;
    showMainWindow(controller);
    MainViewController& editor = *controller.mainViewController();
    ASSERT_TRUE(testing::waitFor([&] { return editor.document() != nullptr; }));
    QImage picture(480, 300, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(picture.rect(), QColor(0xf4, 0xf4, 0xf0));
    painter.fillRect(QRect(0, 0, 480, 28), QColor(0x3a, 0x3f, 0x4b));
    painter.fillRect(QRect(30, 60, 200, 180), QColor(0x2a, 0x82, 0xda));
    painter.end();
    QGuiApplication::clipboard()->setImage(picture);
    editor.fromPasteboard();
    ASSERT_TRUE(testing::waitFor([&] { return editor.document()->contentData().contentType == ContentType::image; }));
    testing::shownPreview(editor);
    Preferences::lastStrokeColorName().setValue(QStringLiteral("Black"));
    for (const char* command : {"annotationLine:", "annotationEllipse:", "annotationText:", "annotationRectangle:"})
        editor.sendAction(QString::fromLatin1(command), nullptr);
    const AnnotationSettingsList made = editor.settingsObject.annotations();
    made[0]->values = {0.15, 0.2, 0.45, 0.3};
    made[1]->values = {0.1, 0.45, 0.25, 0.2};
    made[2]->values = {0.55, 0.75};
    editor.settingsObject.setUpdateCount(editor.settingsObject.updateCount() + 1);
    editor.selectAnnotation(made[3]);
    testing::shownPreview(editor);
    EXPECT_TRUE(matchesGolden(grabRegion(*editor.previewContainerView), "annotations-selected-rectangle"));

    const std::pair<const char*, ToolbarMenuProvider*> menus[] = {
        {"forms", editor.annotationsFormsToolbarMenuProvider.get()},
        {"line-widths", editor.annotationsLinePropertiesToolbarMenuProvider.get()},
        {"stroke-colors", editor.strokeColorToolbarMenuProvider.get()},
        {"fill-colors", editor.fillColorToolbarMenuProvider.get()},
    };
    for (const auto& [name, provider] : menus) {
        SCOPED_TRACE(name);
        QMenu& menu = *provider->toolbarMenu();
        menu.popup(controller.window()->mapToGlobal(QPoint(300, 60)));
        EXPECT_TRUE(matchesGolden(grab(menu), std::string("annotations-menu-") + name));
        menu.close();
        testing::runEvents(100);
    }

    const auto text = editor.settingsObject.annotations()[2];
    editor.selectAnnotation(text);
    QPushButton anchor(QStringLiteral("Text"), controller.window());
    anchor.setGeometry(400, 80, 60, 24);
    anchor.show();
    editor.showAnnotationTextProperties(&anchor);
    ASSERT_TRUE(editor.currentPopoper);
    EXPECT_TRUE(matchesGolden(grab(*editor.currentPopoper), "annotations-font-popover"));
    editor.currentPopoper->close();
}

// The sources menu opened from its toolbar button, with the windows of two other programs listed
// by application.
TEST_F(WindowGoldenChild, SourcesMenu)
{
    testing::X11ClientWindows others(display);
    ASSERT_TRUE(others.ready());
    for (const auto& [name, application] : {std::pair{"Shopping list", "Notes"}, std::pair{"Draft", "Notes"},
                                             std::pair{"~ — bash", "Terminal"}})
        others.make({.x = 1100, .y = 700, .width = 100, .height = 60, .colour = 0x22aa44, .netName = name,
                     .wmClass = application, .withWmState = true});
    MainWindowController controller;
    showMainWindow(controller);
    grab(*controller.window());
    QMenu& menu = *controller.mainViewController()->snapshotToolbarMenuProvider->toolbarMenu();
    QToolButton* button = nullptr;
    for (QToolButton* candidate : controller.toolbar()->findChildren<QToolButton*>())
        if (candidate->menu() == &menu) button = candidate;
    ASSERT_TRUE(button);
    menu.popup(button->mapToGlobal(QPoint(0, button->height())));
    ASSERT_TRUE(testing::waitFor([&] { return menu.isVisible(); }));

    // The pointer rests on "Windows", then on the first application, opening their menus.
    testing::X11TestInput pointer(display);
    std::vector<QMenu*> shown{&menu};
    for (const char* title : {"Windows", "Notes"}) {
        QAction* item = nullptr;
        for (QAction* candidate : shown.back()->actions())
            if (candidate->text() == QLatin1String(title)) item = candidate;
        ASSERT_TRUE(item && item->menu()) << title;
        const QPoint centre = shown.back()->mapToGlobal(shown.back()->actionGeometry(item).center());
        pointer.movePointer(centre.x(), centre.y());
        ASSERT_TRUE(testing::waitFor([&] { return item->menu()->isVisible(); })) << title;
        shown.push_back(item->menu());
    }
    testing::runEvents(600);
    QRect region;
    for (const QMenu* open : shown) region = region.united(open->frameGeometry());
    EXPECT_TRUE(matchesGolden(screen.screenshot().copy(region), "sources-menu-windows"));
    menu.close();
}

// The presets menu opened from the settings button's arrow, with a few looks the user saved.
TEST_F(WindowGoldenChild, PresetsMenu)
{
    MainWindowController controller;
    showMainWindow(controller);
    MainViewController& editor = *controller.mainViewController();
    ASSERT_TRUE(testing::waitFor([&] { return editor.document() != nullptr; }));
    SnapshotSettingsManager& files = editor.presetsManager().snapshotSettingsManager();
    for (const char* name : {"Ocean", "Dark code", "Été 2024", "Blog header"})
        ASSERT_TRUE(files.saveUserSnapshotSettings(editor.document()->snapshotSettings(), QString::fromUtf8(name)));
    ASSERT_TRUE(testing::waitFor([&] { return editor.presetsManager().userPresets().size() == 4; }));
    testing::shownPreview(editor);

    QMenu& menu = *editor.presetsToolbarMenuProvider->toolbarMenu();
    menu.popup(controller.window()->mapToGlobal(QPoint(700, 40)));
    EXPECT_TRUE(matchesGolden(grab(menu), "presets-menu"));
    menu.close();
}

TEST_F(WindowGoldenChild, GradientEditor)
{
    GradientTarget target;
    GradientEditorView editor;
    bindValue(editor, GradientEditorView::gradientValuesBinding, target, "gradient");
    editor.setWindowFlags(Qt::FramelessWindowHint);
    editor.setGeometry(100, 100, 300, 120);
    editor.show();
    EXPECT_TRUE(matchesGolden(grab(editor), "window-gradient-editor"));
}

TEST_F(WindowGoldenChild, PreferencePanes)
{
    PreferencesWindowController controller(standardPreferencePanes());
    controller.window()->show();
    for (const char* pane : {"GeneralPreference", "LocationPreference", "UpdatePreference"}) {
        SCOPED_TRACE(pane);
        controller.select(QString::fromLatin1(pane));
        testing::runEvents(200);
        EXPECT_TRUE(matchesGolden(grab(*controller.window()), std::string("window-preferences-") + pane));
    }
}

TEST_F(WindowGoldenChild, Toast)
{
    Toast toast;
    toast.show(QStringLiteral("Copied"), 0); // stays until dismissed, no fade under way
    EXPECT_TRUE(matchesGolden(grab(*toast.window()), "window-toast"));
}

// A picture pasted from the clipboard becomes the shown document with the current look; a change
// of the look shows at once, and Undo brings the earlier look back.
TEST_F(WindowGoldenChild, PastedImageThenUndo)
{
    MainWindowController controller;
    showMainWindow(controller);
    MainViewController& editor = *controller.mainViewController();
    ASSERT_TRUE(testing::waitFor([&] { return editor.document() != nullptr; }));
    QImage picture(320, 200, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(picture.rect(), QColor(0x2a, 0x82, 0xda));
    painter.fillRect(QRect(40, 40, 120, 80), QColor(0xf0, 0xc0, 0x30));
    painter.end();
    QGuiApplication::clipboard()->setImage(picture);

    editor.fromPasteboard();
    ASSERT_TRUE(testing::waitFor([&] { return editor.document()->contentData().contentType == ContentType::image; }));
    testing::shownPreview(editor);
    EXPECT_TRUE(matchesGolden(grab(*controller.window()), "window-pasted-image"));

    editor.settingsObject.setImageContentPadding(12);
    testing::shownPreview(editor);
    EXPECT_TRUE(matchesGolden(grab(*controller.window()), "window-pasted-image-changed"));

    controller.undoAction()->trigger();
    testing::shownPreview(editor);
    EXPECT_TRUE(matchesGolden(grab(*controller.window()), "window-pasted-image")) << "Undo shows the earlier look";
    QGuiApplication::clipboard()->clear();
}

// The save panel of a movie export with its settings under the file list, in an empty folder of
// a fixed name (the panel shows the folder's path and its files), left in place for other runs.
TEST_F(WindowGoldenChild, ExportSavePanel)
{
    const QString folder = QStringLiteral("/tmp/corvane-golden-export");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir(folder).isEmpty());
    MovieExportSettingsViewController accessory;
    bool shown = false;
    FileSelector selector([&](QFileDialog& panel) {
        panel.setDirectory(folder);
        panel.setSidebarUrls({QUrl::fromLocalFile(folder)});
        FileSelector::setNameFieldValue(panel, QStringLiteral("Clip.mov"));
        panel.resize(760, 520);
        panel.show();
        shown = matchesGolden(grab(panel), "window-export-save-panel");
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(selector.runSavePanel(QStringLiteral("Clip.mov"), QStringList{"mov", "mp4", "gif", "png"}, &accessory));
    EXPECT_TRUE(shown);
}

// The progress sheet of a running export, on its window once the first tick has shown the
// exporter's progress.
TEST_F(WindowGoldenChild, ExportProgressSheet)
{
    QWidget window;
    window.setGeometry(QRect(QPoint(0, 0), mainWindowSize));
    window.show();
    std::shared_ptr<testing::FakeExportJobExporter> exporter;
    const auto manager = std::make_shared<ExportManager>(
        [&](SnapshotContent, SnapshotAttributes, AnimationAttributes, MovieAttributes, SnapshotFormat, wren::Size) {
            exporter = std::make_shared<testing::FakeExportJobExporter>();
            return exporter;
        });
    ExportInfos infos;
    infos.destinationUrl = "/exports/Clip.mov";
    ASSERT_TRUE(manager->exportDocument(&window, testing::makeDocument(ContentType::video), infos,
                                        [](bool, const std::filesystem::path&, std::optional<ExportFailure>) {}));
    ASSERT_TRUE(testing::waitFor([&] { return exporter && exporter->started; }));
    exporter->fraction = 0.4f;
    manager->updateProgress();
    auto* sheet = window.findChild<ExportViewController*>();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(matchesGolden(grab(*sheet), "window-export-progress-sheet"));
    exporter->report(SnapshotExporterError::exportCancelled);
    testing::waitFor([&] { return manager->exportCount() == 0; });
}

// The permissions of a recording in each of the looks a row can have.
TEST_F(WindowGoldenChild, PermissionsWindow)
{
    using Permission = PermissionManager::Permission;
    using Status = PermissionManager::AuthorizationStatus;
    const auto backend = std::make_shared<testing::FakePermissionBackend>();
    backend->statuses = {{Permission::inputCapture, Status::authorized},
                         {Permission::screenCapture, Status::denied},
                         {Permission::audioCapture, Status::notDetermined},
                         {Permission::videoCapture, Status::denied}};
    PermissionManager manager(backend);
    PermissionManagerWindowController window(manager);
    window.contentViewController()->setPermissions(
        {Permission::inputCapture, Permission::screenCapture, Permission::audioCapture, Permission::videoCapture});
    window.move(0, 0);
    window.show();
    EXPECT_TRUE(matchesGolden(grab(window), "window-permissions"));
}

// The live picture of a screen in the record window: a desktop with a window on it.
class StillScreenPreview : public CapturePreviewInterface {
public:
    void setObserver(std::function<void()> observer) override { observer_ = std::move(observer); }
    QImage latestImage() const override
    {
        QImage frame(320, 200, QImage::Format_RGBA8888_Premultiplied);
        frame.fill(QColor(52, 96, 160));
        QPainter painter(&frame);
        painter.fillRect(QRect(40, 30, 200, 130), QColor(0xf4, 0xf4, 0xf0));
        painter.fillRect(QRect(40, 30, 200, 14), QColor(0x3a, 0x3f, 0x4b));
        painter.fillRect(QRect(60, 60, 90, 80), QColor(0xe0, 0x6c, 0x3c));
        return frame;
    }
    std::function<void()> observer_;
};

// The record window of a screen with the microphone and no camera, while its stream prepares
// (no picture, Record disabled) and once ready.
TEST_F(WindowGoldenChild, RecordWindow)
{
    for (const bool ready : {false, true}) {
        SCOPED_TRACE(ready ? "ready" : "preparing");
        RecordWindowController controller;
        testing::showRecordWindowState(controller, QGuiApplication::primaryScreen(), QSize(1280, 800),
                                       ready ? std::make_shared<StillScreenPreview>() : nullptr);
        EXPECT_TRUE(matchesGolden(grab(*controller.window()), ready ? "window-record-ready" : "window-record-preparing"));
    }
}

// Shows each state in a run of its own on one private X server and passes on its verdict.
TEST(WindowGoldenTest, StatesMatchTheirGoldens)
{
    if (!qEnvironmentVariableIsEmpty(goldenChildVariable)) GTEST_SKIP();
    testing::VirtualDisplay display{screenSize};
    ASSERT_TRUE(display.ready());
    for (const char* state : {"FirstLaunch", "AllPanesOnAVideo", "GradientEditor", "PreferencePanes", "Toast",
                              "PastedImageThenUndo", "SidebarOfEachContent", "SidebarPopovers", "OverlaySheet",
                              "Annotations", "SourcesMenu", "PresetsMenu", "ExportSavePanel",
                              "ExportProgressSheet", "PermissionsWindow", "RecordWindow"}) {
        SCOPED_TRACE(state);
        QProcess child;
        auto environment = display.environment();
        environment.insert(goldenChildVariable, "1");
        environment.insert("LANG", "C.UTF-8");
        environment.insert("QT_FONT_DPI", "96");
        environment.insert("QT_ENABLE_HIGHDPI_SCALING", "0");
        environment.remove("QT_SCALE_FACTOR");
        environment.remove("QT_SCREEN_SCALE_FACTORS");
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=WindowGoldenChild.") + QString::fromLatin1(state)});
        // Some states show three windows in turn: slow under a sanitizer on a loaded machine.
        ASSERT_TRUE(child.waitForFinished(240000));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    }
}

} // namespace
} // namespace corvane
