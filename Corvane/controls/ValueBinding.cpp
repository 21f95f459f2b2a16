#include "Corvane/controls/ValueBinding.h"

#include "commons/logging/AppLogger.h"

#include <QHash>
#include <QMetaProperty>

namespace corvane {
namespace {

// The bindings of one control, kept as a hidden child so that they go with it.
class ValueBindings : public QObject {
public:
    static constexpr const char* childName = "corvane.valueBindings";

    explicit ValueBindings(QObject& control) : QObject(&control) { setObjectName(childName); }

    static ValueBindings* of(const QObject& control)
    {
        return dynamic_cast<ValueBindings*>(control.findChild<QObject*>(childName, Qt::FindDirectChildrenOnly));
    }

    QHash<QString, BindingInfo> bindings;
};

std::expected<QMetaProperty, KeyPathError> declaredProperty(const QObject& object, const QString& key)
{
    const QMetaObject& meta = *object.metaObject();
    const int index = meta.indexOfProperty(key.toUtf8().constData());
    if (index < 0) return std::unexpected(KeyPathError::unknownKey);
    return meta.property(index);
}

} // namespace

std::string errorDescription(KeyPathError error)
{
    switch (error) {
    case KeyPathError::noObject: return "The key path does not lead to an object.";
    case KeyPathError::unknownKey: return "The key path names an unknown property.";
    case KeyPathError::valueRejected: return "The property refused the value.";
    }
    return "Unknown key path error.";
}

std::optional<std::string> errorFailureReason(KeyPathError)
{
    return std::nullopt;
}

void bindValue(QObject& control, const QString& bindingName, QObject& observedObject, const QString& keyPath)
{
    ValueBindings* bindings = ValueBindings::of(control);
    if (!bindings) bindings = new ValueBindings(control);
    bindings->bindings.insert(bindingName, BindingInfo{&observedObject, keyPath});
}

void unbindValue(QObject& control, const QString& bindingName)
{
    if (ValueBindings* bindings = ValueBindings::of(control)) bindings->bindings.remove(bindingName);
}

std::optional<BindingInfo> infoForBinding(const QObject& control, const QString& bindingName)
{
    const ValueBindings* bindings = ValueBindings::of(control);
    if (!bindings) return std::nullopt;
    const auto found = bindings->bindings.constFind(bindingName);
    if (found == bindings->bindings.cend()) return std::nullopt;
    return *found;
}

std::expected<void, KeyPathError> setValueForKeyPath(QObject& object, QStringView keyPath, const QVariant& value)
{
    const QStringList keys = keyPath.toString().split(QLatin1Char('.'));
    QObject* target = &object;
    for (qsizetype step = 0; step + 1 < keys.size(); ++step) {
        const auto property = declaredProperty(*target, keys[step]);
        if (!property) return std::unexpected(property.error());
        target = property->read(target).value<QObject*>();
        if (!target) return std::unexpected(KeyPathError::noObject);
    }
    const auto property = declaredProperty(*target, keys.back());
    if (!property) return std::unexpected(property.error());
    if (!property->write(target, value)) return std::unexpected(KeyPathError::valueRejected);
    return {};
}

void propagateValue(const QObject& control, const QVariant& value, const QString& bindingName)
{
    const auto binding = infoForBinding(control, bindingName);
    if (!binding) return;
    if (!binding->observedObject) {
        wren::AppLogger::error(KeyPathError::noObject, __func__, __LINE__);
        return;
    }
    const auto written = setValueForKeyPath(*binding->observedObject, binding->keyPath, value);
    if (!written) wren::AppLogger::error(written.error(), __func__, __LINE__);
}

} // namespace corvane
