#pragma once

// The base of the providers whose menus the main window's toolbar shows: each owns its pull-down
// menu for its whole life, knows the main view that carries out its commands, and answers the
// click on the main part of its toolbar button. The stand-in providers count their primary
// actions until the subsystems that own them are built.

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSize>
#include <QToolButton>

#include <memory>
#include <utility>

namespace corvane {

class ToolbarMenuProvider : public QObject {
public:
    // The one way to make a provider: it first exists with `mainView` set, then sets its menu up
    // (a subclass's setupMenu() runs with the main view already in place). Subclasses keep their
    // constructors protected and befriend this class.
    template <class P, class... A>
    static std::unique_ptr<P> make(QObject* mainView, A&&... arguments)
    {
        std::unique_ptr<P> provider(new P(std::forward<A>(arguments)...));
        provider->mainViewController = mainView;
        provider->setupMenu();
        return provider;
    }

    ~ToolbarMenuProvider() override;

    // The editor, which carries out the items' commands; never kept alive by the provider.
    QPointer<QObject> mainViewController;

    // Always there, never replaced; its object name is the menu's identifier.
    QMenu* toolbarMenu() const { return toolbarMenu_.get(); }

    // Names the menu and fills it, or prepares to fill it when it opens; nothing here.
    virtual void setupMenu() {}
    // What a click on the main part of the toolbar button does; nothing here.
    virtual void primaryAction() {}

    // The command a menu item sends, kept on the item ("annotationLine:"); empty when none.
    static QString actionOf(const QAction* item);
    static void setActionOf(QAction& item, const QString& action);

protected:
    ToolbarMenuProvider();

    // Sends the command to the main view when it is still there and carries out commands.
    void sendAction(const QString& action, QObject* sender) const;
    // The menu draws its items' images at `imageSize` points rather than at the style's small
    // icon size. Without titles it shows the images alone: the titles stay for assistive
    // technology, which knows the items by them.
    void drawImagesAtSize(QSize imageSize, bool showsTitles = true);

private:
    std::unique_ptr<QMenu> toolbarMenu_;
};

// A provider whose toolbar button shows the image of a chosen menu entry. The toolbar reads the
// entry when it makes the button and hands the button over; from then on the provider changes
// the button's image itself whenever its entry changes.
class ItemShowingToolbarMenuProvider : public ToolbarMenuProvider {
public:
    QPointer<QToolButton> toolbarItem;
    // The entry whose image the button shows; none before a choice.
    virtual QAction* shownMenuItem() const = 0;

protected:
    using ToolbarMenuProvider::ToolbarMenuProvider;
    // Gives the button, when there is one, the item's image.
    void showOnToolbarItem(const QAction* item) const;
};

// Stand-in bookkeeping: how often the primary action ran.
template <typename Base>
class CountingProvider : public Base {
public:
    void primaryAction() override { ++primaryActions; }
    int primaryActions = 0;
};

} // namespace corvane
