#include "Corvane/services/DesktopEntries.h"

#include <QDir>

#include <algorithm>

namespace corvane {

XdgFolders XdgFolders::standard()
{
    const QString home = QDir::homePath();
    const auto folder = [&](const char* variable, const QString& fallback) {
        const QString value = qEnvironmentVariable(variable);
        // The base directory specification ignores relative paths.
        return QDir::isAbsolutePath(value) ? value : home + fallback;
    };
    return {folder("XDG_DATA_HOME", QStringLiteral("/.local/share")), folder("XDG_CONFIG_HOME", QStringLiteral("/.config"))};
}

// Quoted when it holds a reserved character, with the quoting's escapes, the desktop file's own
// backslash escape and "%" doubled.
QString desktopExecArgument(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString quoted = argument;
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    if (std::none_of(argument.begin(), argument.end(), [](QChar c) { return reserved.contains(c); })) return quoted;
    QString escaped;
    for (const QChar c : quoted) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace corvane
