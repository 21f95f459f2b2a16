#pragma once

#include "commons/status/PlatformStatusItem.h"

#include <memory>

class QSystemTrayIcon;

namespace wren {

// A status item in the desktop's system tray. A tray icon shows no text, so the title becomes
// its tool tip; without a title the tool tip is the item's own. The user cannot remove a tray
// icon, so the behaviour is only recorded.
class SystemTrayStatusItem final : public PlatformStatusItem {
public:
    SystemTrayStatusItem();
    ~SystemTrayStatusItem() override;
    SystemTrayStatusItem(const SystemTrayStatusItem&) = delete;
    SystemTrayStatusItem& operator=(const SystemTrayStatusItem&) = delete;

    static std::unique_ptr<PlatformStatusItem> make();

    QString title() const override { return title_; }
    void setTitle(const QString& title) override;
    void setToolTip(const QString& toolTip) override;
    // What the icon shows when the pointer rests on it.
    QString shownToolTip() const;
    std::shared_ptr<QIcon> image() const override { return image_; }
    void setImage(std::shared_ptr<QIcon> image) override;
    void setAction(std::function<void()> action) override;
    void setVisible(bool visible) override;
    void setBehavior(int behavior) override { behavior_ = behavior; }
    int behavior() const { return behavior_; }
    void remove() override;

private:
    void showToolTip();

    std::unique_ptr<QSystemTrayIcon> icon_;
    std::shared_ptr<QIcon> image_;
    QString title_;
    QString toolTip_;
    std::function<void()> action_;
    int behavior_ = 0;
};

} // namespace wren
