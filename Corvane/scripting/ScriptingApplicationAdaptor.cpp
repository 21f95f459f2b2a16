#include "Corvane/scripting/ScriptingApplicationAdaptor.h"

#include "Corvane/scripting/PendingScriptReply.h"
#include "Corvane/scripting/BusScriptArguments.h"
#include "Corvane/scripting/ScriptTextLimits.h"

#include <QPointer>

namespace corvane {
namespace {

QList<QDBusObjectPath> scriptObjectPaths(ScriptObjectKind kind, const QList<QUuid>& ids)
{
    QList<QDBusObjectPath> paths;
    paths.reserve(ids.size());
    for (const QUuid& id : ids) paths.append(QDBusObjectPath(scriptObjectPath(kind, id)));
    return paths;
}

// An object path is the caller's text too: none names an object past a name's length.
std::expected<void, AppleScriptError> checkObjectPath(const QDBusObjectPath& path)
{
    return checkScriptText(QStringLiteral("The object path"), path.path(), scriptTextLimits::name);
}

} // namespace

ScriptingApplicationAdaptor::ScriptingApplicationAdaptor(QObject* object, ScriptingBackend& backend,
                                                         QDBusConnection connection, Intake intake)
    : QDBusAbstractAdaptor(object), backend_(&backend), connection_(std::move(connection)), intake_(std::move(intake))
{
}

ScriptingApplicationAdaptor::~ScriptingApplicationAdaptor()
{
    home_->close();
}

void ScriptingApplicationAdaptor::detach()
{
    backend_ = nullptr;
    // The intake goes with the service.
    intake_ = nullptr;
}

ScriptingBackend* ScriptingApplicationAdaptor::backendFor(const QDBusMessage& message) const
{
    if (!backend_) fail(message, AppleScriptError::Error::unableToProcess);
    return backend_;
}

// Answers the call now with a failure; the slot's own return value is then not sent.
void ScriptingApplicationAdaptor::fail(const QDBusMessage& message, const AppleScriptError& error) const
{
    message.setDelayedReply(true);
    connection_.send(scriptErrorReply(message, error));
}

QList<QDBusObjectPath> ScriptingApplicationAdaptor::orderedSnapshots() const
{
    return backend_ ? scriptObjectPaths(ScriptObjectKind::snapshot, backend_->orderedSnapshots())
                    : QList<QDBusObjectPath>();
}

QList<QDBusObjectPath> ScriptingApplicationAdaptor::orderedSettings() const
{
    return backend_ ? scriptObjectPaths(ScriptObjectKind::settings, backend_->orderedSettings())
                    : QList<QDBusObjectPath>();
}

QStringList ScriptingApplicationAdaptor::List(const QString& command, const QDBusMessage& message)
{
    ScriptingBackend* backend = backendFor(message);
    if (!backend) return {};
    if (const auto checked = checkScriptText(QStringLiteral("The command name"), command, scriptTextLimits::name);
        !checked) {
        fail(message, checked.error());
        return {};
    }
    return backend->list(command);
}

QDBusObjectPath ScriptingApplicationAdaptor::Snap(const UnreadBusArguments& arguments, const QDBusMessage& message)
{
    if (!backendFor(message)) return {};
    const PendingScriptReply reply(connection_, message);
    intake_([reply, arguments, home = home_, adaptor = QPointer(this)] {
        auto read = readBusScriptArguments(arguments.argument);
        if (!read) return reply.fail(read.error());
        home->post([reply, adaptor, plain = std::move(*read)] {
            if (adaptor) adaptor->snap(reply, plain);
        });
    });
    return {};
}

void ScriptingApplicationAdaptor::snap(const PendingScriptReply& reply, const ScriptArguments& arguments)
{
    if (!backend_) return reply.fail(AppleScriptError::Error::unableToProcess);
    backend_->snap(arguments, [reply](ScriptResult<QUuid> snapshot) {
        if (!snapshot) return reply.fail(snapshot.error());
        if (snapshot->isNull()) return reply.fail(AppleScriptError::Error::unableToProcess);
        reply.succeed({QVariant::fromValue(QDBusObjectPath(scriptObjectPath(ScriptObjectKind::snapshot, *snapshot)))});
    });
}

QDBusObjectPath ScriptingApplicationAdaptor::made(const QDBusMessage& message, ScriptObjectKind kind,
                                                  const ScriptResult<QUuid>& id) const
{
    if (!id) {
        fail(message, id.error());
        return {};
    }
    return QDBusObjectPath(scriptObjectPath(kind, *id));
}

QDBusObjectPath ScriptingApplicationAdaptor::MakeSnapshot(const QDBusMessage& message)
{
    ScriptingBackend* backend = backendFor(message);
    if (!backend) return {};
    const auto count = static_cast<std::size_t>(backend->orderedSnapshots().size());
    return made(message, ScriptObjectKind::snapshot, backend->makeSnapshot(count));
}

QDBusObjectPath ScriptingApplicationAdaptor::MakeSettings(const QDBusMessage& message)
{
    ScriptingBackend* backend = backendFor(message);
    if (!backend) return {};
    const auto count = static_cast<std::size_t>(backend->orderedSettings().size());
    return made(message, ScriptObjectKind::settings, backend->makeSettings(count));
}

QDBusObjectPath ScriptingApplicationAdaptor::MakeSnapshotAt(uint index, const QDBusMessage& message)
{
    ScriptingBackend* backend = backendFor(message);
    return backend ? made(message, ScriptObjectKind::snapshot, backend->makeSnapshot(index)) : QDBusObjectPath();
}

QDBusObjectPath ScriptingApplicationAdaptor::MakeSettingsAt(uint index, const QDBusMessage& message)
{
    ScriptingBackend* backend = backendFor(message);
    return backend ? made(message, ScriptObjectKind::settings, backend->makeSettings(index)) : QDBusObjectPath();
}

void ScriptingApplicationAdaptor::InsertSettings(const QDBusObjectPath& settings, uint index,
                                                 const QDBusMessage& message)
{
    ScriptingBackend* backend = backendFor(message);
    if (!backend) return;
    if (const auto checked = checkObjectPath(settings); !checked) return fail(message, checked.error());
    const auto target = scriptObjectAt(settings.path());
    if (!target || target->kind != ScriptObjectKind::settings || !backend->hasSettings(target->id))
        return fail(message, AppleScriptError::Error::notFound);
    if (const auto inserted = backend->insertSettings(target->id, index); !inserted) fail(message, inserted.error());
}

void ScriptingApplicationAdaptor::Delete(const QDBusObjectPath& object, const QDBusMessage& message)
{
    ScriptingBackend* backend = backendFor(message);
    if (!backend) return;
    if (const auto checked = checkObjectPath(object); !checked) return fail(message, checked.error());
    const auto target = scriptObjectAt(object.path());
    if (!target) return fail(message, AppleScriptError::Error::notFound);
    const auto deleted = target->kind == ScriptObjectKind::snapshot ? backend->deleteSnapshot(target->id)
                                                                    : backend->deleteSettings(target->id);
    if (!deleted) fail(message, deleted.error());
}

void ScriptingApplicationAdaptor::Quit(const QDBusMessage& message)
{
    if (ScriptingBackend* backend = backendFor(message)) backend->quit();
}

void ScriptingApplicationAdaptor::Open(const QDBusMessage& message)
{
    ScriptingBackend* backend = backendFor(message);
    if (!backend) return;
    if (const auto opened = backend->open(); !opened) fail(message, opened.error());
}

void ScriptingApplicationAdaptor::Print(const QDBusMessage& message)
{
    ScriptingBackend* backend = backendFor(message);
    if (!backend) return;
    if (const auto printed = backend->print(); !printed) fail(message, printed.error());
}

void ScriptingApplicationAdaptor::HideSidebar(const QDBusMessage& message)
{
    if (ScriptingBackend* backend = backendFor(message)) backend->hideSidebar();
}

} // namespace corvane
