/*
 * Announces an exported file through a desktop notification and shows that file when the user
 * picks "Open". Posting stores the file's URL under the id the server returns; an action signal
 * carrying that id looks the URL up again, and a close signal drops it. One mutex guards both the
 * categories and the posted entries.
 */
#include "Corvane/services/UserNotification.h"

#include "commons/logging/AppLogger.h"

#include <QCoreApplication>
#include <QUuid>

namespace corvane {

UserNotification& UserNotification::shared()
{
    static UserNotification* const instance = [] {
        // moveToThread has to be called from the thread the object lives in, which holds here
        // because this same call has just made it.
        auto* made = new UserNotification(QDBusConnection::sessionBus());
        // Its events are handled where an event loop runs, whoever asked first.
        if (auto* application = QCoreApplication::instance(); application && made->thread() != application->thread())
            made->moveToThread(application->thread());
        return made;
    }();
    return *instance;
}

UserNotification::UserNotification(QDBusConnection connection, QObject* parent)
    : QObject(parent), notifications_(std::move(connection), this)
{
    connect(&notifications_, &DesktopNotifications::actionInvoked, this, &UserNotification::handleResponse);
    connect(&notifications_, &DesktopNotifications::notificationClosed, this,
            [this](uint id, uint) { forget(id); });
    registerCategories();
}

void UserNotification::registerCategories()
{
    // Clicking the body sends "default": the notification answers it by doing nothing.
    const QStringList fileActions{defaultActionIdentifier, QString(), fileOpenActionIdentifier,
                                  QCoreApplication::translate("Corvane", "Open")};
    std::lock_guard lock(mutex_);
    // Assigning the whole map replaces earlier contents, so a repeated call leaves one entry.
    categories_ = {{categoryIdentifier, fileActions}};
}

QStringList UserNotification::actions(const QString& category) const
{
    std::lock_guard lock(mutex_);
    const auto found = categories_.find(category);
    return found == categories_.end() ? QStringList() : found->second;
}

std::optional<QVariantMap> UserNotification::userInfo(uint id) const
{
    std::lock_guard lock(mutex_);
    const auto found = posted_.find(id);
    return found == posted_.end() ? std::nullopt : std::optional(found->second);
}

void UserNotification::notifyUserForFileAvailability(const QString& title, const QString& body, const QUrl& file)
{
    const QVariantMap userInfo{{identifierKey, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
                               {fileUrlKey, QString::fromUtf8(file.toEncoded())}};
    // Built before the lock below is taken: actions() locks mutex_ itself, and std::mutex is not
    // recursive.
    DesktopNotification notification{
        .summary = title,
        .body = body,
        .actions = actions(categoryIdentifier),
        .hints = {{"category", "transfer.complete"}, {"sound-name", "message-new-instant"}},
    };
    // The lock spans the call so that an action on the new id never finds it missing.
    std::lock_guard lock(mutex_);
    const auto id = notifications_.notify(notification);
    if (!id) {
        wren::AppLogger::error(id.error(), "notifyUserForFileAvailability(title:body:file:)", __LINE__);
        return;
    }
    posted_[*id] = userInfo;
}

void UserNotification::handleResponse(uint id, const QString& actionKey)
{
    // Another program's notification, or one of an earlier run, is not ours to answer.
    const auto info = userInfo(id);
    if (!info || actionKey != fileOpenActionIdentifier) return;
    const QVariant fileUrl = info->value(fileUrlKey);
    // A missing key yields an invalid variant, which fails this type check too.
    if (fileUrl.metaType() != QMetaType::fromType<QString>()) return;
    const QUrl file(fileUrl.toString(), QUrl::StrictMode);
    if (!file.isValid() || file.isEmpty()) return;
    revealFile(file);
}

void UserNotification::revealFile(const QUrl& file)
{
    if (const auto shown = notifications_.showItems({file}); !shown)
        wren::AppLogger::error(shown.error(), "revealFile(_:)", __LINE__);
}

void UserNotification::forget(uint id)
{
    // Closing an id that was never posted here erases nothing; after a posted one closes,
    // handleResponse ignores its id.
    std::lock_guard lock(mutex_);
    posted_.erase(id);
}

} // namespace corvane
