/*
 * Turns a bus call's named arguments into script arguments, putting an empty value in place of any
 * kind not listed as plain. A map already read is copied entry by entry without limits; one still
 * in its message is walked by hand, so that the count and the sizes are checked as each entry is
 * met. The stream operators of the placeholder type let QtDBus pass such an argument on unread.
 */
#include "Corvane/scripting/BusScriptArguments.h"

#include "Corvane/scripting/ScriptTextLimits.h"

#include <QDBusMetaType>
#include <QDBusVariant>
#include <QMetaType>

#include <optional>

namespace corvane {
namespace {

bool isPlainBusValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QStringList:
    case QMetaType::QByteArray:
    case QMetaType::Bool:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double: return true;
    default: return false;
    }
}

QVariant plainBusValue(const QVariant& value) { return isPlainBusValue(value) ? value : QVariant(); }

} // namespace

// Found by QtDBus through the type's namespace.
QDBusArgument& operator<<(QDBusArgument& argument, const UnreadBusArguments&)
{
    // Only its signature is asked for: an empty a{sv}.
    argument.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QDBusVariant>());
    argument.endMap();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, UnreadBusArguments& unread)
{
    // Keeps a handle on the message's data and begins no map, so the reader later starts at the
    // dictionary itself.
    unread.argument = argument;
    return argument;
}

ScriptArguments busScriptArguments(const QVariantMap& fromBus)
{
    ScriptArguments arguments;
    for (auto it = fromBus.constBegin(); it != fromBus.constEnd(); ++it) arguments.insert(it.key(), plainBusValue(*it));
    return arguments;
}

std::expected<ScriptArguments, AppleScriptError> readBusScriptArguments(const QDBusArgument& fromBus)
{
    // Tested before the map is begun, as the loop takes each key as text and each value as a
    // variant.
    if (fromBus.currentType() != QDBusArgument::MapType || fromBus.currentSignature() != QLatin1String("a{sv}"))
        return std::unexpected(AppleScriptError{AppleScriptError::Error::invalid});
    ScriptArguments arguments;
    qsizetype count = 0;
    // Every map and entry begun is ended, also when reading stops at a limit: each holds a reader
    // of its own until then.
    std::optional<AppleScriptError> refused;
    fromBus.beginMap();
    while (!refused && !fromBus.atEnd()) {
        // Counted before the entry is begun, so the first one past the limit is refused unread and
        // only the map is left to end.
        if (++count > scriptTextLimits::argumentNames) {
            refused = tooManyArgumentNames();
            break;
        }
        QString name;
        QDBusVariant value;
        fromBus.beginMapEntry();
        fromBus >> name;
        const QString aName = QStringLiteral("An argument's name");
        // The name is checked before its value is read; a refusal here must end the entry itself,
        // as the usual end comes after the value.
        if (auto checked = checkScriptText(aName, name, scriptTextLimits::name); !checked) {
            refused = checked.error();
            fromBus.endMapEntry();
            break;
        }
        fromBus >> value;
        fromBus.endMapEntry();
        const QVariant plain = plainBusValue(value.variant());
        const QString what = QStringLiteral("The argument \"%1\"").arg(name);
        // The entry is already ended here, so a refusal needs no break: the loop's condition stops
        // it.
        if (auto checked = checkScriptText(what, plain, scriptArgumentLimit(name)); !checked) refused = checked.error();
        else arguments.insert(name, plain);
    }
    fromBus.endMap();
    if (refused) return std::unexpected(std::move(*refused));
    return arguments;
}

void registerUnreadBusArguments() { qDBusRegisterMetaType<UnreadBusArguments>(); }

} // namespace corvane
