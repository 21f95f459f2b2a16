/*
 * Makes the program the user's handler for corvane: URLs by writing a desktop entry and naming it
 * in mimeapps.list. registerUrlScheme reads the present handler first and stops if it is another
 * program's; otherwise it refreshes the entry and then adds the default if none was set. The
 * functions that build or examine text touch no files, and writing is left to writeIfChanged.
 */
#include "Corvane/app/UrlSchemeRegistration.h"

#include "commons/logging/AppLogger.h"
#include "platform/system/RegularFile.h"

#include <QDir>
#include <QSaveFile>
#include <QStringList>

#include <filesystem>
#include <utility>

namespace corvane {
namespace {

// Serves both as the entry's file name and as the value in mimeapps.list; the two must agree for
// the default to find the entry.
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

// The text of a desktop file: none when there is no file; an error when something other than a
// regular file stands there (a pipe would block the launch for good) or it cannot be read.
std::expected<std::optional<QString>, RegularFileError> readDesktopFile(const QString& path)
{
    constexpr qint64 maximumDesktopFileBytes = 1 << 20;
    const auto bytes = readRegularFile(std::filesystem::path(path.toStdString()), maximumDesktopFileBytes);
    // A missing file is a normal first launch, so it gives an empty optional; any other failure
    // goes to the caller, which then does not write over the file.
    if (!bytes && bytes.error() == RegularFileError::notFound) return std::nullopt;
    if (!bytes) return std::unexpected(bytes.error());
    return QString::fromUtf8(*bytes);
}

// Writes the file in one step unless it already holds the text.
bool writeIfChanged(const QString& path, const std::optional<QString>& existing, const QString& text)
{
    // A missing file compares unequal to any text, even an empty one, so it is always written.
    if (existing == text) return true;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(text.toUtf8());
    // The result of write is not needed above: commit fails if an earlier write failed, and the
    // old file then stays in place.
    return file.commit();
}

// The lines of the [Default Applications] group: first and end.
std::pair<qsizetype, qsizetype> defaultsGroupLines(const QStringList& lines)
{
    const qsizetype group = lines.indexOf(defaultsGroup);
    if (group < 0) return {-1, -1};
    qsizetype end = group + 1;
    while (end < lines.size() && !isGroupHeader(lines[end])) ++end;
    return {group, end};
}

void logLeftAsItIs(const std::string& what)
{
    wren::AppLogger::info("registerUrlScheme: " + what);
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

// isOurDesktopEntry compares files on disk with this text. If any line but Exec changes here,
// entries written before count as edited and are no longer refreshed. The %u is left alone by arg,
// which replaces only numbered markers.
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
    // A final line break leaves an empty last piece after the split; it is dropped here because
    // each return adds the break again. An empty file becomes an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();

    const auto [group, end] = defaultsGroupLines(lines);
    if (group < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines.append(QString());
        lines << defaultsGroup << entry;
        return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    // The new line goes after the group's last line with text, so blank lines before the next
    // group stay there. With the header at 0, an entry at 1, a blank at 2 and another header at 3,
    // it is inserted at 2.
    qsizetype lastEntry = group;
    for (qsizetype index = group + 1; index < end; ++index) {
        // An existing line for the scheme is replaced in place, so the key is not doubled.
        // registerUrlScheme gets here when that line has an empty value.
        if (keyOf(lines[index]) == schemeType) {
            lines[index] = entry;
            return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
        }
        if (!lines[index].trimmed().isEmpty()) lastEntry = index;
    }
    lines.insert(lastEntry + 1, entry);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Only the first line with the scheme's key counts, and only the first name in its list:
// "a.desktop;b.desktop;" gives "a.desktop". An empty first name counts as no handler.
std::optional<QString> corvaneSchemeHandler(const QString& mimeApps)
{
    const QStringList lines = mimeApps.split(QLatin1Char('\n'));
    const auto [group, end] = defaultsGroupLines(lines);
    for (qsizetype index = group + 1; group >= 0 && index < end; ++index) {
        if (keyOf(lines[index]) != schemeType) continue;
        const QString value = lines[index].mid(lines[index].indexOf(QLatin1Char('=')) + 1);
        const QString first = value.split(QLatin1Char(';')).first().trimmed();
        return first.isEmpty() ? std::nullopt : std::optional(first);
    }
    return std::nullopt;
}

bool isOurDesktopEntry(const QString& text)
{
    // Our entry for any program path: only the Exec line may differ, as the program moves.
    const QStringList ours = desktopEntry(QStringLiteral("program")).split(QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Our text splits into seven pieces, six lines and the empty one after the last break, so an
    // added line or a missing final break already marks the file as edited.
    if (lines.size() != ours.size()) return false;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        if (ours[index].startsWith(QLatin1String("Exec="))) {
            if (!lines[index].startsWith(QLatin1String("Exec=")) || !lines[index].endsWith(QLatin1String(" %u")))
                return false;
        } else if (lines[index] != ours[index]) {
            return false;
        }
    }
    return true;
}

std::expected<void, UrlSchemeRegistrationError> registerUrlScheme(const QString& programPath,
                                                                  const UrlSchemeFolders& folders)
{
    const QString mimeAppsPath = folders.configHome + QStringLiteral("/mimeapps.list");
    const auto mimeApps = readDesktopFile(mimeAppsPath);
    // If the present choice cannot be read, nothing is written, as it might belong to another
    // program.
    if (!mimeApps) return std::unexpected(UrlSchemeRegistrationError::cannotWriteMimeApps);
    const std::optional<QString> handler = corvaneSchemeHandler(mimeApps->value_or(QString()));
    // The user (or another program, at the user's wish) chose the handler: it stays theirs.
    if (handler && *handler != desktopFileName) {
        logLeftAsItIs("corvane: URLs are left to " + handler->toStdString());
        return {};
    }

    // The entry comes before the default, so that a failure here does not leave mimeapps.list
    // naming an entry that could not be written.
    const QString applications = folders.dataHome + QStringLiteral("/applications");
    const QString entryPath = applications + QLatin1Char('/') + desktopFileName;
    const auto entry = readDesktopFile(entryPath);
    if (!entry) return std::unexpected(UrlSchemeRegistrationError::cannotWriteDesktopEntry);
    // An entry the user edited is theirs to keep; ours is written when missing or still as we wrote it.
    if (*entry && !isOurDesktopEntry(**entry)) {
        logLeftAsItIs("the desktop entry " + entryPath.toStdString() + " was edited: it is left as it is");
    } else if (!QDir().mkpath(applications) || !writeIfChanged(entryPath, *entry, desktopEntry(programPath))) {
        return std::unexpected(UrlSchemeRegistrationError::cannotWriteDesktopEntry);
    }

    // Already the default: the entry above was still refreshed, in case the program moved, but
    // mimeapps.list needs no change.
    if (handler) return {};
    if (!QDir().mkpath(folders.configHome) ||
        !writeIfChanged(mimeAppsPath, *mimeApps, mimeAppsWithCorvaneDefault(mimeApps->value_or(QString()))))
        return std::unexpected(UrlSchemeRegistrationError::cannotWriteMimeApps);
    return {};
}

} // namespace corvane
