#pragma once

#include "Corvane/scripting/AppleScriptError.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QPointer>
#include <QVariantMap>

namespace corvane {

class ScriptingApplicationAdaptor;

// org.freedesktop.DBus.Properties of the application's object, in place of QtDBus's own: QtDBus
// reads and sends an adaptor's property on the GUI thread the moment the call comes, so that
// thousands of reads of a long element list would hold the window back to back. The scripting
// interface's properties are answered in their turn with its commands (in turns with the
// window's events); the properties of the object's other interfaces as QtDBus answers them.
// It adds nothing to the object's introspection, where QtDBus names the interface already.
class ScriptingRootProperties : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.DBus.Properties")
    Q_CLASSINFO("D-Bus Introspection", "")

public:
    ScriptingRootProperties(QObject* object, ScriptingApplicationAdaptor& scripting, QDBusConnection connection);

public slots:
    QDBusVariant Get(const QString& interface, const QString& name, const QDBusMessage& message);
    QVariantMap GetAll(const QString& interface, const QDBusMessage& message);
    void Set(const QString& interface, const QString& name, const QDBusVariant& value, const QDBusMessage& message);

private:
    // The other adaptor of the object that serves the interface; none for an interface not served.
    QDBusAbstractAdaptor* adaptorFor(const QString& interface) const;
    bool isScripting(const QString& interface) const;
    void fail(const QDBusMessage& message, QDBusError::ErrorType type, const QString& text) const;
    // A name past its limit, answered as the scripting interface answers any text past its limit.
    void refuse(const QDBusMessage& message, const AppleScriptError& error) const;

    QPointer<ScriptingApplicationAdaptor> scripting_;
    QDBusConnection connection_;
};

} // namespace corvane
