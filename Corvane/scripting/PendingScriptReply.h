#pragma once

#include "Corvane/scripting/AppleScriptError.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace corvane {

// The error reply of a failed script command, named after its number.
QDBusMessage scriptErrorReply(const QDBusMessage& call, const AppleScriptError& error);

// The reply to a call whose answer comes later, from any thread. The call is marked as answered
// later when this is made, so the bus connection goes on serving other callers meanwhile. Only the
// first answer is sent: a command that answers twice cannot confuse its caller. When the last copy
// goes unanswered (a command dropped its completion), the caller is told "Unable to process" with
// that reason, and the log says so too, rather than the caller being left waiting for its time-out;
// once the program is quitting, it is told that instead.
class PendingScriptReply {
public:
    PendingScriptReply(QDBusConnection connection, const QDBusMessage& call);

    void succeed(const QVariantList& outputs = {}) const;
    void fail(const AppleScriptError& error) const;

private:
    struct State;
    void send(const QDBusMessage& reply) const;

    std::shared_ptr<State> state_;
};

} // namespace corvane
