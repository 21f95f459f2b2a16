#pragma once

#include <QDir>
#include <QString>

#include <functional>
#include <optional>

class QUrl;

namespace corvane {

// Actions of the application's menus that hand over to other programs. When no program takes
// what is handed over, the user is told why.
class AppActions {
public:
    AppActions() = delete;

    static constexpr const char* acknowledgmentsFileName = "Acknowledgments.rtf";

    // Opens the user's mail program on a new message to the address, with the subject when one
    // is given and not empty. An address that does not make a URL is logged and nothing opens.
    static void sendMail(const QString& to, const std::optional<QString>& subject);
    // Opens the acknowledgments file, beside the program, with the user's program for RTF files.
    static void showAcknowledgments();
    // The same, looking for the file in the folder given.
    static void showAcknowledgments(const QDir& folder);

    // Hands a URL to the user's program for it; whether one took it. By default the desktop's
    // registry is asked for a program of the URL's kind, then QDesktopServices::openUrl opens
    // it; tests put another in. Gives back the previous one.
    using UrlOpener = std::function<bool(const QUrl&)>;
    static UrlOpener setUrlOpener(UrlOpener opener);
};

} // namespace corvane
