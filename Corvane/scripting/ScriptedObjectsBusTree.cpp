/*
 * Answers D-Bus calls for the scripted objects of one kind, snapshots or settings, under that
 * kind's base path. handleMessage reads and bounds a message where it arrives and posts it to
 * gui_; answer runs there and chooses introspection, properties or a command by path and
 * interface. The handlers for properties and commands return a reply to send at once, or nothing
 * when a backend completion will send it later through a PendingScriptReply. Whether the object
 * exists is asked in answer rather than at the intake, since it may go while the message waits.
 */
#include "Corvane/scripting/ScriptedObjectsBusTree.h"

#include "Corvane/scripting/PendingScriptReply.h"
#include "Corvane/scripting/BusScriptArguments.h"
#include "Corvane/scripting/ScriptTextLimits.h"
#include "Corvane/scripting/ScriptingDefinition.h"
#include "Corvane/scripting/ScriptingQuit.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QSet>
#include <QVariantMap>

namespace corvane {
namespace {

constexpr const char* busIntrospectableInterface = "org.freedesktop.DBus.Introspectable";
constexpr const char* busPropertiesInterface = "org.freedesktop.DBus.Properties";

const char* const busIntrospectionDoctype =
    "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n";

// Written out by hand because handleMessage answers introspection itself. The two leading spaces
// place the element inside the node that answerIntrospection builds.
const char* const busIntrospectableElement = "  <interface name=\"org.freedesktop.DBus.Introspectable\">\n"
                                             "    <method name=\"Introspect\">\n"
                                             "      <arg name=\"xml_data\" type=\"s\" direction=\"out\"/>\n"
                                             "    </method>\n"
                                             "  </interface>\n";

// The argument types here have to agree with the signatures that answerProperties accepts: "ss"
// for Get, "ssv" for Set and "s" for GetAll.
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

// Compares the exact type, since QVariant::toString() converts other values too: an integer 5
// would become the text "5" and be taken for a name.
bool holdsScriptText(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<QString>();
}

// The a{sv} argument of a command, read, made plain and checked against its limits; none when the
// call has another signature.
std::expected<std::optional<ScriptArguments>, AppleScriptError> namedScriptArguments(const QDBusMessage& message)
{
    // None is not an error here: it tells the caller that the call has no named arguments, and the
    // command decides later whether it can do without them. An a{sv} with no entries still gives a
    // value, an empty set of arguments.
    if (message.signature() != QLatin1String("a{sv}") || message.arguments().size() != 1) return std::nullopt;
    const QVariant argument = message.arguments().constFirst();
    // The argument may be a finished map or a QDBusArgument that has still to be read. A map is
    // checked against the limits in this branch; the reader below reports its own errors.
    if (argument.metaType() == QMetaType::fromType<QVariantMap>()) {
        ScriptArguments plain = busScriptArguments(argument.toMap());
        if (auto checked = checkScriptArguments(plain); !checked) return std::unexpected(checked.error());
        return plain;
    }
    if (argument.metaType() != QMetaType::fromType<QDBusArgument>()) return std::nullopt;
    auto read = readBusScriptArguments(argument.value<QDBusArgument>());
    if (!read) return std::unexpected(read.error());
    return std::move(*read);
}

// What the intake takes of a message before the GUI thread sees it: the named arguments of a
// command, read; the value of a property set and every other text checked against its limit.
// A message past a limit is refused here, and nothing of it reaches the GUI thread.
std::expected<std::optional<ScriptArguments>, AppleScriptError> takeScriptMessage(const QDBusMessage& message)
{
    // The path comes first because each call has one, whatever its signature, and answer goes on
    // to parse it.
    if (auto checked = checkScriptText(QStringLiteral("The object path"), message.path(), scriptTextLimits::name);
        !checked)
        return std::unexpected(checked.error());
    auto named = namedScriptArguments(message);
    // Two tests in one: a failed result is a refusal, a filled optional is a command's arguments,
    // already checked. Both end the intake, so the code below sees only calls without a{sv}.
    if (!named || *named) return named;
    const QVariantList arguments = message.arguments();
    // The signature "ssv" makes sure that there are three arguments to index. The value needs this
    // check of its own, because the loop below sees it as a QDBusVariant, which counts as length
    // 0.
    if (message.interface() == QLatin1String(busPropertiesInterface) && message.member() == QLatin1String("Set") &&
        message.signature() == QLatin1String("ssv")) {
        const QString name = arguments.at(1).toString();
        const QVariant value = arguments.at(2).value<QDBusVariant>().variant();
        // A name over the limit is not quoted in a message here. With 4097 units it skips this
        // check and is refused by the loop below as "An argument".
        if (name.size() <= scriptTextLimits::name)
            if (auto checked = checkScriptText(name, value, scriptPropertyLimit(name)); !checked)
                return std::unexpected(checked.error());
    }
    // Interface and property names, and the texts of calls that no object takes.
    for (const QVariant& argument : arguments)
        if (auto checked = checkScriptText(QStringLiteral("An argument"), argument, scriptTextLimits::name); !checked)
            return std::unexpected(checked.error());
    return std::nullopt;
}

QDBusMessage standardFailureReply(const QDBusMessage& message, AppleScriptError::Error error)
{
    return scriptErrorReply(message, error);
}

// Also the answer to a known member with the wrong signature, such as Get with one argument, which
// is why the text names the signature.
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

// Has to list the same commands that answerSnapshotCommand and answerSettingsCommand carry out, as
// isOtherKindsCommand decides by it. "Save" belongs to both kinds, so the name alone does not tell
// whose command it is.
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
    // The other kind's interface settles it, even for a shared name: "Save" sent to a snapshot
    // with the settings interface is the other kind's command.
    if (interface == kindInterfaceName(other)) return true;
    // With no interface, or this kind's own, the name has to be foreign: "Update" sent to a
    // snapshot is, while "Save" is not and runs as the snapshot's own. A third interface gives
    // false, and answer then reports it as unknown.
    return (interface.isEmpty() || interface == kindInterfaceName(kind)) && !kindCommandNames(kind).contains(member);
}

// A message on its way from the intake to the thread that answers it. Dropped on the way (the
// service went first), it is answered "Unable to process", or that the application is quitting,
// so that its caller does not wait for its time-out.
struct TakenMessage {
    TakenMessage(QDBusMessage taken, QDBusConnection from) : message(std::move(taken)), connection(std::move(from)) {}
    ~TakenMessage()
    {
        // Once arrived is set, answer sees to the reply, and one sent from here would be a second.
        if (arrived) return;
        // Whether the application is quitting is asked when the message is dropped, not when it
        // came in, so a quit that began in between is reported as such.
        connection.send(scriptErrorReply(message, scriptingIsQuitting() ? quittingError()
                                                                        : AppleScriptError::Error::unableToProcess));
    }
    // A copy would send its own reply when destroyed, so the posted call holds this through a
    // shared pointer, and copies of that call share one message.
    TakenMessage(const TakenMessage&) = delete;
    TakenMessage& operator=(const TakenMessage&) = delete;

    QDBusMessage message;
    QDBusConnection connection;
    bool arrived = false;
};

// Starts a command that answers later, with no output.
ScriptCompletion<void> answerCommandLater(const QDBusConnection& connection, const QDBusMessage& message)
{
    // Captured by copy, because the completion may run long after the handler that took the
    // message has returned.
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

// The posted calls capture this, so the home has to be closed before the members go. A call
// dropped without having run is answered by the destructor of its TakenMessage.
ScriptedObjectsBusTree::~ScriptedObjectsBusTree()
{
    // Messages taken in and not answered yet find the home closed.
    gui_->close();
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
    // False tells QtDBus that the message was not handled here. True makes the reply this object's
    // duty, so a path that returns true must have sent one or posted the call that will.
    if (message.type() != QDBusMessage::MethodCallMessage) return false;
    // Asked before the arguments are read, so no work goes into a message that would be turned
    // down anyway.
    if (scriptingIsQuitting()) {
        connection.send(scriptErrorReply(message, quittingError()));
        return true;
    }
    auto taken = takeScriptMessage(message);
    if (!taken) {
        connection.send(scriptErrorReply(message, taken.error()));
        return true;
    }
    // In order, as the messages came.
    gui_->post([this, arguments = std::move(*taken), on = std::make_shared<TakenMessage>(message, connection)] {
        // Set before answer is called, so that the destructor stays silent even while a command is
        // still waiting for its completion.
        on->arrived = true;
        answer(on->message, on->connection, arguments);
    });
    return true;
}

// The checks run from path to object to interface to member, and the first that fails decides the
// error. A call to an object that has gone is therefore notFound, whichever interface it names.
void ScriptedObjectsBusTree::answer(const QDBusMessage& message, const QDBusConnection& connection,
                                    const std::optional<ScriptArguments>& arguments)
{
    const QString interface = message.interface();
    const auto reply = [&](const QDBusMessage& answered) { connection.send(answered); };

    // The base path is a mere parent node: it can be introspected to find the objects, and other
    // calls to it, property calls included, are notFound.
    if (message.path() == basePath()) {
        if (interface == QLatin1String(busIntrospectableInterface) && message.member() == QLatin1String("Introspect"))
            return reply(answerIntrospection(message));
        return reply(standardFailureReply(message, AppleScriptError::Error::notFound));
    }
    // A path that parses can still name the other kind or an object removed since the message was
    // taken in. The handlers below rely on this check for the id they are given.
    const auto target = scriptObjectAt(message.path());
    if (!target || target->kind != kind_ || !exists(target->id))
        return reply(standardFailureReply(message, AppleScriptError::Error::notFound));

    if (interface == QLatin1String(busIntrospectableInterface)) {
        if (message.member() == QLatin1String("Introspect") && message.signature().isEmpty())
            return reply(answerIntrospection(message));
        return reply(busUnknownMethodReply(message));
    }
    if (interface == QLatin1String(busPropertiesInterface)) {
        // No value means that a completion will reply; the call ends here either way and must not
        // fall through to the commands.
        if (const auto answered = answerProperties(target->id, message, connection)) reply(*answered);
        return;
    }
    // Has to come before the interface check below, which would report the other kind's interface
    // as unknown instead of the command as invalid.
    if (isOtherKindsCommand(kind_, interface, message.member()))
        return reply(standardFailureReply(message, AppleScriptError::Error::invalid));
    // D-Bus lets a caller leave the interface out, so an empty one is taken as this kind's.
    if (!interface.isEmpty() && interface != interfaceName())
        return reply(message.createErrorReply(QDBusError::UnknownInterface,
                                              QStringLiteral("No interface %1 here.").arg(interface)));
    const auto answered = kind_ == ScriptObjectKind::snapshot
                              ? answerSnapshotCommand(target->id, message, arguments, connection)
                              : answerSettingsCommand(target->id, message, arguments, connection);
    // An empty result means that the command was handed to the backend with a completion that
    // replies; sending here as well would answer the call twice.
    if (answered) connection.send(*answered);
}

QDBusMessage ScriptedObjectsBusTree::answerIntrospection(const QDBusMessage& message) const
{
    QString xml = QString::fromLatin1(busIntrospectionDoctype) + QStringLiteral("<node>\n") +
                  QString::fromLatin1(busIntrospectableElement);
    // The base node names its children and no more; an object's node describes the properties
    // interface and its kind's own.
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
        // Starts with the listed objects, so that one both listed and held, or held by several
        // snapshots, is named once. With A listed and snapshots holding A, B and B, the result is
        // A, B.
        QSet<QUuid> named(ids.cbegin(), ids.cend());
        for (const QUuid& snapshot : backend_.orderedSnapshots())
            if (const auto settings = backend_.snapshotSettings(snapshot); settings && !named.contains(*settings)) {
                // Held objects follow the listed ones, in the order of the snapshots. A snapshot
                // whose settings cannot be had is passed over rather than failing the
                // introspection.
                named.insert(*settings);
                ids.append(*settings);
            }
    }
    QStringList names;
    // Id128 gives 32 hexadecimal digits without braces or hyphens, neither of which a D-Bus path
    // element may contain.
    for (const QUuid& id : ids) names.append(id.toString(QUuid::Id128));
    return names;
}

// Returns the reply to send now, or nothing when a backend completion has taken over the reply.
std::optional<QDBusMessage> ScriptedObjectsBusTree::answerProperties(const QUuid& id, const QDBusMessage& message,
                                                                     const QDBusConnection& connection)
{
    const QString member = message.member();
    const QVariantList arguments = message.arguments();
    const QString signature = message.signature();
    // The signature is settled before an argument is indexed. Get and Set then have at least two
    // arguments, but GetAll has one, so at(1) may be read only after GetAll has been ruled out.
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
    // A snapshot's GetAll does not come this way: it has no string value to wait for and is
    // answered directly further down.
    if (stringValue && member == QLatin1String("GetAll")) {
        answerAllPropertiesLater(id, message, connection);
        return std::nullopt;
    }
    if (stringValue && member == QLatin1String("Get")) {
        const PendingScriptReply reply(connection, message);
        backend_.readSettingsStringValue(id, [reply](ScriptResult<QString> text) {
            if (!text) return reply.fail(text.error());
            // Get is declared to return a variant, so the text is wrapped in a QDBusVariant; bare,
            // it would go out with the signature "s".
            reply.succeed({QVariant::fromValue(QDBusVariant(*text))});
        });
        return std::nullopt;
    }
    if (stringValue && member == QLatin1String("Set")) {
        const QString name = arguments.at(1).toString();
        const QVariant value = arguments.at(2).value<QDBusVariant>().variant();
        // Checked before the backend starts, so that a value of the wrong type is refused at once,
        // before toString() could turn it into a text.
        if (const auto checked = checkPropertyValue(name, value); !checked)
            return scriptErrorReply(message, checked.error());
        // A string that cannot be read changes nothing and is no error; a look it would make too
        // large for its string value is refused.
        backend_.writeSettingsStringValue(id, value.toString(), answerCommandLater(connection, message));
        return std::nullopt;
    }

    if (member == QLatin1String("GetAll")) {
        QVariantMap values;
        // One property that cannot be read fails the whole call, so a caller does not get a map
        // with entries silently left out.
        for (const QString& name : propertyNames()) {
            const auto value = property(id, name);
            if (!value) return scriptErrorReply(message, value.error());
            values.insert(name, *value);
        }
        return message.createReply(QVariant::fromValue(values));
    }
    const QString name = arguments.at(1).toString();
    // Must come before property() and setProperty(), which treat a name they do not test for as
    // their last case: asked for "Foo", property() would give a snapshot's settings path.
    if (!propertyNames().contains(name))
        return message.createErrorReply(QDBusError::UnknownProperty, QStringLiteral("No property %1 here.").arg(name));
    if (member == QLatin1String("Get")) {
        const auto value = property(id, name);
        if (!value) return scriptErrorReply(message, value.error());
        return message.createReply(QVariant::fromValue(QDBusVariant(*value)));
    }
    // Only Set is left at this point. An unknown name was reported above, so read-only is said
    // just of properties that exist.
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
        // Left out of the loop because property() would read the string on the spot; the backend
        // call below delivers it when it is ready.
        if (name == QLatin1String("StringValue")) continue;
        const auto value = property(id, name);
        // The cast discards what send() returns, so that the statement can end a void function.
        if (!value) return (void)connection.send(scriptErrorReply(message, value.error()));
        values.insert(name, *value);
    }
    // Made after the loop, so that a failure there is answered by the plain error reply alone.
    const PendingScriptReply reply(connection, message);
    // The lambda keeps its own copy of the values and is mutable to add the last one. Id and Name
    // are as they were when the call was answered here, even if the name changes before the string
    // is ready.
    backend_.readSettingsStringValue(id, [reply, values](ScriptResult<QString> text) mutable {
        if (!text) return reply.fail(text.error());
        values.insert(QStringLiteral("StringValue"), *text);
        reply.succeed({QVariant::fromValue(values)});
    });
}

// The gate for Get, Set and GetAll alike. A name added here needs its own branch in property() and
// setProperty(), or it falls into their last case.
QStringList ScriptedObjectsBusTree::propertyNames() const
{
    if (kind_ == ScriptObjectKind::snapshot)
        return {QStringLiteral("Id"), QStringLiteral("Name"), QStringLiteral("Settings")};
    return {QStringLiteral("Id"), QStringLiteral("Name"), QStringLiteral("StringValue")};
}

// Says true of unknown names too, so the caller has to look the name up in propertyNames() first.
bool ScriptedObjectsBusTree::isWritable(const QString& name) const
{
    return name != QLatin1String("Id");
}

ScriptResult<QVariant> ScriptedObjectsBusTree::property(const QUuid& id, const QString& name) const
{
    // Carries the backend's error through unchanged and turns only a text into a variant.
    const auto asVariant = [](const ScriptResult<QString>& text) -> ScriptResult<QVariant> {
        if (!text) return std::unexpected(text.error());
        return QVariant(*text);
    };
    if (name == QLatin1String("Id")) return QVariant(scriptObjectIdText(id));
    if (kind_ == ScriptObjectKind::snapshot) {
        if (name == QLatin1String("Name")) return asVariant(backend_.snapshotName(id));
        const auto settings = backend_.snapshotSettings(id);
        if (!settings) return std::unexpected(settings.error());
        // Sent as an object path, not as a string, so that a caller can address the settings
        // object with it directly. setProperty() takes the same type back.
        return QVariant::fromValue(QDBusObjectPath(scriptObjectPath(ScriptObjectKind::settings, *settings)));
    }
    if (name == QLatin1String("Name")) return asVariant(backend_.settingsName(id));
    return asVariant(backend_.settingsStringValue(id));
}

bool ScriptedObjectsBusTree::takesObjectPath(const QString& name) const
{
    return kind_ == ScriptObjectKind::snapshot && name == QLatin1String("Settings");
}

ScriptResult<void> ScriptedObjectsBusTree::checkPropertyValue(const QString& name, const QVariant& value) const
{
    // Length goes before type, so the error depends on size: for Name, 5000 bytes are reported as
    // too long, while 10 bytes are told that Name takes a text.
    if (auto checked = checkScriptText(name, value, scriptPropertyLimit(name)); !checked) return checked;
    // For the property that takes a path, only the length is settled here; setProperty() tests the
    // type.
    if (!takesObjectPath(name) && !holdsScriptText(value))
        return std::unexpected(
            AppleScriptError{AppleScriptError::Error::invalid, name.toStdString() + " takes a text."});
    return {};
}

ScriptResult<void> ScriptedObjectsBusTree::setProperty(const QUuid& id, const QString& name, const QVariant& value)
{
    // Past this check a value that is not a path is known to be a real text, so the toString()
    // calls below convert nothing.
    if (auto checked = checkPropertyValue(name, value); !checked) return checked;
    const bool takesPath = takesObjectPath(name);
    if (kind_ == ScriptObjectKind::snapshot) {
        if (!takesPath) return backend_.setSnapshotName(id, value.toString());
        // The type has to be an object path: a string that spells a valid path is refused as
        // invalid, not looked up.
        if (value.metaType() != QMetaType::fromType<QDBusObjectPath>())
            return std::unexpected(AppleScriptError{AppleScriptError::Error::invalid,
                                                    "Settings takes the object path of a settings object."});
        const auto settings = scriptObjectAt(value.value<QDBusObjectPath>().path());
        // A path that does not parse, one that names a snapshot and one whose settings object is
        // gone are told apart no further. The snapshot keeps its settings in each case.
        if (!settings || settings->kind != ScriptObjectKind::settings || !backend_.hasSettings(settings->id))
            return std::unexpected(AppleScriptError::Error::notFound);
        return backend_.setSnapshotSettings(id, settings->id);
    }
    if (name == QLatin1String("Name")) return backend_.setSettingsName(id, value.toString());
    // A string value that cannot be read changes nothing and is no error.
    return backend_.setSettingsStringValue(id, value.toString());
}

std::optional<QDBusMessage> ScriptedObjectsBusTree::answerSnapshotCommand(const QUuid& id, const QDBusMessage& message,
                                                                          const std::optional<ScriptArguments>& arguments,
                                                                          const QDBusConnection& connection)
{
    const QString member = message.member();
    const bool plain = message.signature().isEmpty();
    if (member == QLatin1String("Save") || member == QLatin1String("Select")) {
        // The command exists but was given arguments it does not take, so the caller hears invalid
        // rather than unknown method.
        if (!plain) return standardFailureReply(message, AppleScriptError::Error::invalid);
        if (member == QLatin1String("Save"))
            backend_.saveSnapshot(id, answerCommandLater(connection, message));
        else
            backend_.selectSnapshot(id, answerCommandLater(connection, message));
        return std::nullopt;
    }
    if (member == QLatin1String("Export")) {
        // Tests that an a{sv} was sent, not that it has entries: an empty one goes on to the
        // backend.
        if (!arguments) return standardFailureReply(message, AppleScriptError::Error::invalid);
        backend_.exportSnapshot(id, *arguments, answerCommandLater(connection, message));
        return std::nullopt;
    }
    // Commands of the settings kind were turned away in answer already, so what comes here is a
    // name that neither kind has.
    return busUnknownMethodReply(message);
}

std::optional<QDBusMessage> ScriptedObjectsBusTree::answerSettingsCommand(const QUuid& id, const QDBusMessage& message,
                                                                          const std::optional<ScriptArguments>& arguments,
                                                                          const QDBusConnection& connection)
{
    const QString member = message.member();
    if (member != QLatin1String("Update") && member != QLatin1String("Save")) return busUnknownMethodReply(message);
    // Unlike a snapshot's, the Save of a settings object takes named arguments, and without an
    // a{sv} it is invalid. The test also guards the two dereferences below.
    if (!arguments) return standardFailureReply(message, AppleScriptError::Error::invalid);
    if (member == QLatin1String("Update")) {
        backend_.updateSettings(id, *arguments, answerCommandLater(connection, message));
        return std::nullopt;
    }
    backend_.storeSettings(id, *arguments, answerCommandLater(connection, message));
    return std::nullopt;
}

} // namespace corvane
