/*
 * Checks the main window's toolbar: which entries it has, how their buttons look and are named,
 * and that clicking them reaches the editor, the panes or the menu providers. The helpers find an
 * entry by its identifier, which is the action's object name, and then the widget the toolbar made
 * for it. Some tests use the controller's own toolbar; others add single entries to a separate
 * QToolBar with addToolbarItem after changing the editor's providers, because an entry takes its
 * menu and icon from the provider when it is added. The last test covers the icon lookup that
 * supplies images by name.
 */
#include "Corvane/annotations/AnnotationsToolbarMenuProviders.h"
#include "Corvane/app/MainWindowController.h"
#include "Corvane/app/MainWindowToolbar.h"
#include "Corvane/app/SplitViewItem.h"
#include "Corvane/controls/ImageLookup.h"
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/export/ExportToolbarMenuProvider.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/presets/ColorToolbarMenuProvider.h"
#include "Corvane/presets/PresetsToolbarMenuProvider.h"
#include "Corvane/presets/SnapshotToolbarMenuProvider.h"
#include "tests/support/FakePermissionBackend.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/DocumentOfType.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QAccessible>
#include <QCursor>
#include <QGuiApplication>
#include <QHoverEvent>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace corvane {
namespace {

// Keeps the toolbar's order and repeats, so an identifier that occurs several times, such as
// "space", appears as often here.
QStringList shownIdentifiers(const QToolBar& toolbar)
{
    QStringList identifiers;
    for (const QAction* item : toolbar.actions()) identifiers.append(item->objectName());
    return identifiers;
}

// Returns the first match, or null if there is none.
QAction* item(const QToolBar& toolbar, const QString& identifier)
{
    for (QAction* action : toolbar.actions())
        if (action->objectName() == identifier) return action;
    return nullptr;
}

// Null as well for an entry whose widget is not a QToolButton, such as the feedback entry with its
// QPushButton. Callers use this to tell the two kinds apart.
QToolButton* button(const QToolBar& toolbar, const QString& identifier)
{
    return qobject_cast<QToolButton*>(toolbar.widgetForAction(item(toolbar, identifier)));
}

TEST(MainWindowToolbarTest, TheToolbarShowsTheDefaultEntriesInOrderIconsOnlyAndFixed)
{
    // Has to exist before the controller, since the icons are looked up while the toolbar is being
    // built.
    const testing::CapturedLog log;
    MainWindowController controller;
    const QToolBar& toolbar = *controller.toolbar();
    EXPECT_EQ(toolbar.objectName(), "main");
    EXPECT_EQ(toolbar.toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_FALSE(toolbar.isMovable());
    EXPECT_FALSE(toolbar.isFloatable());
    // Compares the toolbar with the function's list; the literal list below then pins that
    // function, so a change of the defaults has to be made here too.
    EXPECT_EQ(shownIdentifiers(toolbar), toolbarDefaultItemIdentifiers());
    EXPECT_EQ(toolbarDefaultItemIdentifiers(),
              (QStringList{"sidebar", "space", "delete", "actionMenu", "exportMenu", "space", "annotation.forms",
                           "annotation.lineProperties", "annotation.strokeColor", "annotation.fillColor",
                           "annotation.textProperties", "annotation.delete", "space", "flexibleSpace", "movieTracks",
                           "settingsSidebar", "feedback"}));
    EXPECT_EQ(toolbarAllowedItemIdentifiers(),
              (QStringList{"sidebar", "flexibleSpace", "feedback", "space", "movieTracks", "settingsSidebar", "actionMenu",
                           "exportMenu", "delete", "annotation.delete", "annotation.draw", "annotation.forms",
                           "annotation.lineProperties", "annotation.strokeColor", "annotation.fillColor",
                           "annotation.textProperties"}));
    // front() is safe to write here because gtest evaluates the streamed message only on failure,
    // when the list has at least one error.
    EXPECT_TRUE(log.errors().empty()) << "every icon of the toolbar exists: " << log.errors().front();

    auto* feedback = qobject_cast<QPushButton*>(toolbar.widgetForAction(item(toolbar, "feedback")));
    ASSERT_NE(feedback, nullptr);
    EXPECT_EQ(feedback->text(), "Send feedback");
    EXPECT_LT(feedback->font().pointSizeF(), QFont().pointSizeF()) << "a small button";
}

TEST(MainWindowToolbarTest, MenuEntriesOpenTheirProvidersMenus)
{
    MainWindowController controller;
    const QToolBar& toolbar = *controller.toolbar();
    MainViewController& editor = *controller.mainViewController();
    struct Case {
        const char* identifier;
        QToolButton::ToolButtonPopupMode mode;
        QMenu* menu;
    };
    // With MenuButtonPopup a click on the button runs its action and only the arrow opens the
    // menu; with InstantPopup a press opens the menu straight away. The line properties have no
    // action of their own, so they alone use the second. The menus are compared by pointer: each
    // must be the provider's own and not a copy.
    for (const Case& c : {Case{"settingsSidebar", QToolButton::MenuButtonPopup, editor.presetsToolbarMenuProvider->toolbarMenu()},
                          Case{"actionMenu", QToolButton::MenuButtonPopup, editor.snapshotToolbarMenuProvider->toolbarMenu()},
                          Case{"exportMenu", QToolButton::MenuButtonPopup, editor.exportToolbarMenuProvider->toolbarMenu()},
                          Case{"annotation.forms", QToolButton::MenuButtonPopup, editor.annotationsFormsToolbarMenuProvider->toolbarMenu()},
                          Case{"annotation.lineProperties", QToolButton::InstantPopup,
                               editor.annotationsLinePropertiesToolbarMenuProvider->toolbarMenu()},
                          Case{"annotation.strokeColor", QToolButton::MenuButtonPopup, editor.strokeColorToolbarMenuProvider->toolbarMenu()},
                          Case{"annotation.fillColor", QToolButton::MenuButtonPopup, editor.fillColorToolbarMenuProvider->toolbarMenu()}}) {
        QToolButton* shown = button(toolbar, c.identifier);
        ASSERT_NE(shown, nullptr) << c.identifier;
        EXPECT_EQ(shown->popupMode(), c.mode) << c.identifier;
        EXPECT_EQ(shown->menu(), c.menu) << c.identifier;
    }
    // These providers also point back to their button, so a provider attached to the wrong one
    // would show up here.
    EXPECT_EQ(editor.annotationsFormsToolbarMenuProvider->toolbarItem, button(toolbar, "annotation.forms"));
    EXPECT_EQ(editor.strokeColorToolbarMenuProvider->toolbarItem, button(toolbar, "annotation.strokeColor"));
    EXPECT_EQ(editor.fillColorToolbarMenuProvider->toolbarItem, button(toolbar, "annotation.fillColor"));
    EXPECT_FALSE(button(toolbar, "annotation.strokeColor")->icon().isNull()) << "the remembered colour's swatch";
    EXPECT_FALSE(button(toolbar, "annotation.forms")->icon().isNull()) << "the rectangle before any shape is chosen";
}

// The pointer that opened a menu from a button's arrow and left while the menu was open: once the
// menu has gone, the button is drawn at rest again, not raised with its arrow pressed.
TEST(MainWindowToolbarTest, AMenuButtonIsDrawnAtRestOnceItsMenuHasGoneAndThePointerWithIt)
{
    MainWindowController controller;
    controller.showWindow();
    QToolButton* shown = button(*controller.toolbar(), "exportMenu");
    ASSERT_NE(shown, nullptr);
    // Moves the real pointer off the button, so that it neither spoils the picture at rest nor
    // makes the button hovered again later.
    QCursor::setPos(controller.window()->mapToGlobal(QPoint(600, 600)));
    const QImage atRest = shown->grab().toImage();

    // Sets by hand what Qt would set when a real pointer enters: the attribute and then the hover
    // event.
    shown->setAttribute(Qt::WA_UnderMouse, true);
    // Three pixels from the right edge lies in the arrow's part of the button, not in its main
    // part.
    const QPointF arrow(shown->width() - 3, shown->height() / 2.0);
    QHoverEvent enter(QEvent::HoverEnter, arrow, shown->mapToGlobal(arrow), arrow);
    QCoreApplication::sendEvent(shown, &enter);
    // If both pictures were equal, the wait at the end would succeed without showing anything.
    ASSERT_NE(shown->grab().toImage(), atRest) << "drawn as pointed at";

    QMenu* menu = shown->menu();
    // Queued before showMenu(), which does not return until the menu has closed. The timer fires
    // inside the menu's own event loop and ends it; set afterwards it would never be reached.
    QTimer::singleShot(0, menu, [menu] { menu->close(); });
    shown->showMenu();
    // Waits because the button may be brought back to rest only when the event loop runs again.
    EXPECT_TRUE(testing::waitFor([&] { return shown->grab().toImage() == atRest; }));
    EXPECT_FALSE(shown->underMouse());
}

// Clicks each entry and looks where it arrived.
TEST(MainWindowToolbarTest, EachEntryReachesItsReceiver)
{
    MainWindowController controller;
    const QToolBar& toolbar = *controller.toolbar();
    MainViewController& editor = *controller.mainViewController();
    QStringList asked;
    // Records each question and answers no, so the document and the annotations are still there
    // for the cases that follow.
    editor.services().confirm = [&asked](const QString& message) {
        asked.append(message);
        return false;
    };
    // The sources button starts the picker, which first asks for the permission.
    const auto permission = std::make_shared<testing::FakePermissionBackend>();
    // The permission is refused, so the picker stops after asking. A non-empty read list is then
    // the trace that the click arrived.
    permission->grant(PermissionManager::Permission::screenCapture, false);
    editor.services().permissionManager = std::make_shared<PermissionManager>(permission);
    // A video opens the timeline, which is why the "movieTracks" case expects the click to close
    // it.
    editor.showDocument(testing::makeDocument(ContentType::video), false);
    // Deleting annotations is enabled only when there are some, so one has to exist before that
    // entry is clicked. With the line that the shape button adds there are two.
    editor.settingsObject.setAnnotations(
        {std::make_shared<AnnotationSettings>(QStringLiteral("rectangle"), std::vector<double>{0, 0, 4, 4},
                                              QMap<QString, QString>())});
    // Clicks the real button where there is one, which also tests how it is connected, and
    // triggers the action for entries shown by another widget.
    const auto click = [&](const QString& identifier) {
        if (QToolButton* shown = button(toolbar, identifier)) shown->click();
        else item(toolbar, identifier)->trigger();
    };
    struct Case {
        const char* identifier;
        std::function<bool()> arrived;
        // Runs right before the click; does nothing unless a case gives its own.
        std::function<void()> before = [] {};
    };
    // The shape button adds a line and selects it; the colour buttons style the selection with
    // the remembered colours ("Clear" stroke, "Blue" fill).
    const auto added = [&]() -> AnnotationSettings& { return *editor.settingsObject.annotations().back(); };
    // Neither of the colours expected below, so a click that did nothing leaves red behind and
    // fails: the stroke must end with alpha 0, the fill with blue.
    const RgbaColor red{1, 0, 0, 1};
    // The order counts, as all cases share one controller. The shape has to be added before the
    // colours, which act on the selected line. The two sidebar cases expect their pane to be
    // closed before the click.
    const std::vector<Case> cases{
        {"sidebar", [&] { return !controller.documentsSplitViewItem()->isCollapsed(); }},
        {"settingsSidebar", [&] { return !controller.settingsSplitViewItem()->isCollapsed(); }},
        {"movieTracks", [&] { return controller.movieTracksSplitViewItem()->isCollapsed(); }},
        {"delete", [&] { return asked.contains("Delete this document ?"); }},
        {"annotation.delete", [&] { return asked.contains("Delete all annotations ?"); }},
        {"actionMenu", [&] { return !permission->read.empty(); }},
        {"annotation.forms",
         [&] { return editor.settingsObject.annotations().size() == 2 && added().type == QLatin1String("line"); }},
        {"annotation.strokeColor", [&] { return added().strokeColor.alpha == 0; }, [&] { added().strokeColor = red; }},
        {"annotation.fillColor", [&] { return added().fillColor == RgbaColor{0, 0, 1, 1}; },
         [&] { added().fillColor = red; }},
    };
    for (const Case& c : cases) {
        c.before();
        click(c.identifier);
        EXPECT_TRUE(c.arrived()) << c.identifier;
    }
    // A click on the line properties only opens the menu (a modal popup here, so not clicked).
    EXPECT_EQ(button(toolbar, "annotation.lineProperties")->defaultAction(), nullptr);
    EXPECT_FALSE(editor.presetsToolbarMenuProvider->toolbarMenu()->isVisible()) << "the settings toggle opens no presets menu";

    QToolBar extra;
    // An entry that is allowed but not among the defaults can still be added by its identifier; an
    // unknown one gives null.
    ASSERT_NE(addToolbarItem(extra, "annotation.draw", controller), nullptr);
    EXPECT_EQ(addToolbarItem(extra, "unknown", controller), nullptr);
}

// The buttons show only an image: a screen reader and the end-to-end tests tell them apart by
// name, and a user by the tip that shows the same name.
TEST(MainWindowToolbarTest, EachButtonHasItsOwnAccessibleNameAsItsTipAndNoLabel)
{
    MainWindowController controller;
    QToolBar toolbar;
    QStringList names;
    for (const QString& identifier : toolbarAllowedItemIdentifiers()) {
        // Spaces have nothing to click and so no name to check.
        if (identifier == ToolbarItem::space || identifier == ToolbarItem::flexibleSpace) continue;
        QAction* added = addToolbarItem(toolbar, identifier, controller);
        ASSERT_NE(added, nullptr) << identifier.toStdString();
        const QWidget* shown = toolbar.widgetForAction(added);
        ASSERT_NE(shown, nullptr) << identifier.toStdString();
        // The name as assistive software gets it. The cast is needed because the query takes a
        // non-const object.
        const QString name = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(shown))->text(QAccessible::Name);
        EXPECT_FALSE(name.isEmpty()) << identifier.toStdString();
        // Compared with all names collected so far, so two buttons that sound alike fail at the
        // second one.
        EXPECT_FALSE(names.contains(name)) << name.toStdString();
        names << name;
        // An image-only button needs the tip to show its name. A button of another kind already
        // shows its name as its text, so a tip would only repeat it.
        if (const auto* imageOnly = qobject_cast<const QToolButton*>(shown)) {
            EXPECT_TRUE(imageOnly->text().isEmpty()) << identifier.toStdString();
            EXPECT_EQ(shown->toolTip(), name) << identifier.toStdString();
        } else {
            EXPECT_TRUE(shown->toolTip().isEmpty()) << identifier.toStdString() << " shows its name as its title";
        }
    }
    EXPECT_TRUE(names.contains("Settings"));

    // The tip stays when the entry changes, as deleting annotations does with each selection.
    QAction* deleteAnnotations = item(*controller.toolbar(), "annotation.delete");
    ASSERT_NE(deleteAnnotations, nullptr);
    // Switched twice, so the entry ends as it began. Each change makes the toolbar's button read
    // its action again, which could replace the tip.
    deleteAnnotations->setEnabled(!deleteAnnotations->isEnabled());
    deleteAnnotations->setEnabled(!deleteAnnotations->isEnabled());
    EXPECT_EQ(button(*controller.toolbar(), "annotation.delete")->toolTip(), "Delete Annotation");
}

TEST(MainWindowToolbarTest, DeletingAnnotationsIsEnabledOnlyWithAnnotations)
{
    MainWindowController controller;
    MainViewController& editor = *controller.mainViewController();
    QAction* deleteAnnotations = item(*controller.toolbar(), "annotation.delete");
    ASSERT_NE(deleteAnnotations, nullptr);
    EXPECT_FALSE(deleteAnnotations->isEnabled()) << "none to delete";
    editor.settingsObject.setAnnotations(
        {std::make_shared<AnnotationSettings>(QStringLiteral("line"), std::vector<double>{0, 0, 4, 4},
                                              QMap<QString, QString>())});
    // Checked directly after the change, without running the event loop, so the entry follows the
    // settings object within setAnnotations.
    EXPECT_TRUE(deleteAnnotations->isEnabled());
    editor.settingsObject.setAnnotations({});
    EXPECT_FALSE(deleteAnnotations->isEnabled());
    // No document has been shown in this test, so this entry does not depend on one.
    EXPECT_TRUE(item(*controller.toolbar(), "delete")->isEnabled()) << "the other entries are always enabled";
}

TEST(MainWindowToolbarTest, AnEntryWithoutItsProviderKeepsItsButtonWithoutMenu)
{
    MainWindowController controller;
    MainViewController& editor = *controller.mainViewController();
    // The controller's own toolbar was built while the providers existed; the entries added to the
    // new toolbar below are made without them.
    editor.exportToolbarMenuProvider.reset();
    editor.strokeColorToolbarMenuProvider.reset();
    QToolBar toolbar;
    addToolbarItem(toolbar, "exportMenu", controller);
    addToolbarItem(toolbar, "annotation.strokeColor", controller);
    for (const char* identifier : {"exportMenu", "annotation.strokeColor"}) {
        QToolButton* shown = button(toolbar, identifier);
        ASSERT_NE(shown, nullptr) << identifier;
        EXPECT_EQ(shown->menu(), nullptr) << identifier;
        shown->click(); // nothing to reach, nothing happens
    }
}

TEST(MainWindowToolbarTest, ChosenEntriesShowTheirImage)
{
    MainWindowController controller;
    MainViewController& editor = *controller.mainViewController();
    QPixmap red(8, 8);
    red.fill(Qt::red);
    QAction chosen(QIcon(red), "Red");
    // Set before the entries are added, since each entry picks its first icon from the provider at
    // that moment. The two providers keep the choice in different fields.
    editor.fillColorToolbarMenuProvider->lastSelectedMenuItem = &chosen;
    editor.annotationsFormsToolbarMenuProvider->currentSelectedItem = &chosen;
    QToolBar toolbar;
    addToolbarItem(toolbar, "annotation.fillColor", controller);
    addToolbarItem(toolbar, "annotation.forms", controller);
    // The middle pixel is enough, as the whole 8 by 8 image is red.
    for (const char* identifier : {"annotation.fillColor", "annotation.forms"})
        EXPECT_EQ(button(toolbar, identifier)->icon().pixmap(8, 8).toImage().pixelColor(4, 4), QColor(Qt::red)) << identifier;
}

TEST(ImageLookupTest, ImagesComeFromTheIconSetAndAMissingOneIsLogged)
{
    {
        // The inner scope ends this log before the next one starts, so the expected error does not
        // count against the check at the end of the test.
        const testing::CapturedLog log;
        EXPECT_TRUE(image("no.such.image").isNull());
        EXPECT_EQ(log.errors(), (std::vector<std::string>{"cannot find image named 'no.such.image"}));
    }
    const testing::CapturedLog log;
    struct Case {
        std::optional<QSizeF> size;
        QSize expected;
    };
    // The drawn icon is square. It has 18 by 18 without a size, and otherwise takes the largest
    // square that fits: 40 by 20 gives 20 by 20. 400 by 400 shows that it is also enlarged.
    for (const Case& c : {Case{std::nullopt, {18, 18}}, Case{QSizeF(40, 20), {20, 20}}, Case{QSizeF(400, 400), {400, 400}}})
        EXPECT_EQ(image("trash", c.size).size(), c.expected);
    EXPECT_EQ(imageSize("trash"), QSizeF(18, 18));

    const QImage plain = image("rectangle");
    // The third argument asks for a template, drawn in the palette's colour; the empty size keeps
    // the icon's own 18 by 18.
    const QImage templated = image("rectangle", std::nullopt, true);
    // The rectangle's left edge is drawn in black, or in the palette's text colour as a template.
    const auto edge = [](const QImage& drawn) {
        // Row 9 runs through the middle of the 18 rows, so the first solid pixel from the left
        // belongs to the left edge. The limit of 200 skips faint pixels from antialiasing, whose
        // colour would not be exact.
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixelColor(x, 9).alpha() > 200) return drawn.pixelColor(x, 9);
        return QColor();
    };
    EXPECT_EQ(edge(plain).rgb(), QColor(Qt::black).rgb());
    EXPECT_EQ(edge(templated).rgb(), QGuiApplication::palette().color(QPalette::ButtonText).rgb());
    EXPECT_TRUE(log.errors().empty());
}

} // namespace
} // namespace corvane
