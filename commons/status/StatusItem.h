#pragma once

#include "commons/status/PlatformStatusItem.h"

#include <QByteArray>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace wren {

// A button in the desktop's status area with a title and an image that invokes an action on a
// target. It keeps the wanted appearance itself, creates the platform item on the first show()
// and copies every property change to it.
class StatusItem {
public:
    explicit StatusItem(PlatformStatusItemFactory factory = &defaultPlatformItem);
    // Removes the platform item when there is one.
    ~StatusItem();
    StatusItem(const StatusItem&) = delete;
    StatusItem& operator=(const StatusItem&) = delete;

    const std::optional<QString>& title() const { return title_; }
    void setTitle(std::optional<QString> title);

    // Shown when the pointer rests on the item: the one text a tray icon shows.
    const QString& toolTip() const { return toolTip_; }
    void setToolTip(QString toolTip);

    // The image is made a mask (template) image: the caller's object itself is changed.
    const std::shared_ptr<QIcon>& image() const { return image_; }
    void setImage(std::shared_ptr<QIcon> image);

    // Not owned: the target's parent owns it. An action on a destroyed target does nothing.
    QObject* target() const { return target_; }
    void setTarget(QObject* target);

    // The name of a slot or invokable method of the target, without arguments ("stopRecord").
    const std::optional<QByteArray>& action() const { return action_; }
    void setAction(std::optional<QByteArray> action);

    bool quitApplicationOnRemove() const { return quitApplicationOnRemove_; }
    void setQuitApplicationOnRemove(bool quit);

    bool removeAllowed() const { return removeAllowed_; }
    void setRemoveAllowed(bool allowed);

    // The platform item, while one exists.
    const PlatformStatusItem* platformItem() const { return platformItem_.get(); }

    void show();
    void hide();
    void remove();
    // Copies the properties to the platform item, if there is one.
    void update();

private:
    static std::unique_ptr<PlatformStatusItem> defaultPlatformItem();
    std::function<void()> makeActionCall() const;

    PlatformStatusItemFactory factory_;
    std::optional<QString> title_;
    QString toolTip_;
    std::shared_ptr<QIcon> image_;
    QPointer<QObject> target_;
    std::optional<QByteArray> action_;
    bool quitApplicationOnRemove_ = false;
    bool removeAllowed_ = false;
    std::unique_ptr<PlatformStatusItem> platformItem_;
};

} // namespace wren
