#pragma once

#include "Corvane/scripting/AnswerHome.h"
#include "Corvane/scripting/ScriptingBackend.h"
#include "Corvane/scripting/ScriptingBusNames.h"

#include <QDBusVirtualObject>

#include <memory>
#include <optional>

namespace corvane {

// The scripted snapshots, or the scripted settings objects, on the bus: one virtual object serves
// the whole subtree of its kind, so that a path that names no object of the store (a deleted one,
// a made-up one) answers "Object not found" (E4) rather than the bus's own error, and so that
// objects need no registration of their own as scripts make and delete them.
// It answers introspection and properties itself, from the published definition.
//
// Made on the GUI thread, it may be moved to a thread of its own (the service's intake), where
// QtDBus then hands it its messages: there each message's named arguments are read and every text
// is checked against its limit, so that what a caller sends, of any size, is refused before the
// GUI thread holds it. The rest of the answer runs on the thread that made the tree, in the order
// the messages came.
class ScriptedObjectsBusTree : public QDBusVirtualObject {
    Q_OBJECT

public:
    ScriptedObjectsBusTree(ScriptObjectKind kind, ScriptingBackend& backend, QObject* parent = nullptr);
    // On the thread that made it; its own thread, if it has one, has ended.
    ~ScriptedObjectsBusTree() override;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

    // The path under which it serves its objects.
    QString basePath() const;

private:
    // On the thread that made the tree, with the command's named arguments read by the intake.
    void answer(const QDBusMessage& message, const QDBusConnection& connection,
                const std::optional<ScriptArguments>& arguments);
    QDBusMessage answerIntrospection(const QDBusMessage& message) const;
    // The reply to a property call; none when it comes later (a settings object's string value).
    std::optional<QDBusMessage> answerProperties(const QUuid& id, const QDBusMessage& message,
                                                 const QDBusConnection& connection);
    void answerAllPropertiesLater(const QUuid& id, const QDBusMessage& message, const QDBusConnection& connection);
    // Replies to the commands; none when the answer comes later.
    std::optional<QDBusMessage> answerSnapshotCommand(const QUuid& id, const QDBusMessage& message,
                                                      const std::optional<ScriptArguments>& arguments,
                                                      const QDBusConnection& connection);
    std::optional<QDBusMessage> answerSettingsCommand(const QUuid& id, const QDBusMessage& message,
                                                      const std::optional<ScriptArguments>& arguments,
                                                      const QDBusConnection& connection);

    bool exists(const QUuid& id) const;
    QStringList propertyNames() const;
    ScriptResult<QVariant> property(const QUuid& id, const QString& name) const;
    // The settings of a snapshot are an object path; every other property is a text.
    bool takesObjectPath(const QString& name) const;
    // Whether the property takes the value: a text within its limit, or an object path.
    ScriptResult<void> checkPropertyValue(const QString& name, const QVariant& value) const;
    // A failure, or none when the value was taken; an unknown or read-only name is the caller's.
    ScriptResult<void> setProperty(const QUuid& id, const QString& name, const QVariant& value);
    bool isWritable(const QString& name) const;
    QString interfaceName() const;
    QStringList childNodes() const;

    ScriptObjectKind kind_;
    ScriptingBackend& backend_;
    // The thread that made the tree, where messages are answered.
    std::shared_ptr<AnswerHome> gui_ = std::make_shared<AnswerHome>();
};

} // namespace corvane
