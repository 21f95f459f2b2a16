#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <string>
#include <variant>

namespace corvane {

// A text to open as a new document ("corvane:?text=<base64 of UTF-8 text>").
struct TextRequest {
    QString text;
    bool operator==(const TextRequest&) const = default;
};

// Content to take from a pasteboard ("corvane:?pasteboard=<name>"). There are no named
// pasteboards here: every name means the clipboard.
struct ClipboardRequest {
    QString name;
    bool operator==(const ClipboardRequest&) const = default;
};

using AppUrlRequest = std::variant<TextRequest, ClipboardRequest>;

// Why the value of a "text" item gave no text.
enum class AppUrlTextError {
    notBase64, // not strict base64 (an alphabet of its own, whole groups of four)
    notUtf8,   // the decoded bytes are not UTF-8
};

std::string errorDescription(AppUrlTextError error);
std::optional<std::string> errorFailureReason(AppUrlTextError error);

// What the application's URLs ask for. Only the first URL and its first query item count: a
// "text" item whose value is strict base64 of valid UTF-8, or a "pasteboard" item with any
// value. Everything else asks for nothing; a text that does not decode is logged, since the
// program that sent it is never told.
std::optional<AppUrlRequest> appUrlRequest(const QList<QUrl>& urls);

} // namespace corvane
