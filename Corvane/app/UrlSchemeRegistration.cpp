#include "Corvane/app/UrlSchemeRegistration.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace corvane {
namespace {

const QString desktopFileName = QStringLiteral("com.wrenfold.Corvane.desktop");
const QString schemeType = QStringLiteral("x-scheme-handler/corvane");
const QString defaultsGroup = QStringLiteral("[Default Applications]");

bool isGroupHeader(const QString& line)
{
    return line.trimmed().startsWith(QLatin1Char('['));
}

QString keyOf(const QString& line)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    return equals < 0 ? QString() : line.left(equals).trimmed();
}

// Writes the file in one step unless it already holds the text.
bool writeIfChanged(const QString& path, const QString& text)
{
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == text.toUtf8()) return true;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(text.toUtf8());
    return file.commit();
}

} // namespace

std::string errorDescription(UrlSchemeRegistrationError error)
{
    switch (error) {
    case UrlSchemeRegistrationError::cannotWriteDesktopEntry: return "Corvane could not register its desktop entry.";
    case UrlSchemeRegistrationError::cannotWriteMimeApps: return "Corvane could not register its URL scheme.";
    }
    return "Unknown URL scheme registration error.";
}

std::optional<std::string> errorFailureReason(UrlSchemeRegistrationError error)
{
    switch (error) {
    case UrlSchemeRegistrationError::cannotWriteDesktopEntry:
        return "The applications folder of the user's data folder cannot be written.";
    case UrlSchemeRegistrationError::cannotWriteMimeApps: return "The file mimeapps.list cannot be read or written.";
    }
    return std::nullopt;
}

QString desktopEntry(const QString& programPath)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Corvane\n"
                          "Exec=%1 %u\n"
                          "MimeType=x-scheme-handler/corvane;\n"
                          "NoDisplay=true\n")
        .arg(desktopExecArgument(programPath));
}

QString mimeAppsWithCorvaneDefault(const QString& mimeApps)
{
    const QString entry = schemeType + QLatin1Char('=') + desktopFileName;
    QStringList lines = mimeApps.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();

    const qsizetype group = lines.indexOf(defaultsGroup);
    if (group < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines.append(QString());
        lines << defaultsGroup << entry;
        return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    qsizetype end = group + 1;
    while (end < lines.size() && !isGroupHeader(lines[end])) ++end;
    qsizetype lastEntry = group;
    for (qsizetype index = group + 1; index < end; ++index) {
        if (keyOf(lines[index]) == schemeType) {
            lines[index] = entry;
            return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
        }
        if (!lines[index].trimmed().isEmpty()) lastEntry = index;
    }
    lines.insert(lastEntry + 1, entry);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

std::expected<void, UrlSchemeRegistrationError> registerUrlScheme(const QString& programPath,
                                                                  const UrlSchemeFolders& folders)
{
    const QString applications = folders.dataHome + QStringLiteral("/applications");
    if (!QDir().mkpath(applications) || !writeIfChanged(applications + QLatin1Char('/') + desktopFileName, desktopEntry(programPath)))
        return std::unexpected(UrlSchemeRegistrationError::cannotWriteDesktopEntry);

    const QString mimeAppsPath = folders.configHome + QStringLiteral("/mimeapps.list");
    QFile mimeApps(mimeAppsPath);
    QString current;
    if (mimeApps.exists()) {
        if (!mimeApps.open(QIODevice::ReadOnly)) return std::unexpected(UrlSchemeRegistrationError::cannotWriteMimeApps);
        current = QString::fromUtf8(mimeApps.readAll());
        mimeApps.close();
    }
    if (!QDir().mkpath(folders.configHome) || !writeIfChanged(mimeAppsPath, mimeAppsWithCorvaneDefault(current)))
        return std::unexpected(UrlSchemeRegistrationError::cannotWriteMimeApps);
    return {};
}

} // namespace corvane
