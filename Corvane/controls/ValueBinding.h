#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <expected>
#include <functional>
#include <optional>
#include <string>

namespace corvane {

// Turns a stored value into what a control shows, and back. Either direction may give an
// invalid QVariant ("no value").
struct ValueTransformer {
    std::function<QVariant(const QVariant&)> transformedValue;
    std::function<QVariant(const QVariant&)> reverseTransformedValue;
};

// A control's binding of one name: the object it edits and the dotted key path in that object
// ("textFontSize", "overlay.backColor"). Each step but the last names a property holding a QObject.
struct BindingInfo {
    QPointer<QObject> observedObject;
    QString keyPath;
    std::optional<ValueTransformer> valueTransformer;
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
// Binds as above, and also shows the bound value: the control's property of the binding's name
// takes the (transformed) value now and after every change the observed property notifies. What
// the model shows never comes back as a change: propagateValue ignores the control meanwhile.
void bindFollowingValue(QObject& control, const QString& bindingName, QObject& observedObject, const QString& keyPath,
                        std::optional<ValueTransformer> transformer = std::nullopt);
// Unbinds every name the control has bound.
void unbindAllValues(QObject& control);
// The control's binding of that name, if it has one.
std::optional<BindingInfo> infoForBinding(const QObject& control, const QString& bindingName);

// Sets the value at the key path: each step but the last is read as a QObject, the last is
// written with setProperty. Only declared properties are written: an unknown key adds nothing.
std::expected<void, KeyPathError> setValueForKeyPath(QObject& object, QStringView keyPath, const QVariant& value);

// The value at the key path; an invalid QVariant when the path cannot be followed.
QVariant valueForKeyPath(const QObject& object, QStringView keyPath);

// Shows the model's value again in a control that follows it under that binding name, as after a
// notification: for a user's change that the model keeps otherwise (cut to a whole number) or
// that changed nothing stored. Nothing happens without such a binding.
void showBoundValue(QObject& control, const QString& bindingName);

// Pushes a control's new value to where its binding of that name points, through the binding's
// transformer in reverse. Nothing happens when the control has no such binding, while the binding
// is showing the model's value, or when the value equals the stored one (so a change that changes
// nothing makes no undo step, save or preview). A key path that cannot be followed is logged.
void propagateValue(const QObject& control, const QVariant& value, const QString& bindingName);

} // namespace corvane
