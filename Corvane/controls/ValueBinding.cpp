/*
 * Ties a control's named value to a property reached by a dotted key path, in either direction.
 * The bindings live in a hidden child of the control, found again by its object name, so they need
 * no outside registry and are destroyed with the control. Model changes reach the control through
 * a BindingFollower, whose forward slot is connected to the property's notify signal; the
 * control's changes go back through propagateValue. The follower's showing_ flag joins the two
 * paths: it is set while the model's value is written, and propagateValue then returns early,
 * which stops an endless echo.
 */
#include "Corvane/controls/ValueBinding.h"

#include "commons/logging/AppLogger.h"

#include <QHash>
#include <QMetaProperty>

namespace corvane {
namespace {

// Looks in the meta object, so a dynamic property added at run time counts as unknown.
std::expected<QMetaProperty, KeyPathError> declaredProperty(const QObject& object, const QString& key)
{
    const QMetaObject& meta = *object.metaObject();
    const int index = meta.indexOfProperty(key.toUtf8().constData());
    if (index < 0) return std::unexpected(KeyPathError::unknownKey);
    return meta.property(index);
}

// The object holding the last step of a key path, and that step's property.
std::expected<std::pair<QObject*, QMetaProperty>, KeyPathError> lastStep(const QObject& object, QStringView keyPath)
{
    // For "overlay.backColor" the loop runs once, reads overlay as the new target, and backColor
    // is then looked up on that object. A single key skips the loop and stays on the given object.
    // An empty path still splits into one empty key, so back() has an element to return and the
    // lookup fails with unknownKey.
    const QStringList keys = keyPath.toString().split(QLatin1Char('.'));
    // Reading and writing share this walk, and a write needs a mutable object; the walk itself
    // changes nothing.
    QObject* target = const_cast<QObject*>(&object);
    for (qsizetype step = 0; step + 1 < keys.size(); ++step) {
        const auto property = declaredProperty(*target, keys[step]);
        if (!property) return std::unexpected(property.error());
        // The conversion gives null for a null pointer and also for a property that holds no
        // object, such as a number in mid-path, so both end as noObject.
        target = property->read(target).value<QObject*>();
        if (!target) return std::unexpected(KeyPathError::noObject);
    }
    const auto property = declaredProperty(*target, keys.back());
    if (!property) return std::unexpected(property.error());
    return std::pair{target, *property};
}

} // namespace

// Shows the observed value in the control's property of the binding's name, now and after each
// notification. While it writes, the binding counts as showing the model's value.
class BindingFollower : public QObject {
    Q_OBJECT

public:
    BindingFollower(QObject& control, QString bindingName, QObject& observed, QString keyPath,
                    std::optional<ValueTransformer> transformer)
        : QObject(&control), control_(control), bindingName_(std::move(bindingName)), observed_(&observed),
          keyPath_(std::move(keyPath)), transformer_(std::move(transformer))
    {
    }

    bool isShowingModelValue() const { return showing_; }

public slots:
    void forward()
    {
        if (!observed_) return;
        QVariant value = valueForKeyPath(*observed_, keyPath_);
        // A transformer may lack this direction; calling an empty std::function would throw, so
        // the value then passes unchanged.
        if (transformer_ && transformer_->transformedValue) value = transformer_->transformedValue(value);
        // Setting the property can make the control emit its change signal at once, inside this
        // call, so the flag has to surround the write.
        showing_ = true;
        control_.setProperty(bindingName_.toUtf8().constData(), value);
        showing_ = false;
    }

private:
    QObject& control_;
    QString bindingName_;
    QPointer<QObject> observed_;
    QString keyPath_;
    std::optional<ValueTransformer> transformer_;
    bool showing_ = false;
};

namespace {

// The bindings of one control, kept as a hidden child so that they go with it.
class ValueBindings : public QObject {
public:
    static constexpr const char* childName = "corvane.valueBindings";

    explicit ValueBindings(QObject& control) : QObject(&control) { setObjectName(childName); }

    static ValueBindings* of(const QObject& control)
    {
        // The class has no Q_OBJECT macro, so the search goes by name and dynamic_cast, not
        // qobject_cast, confirms the type.
        return dynamic_cast<ValueBindings*>(control.findChild<QObject*>(childName, Qt::FindDirectChildrenOnly));
    }

    void remove(const QString& name)
    {
        bindings.remove(name);
        // Deleting the follower also ends its connection to the model. The control owns it as a
        // child, so the QPointer guards against one that is already destroyed.
        if (QPointer<BindingFollower> follower = followers.take(name)) delete follower.data();
    }

    QHash<QString, BindingInfo> bindings;
    // Holds entries just for names bound with bindFollowingValue; a plain bindValue leaves none.
    QHash<QString, QPointer<BindingFollower>> followers;
};

} // namespace

std::string errorDescription(KeyPathError error)
{
    switch (error) {
    case KeyPathError::noObject: return "The key path does not lead to an object.";
    case KeyPathError::unknownKey: return "The key path names an unknown property.";
    case KeyPathError::valueRejected: return "The property refused the value.";
    }
    // Reached by a value outside the enumerators, which a cast could produce.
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
    // Removing first deletes an old follower of this name, which would otherwise go on writing its
    // own model's value into the control.
    bindings->remove(bindingName);
    bindings->bindings.insert(bindingName, BindingInfo{&observedObject, keyPath, std::nullopt});
}

void bindFollowingValue(QObject& control, const QString& bindingName, QObject& observedObject, const QString& keyPath,
                        std::optional<ValueTransformer> transformer)
{
    // Has to come first: it clears the earlier binding and creates the ValueBindings child that
    // the next line uses without a null check.
    bindValue(control, bindingName, observedObject, keyPath);
    ValueBindings* bindings = ValueBindings::of(control);
    bindings->bindings[bindingName].valueTransformer = transformer;
    auto* follower = new BindingFollower(control, bindingName, observedObject, keyPath, std::move(transformer));
    bindings->followers.insert(bindingName, follower);
    const auto step = lastStep(observedObject, keyPath);
    // On a bad path the binding and its follower stay registered, but nothing is connected or
    // shown; showBoundValue can still try the path again later.
    if (!step) {
        wren::AppLogger::error(step.error(), __func__, __LINE__);
        return;
    }
    if (step->second.hasNotifySignal()) {
        // The notify signal is known only at run time, so the connection is made between
        // QMetaMethods. The slot takes no arguments and therefore fits a notify signal with or
        // without parameters.
        const QMetaMethod forward = follower->metaObject()->method(follower->metaObject()->indexOfSlot("forward()"));
        QObject::connect(step->first, step->second.notifySignal(), follower, forward);
    }
    // A property without a notify signal is shown this once, and afterwards on showBoundValue.
    follower->forward();
}

void unbindValue(QObject& control, const QString& bindingName)
{
    if (ValueBindings* bindings = ValueBindings::of(control)) bindings->remove(bindingName);
}

void unbindAllValues(QObject& control)
{
    // keys() returns a separate list, so removing entries from the hash does not disturb the loop.
    if (ValueBindings* bindings = ValueBindings::of(control))
        for (const QString& name : bindings->bindings.keys()) bindings->remove(name);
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
    const auto step = lastStep(object, keyPath);
    if (!step) return std::unexpected(step.error());
    if (!step->second.write(step->first, value)) return std::unexpected(KeyPathError::valueRejected);
    return {};
}

QVariant valueForKeyPath(const QObject& object, QStringView keyPath)
{
    const auto step = lastStep(object, keyPath);
    // The reason for a failure is dropped here; a caller that needs it gets it from
    // setValueForKeyPath.
    return step ? step->second.read(step->first) : QVariant();
}

void showBoundValue(QObject& control, const QString& bindingName)
{
    const ValueBindings* bindings = ValueBindings::of(control);
    if (!bindings) return;
    if (const QPointer<BindingFollower> follower = bindings->followers.value(bindingName)) follower->forward();
}

void propagateValue(const QObject& control, const QVariant& value, const QString& bindingName)
{
    const ValueBindings* bindings = ValueBindings::of(control);
    if (!bindings) return;
    const auto found = bindings->bindings.constFind(bindingName);
    if (found == bindings->bindings.cend()) return;
    const BindingInfo& binding = *found;
    // This change is the echo of forward writing the model's value. Sending it back could store a
    // transformed or rounded form of what the model already holds.
    if (const auto follower = bindings->followers.value(bindingName); follower && follower->isShowingModelValue()) return;
    if (!binding.observedObject) {
        wren::AppLogger::error(KeyPathError::noObject, __func__, __LINE__);
        return;
    }
    const QVariant stored = (binding.valueTransformer && binding.valueTransformer->reverseTransformedValue)
                                ? binding.valueTransformer->reverseTransformedValue(value)
                                : value;
    // A shown text that names no stored value leaves the stored value alone.
    if (!stored.isValid()) return;
    const QVariant current = valueForKeyPath(*binding.observedObject, binding.keyPath);
    // An invalid current value does not count as equal, so a path that cannot be followed goes on
    // to the write, whose error is then logged.
    if (current.isValid() && current == stored) return;
    const auto written = setValueForKeyPath(*binding.observedObject, binding.keyPath, stored);
    if (!written) wren::AppLogger::error(written.error(), __func__, __LINE__);
}

} // namespace corvane

#include "ValueBinding.moc"
