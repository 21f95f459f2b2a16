#pragma once

#include "Corvane/scripting/ScriptArguments.h"

namespace corvane {

// A command's named arguments (a{sv}) as the bus delivered them, made plain for the object
// model: text, numbers, truth values, byte arrays and lists of text stay as they are; a value of
// the bus's own kinds (a structure, a dictionary, an array of anything but text or bytes, an
// object path, a signature, a file descriptor, a variant in a variant) becomes an empty value, so
// that it is present but of no kind a command takes, and nothing of the transport goes further.
ScriptArguments busScriptArguments(const QVariantMap& fromBus);

} // namespace corvane
