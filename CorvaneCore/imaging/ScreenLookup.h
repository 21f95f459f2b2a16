#pragma once

#include <QString>

class QScreen;

namespace corvane {

// The screen of a name given by the user or a script: "mainscreen" (exactly) is the primary
// screen; any other name is the first screen, in the system's order, whose name is exactly that
// name. No screen of the name, or no screen at all, gives nullptr.
QScreen* screenNamed(const QString& name);

} // namespace corvane
