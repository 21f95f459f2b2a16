#pragma once

#include "platform/system/X11Clipboard.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMimeData;
class QObject;

namespace corvane {

// Reads the clipboard for a paste without ever holding up the GUI thread.
//
// Under X11 the clipboard's content stays with the program that copied it, which answers when it
// likes, if ever. The offered types and the bytes of those a paste can use are read on a thread
// of their own, all within one deadline, while the GUI thread goes on; what a paste is handed is a
// plain copy of them. A clipboard of our own, and any clipboard off X11, is read at once.
class ClipboardReader {
public:
    // What a paste takes: files (a URI list), text and pictures; or files and pictures only.
    enum class Kinds { filesTextOrPicture, filesOrPicture };
    using Delivery = std::function<void(const QMimeData&)>;

    // Everything read from another program's clipboard arrives within this time, or not at all.
    static constexpr std::chrono::milliseconds deadline{2000};

    // Hands the clipboard's content to `deliver` on the GUI thread, at once when it is our own.
    // The read stops, and nothing is delivered, when `receiver` goes first or the application
    // quits. An owner that does not answer by the deadline delivers nothing and is reported to the
    // user; one that has nothing of the kinds delivers empty data.
    static void read(QObject& receiver, Kinds kinds, Delivery deliver);

    // The types to ask an owner for, among those it offers, in the order read: the file list,
    // then one text type (UTF-8 first), then, when no text is wanted or offered, one picture type
    // of `pictureTypes` (PNG first).
    static std::vector<std::string> typesToRead(const std::vector<std::string>& offered, Kinds kinds,
                                                const QList<QByteArray>& pictureTypes);

    // The items as a paste reads them: the file list as is, text decoded, a picture decoded
    // (on the calling thread, which is the reader's).
    struct Content {
        QByteArray uriList;
        std::optional<QString> text;
        QImage picture;
    };
    static Content contentOf(const std::vector<ClipboardItem>& items);
    static std::unique_ptr<QMimeData> mimeDataOf(const Content& content);
};

} // namespace corvane
