#pragma once

// The base of the providers whose menus the main window's toolbar shows. The stand-in providers
// count their primary actions until the subsystems that own them are built.

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

#include <memory>

namespace corvane {

class ToolbarMenuProvider : public QObject {
public:
    explicit ToolbarMenuProvider(QObject* parent = nullptr) : QObject(parent), toolbarMenu_(std::make_unique<QMenu>()) {}

    QMenu* toolbarMenu() const { return toolbarMenu_.get(); }
    // What a click on the item's button does; nothing here.
    virtual void primaryAction() {}

private:
    std::unique_ptr<QMenu> toolbarMenu_;
};

// A provider whose toolbar button shows the image of a chosen menu entry.
class ItemShowingToolbarMenuProvider : public ToolbarMenuProvider {
public:
    using ToolbarMenuProvider::ToolbarMenuProvider;

    QPointer<QToolButton> toolbarItem;
    // The entry whose image the button shows; none before a choice.
    virtual QAction* shownMenuItem() const = 0;
};

// Stand-in bookkeeping: how often the primary action ran.
template <typename Base>
class CountingProvider : public Base {
public:
    using Base::Base;
    void primaryAction() override { ++primaryActions; }
    int primaryActions = 0;
};

} // namespace corvane
