#pragma once

#include <QString>

namespace corvane {

// The user's base folders of the desktop, where desktop entries and their settings go:
// $XDG_DATA_HOME and $XDG_CONFIG_HOME.
struct XdgFolders {
    QString dataHome;
    QString configHome;

    // From the environment, with the XDG defaults under $HOME.
    static XdgFolders standard();
};

// One argument of a desktop entry's Exec line, quoted and escaped as the entry format asks.
QString desktopExecArgument(const QString& argument);

} // namespace corvane
