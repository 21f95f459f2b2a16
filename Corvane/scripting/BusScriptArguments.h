#pragma once

#include "Corvane/scripting/AppleScriptError.h"
#include "Corvane/scripting/ScriptArguments.h"

#include <QDBusArgument>
#include <QMetaType>

#include <expected>

namespace corvane {

// A command's named arguments (a{sv}) as the bus delivered them, made plain for the object
// model: text, numbers, truth values, byte arrays and lists of text stay as they are; a value of
// the bus's own kinds (a structure, a dictionary, an array of anything but text or bytes, an
// object path, a signature, a file descriptor, a variant in a variant) becomes an empty value, so
// that it is present but of no kind a command takes, and nothing of the transport goes further.
ScriptArguments busScriptArguments(const QVariantMap& fromBus);

// The same, read from the argument as the message holds it, one name at a time: a dictionary of
// more names than scriptTextLimits::argumentNames, or a name or value past its limit, is refused
// (unableToProcess, naming the limit) where it is met, without reading on. Any other argument is
// invalid. What a caller sends may be of any size, so this is for a thread other than the GUI's.
std::expected<ScriptArguments, AppleScriptError> readBusScriptArguments(const QDBusArgument& fromBus);

// A slot's a{sv} argument that QtDBus hands over without reading it, as the message holds it:
// reading is left to readBusScriptArguments, off the thread that delivers the call.
struct UnreadBusArguments {
    QDBusArgument argument;
};

// Registers UnreadBusArguments with QtDBus (signature a{sv}). Once, before an adaptor takes it.
void registerUnreadBusArguments();

} // namespace corvane

Q_DECLARE_METATYPE(corvane::UnreadBusArguments)
