#pragma once

#include "Corvane/scripting/AnswerHome.h"
#include "Corvane/scripting/BusScriptArguments.h"
#include "Corvane/scripting/ScriptingBackend.h"
#include "Corvane/scripting/ScriptingBusNames.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QList>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace corvane {

class PendingScriptReply;

// The application's scripting interface, on the object that the program already serves at
// /com/wrenfold/Corvane (org.freedesktop.Application). QtDBus serves one object per path, so this
// is an adaptor on that object rather than an object of its own; the scripted objects below it are
// served by virtual objects (ScriptedObjectsBusTree).
//
// Its introspection is the definition file's element for this interface; moc needs the text here,
// and a test holds the two equal.
class ScriptingApplicationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.wrenfold.Corvane.Scripting")
    Q_CLASSINFO("D-Bus Introspection",
                "  <interface name=\"com.wrenfold.Corvane.Scripting\">\n"
                "    <annotation name=\"org.freedesktop.DBus.Property.EmitsChangedSignal\" value=\"false\"/>\n"
                "    <method name=\"List\">\n"
                "      <arg name=\"command\" type=\"s\" direction=\"in\"/>\n"
                "      <arg name=\"names\" type=\"as\" direction=\"out\"/>\n"
                "    </method>\n"
                "    <method name=\"Snap\">\n"
                "      <arg name=\"arguments\" type=\"a{sv}\" direction=\"in\"/>\n"
                "      <arg name=\"snapshot\" type=\"o\" direction=\"out\"/>\n"
                "    </method>\n"
                "    <method name=\"MakeSnapshot\">\n"
                "      <arg name=\"snapshot\" type=\"o\" direction=\"out\"/>\n"
                "    </method>\n"
                "    <method name=\"MakeSettings\">\n"
                "      <arg name=\"settings\" type=\"o\" direction=\"out\"/>\n"
                "    </method>\n"
                "    <method name=\"MakeSnapshotAt\">\n"
                "      <arg name=\"index\" type=\"u\" direction=\"in\"/>\n"
                "      <arg name=\"snapshot\" type=\"o\" direction=\"out\"/>\n"
                "    </method>\n"
                "    <method name=\"MakeSettingsAt\">\n"
                "      <arg name=\"index\" type=\"u\" direction=\"in\"/>\n"
                "      <arg name=\"settings\" type=\"o\" direction=\"out\"/>\n"
                "    </method>\n"
                "    <method name=\"InsertSettings\">\n"
                "      <arg name=\"settings\" type=\"o\" direction=\"in\"/>\n"
                "      <arg name=\"index\" type=\"u\" direction=\"in\"/>\n"
                "    </method>\n"
                "    <method name=\"Delete\">\n"
                "      <arg name=\"object\" type=\"o\" direction=\"in\"/>\n"
                "    </method>\n"
                "    <method name=\"Quit\"/>\n"
                "    <method name=\"Open\"/>\n"
                "    <method name=\"Print\"/>\n"
                "    <method name=\"HideSidebar\"/>\n"
                "    <property name=\"OrderedSnapshots\" type=\"ao\" access=\"read\"/>\n"
                "    <property name=\"OrderedSettings\" type=\"ao\" access=\"read\"/>\n"
                "  </interface>\n")
    Q_PROPERTY(QList<QDBusObjectPath> OrderedSnapshots READ orderedSnapshots)
    Q_PROPERTY(QList<QDBusObjectPath> OrderedSettings READ orderedSettings)

public:
    // Runs work on a thread other than the GUI's: where Snap's named arguments are read.
    using Intake = std::function<void(std::function<void()>)>;

    // Attached to `object`, which is (or will be) registered at the root path on `connection`.
    ScriptingApplicationAdaptor(QObject* object, ScriptingBackend& backend, QDBusConnection connection, Intake intake);
    ~ScriptingApplicationAdaptor() override;

    QList<QDBusObjectPath> orderedSnapshots() const;
    QList<QDBusObjectPath> orderedSettings() const;

    // The interface's properties, as ScriptingRootProperties answers them: in their turn, like
    // the commands.
    static QStringList propertyNames();
    void answerProperty(const QDBusMessage& message, const QString& name);
    void answerAllProperties(const QDBusMessage& message);

    // The service is going: from now on every command answers "Unable to process". (An adaptor
    // cannot leave its object, so it stays until the object goes.)
    void detach();

public slots:
    QStringList List(const QString& command, const QDBusMessage& message);
    // The arguments are read on the intake, not by QtDBus on the GUI thread. (The type is named
    // whole: QtDBus finds a slot's argument types by the names moc keeps.)
    QDBusObjectPath Snap(const corvane::UnreadBusArguments& arguments, const QDBusMessage& message);
    QDBusObjectPath MakeSnapshot(const QDBusMessage& message);
    QDBusObjectPath MakeSettings(const QDBusMessage& message);
    QDBusObjectPath MakeSnapshotAt(uint index, const QDBusMessage& message);
    QDBusObjectPath MakeSettingsAt(uint index, const QDBusMessage& message);
    void InsertSettings(const QDBusObjectPath& settings, uint index, const QDBusMessage& message);
    void Delete(const QDBusObjectPath& object, const QDBusMessage& message);
    void Quit(const QDBusMessage& message);
    void Open(const QDBusMessage& message);
    void Print(const QDBusMessage& message);
    void HideSidebar(const QDBusMessage& message);

private:
    // What a command does on the GUI thread, answering through the reply.
    using Command = std::function<void(ScriptingApplicationAdaptor&, const PendingScriptReply&)>;

    // The backend, or none (after answering "Unable to process") once detached.
    ScriptingBackend* backendFor(const QDBusMessage& message) const;
    void fail(const QDBusMessage& message, const AppleScriptError& error) const;
    // QtDBus hands a slot that takes the message also the calls that carry more arguments than
    // the method declares. A method without arguments refuses those, answering as QtDBus answers
    // a call that no method's arguments match; true when it did.
    bool refusesArguments(const QDBusMessage& message) const;
    // Runs the command in its turn among the calls that came before it: each call that QtDBus
    // hands the GUI thread only queues, and the queue runs in turns with the window's events, so
    // that thousands of calls at once never hold the window. Answers "Unable to process" once
    // detached.
    void later(const QDBusMessage& message, Command command);
    // The snap, once its arguments are read.
    void snap(const PendingScriptReply& reply, const ScriptArguments& arguments);
    // The made object's path, or the failure.
    static void answerMade(const PendingScriptReply& reply, ScriptObjectKind kind, const ScriptResult<QUuid>& id);
    static void answerDone(const PendingScriptReply& reply, const ScriptResult<void>& done);

    ScriptingBackend* backend_;
    QDBusConnection connection_;
    Intake intake_;
    std::shared_ptr<AnswerHome> home_ = std::make_shared<AnswerHome>();
};

} // namespace corvane
