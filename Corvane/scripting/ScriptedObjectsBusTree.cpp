#include "Corvane/scripting/ScriptedObjectsBusTree.h"

#include "Corvane/scripting/PendingScriptReply.h"
#include "Corvane/scripting/BusScriptArguments.h"
#include "Corvane/scripting/ScriptTextLimits.h"
#include "Corvane/scripting/ScriptingDefinition.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QVariantMap>

namespace corvane {
namespace {

constexpr const char* busIntrospectableInterface = "org.freedesktop.DBus.Introspectable";
constexpr const char* busPropertiesInterface = "org.freedesktop.DBus.Properties";

const char* const busIntrospectionDoctype =
    "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n";

const char* const busIntrospectableElement = "  <interface name=\"org.freedesktop.DBus.Introspectable\">\n"
                                             "    <method name=\"Introspect\">\n"
                                             "      <arg name=\"xml_data\" type=\"s\" direction=\"out\"/>\n"
                                             "    </method>\n"
                                             "  </interface>\n";

const char* const busPropertiesElement = "  <interface name=\"org.freedesktop.DBus.Properties\">\n"
                                         "    <method name=\"Get\">\n"
                                         "      <arg name=\"interface_name\" type=\"s\" direction=\"in\"/>\n"
                                         "      <arg name=\"property_name\" type=\"s\" direction=\"in\"/>\n"
                                         "      <arg name=\"value\" type=\"v\" direction=\"out\"/>\n"
                                         "    </method>\n"
                                         "    <method name=\"Set\">\n"
                                         "      <arg name=\"interface_name\" type=\"s\" direction=\"in\"/>\n"
                                         "      <arg name=\"property_name\" type=\"s\" direction=\"in\"/>\n"
                                         "      <arg name=\"value\" type=\"v\" direction=\"in\"/>\n"
                                         "    </method>\n"
                                         "    <method name=\"GetAll\">\n"
                                         "      <arg name=\"interface_name\" type=\"s\" direction=\"in\"/>\n"
                                         "      <arg name=\"values\" type=\"a{sv}\" direction=\"out\"/>\n"
                                         "    </method>\n"
                                         "  </interface>\n";

bool holdsScriptText(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<QString>();
}

// The a{sv} argument of a command, made plain; none when the call has another signature.
std::optional<ScriptArguments> namedScriptArguments(const QDBusMessage& message)
{
    if (message.signature() != QLatin1String("a{sv}") || message.arguments().size() != 1) return std::nullopt;
    const QVariant argument = message.arguments().constFirst();
    if (argument.metaType() == QMetaType::fromType<QVariantMap>()) return busScriptArguments(argument.toMap());
    if (argument.metaType() != QMetaType::fromType<QDBusArgument>()) return std::nullopt;
    return busScriptArguments(qdbus_cast<QVariantMap>(argument.value<QDBusArgument>()));
}

QDBusMessage standardFailureReply(const QDBusMessage& message, AppleScriptError::Error error)
{
    return scriptErrorReply(message, error);
}

QDBusMessage busUnknownMethodReply(const QDBusMessage& message)
{
    return message.createErrorReply(QDBusError::UnknownMethod,
                                    QStringLiteral("No method %1.%2 with the signature \"%3\" here.")
                                        .arg(message.interface(), message.member(), message.signature()));
}

QString kindInterfaceName(ScriptObjectKind kind)
{
    return QString::fromLatin1(kind == ScriptObjectKind::snapshot ? scriptingBus::snapshotInterface
                                                                  : scriptingBus::settingsInterface);
}

QStringList kindCommandNames(ScriptObjectKind kind)
{
    if (kind == ScriptObjectKind::snapshot)
        return {QStringLiteral("Save"), QStringLiteral("Select"), QStringLiteral("Export")};
    return {QStringLiteral("Update"), QStringLiteral("Save")};
}

// A command of the other kind of scripted object, sent here: a command whose receiver is not of
// its class, which scripts hear as an invalid command rather than as a method the bus lacks.
bool isOtherKindsCommand(ScriptObjectKind kind, const QString& interface, const QString& member)
{
    const ScriptObjectKind other =
        kind == ScriptObjectKind::snapshot ? ScriptObjectKind::settings : ScriptObjectKind::snapshot;
    if (!kindCommandNames(other).contains(member)) return false;
    if (interface == kindInterfaceName(other)) return true;
    return (interface.isEmpty() || interface == kindInterfaceName(kind)) && !kindCommandNames(kind).contains(member);
}

// Starts a command that answers later, with no output.
ScriptCompletion<void> answerCommandLater(const QDBusConnection& connection, const QDBusMessage& message)
{
    const PendingScriptReply reply(connection, message);
    return [reply](ScriptResult<void> done) {
        if (done)
            reply.succeed();
        else
            reply.fail(done.error());
    };
}

} // namespace

ScriptedObjectsBusTree::ScriptedObjectsBusTree(ScriptObjectKind kind, ScriptingBackend& backend, QObject* parent)
    : QDBusVirtualObject(parent), kind_(kind), backend_(backend)
{
}

QString ScriptedObjectsBusTree::basePath() const
{
    return QString::fromLatin1(kind_ == ScriptObjectKind::snapshot ? scriptingBus::snapshotsPath
                                                                   : scriptingBus::settingsPath);
}

QString ScriptedObjectsBusTree::interfaceName() const { return kindInterfaceName(kind_); }

// Introspection is answered in handleMessage; this is what QtDBus would add for an object.
QString ScriptedObjectsBusTree::introspect(const QString&) const
{
    return ScriptingDefinition::interfaceElement(interfaceName());
}

bool ScriptedObjectsBusTree::exists(const QUuid& id) const
{
    return kind_ == ScriptObjectKind::snapshot ? backend_.hasSnapshot(id) : backend_.hasSettings(id);
}

bool ScriptedObjectsBusTree::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    if (message.type() != QDBusMessage::MethodCallMessage) return false;
    const QString interface = message.interface();
    const auto answer = [&](const QDBusMessage& reply) {
        connection.send(reply);
        return true;
    };

    if (message.path() == basePath()) {
        if (interface == QLatin1String(busIntrospectableInterface) && message.member() == QLatin1String("Introspect"))
            return answer(answerIntrospection(message));
        return answer(standardFailureReply(message, AppleScriptError::Error::notFound));
    }
    const auto target = scriptObjectAt(message.path());
    if (!target || target->kind != kind_ || !exists(target->id))
        return answer(standardFailureReply(message, AppleScriptError::Error::notFound));

    if (interface == QLatin1String(busIntrospectableInterface)) {
        if (message.member() == QLatin1String("Introspect") && message.signature().isEmpty())
            return answer(answerIntrospection(message));
        return answer(busUnknownMethodReply(message));
    }
    if (interface == QLatin1String(busPropertiesInterface)) {
        if (const auto reply = answerProperties(target->id, message, connection)) connection.send(*reply);
        return true;
    }
    if (isOtherKindsCommand(kind_, interface, message.member()))
        return answer(standardFailureReply(message, AppleScriptError::Error::invalid));
    if (!interface.isEmpty() && interface != interfaceName())
        return answer(message.createErrorReply(QDBusError::UnknownInterface,
                                               QStringLiteral("No interface %1 here.").arg(interface)));
    const auto reply = kind_ == ScriptObjectKind::snapshot ? answerSnapshotCommand(target->id, message, connection)
                                                           : answerSettingsCommand(target->id, message, connection);
    if (reply) connection.send(*reply);
    return true;
}

QDBusMessage ScriptedObjectsBusTree::answerIntrospection(const QDBusMessage& message) const
{
    QString xml = QString::fromLatin1(busIntrospectionDoctype) + QStringLiteral("<node>\n") +
                  QString::fromLatin1(busIntrospectableElement);
    if (message.path() == basePath()) {
        for (const QString& child : childNodes()) xml += QStringLiteral("  <node name=\"%1\"/>\n").arg(child);
    } else {
        xml += QString::fromLatin1(busPropertiesElement) + QStringLiteral("  ") +
               ScriptingDefinition::interfaceElement(interfaceName()) + u'\n';
    }
    xml += QStringLiteral("</node>\n");
    return message.createReply(xml);
}

// The objects of this kind that scripts can reach: the elements, and for settings also those of
// the snapshots.
QStringList ScriptedObjectsBusTree::childNodes() const
{
    QList<QUuid> ids;
    if (kind_ == ScriptObjectKind::snapshot) {
        ids = backend_.orderedSnapshots();
    } else {
        ids = backend_.orderedSettings();
        for (const QUuid& snapshot : backend_.orderedSnapshots())
            if (const auto settings = backend_.snapshotSettings(snapshot); settings && !ids.contains(*settings))
                ids.append(*settings);
    }
    QStringList names;
    for (const QUuid& id : ids) names.append(id.toString(QUuid::Id128));
    return names;
}

std::optional<QDBusMessage> ScriptedObjectsBusTree::answerProperties(const QUuid& id, const QDBusMessage& message,
                                                                     const QDBusConnection& connection)
{
    const QString member = message.member();
    const QVariantList arguments = message.arguments();
    const QString signature = message.signature();
    const bool known = (member == QLatin1String("Get") && signature == QLatin1String("ss")) ||
                       (member == QLatin1String("Set") && signature == QLatin1String("ssv")) ||
                       (member == QLatin1String("GetAll") && signature == QLatin1String("s"));
    if (!known) return busUnknownMethodReply(message);
    const QString interface = arguments.at(0).toString();
    if (!interface.isEmpty() && interface != interfaceName())
        return message.createErrorReply(QDBusError::UnknownInterface,
                                        QStringLiteral("No interface %1 here.").arg(interface));

    // A settings object's string value may first write its pictures' files, and a string value set
    // may first read the picture files it names: both answer once done.
    const bool stringValue = kind_ == ScriptObjectKind::settings &&
                             (member == QLatin1String("GetAll") || arguments.at(1).toString() == QLatin1String("StringValue"));
    if (stringValue && member == QLatin1String("GetAll")) {
        answerAllPropertiesLater(id, message, connection);
        return std::nullopt;
    }
    if (stringValue && member == QLatin1String("Get")) {
        const PendingScriptReply reply(connection, message);
        backend_.readSettingsStringValue(id, [reply](ScriptResult<QString> text) {
            if (!text) return reply.fail(text.error());
            reply.succeed({QVariant::fromValue(QDBusVariant(*text))});
        });
        return std::nullopt;
    }
    if (stringValue && member == QLatin1String("Set")) {
        const QVariant value = arguments.at(2).value<QDBusVariant>().variant();
        if (auto checked = checkScriptText(QStringLiteral("StringValue"), value, scriptTextLimits::settingsString);
            !checked)
            return scriptErrorReply(message, checked.error());
        // Past its limit, the string value's setter never fails: what cannot be read changes nothing.
        if (!holdsScriptText(value)) return message.createReply();
        backend_.writeSettingsStringValue(id, value.toString(), answerCommandLater(connection, message));
        return std::nullopt;
    }

    if (member == QLatin1String("GetAll")) {
        QVariantMap values;
        for (const QString& name : propertyNames()) {
            const auto value = property(id, name);
            if (!value) return scriptErrorReply(message, value.error());
            values.insert(name, *value);
        }
        return message.createReply(QVariant::fromValue(values));
    }
    const QString name = arguments.at(1).toString();
    if (!propertyNames().contains(name))
        return message.createErrorReply(QDBusError::UnknownProperty, QStringLiteral("No property %1 here.").arg(name));
    if (member == QLatin1String("Get")) {
        const auto value = property(id, name);
        if (!value) return scriptErrorReply(message, value.error());
        return message.createReply(QVariant::fromValue(QDBusVariant(*value)));
    }
    if (!isWritable(name))
        return message.createErrorReply(QDBusError::PropertyReadOnly, QStringLiteral("%1 is read-only.").arg(name));
    const QVariant value = arguments.at(2).value<QDBusVariant>().variant();
    if (const auto set = setProperty(id, name, value); !set) return scriptErrorReply(message, set.error());
    return message.createReply();
}

void ScriptedObjectsBusTree::answerAllPropertiesLater(const QUuid& id, const QDBusMessage& message,
                                                      const QDBusConnection& connection)
{
    QVariantMap values;
    for (const QString& name : propertyNames()) {
        if (name == QLatin1String("StringValue")) continue;
        const auto value = property(id, name);
        if (!value) return (void)connection.send(scriptErrorReply(message, value.error()));
        values.insert(name, *value);
    }
    const PendingScriptReply reply(connection, message);
    backend_.readSettingsStringValue(id, [reply, values](ScriptResult<QString> text) mutable {
        if (!text) return reply.fail(text.error());
        values.insert(QStringLiteral("StringValue"), *text);
        reply.succeed({QVariant::fromValue(values)});
    });
}

QStringList ScriptedObjectsBusTree::propertyNames() const
{
    if (kind_ == ScriptObjectKind::snapshot)
        return {QStringLiteral("Id"), QStringLiteral("Name"), QStringLiteral("Settings")};
    return {QStringLiteral("Id"), QStringLiteral("Name"), QStringLiteral("StringValue")};
}

bool ScriptedObjectsBusTree::isWritable(const QString& name) const
{
    return name != QLatin1String("Id");
}

ScriptResult<QVariant> ScriptedObjectsBusTree::property(const QUuid& id, const QString& name) const
{
    const auto asVariant = [](const ScriptResult<QString>& text) -> ScriptResult<QVariant> {
        if (!text) return std::unexpected(text.error());
        return QVariant(*text);
    };
    if (name == QLatin1String("Id")) return QVariant(scriptObjectIdText(id));
    if (kind_ == ScriptObjectKind::snapshot) {
        if (name == QLatin1String("Name")) return asVariant(backend_.snapshotName(id));
        const auto settings = backend_.snapshotSettings(id);
        if (!settings) return std::unexpected(settings.error());
        return QVariant::fromValue(QDBusObjectPath(scriptObjectPath(ScriptObjectKind::settings, *settings)));
    }
    if (name == QLatin1String("Name")) return asVariant(backend_.settingsName(id));
    return asVariant(backend_.settingsStringValue(id));
}

ScriptResult<void> ScriptedObjectsBusTree::setProperty(const QUuid& id, const QString& name, const QVariant& value)
{
    const qsizetype limit =
        name == QLatin1String("StringValue") ? scriptTextLimits::settingsString : scriptTextLimits::name;
    if (auto checked = checkScriptText(name, value, limit); !checked) return checked;
    if (kind_ == ScriptObjectKind::snapshot) {
        if (name == QLatin1String("Name")) {
            if (!holdsScriptText(value)) return std::unexpected(AppleScriptError::Error::invalid);
            return backend_.setSnapshotName(id, value.toString());
        }
        if (value.metaType() != QMetaType::fromType<QDBusObjectPath>())
            return std::unexpected(AppleScriptError::Error::invalid);
        const auto settings = scriptObjectAt(value.value<QDBusObjectPath>().path());
        if (!settings || settings->kind != ScriptObjectKind::settings || !backend_.hasSettings(settings->id))
            return std::unexpected(AppleScriptError::Error::notFound);
        return backend_.setSnapshotSettings(id, settings->id);
    }
    if (name == QLatin1String("Name")) {
        if (!holdsScriptText(value)) return std::unexpected(AppleScriptError::Error::invalid);
        return backend_.setSettingsName(id, value.toString());
    }
    // Past its limit, the string value's setter never fails: what cannot be read, this included,
    // changes nothing.
    if (holdsScriptText(value)) backend_.setSettingsStringValue(id, value.toString());
    return {};
}

std::optional<QDBusMessage> ScriptedObjectsBusTree::answerSnapshotCommand(const QUuid& id, const QDBusMessage& message,
                                                                          const QDBusConnection& connection)
{
    const QString member = message.member();
    const bool plain = message.signature().isEmpty();
    if (member == QLatin1String("Save") || member == QLatin1String("Select")) {
        if (!plain) return standardFailureReply(message, AppleScriptError::Error::invalid);
        if (member == QLatin1String("Save"))
            backend_.saveSnapshot(id, answerCommandLater(connection, message));
        else
            backend_.selectSnapshot(id, answerCommandLater(connection, message));
        return std::nullopt;
    }
    if (member == QLatin1String("Export")) {
        const auto arguments = namedScriptArguments(message);
        if (!arguments) return standardFailureReply(message, AppleScriptError::Error::invalid);
        if (const auto checked = checkScriptArguments(*arguments); !checked)
            return scriptErrorReply(message, checked.error());
        backend_.exportSnapshot(id, *arguments, answerCommandLater(connection, message));
        return std::nullopt;
    }
    return busUnknownMethodReply(message);
}

std::optional<QDBusMessage> ScriptedObjectsBusTree::answerSettingsCommand(const QUuid& id, const QDBusMessage& message,
                                                                          const QDBusConnection& connection)
{
    const QString member = message.member();
    if (member != QLatin1String("Update") && member != QLatin1String("Save")) return busUnknownMethodReply(message);
    const auto arguments = namedScriptArguments(message);
    if (!arguments) return standardFailureReply(message, AppleScriptError::Error::invalid);
    if (const auto checked = checkScriptArguments(*arguments); !checked)
        return scriptErrorReply(message, checked.error());
    if (member == QLatin1String("Update")) {
        backend_.updateSettings(id, *arguments, answerCommandLater(connection, message));
        return std::nullopt;
    }
    backend_.storeSettings(id, *arguments, answerCommandLater(connection, message));
    return std::nullopt;
}

} // namespace corvane
