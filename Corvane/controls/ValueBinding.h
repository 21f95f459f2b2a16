#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <expected>
#include <optional>
#include <string>

namespace corvane {

// A control's binding of one name: the object it edits and the dotted key path in that object
// ("textFontSize", "overlay.backColor"). Each step but the last names a property holding a QObject.
struct BindingInfo {
    QPointer<QObject> observedObject;
    QString keyPath;
};

// Why a value could not be set at a key path.
enum class KeyPathError {
    noObject,      // the bound object is gone, or a step of the path holds no object
    unknownKey,    // a step names no property of its object
    valueRejected, // the last property refused the value (read-only, or no conversion)
};

std::string errorDescription(KeyPathError error);
std::optional<std::string> errorFailureReason(KeyPathError error);

// Binds the control under the name, replacing an earlier binding of that name. The binding
// lives as long as the control; it does not keep the observed object alive.
void bindValue(QObject& control, const QString& bindingName, QObject& observedObject, const QString& keyPath);
void unbindValue(QObject& control, const QString& bindingName);
// The control's binding of that name, if it has one.
std::optional<BindingInfo> infoForBinding(const QObject& control, const QString& bindingName);

// Sets the value at the key path: each step but the last is read as a QObject, the last is
// written with setProperty. Only declared properties are written: an unknown key adds nothing.
std::expected<void, KeyPathError> setValueForKeyPath(QObject& object, QStringView keyPath, const QVariant& value);

// Pushes a control's new value to where its binding of that name points. Nothing happens when the
// control has no such binding; a key path that cannot be followed is logged as an error.
void propagateValue(const QObject& control, const QVariant& value, const QString& bindingName);

} // namespace corvane
