#pragma once

#include <QDir>
#include <QString>

#include <optional>

namespace corvane {

// Actions of the application's menus that hand over to other programs.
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
};

} // namespace corvane
