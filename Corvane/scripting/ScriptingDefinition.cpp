/*
 * Reads the scripting XML from the Qt resources once and cuts single interface elements out of it
 * by plain text search, without parsing the XML.
 */
#include "Corvane/scripting/ScriptingDefinition.h"

#include "CorvaneCore/imaging/FatalError.h"

#include <QFile>

namespace corvane {

const QString& ScriptingDefinition::document()
{
    static const QString text = [] {
        QFile file(QStringLiteral(":/scripting/com.wrenfold.Corvane.Scripting.xml"));
        if (!file.open(QIODevice::ReadOnly)) fatalError("The scripting definition is missing from the resources.");
        return QString::fromUtf8(file.readAll());
    }();
    return text;
}

QString ScriptingDefinition::interfaceElement(const QString& interfaceName)
{
    const QString& text = document();
    // The pattern includes the closing quote and bracket, so an interface whose name merely begins
    // with the wanted one does not match.
    const qsizetype start = text.indexOf(QStringLiteral("<interface name=\"%1\">").arg(interfaceName));
    if (start < 0) return {};
    const QString end = QStringLiteral("</interface>");
    const qsizetype stop = text.indexOf(end, start);
    if (stop < 0) return {};
    return text.mid(start, stop + end.size() - start);
}

} // namespace corvane
