#pragma once

#include "Corvane/scripting/ScriptingBackend.h"
#include "Corvane/scripting/ScriptingBusNames.h"

#include <QDBusVirtualObject>

namespace corvane {

// The scripted snapshots, or the scripted settings objects, on the bus: one virtual object serves
// the whole subtree of its kind, so that a path that names no object of the store (a deleted one,
// a made-up one) answers "Object not found" (E4) rather than the bus's own error, and so that
// objects need no registration of their own as scripts make and delete them.
// It answers introspection and properties itself, from the published definition.
class ScriptedObjectsBusTree : public QDBusVirtualObject {
    Q_OBJECT

public:
    ScriptedObjectsBusTree(ScriptObjectKind kind, ScriptingBackend& backend, QObject* parent = nullptr);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

    // The path under which it serves its objects.
    QString basePath() const;

private:
    QDBusMessage answerIntrospection(const QDBusMessage& message) const;
    // The reply to a property call; none when it comes later (a settings object's string value).
    std::optional<QDBusMessage> answerProperties(const QUuid& id, const QDBusMessage& message,
                                                 const QDBusConnection& connection);
    void answerAllPropertiesLater(const QUuid& id, const QDBusMessage& message, const QDBusConnection& connection);
    // Replies to the commands; none when the answer comes later.
    std::optional<QDBusMessage> answerSnapshotCommand(const QUuid& id, const QDBusMessage& message,
                                                      const QDBusConnection& connection);
    std::optional<QDBusMessage> answerSettingsCommand(const QUuid& id, const QDBusMessage& message,
                                                      const QDBusConnection& connection);

    bool exists(const QUuid& id) const;
    QStringList propertyNames() const;
    ScriptResult<QVariant> property(const QUuid& id, const QString& name) const;
    // A failure, or none when the value was taken; an unknown or read-only name is the caller's.
    ScriptResult<void> setProperty(const QUuid& id, const QString& name, const QVariant& value);
    bool isWritable(const QString& name) const;
    QString interfaceName() const;
    QStringList childNodes() const;

    ScriptObjectKind kind_;
    ScriptingBackend& backend_;
};

} // namespace corvane
