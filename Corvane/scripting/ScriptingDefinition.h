#pragma once

#include <QString>

namespace corvane {

// The published scripting definition (com.wrenfold.Corvane.Scripting.xml), which the service
// also answers to introspection, so that the two cannot drift apart.
class ScriptingDefinition {
public:
    // The whole file, as installed for tools that read interface files.
    static const QString& document();
    // The <interface> element of that name, as the file spells it; empty for a name it lacks.
    static QString interfaceElement(const QString& interfaceName);
};

} // namespace corvane
