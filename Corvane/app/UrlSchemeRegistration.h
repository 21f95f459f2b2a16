#pragma once

#include "Corvane/services/DesktopEntries.h"

#include <QString>

#include <expected>
#include <optional>
#include <string>

namespace corvane {

// Why the corvane: URL scheme could not be registered with the desktop.
enum class UrlSchemeRegistrationError {
    cannotWriteDesktopEntry, // the desktop entry could not be written
    cannotWriteMimeApps,     // mimeapps.list could not be read or written
};

std::string errorDescription(UrlSchemeRegistrationError error);
std::optional<std::string> errorFailureReason(UrlSchemeRegistrationError error);

// Where the registration goes: $XDG_DATA_HOME/applications and $XDG_CONFIG_HOME.
using UrlSchemeFolders = XdgFolders;

// Makes "corvane:" URLs open with this program, as desktops and xdg-open look them up: the
// desktop entry "com.wrenfold.Corvane.desktop" whose Exec runs the program with the URL, and the
// default handler of x-scheme-handler/corvane in mimeapps.list. The user's choices stand: when
// mimeapps.list names another handler of the scheme nothing is written, and a desktop entry that
// is not ours as we write it (one the user edited) is left as it is; both are logged. Files already
// right are left as they are; every other line of mimeapps.list is kept. Only regular files are read.
std::expected<void, UrlSchemeRegistrationError> registerUrlScheme(const QString& programPath,
                                                                  const UrlSchemeFolders& folders);

// The desktop entry for the program.
QString desktopEntry(const QString& programPath);
// mimeapps.list's text with the default handler of the corvane scheme set to our entry.
QString mimeAppsWithCorvaneDefault(const QString& mimeApps);
// The desktop file that mimeapps.list's text sets as the default handler of the corvane scheme
// (the first of a list); none when it sets none.
std::optional<QString> corvaneSchemeHandler(const QString& mimeApps);
// Whether a desktop entry's text is ours as desktopEntry() writes it, for any program path.
bool isOurDesktopEntry(const QString& text);

} // namespace corvane
