/*
 * Builds the main window's toolbar from a list of string identifiers. Each one passes through
 * addToolbarItem, which makes the entry, names its action and gives its button an accessible name
 * and a tip. Plain editor entries look the editor up at each click, while entries with a menu take
 * their provider from the editor as they are built, so the editor and its providers must exist
 * before the toolbar does. Several click handlers hold the controller by reference, so it must
 * outlive the buttons.
 */
#include "Corvane/app/MainWindowToolbar.h"

#include "Corvane/annotations/AnnotationsToolbarMenuProviders.h"
#include "Corvane/app/CorvaneApp.h"
#include "Corvane/app/MainWindowController.h"
#include "Corvane/controls/ImageLookup.h"
#include "Corvane/export/ExportToolbarMenuProvider.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/presets/ColorToolbarMenuProvider.h"
#include "Corvane/presets/PresetsToolbarMenuProvider.h"
#include "Corvane/presets/SnapshotToolbarMenuProvider.h"

#include <QCursor>
#include <QHoverEvent>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace corvane {
namespace {

QIcon symbol(const QString& name, bool isTemplate = true)
{
    const QImage found = image(name, std::nullopt, isTemplate);
    // A name without an image gives a null icon, which callers can test with isNull() to choose
    // another.
    return found.isNull() ? QIcon() : QIcon(QPixmap::fromImage(found));
}

QIcon iconOf(const QAction* menuItem)
{
    return menuItem ? menuItem->icon() : QIcon();
}

// Runs an editor action at the moment of the click, when there is an editor.
QAction* editorItem(QToolBar& toolbar, const QString& name, MainWindowController& controller,
                    void (MainViewController::*action)(), bool isTemplate = true)
{
    return toolbar.addAction(symbol(name, isTemplate), QString(), [&controller, action] {
        if (MainViewController* editor = controller.mainViewController()) (editor->*action)();
    });
}

// Sends the editor a named command, the item as its sender (popovers hang from its button).
QAction* commandItem(QToolBar& toolbar, const QString& name, MainWindowController& controller, const QString& command)
{
    QAction* item = toolbar.addAction(symbol(name), QString());
    // The item is also the connection's context, so the handler goes away with it and never uses a
    // deleted item.
    QObject::connect(item, &QAction::triggered, item, [&controller, item, command] {
        if (MainViewController* editor = controller.mainViewController()) editor->sendAction(command, item);
    });
    return item;
}

// Deleting annotations is offered only when there is one to delete: re-checked whenever the
// annotations or the shown document change.
void validateAnnotationDelete(QAction& item, MainWindowController& controller)
{
    MainViewController* editor = controller.mainViewController();
    // Without an editor nothing is connected: the item keeps its default enabled state, and an
    // editor that arrives later does not change that.
    if (!editor) return;
    const auto validate = [&item, editor] { item.setEnabled(editor->validateAnnotationDelete()); };
    QObject::connect(&editor->settingsObject, &SettingsObject::annotationsChanged, &item, validate);
    QObject::connect(editor, &MainViewController::documentShown, &item, validate);
    // The signals report only later changes, so the first state has to be set here.
    validate();
}

// While its menu is open the button hears nothing of the pointer: leaving it over the menu or
// through a click elsewhere, it would stay drawn raised with its arrow pressed. Once the menu has
// gone, a button the pointer is no longer over is told that the pointer left.
void forgetPointerWhenMenuHides(QToolButton& button, QMenu& menu)
{
    QObject::connect(&menu, &QMenu::aboutToHide, &button, [button = QPointer(&button)] {
        // aboutToHide comes while the menu is still showing. The zero timer puts the check off
        // until control is back in the event loop, and the guarded pointer covers a button deleted
        // in between.
        QTimer::singleShot(0, button, [button] {
            if (!button || button->rect().contains(button->mapFromGlobal(QCursor::pos()))) return;
            // Styles draw the raised look from this attribute, so it is cleared before the button
            // is told of the leave and repainted.
            button->setAttribute(Qt::WA_UnderMouse, false);
            // A widget's own coordinates start at (0, 0), so (-1, -1) lies outside every part of
            // the button, the arrow included.
            const QPointF outside(-1, -1);
            QHoverEvent hoverLeave(QEvent::HoverLeave, outside, outside, outside);
            QCoreApplication::sendEvent(button, &hoverLeave);
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(button, &leave);
            button->update();
        });
    });
}

// A button whose click runs `primary` and whose arrow opens the provider's menu.
QAction* menuItem(QToolBar& toolbar, const QIcon& icon, ToolbarMenuProvider* provider, std::function<void()> primary,
                  QToolButton::ToolButtonPopupMode mode = QToolButton::MenuButtonPopup)
{
    auto* button = new QToolButton(&toolbar);
    button->setIcon(icon);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    button->setPopupMode(mode);
    if (provider) {
        button->setMenu(provider->toolbarMenu());
        forgetPointerWhenMenuHides(*button, *provider->toolbarMenu());
    }
    // An empty function is left unconnected, because calling it on a click would throw
    // std::bad_function_call.
    if (primary) QObject::connect(button, &QToolButton::clicked, button, std::move(primary));
    return toolbar.addWidget(button);
}

// Binds a button's click to its provider's primary action. The QPointer tells whether the provider
// still exists at the time of the click; the raw pointer is kept beside it because primaryAction()
// cannot be called through a plain QObject. A null provider gives a function that does nothing.
std::function<void()> primaryActionOf(ToolbarMenuProvider* provider)
{
    if (!provider) return [] {};
    return [provider = QPointer<QObject>(provider), raw = provider] {
        if (provider) raw->primaryAction();
    };
}

// Reads one of the editor's provider fields, chosen by a pointer to member, so that one null check
// for the editor serves every kind of provider. The editor keeps ownership, and the result is null
// when there is no editor or the field is still empty.
template <typename Provider>
Provider* providerOf(MainWindowController& controller, std::unique_ptr<Provider> MainViewController::*field)
{
    MainViewController* editor = controller.mainViewController();
    return editor ? (editor->*field).get() : nullptr;
}

// The shape and colour entries show the image of their provider's chosen menu entry.
QAction* itemShowingProvider(QToolBar& toolbar, ItemShowingToolbarMenuProvider* provider, const QIcon& fallback)
{
    // The fallback is used when there is no provider, no chosen entry, or an entry without an
    // image. The shape entry then shows "rectangle", while the two colour entries pass an empty
    // icon and show no image.
    const QIcon chosen = provider ? iconOf(provider->shownMenuItem()) : QIcon();
    const QIcon shown = chosen.isNull() ? fallback : chosen;
    QAction* item = menuItem(toolbar, shown, provider, primaryActionOf(provider));
    // The action only wraps the button that menuItem made, so the toolbar is asked for the button
    // itself to hand to the provider.
    if (provider) provider->toolbarItem = qobject_cast<QToolButton*>(toolbar.widgetForAction(item));
    return item;
}

// Makes the entry for one identifier and appends it to the toolbar, so the order of calls is the
// order from left to right. Identifiers must match exactly, including case; an unknown one adds
// nothing and returns null.
QAction* makeItem(QToolBar& toolbar, const QString& identifier, MainWindowController& controller)
{
    if (identifier == QLatin1String("sidebar"))
        return toolbar.addAction(symbol(QStringLiteral("sidebar.squares.left")), QString(), &controller,
                                 &MainWindowController::toggleDocumentsList);
    if (identifier == ToolbarItem::flexibleSpace) {
        auto* spacer = new QWidget(&toolbar);
        // The gap takes up the spare width and so pushes the entries after it to the far end of
        // the toolbar.
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        return toolbar.addWidget(spacer);
    }
    if (identifier == ToolbarItem::space) {
        auto* spacer = new QWidget(&toolbar);
        spacer->setFixedWidth(16);
        return toolbar.addWidget(spacer);
    }
    if (identifier == QLatin1String("feedback")) {
        auto* button = new QPushButton(QObject::tr("Send feedback"), &toolbar);
        button->setAttribute(Qt::WA_MacSmallSize);
        button->setFont([&] {
            QFont small = button->font();
            // Scales whatever size the button starts with: a 10-point font becomes 8.5 points.
            small.setPointSizeF(small.pointSizeF() * 0.85);
            return small;
        }());
        QObject::connect(button, &QPushButton::clicked, button, [] {
            // The cast gives null when the running application object is of another class, and the
            // click then does nothing.
            if (auto* application = qobject_cast<CorvaneApp*>(QCoreApplication::instance())) application->sendfeedbacks();
        });
        return toolbar.addWidget(button);
    }
    if (identifier == QLatin1String("settingsSidebar")) {
        auto* presets = providerOf(controller, &MainViewController::presetsToolbarMenuProvider);
        // The arrow opens the presets menu, but a click toggles the settings pane instead of
        // running the provider's primary action.
        return menuItem(toolbar, symbol(QStringLiteral("sidebar.right")), presets,
                        [&controller] { controller.toggleSettings(); });
    }
    if (identifier == QLatin1String("movieTracks"))
        return toolbar.addAction(symbol(QStringLiteral("dock.rectangle")), QString(), &controller,
                                 &MainWindowController::toggleMovieTracks);
    if (identifier == QLatin1String("actionMenu")) {
        auto* provider = providerOf(controller, &MainViewController::snapshotToolbarMenuProvider);
        return menuItem(toolbar, symbol(QStringLiteral("camera.viewfinder")), provider, primaryActionOf(provider));
    }
    if (identifier == QLatin1String("exportMenu")) {
        auto* provider = providerOf(controller, &MainViewController::exportToolbarMenuProvider);
        return menuItem(toolbar, symbol(QStringLiteral("square.and.arrow.up")), provider, primaryActionOf(provider));
    }
    if (identifier == QLatin1String("delete"))
        return editorItem(toolbar, QStringLiteral("trash"), controller, &MainViewController::deleteDocument);
    if (identifier == QLatin1String("annotation.delete")) {
        QAction* item = editorItem(toolbar, QStringLiteral("eraser"), controller, &MainViewController::annotationDelete);
        validateAnnotationDelete(*item, controller);
        return item;
    }
    if (identifier == QLatin1String("annotation.draw"))
        return editorItem(toolbar, QStringLiteral("pencil.and.scribble"), controller, &MainViewController::annotationDraw, false);
    if (identifier == QLatin1String("annotation.forms"))
        return itemShowingProvider(toolbar, providerOf(controller, &MainViewController::annotationsFormsToolbarMenuProvider),
                                   symbol(QStringLiteral("rectangle")));
    if (identifier == QLatin1String("annotation.lineProperties")) {
        auto* provider = providerOf(controller, &MainViewController::annotationsLinePropertiesToolbarMenuProvider);
        // With InstantPopup a press anywhere on the button opens the menu, so there is no separate
        // click action to pass.
        return menuItem(toolbar, symbol(QStringLiteral("lineweight")), provider, {}, QToolButton::InstantPopup);
    }
    if (identifier == QLatin1String("annotation.strokeColor"))
        return itemShowingProvider(toolbar, providerOf(controller, &MainViewController::strokeColorToolbarMenuProvider), {});
    if (identifier == QLatin1String("annotation.fillColor"))
        return itemShowingProvider(toolbar, providerOf(controller, &MainViewController::fillColorToolbarMenuProvider), {});
    if (identifier == QLatin1String("annotation.textProperties"))
        return commandItem(toolbar, QStringLiteral("textformat.size"), controller,
                           QStringLiteral("showAnnotationTextProperties:"));
    return nullptr;
}

// The entries show an image and no label: assistive technology knows their buttons by these
// names, and the pointer resting on a button shows its name as a tip.
struct AccessibleItemName {
    const char* identifier;
    const char* name;
};
// The names stay untranslated here and are only marked for the translation tools; the lookup
// happens when an entry is made. The context "MainWindowToolbar" must be the same here and in that
// lookup, or no translation is found. The gaps have no name, and the feedback button already shows
// its own text.
constexpr AccessibleItemName accessibleItemNames[] = {
    {"sidebar", QT_TRANSLATE_NOOP("MainWindowToolbar", "Documents List")},
    {"settingsSidebar", QT_TRANSLATE_NOOP("MainWindowToolbar", "Settings")},
    {"movieTracks", QT_TRANSLATE_NOOP("MainWindowToolbar", "Movie Tracks")},
    {"actionMenu", QT_TRANSLATE_NOOP("MainWindowToolbar", "Snapshot")},
    {"exportMenu", QT_TRANSLATE_NOOP("MainWindowToolbar", "Export")},
    {"delete", QT_TRANSLATE_NOOP("MainWindowToolbar", "Delete Document")},
    {"annotation.delete", QT_TRANSLATE_NOOP("MainWindowToolbar", "Delete Annotation")},
    {"annotation.draw", QT_TRANSLATE_NOOP("MainWindowToolbar", "Draw")},
    {"annotation.forms", QT_TRANSLATE_NOOP("MainWindowToolbar", "Shape")},
    {"annotation.lineProperties", QT_TRANSLATE_NOOP("MainWindowToolbar", "Line Width and Style")},
    {"annotation.strokeColor", QT_TRANSLATE_NOOP("MainWindowToolbar", "Stroke Color")},
    {"annotation.fillColor", QT_TRANSLATE_NOOP("MainWindowToolbar", "Fill Color")},
    {"annotation.textProperties", QT_TRANSLATE_NOOP("MainWindowToolbar", "Text Properties")},
};

void nameForAssistiveTechnology(QToolBar& toolbar, QAction& item, const QString& identifier)
{
    // This finds both kinds of button: the one the toolbar makes for a plain action and the one
    // added as a widget.
    QWidget* button = toolbar.widgetForAction(&item);
    if (!button) return;
    for (const auto& [named, name] : accessibleItemNames)
        if (identifier == QLatin1String(named)) {
            const QString translated = QCoreApplication::translate("MainWindowToolbar", name);
            button->setAccessibleName(translated);
            // A button made for the action takes its tip from the action again at each change.
            item.setToolTip(translated);
            // A button added as a widget does not follow its action's tip, so it needs the tip set
            // directly.
            button->setToolTip(translated);
        }
}

} // namespace

// The order here is the order on screen. An identifier may repeat: "space" stands three times, and
// each occurrence makes a spacer of its own.
QStringList toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("sidebar"),
            ToolbarItem::space,
            QStringLiteral("delete"),
            QStringLiteral("actionMenu"),
            QStringLiteral("exportMenu"),
            ToolbarItem::space,
            QStringLiteral("annotation.forms"),
            QStringLiteral("annotation.lineProperties"),
            QStringLiteral("annotation.strokeColor"),
            QStringLiteral("annotation.fillColor"),
            QStringLiteral("annotation.textProperties"),
            QStringLiteral("annotation.delete"),
            ToolbarItem::space,
            ToolbarItem::flexibleSpace,
            QStringLiteral("movieTracks"),
            QStringLiteral("settingsSidebar"),
            QStringLiteral("feedback")};
}

// Holds each identifier once: all those of the default list and "annotation.draw", which the
// toolbar does not show by default.
QStringList toolbarAllowedItemIdentifiers()
{
    return {QStringLiteral("sidebar"),
            ToolbarItem::flexibleSpace,
            QStringLiteral("feedback"),
            ToolbarItem::space,
            QStringLiteral("movieTracks"),
            QStringLiteral("settingsSidebar"),
            QStringLiteral("actionMenu"),
            QStringLiteral("exportMenu"),
            QStringLiteral("delete"),
            QStringLiteral("annotation.delete"),
            QStringLiteral("annotation.draw"),
            QStringLiteral("annotation.forms"),
            QStringLiteral("annotation.lineProperties"),
            QStringLiteral("annotation.strokeColor"),
            QStringLiteral("annotation.fillColor"),
            QStringLiteral("annotation.textProperties")};
}

QAction* addToolbarItem(QToolBar& toolbar, const QString& identifier, MainWindowController& controller)
{
    QAction* item = makeItem(toolbar, identifier, controller);
    if (!item) return nullptr;
    // Object names are not unique among the gaps, so a search for "space" can match several
    // actions.
    item->setObjectName(identifier);
    nameForAssistiveTechnology(toolbar, *item, identifier);
    return item;
}

QToolBar* makeMainWindowToolbar(MainWindowController& controller)
{
    // The toolbar is made without a parent, so the caller must take ownership, for instance by
    // adding it to a window.
    auto* toolbar = new QToolBar(QStringLiteral("main"));
    toolbar->setObjectName(QStringLiteral("main"));
    toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    // This also keeps a right click from passing on to the parent, where a QMainWindow would offer
    // its menu for hiding toolbars.
    toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    toolbar->setIconSize(QSize(18, 18));
    for (const QString& identifier : toolbarDefaultItemIdentifiers()) addToolbarItem(*toolbar, identifier, controller);
    return toolbar;
}

} // namespace corvane
