#pragma once

// What a copy or a drag of the shown still gives: its picture data and the file written beside
// them. Made from the picture alone, so that it can be made on a thread of the long-work pool
// while the window goes on.

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QMimeData;

namespace corvane {

enum class PasteboardContentError {
    outOfMemory = 0, // the picture's data did not fit in memory
};

std::string errorDescription(PasteboardContentError error);
std::optional<std::string> errorFailureReason(PasteboardContentError error);

// What the content is made of, taken on the window's thread when the user copies or drags.
struct PasteboardSource {
    QImage image;
    bool jpeg = false;          // JPEG (Alt held) rather than PNG
    bool logPngFailure = true;  // a snapshot's unwritten PNG file is logged, a movie frame's not
    std::filesystem::path folder; // the temporary images folder
    QDateTime time;             // names the file

    // The types the content offers when every file is written: TIFF, the JPEG or PNG, the file.
    QStringList expectedTypes() const;
};

// The picture's data by type, in the order they are offered, and the file of the last one written.
struct PasteboardContent {
    std::vector<std::pair<QString, QByteArray>> types;
    std::optional<std::filesystem::path> file;

    // The data as Qt offers it, let go of on the long-work pool: on the window's thread.
    std::unique_ptr<QMimeData> mimeData() const;
    // Removes the file, for content that is never offered.
    void removeFile() const;
};

using PasteboardContentResult = std::expected<PasteboardContent, PasteboardContentError>;

// TIFF, then JPEG (asked for) or PNG, with the file of the last one written. Files are named as
// pictures even for a movie's frame. A null picture gives no types.
PasteboardContentResult makePasteboardContent(const PasteboardSource& source);

} // namespace corvane
