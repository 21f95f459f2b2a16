/*
 * Carries script commands from the bus to the ScriptingBackend and sends back its results or
 * errors. A slot checks its arguments, then hands later() a command that runs in its turn on home_
 * and answers through a PendingScriptReply, so the empty value the slot returns is a mere
 * placeholder. Snap goes another way: intake_ reads its arguments, and the work then comes back
 * through home_ to snap(). These steps share backend_, which detach() clears, so it is tested when
 * a call arrives and again when its turn comes.
 */
#include "Corvane/scripting/ScriptingApplicationAdaptor.h"

#include "Corvane/scripting/PendingScriptReply.h"
#include "Corvane/scripting/BusScriptArguments.h"
#include "Corvane/scripting/ScriptTextLimits.h"
#include "Corvane/scripting/ScriptingQuit.h"

#include <QDBusError>
#include <QPointer>

namespace corvane {
namespace {

// The paths keep the order of the ids, so a position in the list a script reads is the index the
// backend uses.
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
    // Delete and InsertSettings call this before they queue, so an overlong path is refused
    // without waiting in the queue.
    return checkScriptText(QStringLiteral("The object path"), path.path(), scriptTextLimits::name);
}

// Why a call finds no store to carry it out: the program is quitting, or the service went.
AppleScriptError noStore()
{
    return scriptingIsQuitting() ? quittingError() : AppleScriptError(AppleScriptError::Error::unableToProcess);
}

} // namespace

// The backend is not owned. It is kept as a pointer so that detach() can drop it, which must
// happen before the backend goes if the adaptor outlives it.
ScriptingApplicationAdaptor::ScriptingApplicationAdaptor(QObject* object, ScriptingBackend& backend,
                                                         QDBusConnection connection, Intake intake)
    : QDBusAbstractAdaptor(object), backend_(&backend), connection_(std::move(connection)), intake_(std::move(intake))
{
}

ScriptingApplicationAdaptor::~ScriptingApplicationAdaptor()
{
    // Work that Snap gave to the intake holds its own share of home_, so the home can outlive the
    // adaptor; it is closed here rather than left to its last holder.
    home_->close();
}

void ScriptingApplicationAdaptor::detach()
{
    // Commands already queued look at this pointer when their turn comes, and then answer with
    // noStore() instead of reaching a backend that has gone.
    backend_ = nullptr;
    // The intake goes with the service.
    intake_ = nullptr;
}

// On null the call has already been answered, so the caller must return without replying again.
ScriptingBackend* ScriptingApplicationAdaptor::backendFor(const QDBusMessage& message) const
{
    if (!backend_ || scriptingIsQuitting()) {
        fail(message, noStore());
        return nullptr;
    }
    return backend_;
}

// Answers the call now with a failure; the slot's own return value is then not sent.
void ScriptingApplicationAdaptor::fail(const QDBusMessage& message, const AppleScriptError& error) const
{
    message.setDelayedReply(true);
    connection_.send(scriptErrorReply(message, error));
}

bool ScriptingApplicationAdaptor::refusesArguments(const QDBusMessage& message) const
{
    // An empty signature means no arguments. Quit called with one string has the signature "s": it
    // is refused here, and the slot must return at once on true, or the call would be answered
    // twice.
    if (message.signature().isEmpty()) return false;
    // QtDBus's own words for a call that no method's arguments match.
    message.setDelayedReply(true);
    connection_.send(message.createErrorReply(
        QDBusError::UnknownMethod, QStringLiteral("No such method '%1' in interface '%2' at object path '%3' (signature '%4')")
                                       .arg(message.member(), message.interface(), message.path(), message.signature())));
    return true;
}

// Once detached this gives an empty list rather than an error, as a property getter has no message
// to answer.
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

// answerProperty() and answerAllProperties() spell these names too, so a change must be made in
// all three and in the declared properties.
QStringList ScriptingApplicationAdaptor::propertyNames()
{
    return {QStringLiteral("OrderedSnapshots"), QStringLiteral("OrderedSettings")};
}

// A name other than "OrderedSnapshots" gets the settings list, so the caller must have matched it
// against propertyNames() first.
void ScriptingApplicationAdaptor::answerProperty(const QDBusMessage& message, const QString& name)
{
    later(message, [name](ScriptingApplicationAdaptor& adaptor, const PendingScriptReply& reply) {
        const auto paths = name == QLatin1String("OrderedSnapshots") ? adaptor.orderedSnapshots() : adaptor.orderedSettings();
        // A single property is returned as a D-Bus variant, hence the QDBusVariant. The map in
        // answerAllProperties() needs none, since QtDBus wraps the values of a QVariantMap itself.
        reply.succeed({QVariant::fromValue(QDBusVariant(QVariant::fromValue(paths)))});
    });
}

void ScriptingApplicationAdaptor::answerAllProperties(const QDBusMessage& message)
{
    later(message, [](ScriptingApplicationAdaptor& adaptor, const PendingScriptReply& reply) {
        const QVariantMap values{{QStringLiteral("OrderedSnapshots"), QVariant::fromValue(adaptor.orderedSnapshots())},
                                 {QStringLiteral("OrderedSettings"), QVariant::fromValue(adaptor.orderedSettings())}};
        reply.succeed({QVariant::fromValue(values)});
    });
}

void ScriptingApplicationAdaptor::later(const QDBusMessage& message, Command command)
{
    // Made before the first test, so that a refusal now and a refusal in the queue answer through
    // the same reply.
    const PendingScriptReply reply(connection_, message);
    if (!backend_ || scriptingIsQuitting()) return reply.fail(noStore());
    // The adaptor may be destroyed, or detached, between the posting and the turn. The QPointer
    // shows the first and backend_ the second, so a command can use backend_ without testing it.
    home_->post([reply, command = std::move(command), adaptor = QPointer(this)] {
        if (!adaptor || !adaptor->backend_) return reply.fail(noStore());
        command(*adaptor, reply);
    });
}

QStringList ScriptingApplicationAdaptor::List(const QString& command, const QDBusMessage& message)
{
    // Checked before the lambda copies the text, so an overlong name is not queued.
    if (const auto checked = checkScriptText(QStringLiteral("The command name"), command, scriptTextLimits::name);
        !checked) {
        fail(message, checked.error());
        return {};
    }
    later(message, [command](ScriptingApplicationAdaptor& adaptor, const PendingScriptReply& reply) {
        reply.succeed({adaptor.backend_->list(command)});
    });
    return {};
}

QDBusObjectPath ScriptingApplicationAdaptor::Snap(const UnreadBusArguments& arguments, const QDBusMessage& message)
{
    // This must come before intake_ is called: detach() empties intake_ along with backend_, and
    // calling an empty std::function throws.
    if (!backendFor(message)) return {};
    const PendingScriptReply reply(connection_, message);
    // Runs on the intake's thread, so it works on its own copies and leaves the adaptor alone; the
    // QPointer is tested only after the work is back on home_. Arguments that cannot be read are
    // answered straight from here.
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
    // The service may have been detached while the arguments were being read.
    if (!backend_) return reply.fail(noStore());
    // The completion may come late and on another thread, so it captures the reply and not the
    // adaptor.
    backend_->snap(arguments, [reply](ScriptResult<QUuid> snapshot) {
        if (!snapshot) return reply.fail(snapshot.error());
        // A null id would give a path that scriptObjectAt() refuses, so it is answered as a
        // failure.
        if (snapshot->isNull()) return reply.fail(AppleScriptError::Error::unableToProcess);
        reply.succeed({QVariant::fromValue(QDBusObjectPath(scriptObjectPath(ScriptObjectKind::snapshot, *snapshot)))});
    });
}

void ScriptingApplicationAdaptor::answerMade(const PendingScriptReply& reply, ScriptObjectKind kind,
                                             const ScriptResult<QUuid>& id)
{
    if (!id) return reply.fail(id.error());
    reply.succeed({QVariant::fromValue(QDBusObjectPath(scriptObjectPath(kind, *id)))});
}

QDBusObjectPath ScriptingApplicationAdaptor::MakeSnapshot(const QDBusMessage& message)
{
    if (refusesArguments(message)) return {};
    later(message, [](ScriptingApplicationAdaptor& adaptor, const PendingScriptReply& reply) {
        ScriptingBackend& backend = *adaptor.backend_;
        // The count is read in the command's turn, not when the call arrives, so objects made by
        // earlier calls are included: with three snapshots listed, the index is 3 and the new one
        // is appended.
        answerMade(reply, ScriptObjectKind::snapshot, backend.makeSnapshot(backend.snapshotCount()));
    });
    return {};
}

QDBusObjectPath ScriptingApplicationAdaptor::MakeSettings(const QDBusMessage& message)
{
    if (refusesArguments(message)) return {};
    later(message, [](ScriptingApplicationAdaptor& adaptor, const PendingScriptReply& reply) {
        ScriptingBackend& backend = *adaptor.backend_;
        answerMade(reply, ScriptObjectKind::settings, backend.makeSettings(backend.settingsCount()));
    });
    return {};
}

QDBusObjectPath ScriptingApplicationAdaptor::MakeSnapshotAt(uint index, const QDBusMessage& message)
{
    later(message, [index](ScriptingApplicationAdaptor& adaptor, const PendingScriptReply& reply) {
        // The index is passed on unchecked; the backend answers notFound for one past the end.
        answerMade(reply, ScriptObjectKind::snapshot, adaptor.backend_->makeSnapshot(index));
    });
    return {};
}

QDBusObjectPath ScriptingApplicationAdaptor::MakeSettingsAt(uint index, const QDBusMessage& message)
{
    later(message, [index](ScriptingApplicationAdaptor& adaptor, const PendingScriptReply& reply) {
        answerMade(reply, ScriptObjectKind::settings, adaptor.backend_->makeSettings(index));
    });
    return {};
}

void ScriptingApplicationAdaptor::InsertSettings(const QDBusObjectPath& settings, uint index,
                                                 const QDBusMessage& message)
{
    if (const auto checked = checkObjectPath(settings); !checked) return fail(message, checked.error());
    later(message, [settings, index](ScriptingApplicationAdaptor& adaptor, const PendingScriptReply& reply) {
        ScriptingBackend& backend = *adaptor.backend_;
        const auto target = scriptObjectAt(settings.path());
        // A malformed path, the path of a snapshot and an id without a settings object all get the
        // same answer. The lookup waits for the command's turn, so it sees what earlier calls
        // deleted.
        if (!target || target->kind != ScriptObjectKind::settings || !backend.hasSettings(target->id))
            return reply.fail(AppleScriptError::Error::notFound);
        answerDone(reply, backend.insertSettings(target->id, index));
    });
}

void ScriptingApplicationAdaptor::Delete(const QDBusObjectPath& object, const QDBusMessage& message)
{
    if (const auto checked = checkObjectPath(object); !checked) return fail(message, checked.error());
    later(message, [object](ScriptingApplicationAdaptor& adaptor, const PendingScriptReply& reply) {
        ScriptingBackend& backend = *adaptor.backend_;
        const auto target = scriptObjectAt(object.path());
        if (!target) return reply.fail(AppleScriptError::Error::notFound);
        // The kind comes from the path's prefix. Whether the object still exists is left to the
        // backend, whose error is passed on.
        answerDone(reply, target->kind == ScriptObjectKind::snapshot ? backend.deleteSnapshot(target->id)
                                                                     : backend.deleteSettings(target->id));
    });
}

void ScriptingApplicationAdaptor::Quit(const QDBusMessage& message)
{
    if (refusesArguments(message)) return;
    later(message, [](ScriptingApplicationAdaptor& adaptor, const PendingScriptReply& reply) {
        // Success is sent after quit() returns, so a backend should start the quitting there and
        // not end the process inside the call.
        adaptor.backend_->quit();
        reply.succeed();
    });
}

void ScriptingApplicationAdaptor::Open(const QDBusMessage& message)
{
    if (refusesArguments(message)) return;
    later(message, [](ScriptingApplicationAdaptor& adaptor, const PendingScriptReply& reply) {
        answerDone(reply, adaptor.backend_->open());
    });
}

void ScriptingApplicationAdaptor::Print(const QDBusMessage& message)
{
    if (refusesArguments(message)) return;
    later(message, [](ScriptingApplicationAdaptor& adaptor, const PendingScriptReply& reply) {
        answerDone(reply, adaptor.backend_->print());
    });
}

void ScriptingApplicationAdaptor::HideSidebar(const QDBusMessage& message)
{
    if (refusesArguments(message)) return;
    later(message, [](ScriptingApplicationAdaptor& adaptor, const PendingScriptReply& reply) {
        // The backend reports no result here, so the answer is success once the call returns.
        adaptor.backend_->hideSidebar();
        reply.succeed();
    });
}

// Success is a reply without values, as these methods declare no out argument.
void ScriptingApplicationAdaptor::answerDone(const PendingScriptReply& reply, const ScriptResult<void>& done)
{
    if (!done) return reply.fail(done.error());
    reply.succeed();
}

} // namespace corvane
