/*
 * Holds a bus call open until its answer arrives. Copies of a reply share one State, and succeed()
 * and fail() both pass through send(), where an atomic flag lets the first answer out and drops
 * later ones. When the last copy goes, State's destructor tests the same flag and answers a still
 * open call with an error.
 */
#include "Corvane/scripting/PendingScriptReply.h"

#include "Corvane/scripting/ScriptingBusNames.h"
#include "Corvane/scripting/ScriptingQuit.h"
#include "commons/logging/AppLogger.h"

#include <atomic>
#include <string>

namespace corvane {

struct PendingScriptReply::State {
    State(QDBusConnection busConnection, const QDBusMessage& callMessage)
        : connection(std::move(busConnection)), call(callMessage)
    {
    }
    ~State()
    {
        if (sent.test_and_set()) return;
        // Dropped as the program ends: the work it waited for is not done.
        if (scriptingIsQuitting()) {
            connection.send(scriptErrorReply(call, quittingError()));
            return;
        }
        // A command that dropped its answer is a fault of ours: the log and the script both say so.
        const std::string text = "The command " + call.member().toStdString() + " ended without an answer.";
        wren::AppLogger::error(text);
        connection.send(scriptErrorReply(call, AppleScriptError{AppleScriptError::Error::unableToProcess, text}));
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    QDBusConnection connection;
    QDBusMessage call;
    // Set by whichever comes first, send() or the destructor. Testing and setting is one atomic
    // step, so of two threads answering at once only one sends.
    std::atomic_flag sent;
};

QDBusMessage scriptErrorReply(const QDBusMessage& call, const AppleScriptError& error)
{
    return call.createErrorReply(scriptErrorName(error.number()), QString::fromStdString(error.text()));
}

PendingScriptReply::PendingScriptReply(QDBusConnection connection, const QDBusMessage& call)
    : state_(std::make_shared<State>(std::move(connection), call))
{
    // Qt would otherwise reply by itself when the called slot returns.
    call.setDelayedReply(true);
}

void PendingScriptReply::succeed(const QVariantList& outputs) const
{
    send(state_->call.createReply(outputs));
}

void PendingScriptReply::fail(const AppleScriptError& error) const
{
    send(scriptErrorReply(state_->call, error));
}

void PendingScriptReply::send(const QDBusMessage& reply) const
{
    if (state_->sent.test_and_set()) return;
    state_->connection.send(reply);
}

} // namespace corvane
