/*
 * Answers property calls on the application's object by choosing a path from the interface name.
 * Names are checked against their limit first. Reads of the scripting interface are then handed to
 * the scripting adaptor together with the message, while calls for a sibling adaptor are carried
 * out at once through Qt's meta-object data. Failures are sent as error replies over the stored
 * connection, and the slot's own return value is then not sent. The scripting adaptor is held by a
 * weak pointer, so reads are no longer handed to it once it is destroyed.
 */
#include "Corvane/scripting/ScriptingRootProperties.h"

#include "Corvane/scripting/PendingScriptReply.h"
#include "Corvane/scripting/ScriptTextLimits.h"
#include "Corvane/scripting/ScriptingApplicationAdaptor.h"

#include <QDBusError>
#include <QMetaProperty>

namespace corvane {
namespace {

const char* interfaceOf(const QObject& adaptor)
{
    const QMetaObject* meta = adaptor.metaObject();
    const int index = meta->indexOfClassInfo("D-Bus Interface");
    return index < 0 ? "" : meta->classInfo(index).value();
}

// The adaptor's own properties, past those of QDBusAbstractAdaptor.
QMetaProperty adaptorProperty(const QObject& adaptor, const QString& name)
{
    const QMetaObject* meta = adaptor.metaObject();
    const int index = meta->indexOfProperty(name.toUtf8().constData());
    // One comparison covers two cases: an unknown name has index -1, and an inherited property
    // such as QObject's objectName has an index below the base class's count. Both give an invalid
    // QMetaProperty, which is neither readable nor writable.
    if (index < QDBusAbstractAdaptor::staticMetaObject.propertyCount()) return {};
    return meta->property(index);
}

// The interface and property names against a name's limit, before anything compares, copies or
// repeats them: a caller's name of any length costs the GUI thread no more than a short one.
std::expected<void, AppleScriptError> checkPropertyCall(const QString& interface, const QString* name = nullptr)
{
    if (auto checked = checkScriptText(QStringLiteral("The interface name"), interface, scriptTextLimits::name);
        !checked)
        return checked;
    if (!name) return {};
    return checkScriptText(QStringLiteral("The property name"), *name, scriptTextLimits::name);
}

} // namespace

ScriptingRootProperties::ScriptingRootProperties(QObject* object, ScriptingApplicationAdaptor& scripting,
                                                 QDBusConnection connection)
    : QDBusAbstractAdaptor(object), scripting_(&scripting), connection_(std::move(connection))
{
}

bool ScriptingRootProperties::isScripting(const QString& interface) const
{
    // The weak pointer is tested first, so after the adaptor is destroyed no interface name counts
    // as the scripting one.
    return scripting_ && interface == QLatin1String(interfaceOf(*scripting_));
}

QDBusAbstractAdaptor* ScriptingRootProperties::adaptorFor(const QString& interface) const
{
    // Adaptors are direct children of the object they serve. This one is skipped, so it does not
    // offer properties of its own interface.
    for (auto* adaptor : parent()->findChildren<QDBusAbstractAdaptor*>(Qt::FindDirectChildrenOnly))
        if (adaptor != this && interface == QLatin1String(interfaceOf(*adaptor))) return adaptor;
    return nullptr;
}

void ScriptingRootProperties::fail(const QDBusMessage& message, QDBusError::ErrorType type, const QString& text) const
{
    // Marking the reply as delayed keeps QtDBus from also sending the slot's return value, so
    // callers may return an empty value after this.
    message.setDelayedReply(true);
    connection_.send(message.createErrorReply(type, text));
}

void ScriptingRootProperties::refuse(const QDBusMessage& message, const AppleScriptError& error) const
{
    message.setDelayedReply(true);
    connection_.send(scriptErrorReply(message, error));
}

QDBusVariant ScriptingRootProperties::Get(const QString& interface, const QString& name, const QDBusMessage& message)
{
    if (const auto checked = checkPropertyCall(interface, &name); !checked) {
        refuse(message, checked.error());
        return {};
    }
    // D-Bus allows an empty interface name. It then counts as the scripting interface only if the
    // property name is one of its own; any other name is looked for in a sibling adaptor.
    const bool ours = isScripting(interface) || (interface.isEmpty() && scripting_ &&
                                                 ScriptingApplicationAdaptor::propertyNames().contains(name));
    if (ours && ScriptingApplicationAdaptor::propertyNames().contains(name)) {
        scripting_->answerProperty(message, name);
        return {};
    }
    QDBusAbstractAdaptor* other = ours ? nullptr : adaptorFor(interface);
    if (!ours && !other && !interface.isEmpty()) {
        fail(message, QDBusError::UnknownInterface, QStringLiteral("Interface %1 was not found.").arg(interface));
        return {};
    }
    // A scripting call with an unknown name arrives here with no other adaptor, so the property
    // stays invalid and the answer is UnknownProperty, not UnknownInterface.
    const QMetaProperty property = other ? adaptorProperty(*other, name) : QMetaProperty();
    if (!property.isReadable()) {
        fail(message, QDBusError::UnknownProperty, QStringLiteral("No property %1 here.").arg(name));
        return {};
    }
    return QDBusVariant(property.read(other));
}

QVariantMap ScriptingRootProperties::GetAll(const QString& interface, const QDBusMessage& message)
{
    if (const auto checked = checkPropertyCall(interface); !checked) {
        refuse(message, checked.error());
        return {};
    }
    // An empty interface name gives the scripting properties alone while that adaptor exists;
    // those of sibling adaptors are not merged in.
    if (isScripting(interface) || (interface.isEmpty() && scripting_)) {
        scripting_->answerAllProperties(message);
        return {};
    }
    QDBusAbstractAdaptor* other = adaptorFor(interface);
    if (!other) {
        fail(message, QDBusError::UnknownInterface, QStringLiteral("Interface %1 was not found.").arg(interface));
        return {};
    }
    QVariantMap values;
    const QMetaObject* meta = other->metaObject();
    // Starting at the base class's count leaves inherited properties such as objectName out of the
    // map.
    for (int index = QDBusAbstractAdaptor::staticMetaObject.propertyCount(); index < meta->propertyCount(); ++index)
        if (const QMetaProperty property = meta->property(index); property.isReadable())
            values.insert(QString::fromLatin1(property.name()), property.read(other));
    return values;
}

void ScriptingRootProperties::Set(const QString& interface, const QString& name, const QDBusVariant& value,
                                  const QDBusMessage& message)
{
    if (const auto checked = checkPropertyCall(interface, &name); !checked) return refuse(message, checked.error());
    // Scripting properties are not written through this slot: a known name is answered as
    // read-only and an unknown one as missing, and the value is not looked at.
    if (isScripting(interface) || (interface.isEmpty() && ScriptingApplicationAdaptor::propertyNames().contains(name))) {
        if (ScriptingApplicationAdaptor::propertyNames().contains(name))
            return fail(message, QDBusError::PropertyReadOnly, QStringLiteral("%1 is read-only.").arg(name));
        return fail(message, QDBusError::UnknownProperty, QStringLiteral("No property %1 here.").arg(name));
    }
    QDBusAbstractAdaptor* other = adaptorFor(interface);
    if (!other && !interface.isEmpty())
        return fail(message, QDBusError::UnknownInterface, QStringLiteral("Interface %1 was not found.").arg(interface));
    const QMetaProperty property = other ? adaptorProperty(*other, name) : QMetaProperty();
    if (!property.isValid()) return fail(message, QDBusError::UnknownProperty, QStringLiteral("No property %1 here.").arg(name));
    // The write happens inside the condition, and only for a writable property. A write that Qt
    // rejects, for instance because the value does not convert to the property's type, gets the
    // same error as a property without a setter.
    if (!property.isWritable() || !property.write(other, value.variant()))
        return fail(message, QDBusError::PropertyReadOnly, QStringLiteral("%1 cannot be set.").arg(name));
}

} // namespace corvane
