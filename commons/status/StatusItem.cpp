/*
 * Keeps the wanted state of a status item and carries it over to the desktop's item while there is
 * one. Setters store their value and call update, which returns at once without a platform item,
 * so settings may be made before show. The first show creates the item through the factory and
 * applies everything stored. After remove, the stored settings remain, and another show builds a
 * new item from them.
 */
#include "commons/status/StatusItem.h"

#include "commons/logging/AppLogger.h"
#include "commons/status/SystemTrayStatusItem.h"

#include <QMetaObject>

#include <utility>

namespace wren {

StatusItem::StatusItem(PlatformStatusItemFactory factory)
    : factory_(std::move(factory))
{
}

StatusItem::~StatusItem()
{
    remove();
}

std::unique_ptr<PlatformStatusItem> StatusItem::defaultPlatformItem()
{
    return SystemTrayStatusItem::make();
}

void StatusItem::setTitle(std::optional<QString> title)
{
    title_ = std::move(title);
    update();
}

void StatusItem::setToolTip(QString toolTip)
{
    toolTip_ = std::move(toolTip);
    update();
}

void StatusItem::setImage(std::shared_ptr<QIcon> image)
{
    // Marks the shared icon itself, so other holders of the same object see the change too.
    if (image) image->setIsMask(true);
    image_ = std::move(image);
    update();
}

void StatusItem::setTarget(QObject* target)
{
    target_ = target;
    update();
}

void StatusItem::setAction(std::optional<QByteArray> action)
{
    action_ = std::move(action);
    update();
}

void StatusItem::setQuitApplicationOnRemove(bool quit)
{
    quitApplicationOnRemove_ = quit;
    update();
}

void StatusItem::setRemoveAllowed(bool allowed)
{
    removeAllowed_ = allowed;
    update();
}

void StatusItem::show()
{
    if (!platformItem_) {
        if (factory_) platformItem_ = factory_();
        // An empty factory and one that returns null end here alike; a later show tries again.
        if (!platformItem_) {
            AppLogger::error("StatusItem: the desktop gave no status item");
            return;
        }
        // A new item knows none of the stored settings. An existing one got them from the setters.
        update();
    }
    platformItem_->setVisible(true);
}

void StatusItem::hide()
{
    if (platformItem_) platformItem_->setVisible(false);
}

void StatusItem::remove()
{
    // Makes a second call harmless, such as the destructor's after an explicit remove.
    if (!platformItem_) return;
    platformItem_->remove();
    platformItem_.reset();
}

void StatusItem::update()
{
    if (!platformItem_) return;
    // An absent title never matches, so the empty title is set again on every update.
    if (!title_ || platformItem_->title() != *title_) platformItem_->setTitle(title_.value_or(QString()));
    platformItem_->setToolTip(toolTip_);
    // Compares pointers, so an icon changed in place is not set again.
    if (platformItem_->image() != image_) platformItem_->setImage(image_);
    platformItem_->setAction(makeActionCall());
    // The bits are combined from zero each time, so a setting switched off clears its bit; both on
    // gives 2 | 4 = 6.
    int behavior = 0;
    if (removeAllowed_) behavior |= PlatformStatusItem::removalAllowedBehavior;
    if (quitApplicationOnRemove_) behavior |= PlatformStatusItem::terminationOnRemovalBehavior;
    platformItem_->setBehavior(behavior);
}

std::function<void()> StatusItem::makeActionCall() const
{
    // Without a target or an action the result is an empty function, which clears any action set
    // earlier.
    if (!target_ || !action_) return {};
    // Captures its own copies instead of `this`, so the call does not depend on this StatusItem or
    // on later changes to it; update installs a fresh one.
    return [target = target_, action = *action_] {
        if (!target) return;
        // The method is looked up by name at the time of the call, so a wrong name shows up only
        // when the user activates the item.
        if (!QMetaObject::invokeMethod(target.data(), action.constData()))
            AppLogger::error("StatusItem: " + action.toStdString() + " is no invokable method of the target");
    };
}

} // namespace wren
