#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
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

// What the application's URLs ask for. Only the first URL and its first query item count: a
// "text" item whose value is strict base64 of valid UTF-8, or a "pasteboard" item with any
// value. Everything else asks for nothing.
std::optional<AppUrlRequest> appUrlRequest(const QList<QUrl>& urls);

} // namespace corvane
