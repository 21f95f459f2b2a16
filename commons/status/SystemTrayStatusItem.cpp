/*
 * Wraps a QSystemTrayIcon that exists from construction until remove(). The title, tool tip and
 * image setters store the value first and then pass it to the icon if there is one, so they can
 * still be called after removal. Title and tool tip compete for the icon's one text, which
 * showToolTip() chooses. A click runs whatever action is stored at that moment.
 */
#include "commons/status/SystemTrayStatusItem.h"

#include <QSystemTrayIcon>

#include <utility>

namespace wren {

SystemTrayStatusItem::SystemTrayStatusItem()
    : icon_(std::make_unique<QSystemTrayIcon>())
{
    // A single click is the button press; a double click also reports one, so only that counts.
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, icon_.get(),
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         // An empty action must be skipped: calling an empty std::function throws.
                         if (reason == QSystemTrayIcon::Trigger && action_) action_();
                     });
}

SystemTrayStatusItem::~SystemTrayStatusItem() = default;

std::unique_ptr<PlatformStatusItem> SystemTrayStatusItem::make()
{
    return std::make_unique<SystemTrayStatusItem>();
}

void SystemTrayStatusItem::setTitle(const QString& title)
{
    title_ = title;
    showToolTip();
}

void SystemTrayStatusItem::setToolTip(const QString& toolTip)
{
    toolTip_ = toolTip;
    showToolTip();
}

QString SystemTrayStatusItem::shownToolTip() const
{
    return icon_ ? icon_->toolTip() : QString();
}

void SystemTrayStatusItem::showToolTip()
{
    // With title "Rec" and tool tip "Idle" the icon shows "Rec"; clearing the title brings "Idle"
    // back.
    if (icon_) icon_->setToolTip(title_.isEmpty() ? toolTip_ : title_);
}

void SystemTrayStatusItem::setImage(std::shared_ptr<QIcon> image)
{
    image_ = std::move(image);
    if (icon_) icon_->setIcon(image_ ? *image_ : QIcon());
}

void SystemTrayStatusItem::setAction(std::function<void()> action)
{
    action_ = std::move(action);
}

void SystemTrayStatusItem::setVisible(bool visible)
{
    if (icon_) icon_->setVisible(visible);
}

void SystemTrayStatusItem::remove()
{
    if (!icon_) return;
    icon_->hide();
    icon_.reset();
}

} // namespace wren
