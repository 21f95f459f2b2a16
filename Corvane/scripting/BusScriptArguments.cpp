#include "Corvane/scripting/BusScriptArguments.h"

#include <QMetaType>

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

} // namespace

ScriptArguments busScriptArguments(const QVariantMap& fromBus)
{
    ScriptArguments arguments;
    for (auto it = fromBus.constBegin(); it != fromBus.constEnd(); ++it)
        arguments.insert(it.key(), isPlainBusValue(it.value()) ? it.value() : QVariant());
    return arguments;
}

} // namespace corvane
