#pragma once

#include <QIcon>
#include <QString>

#include <functional>
#include <memory>

namespace wren {

// The item that the desktop shows in its status area, as StatusItem drives it. Tests put a fake
// in its place.
class PlatformStatusItem {
public:
    // Behaviour bits, with the values that the status item's settings use.
    static constexpr int removalAllowedBehavior = 2;
    static constexpr int terminationOnRemovalBehavior = 4;

    virtual ~PlatformStatusItem() = default;

    virtual QString title() const = 0;
    virtual void setTitle(const QString& title) = 0;
    // What the item says when the pointer rests on it; an area whose items show it does nothing.
    virtual void setToolTip(const QString& /*toolTip*/) {}
    // The image object last set, compared by identity.
    virtual std::shared_ptr<QIcon> image() const = 0;
    virtual void setImage(std::shared_ptr<QIcon> image) = 0;
    // Run when the user activates the item; an empty function does nothing.
    virtual void setAction(std::function<void()> action) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setBehavior(int behavior) = 0;
    // Takes the item out of the status area for good.
    virtual void remove() = 0;
};

using PlatformStatusItemFactory = std::function<std::unique_ptr<PlatformStatusItem>()>;

} // namespace wren
