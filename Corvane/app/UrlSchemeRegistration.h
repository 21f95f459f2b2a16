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
// default handler of x-scheme-handler/corvane in mimeapps.list. Files already right are left as
// they are; every other line of mimeapps.list is kept.
std::expected<void, UrlSchemeRegistrationError> registerUrlScheme(const QString& programPath,
                                                                  const UrlSchemeFolders& folders);

// The desktop entry for the program.
QString desktopEntry(const QString& programPath);
// mimeapps.list's text with the default handler of the corvane scheme set to our entry.
QString mimeAppsWithCorvaneDefault(const QString& mimeApps);

} // namespace corvane
