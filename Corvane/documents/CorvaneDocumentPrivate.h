#pragma once

// The document's state, shared by the files that implement it; nothing outside the document
// includes this.

#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/documents/PackageFiles.h"

#include <QTimer>

#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

namespace corvane {

// The media slots a document copies, in the order it copies them.
using MovieSlot = std::optional<QUrl> MovieContent::*;
inline constexpr std::array<std::pair<MovieSlot, AssetType>, 4> copiedSlots{{
    {&MovieContent::mainVideoAssetUrl, AssetType::mainVideo},
    {&MovieContent::audioCommentAssetUrl, AssetType::audioComment},
    {&MovieContent::videoCommentAssetUrl, AssetType::videoComment},
    {&MovieContent::metadataUrl, AssetType::metadata},
}};

// A copied file's extension: by the kind alone, never by the source file's own extension.
inline std::string_view assetExtension(AssetType kind)
{
    switch (kind) {
    case AssetType::mainVideo: return "mov";
    case AssetType::audioComment: return "m4a";
    case AssetType::videoComment: return "mov";
    case AssetType::metadata: return "data";
    case AssetType::subtitle: return "wtt";
    }
    return "data";
}

// The file a media URL names: a file URL's path, else the URL's path as it is.
std::filesystem::path assetLocalPath(const QUrl& url);

// The package's content record, its picture decoded; none when it cannot be read. Any thread.
std::optional<ContentData> readContentRecord(const std::filesystem::path& documentUrl);

// The package's "thumbnail.png" when it holds a whole picture; any thread.
std::optional<QByteArray> readThumbnailPngData(const std::filesystem::path& documentUrl);

// The document error of a settings file that could not be read, decoded, encoded or written.
CorvaneDocumentError settingsError(const PropertyListError& error);

// What the saving thread has put on disk of one document. Shared with the document's writes, so
// that a write ending after the document has gone, or while the GUI thread no longer takes their
// results (the program is quitting), still tells what the package holds.
struct DocumentWrites {
    std::atomic<std::uint64_t> writtenGeneration{0};

    void noteWritten(std::uint64_t generation)
    {
        std::uint64_t known = writtenGeneration.load();
        while (known < generation && !writtenGeneration.compare_exchange_weak(known, generation)) {
        }
    }
    bool hasWritten(std::uint64_t generation) const { return writtenGeneration.load() >= generation; }
    // Whether the package holds that state and no later one.
    bool holds(std::uint64_t generation) const { return writtenGeneration.load() == generation; }

    // A state whose encoding was refused (its look is larger than any settings file that is read,
    // or holds a value no file can) is refused again, without the seconds of encoding, until the
    // document changes.
    void noteRefused(std::uint64_t generation, CorvaneDocumentError error)
    {
        const std::lock_guard lock(refusalMutex);
        refused = {generation, error};
    }
    std::optional<CorvaneDocumentError> refusal(std::uint64_t generation) const
    {
        const std::lock_guard lock(refusalMutex);
        if (!refused || refused->first != generation) return std::nullopt;
        return refused->second;
    }

private:
    mutable std::mutex refusalMutex;
    std::optional<std::pair<std::uint64_t, CorvaneDocumentError>> refused;
};

struct CorvaneDocument::Private {
    std::optional<std::filesystem::path> documentUrl;
    QUndoStack undoManager;
    std::optional<SnapshotSettings> snapshotSettings;
    // What the first reading of the settings left out, until the editor has told the user.
    std::optional<SettingsLeftOut> settingsLeftOut;
    bool settingsLeftOutTaken = false;
    // The package's settings file holds what was not read: kept beside at the first change, or
    // failing that before the first write over it.
    bool settingsFileUnread = false;
    bool unreadSettingsKeepTried = false;
    std::shared_ptr<UnreadSettingsFileKeeper> unreadSettingsKeeper = std::make_shared<UnreadSettingsFileKeeper>();
    // Why the settings held are the default look and not the package's: its file could not be read.
    std::optional<PropertyListError> settingsReadError;
    qint64 snapshotSettingsChangeCount = 0;
    std::optional<ContentData> contentData;
    // The type of the package's content record while the record is not held: from its listing,
    // or from the record let go last. None once the content changes.
    std::optional<ContentType> packageContentType;
    // Raised by every change of the settings or the content; a save or a rendering compares the
    // generation of its copy with it to learn whether the document moved on meanwhile.
    std::uint64_t generation = 0;
    // The generation of the last state written whole: the document has unsaved changes while the
    // two differ. A read package starts written.
    std::shared_ptr<DocumentWrites> writes = std::make_shared<DocumentWrites>();

    // Present while a thumbnail is pending or rendering: at most one at a time.
    std::unique_ptr<QTimer> thumbnailTimer;
    // The document keeps itself alive while its thumbnail renders, so that it dies on the GUI
    // thread and the rendering's result always finds it.
    std::shared_ptr<CorvaneDocument> renderingSelf;
    // The generation the last rendering was made of, whether it gave a picture or not.
    std::optional<std::uint64_t> renderedGeneration;
    std::chrono::milliseconds thumbnailDelay{2000};
    ThumbnailRenderer thumbnailRenderer = &CorvaneDocument::renderThumbnail;

    // The thumbnail's bytes are read by the browser off the GUI thread.
    mutable std::mutex thumbnailMutex;
    std::optional<QByteArray> thumnailPngData;
    // The generation the bytes show: the package's thumbnail follows only the state the package
    // holds, never a look that is not on disk (one refused, or not written yet).
    std::optional<std::uint64_t> thumbnailGeneration;

    std::optional<QByteArray> thumbnailBytes() const
    {
        std::lock_guard lock(thumbnailMutex);
        return thumnailPngData;
    }
    void setThumbnailBytes(QByteArray png)
    {
        std::lock_guard lock(thumbnailMutex);
        thumnailPngData = std::move(png);
    }
};

} // namespace corvane
