#pragma once

#include "Corvane/documents/ContentData.h"
#include "Corvane/documents/CorvaneDocumentError.h"
#include "Corvane/documents/LoadedSettings.h"
#include "Corvane/documents/UnreadSettingsFile.h"
#include "Corvane/services/ErrorPresenter.h"
#include "Corvane/settings/SnapshotSettings.h"
#include "CorvaneCore/capture/AssetType.h"
#include "CorvaneCore/snapshot/SnapshotContent.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QUndoStack>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Posted on the default notification centre, with the document as sender, after every thumbnail
// rendering (also one that gave nothing).
inline constexpr std::string_view thumbnailUpdatedNotification = "ThumnailUpdated";

// A whole, consistent copy of what saving or rendering a document needs, taken on the GUI thread
// and handed to a worker, which never reads the live document.
struct DocumentState {
    SnapshotSettings settings;
    std::optional<ContentData> content; // present when the document holds its content record
    std::optional<std::filesystem::path> documentUrl;
    std::uint64_t generation = 0; // the document's change generation when the copy was taken
    std::optional<QByteArray> thumbnailPng; // written as "thumbnail.png" when present
    // Present while the package's settings file holds what was not read: it is kept beside before
    // a write goes over it, and while it cannot be, nothing is written.
    std::shared_ptr<UnreadSettingsFileKeeper> unreadSettingsFile;
};

// One snapshot or recording the user works on, and its package on disk: a folder
// "<UUID>.corvaneSnapshot" holding "snapshotSettings.json" (an XML property list despite its name),
// "content.data" (the content record's archive), "thumbnail.png" and the media files in "Assets".
// Every member file is replaced in one step, so a save killed at any moment leaves each member
// whole, old or new; a new package is made whole beside its name and then renamed into place.
// Members are read only when they are regular files, and a package that is a link is read but
// never written (PackageFiles.h).
//
// Lives on the GUI thread and is held by std::shared_ptr (its timers and the browser's items hold
// it weakly). The settings and the content record are read from the package on first use and kept.
class CorvaneDocument : public QObject, public std::enable_shared_from_this<CorvaneDocument> {
    Q_OBJECT
    Q_PROPERTY(qint64 snapshotSettingsChangeCount READ snapshotSettingsChangeCount WRITE
                   setSnapshotSettingsChangeCount NOTIFY snapshotSettingsChangeCountChanged)

public:
    CorvaneDocument();
    ~CorvaneDocument() override;

    // The package folder; none until the documents manager gives one.
    const std::optional<std::filesystem::path>& documentUrl() const;
    void setDocumentUrl(std::optional<std::filesystem::path> url);
    // The document's own undo history.
    QUndoStack& undoManager();

    // Reads a package into this new document and makes it its URL. Settings that do not decode, or
    // parts of them, are left out and told (takeSettingsLeftOut()); only a settings file that cannot
    // be read at all, or a content record that cannot, fails the load.
    std::expected<void, CorvaneDocumentError> load(const std::filesystem::path& url);

    // What a listed package keeps in memory: only its thumbnail. The package is read as load()
    // reads it, so a package that would not load is refused, and its settings and content record
    // are dropped at once; the settings are not decoded (logListedSettings()). Runs on any thread;
    // no document is touched.
    struct ListedPackage {
        std::filesystem::path url;
        std::optional<QByteArray> thumbnailPng;
        std::optional<ContentType> contentType; // as the package's content record names it
    };
    // Why a package is not listed: the error, and words naming the package and the cause.
    struct PackageLoadError {
        CorvaneDocumentError error;
        std::string reason;
    };
    static std::expected<ListedPackage, PackageLoadError> readListedPackage(const std::filesystem::path& url);
    // Logs that a listed package's settings do not decode, or are larger than any that is read, so
    // that it opens with the default look.
    // Decoding costs many times the reading, seconds for a movie of a hundred thousand effects:
    // the listing calls it away from the GUI thread, and a file too large to read at once is left
    // to the read that shows the document, which logs the same. Runs on any thread.
    static void logListedSettings(const std::filesystem::path& url);
    // Makes a read package this new document's, as load() and then releaseLoadedState() do.
    void adoptListedPackage(ListedPackage package);
    // Writes the package now, on the GUI thread: state(), write(), didWrite().
    std::expected<void, CorvaneDocumentError> save(const std::filesystem::path& url);
    // The background save in three steps: a copy taken on the GUI thread, the writing on any
    // thread, and the GUI thread told of a write that succeeded: the content's changes are cleared
    // only when nothing changed since the copy was taken.
    DocumentState state();
    // Everything that takes long (encoding the settings: seconds for a movie of a hundred thousand
    // effects) is done before the first file is touched; the files are then written in one step
    // that the program's end lets finish (stopWriting()).
    static std::expected<void, CorvaneDocumentError> write(const DocumentState& state,
                                                           const std::filesystem::path& url);
    void didWrite(const DocumentState& written);
    // The three steps, the writing on the documents' saving thread: saves run one after the
    // other in the order they were asked for, so an older state never lands after a newer one,
    // and a state that an earlier save has written already is not written again. The result
    // comes back to the GUI thread, to the completion even when the document is gone by then.
    using SaveCompletion = std::function<void(std::expected<void, CorvaneDocumentError>)>;
    static void saveInBackground(const std::shared_ptr<CorvaneDocument>& document, SaveCompletion completion);
    // The same into a package of the caller's choosing: the first package of a document that has
    // no URL yet. The URL is not given to the document; the caller does so once it is written.
    static void saveInBackground(const std::shared_ptr<CorvaneDocument>& document, const std::filesystem::path& url,
                                 SaveCompletion completion);
    // Runs `task` on the saving thread once the saves asked for so far have ended, before those
    // asked for later (tests hold the saves up with it).
    static void afterSaves(std::function<void()> task);
    // Blocks until every save asked for so far is written (their results still come back later).
    static void waitForSaves();
    // The same for at most `limit`; whether the saving thread is idle.
    static bool waitForSaves(std::chrono::milliseconds limit);
    // The largest settings file a save writes: SnapshotSettings::maximumFileBytes, the largest
    // that is read. Tests lower it, so that a look past it is small.
    static void setLargestSettingsFile(qint64 bytes);
    // Whether a change was made since the last write that succeeded (none since a package was
    // read). Known as soon as the write has ended, before its result reaches the GUI thread. A
    // failed save leaves it set, and releaseLoadedState() then keeps what is not on disk.
    bool hasUnsavedChanges() const;
    // For quitting: writes each document that has unsaved changes, after the saves already asked
    // for, and waits for them all once, at most `limit`. A save already under way with a
    // document's last change is waited for rather than written again. With `stop`, no write
    // touches a file any more once the wait is over (a file being written is finished first), so
    // that the program can end without leaving half a write behind. The documents whose changes
    // are not on disk when it returns, each with why: the write's own error, cannotSave for one
    // without a package URL, or notWrittenInTime for a write that had not ended.
    struct UnsavedDocument {
        std::shared_ptr<CorvaneDocument> document;
        CorvaneDocumentError error;
    };
    enum class AfterTheWait { keepWriting, stopWriting };
    static std::vector<UnsavedDocument>
    saveUnsavedChanges(const std::vector<std::shared_ptr<CorvaneDocument>>& documents, std::chrono::milliseconds limit,
                       AfterTheWait after = AfterTheWait::keepWriting);
    // For a program that is ending: no save touches a file from now on. Returns once the file
    // step under way, if any, has ended: its file is whole in place or removed.
    static void stopWriting();
    static bool writingStopped();

    // The settings as the package holds them now, or a fresh default (logged when unreadable).
    SnapshotSettings reloadSnapshotSettings() const;
    // Read from the package on first use, on the calling thread; good until the next change. A
    // settings file that is there but cannot be read at all gives the built-in default look, told
    // once as something left out (takeSettingsLeftOut()); a package not written yet, an empty record.
    const SnapshotSettings& snapshotSettings();
    // Why the settings held are not the document's own: its settings file could not be read. None
    // once a look is set, and after releaseLoadedState() until the next failed read.
    std::optional<PropertyListError> settingsReadError() const;
    // Whether snapshotSettings() answers at once: the settings are in memory, or their file is
    // small enough to read within a few milliseconds. A larger file (a movie of a hundred thousand
    // effects takes seconds) is read with readSettingsInBackground() before the editor shows it.
    bool settingsReadyToShow() const;
    // Reads the settings on the render pool and keeps them, unless they were read or set meanwhile;
    // `ready` runs on the GUI thread afterwards, also when the file could not be read (the next
    // snapshotSettings() then logs that and gives the default), and at once when nothing is to read.
    void readSettingsInBackground(std::function<void()> ready);
    // What was left out of the settings when they were read from the package (see
    // LoadedSettings.h); given once in the document's life, none when nothing was.
    std::optional<SettingsLeftOut> takeSettingsLeftOut();
    // Stores the settings and schedules a thumbnail. The first change of settings whose file was
    // not read whole asks the saving thread to keep that file beside it (UnreadSettingsFile.h),
    // ahead of every save that follows.
    void setSnapshotSettings(SnapshotSettings settings);
    // What the user is to hear of a settings file kept so, once it is (told when a save has
    // written over it); given once.
    std::optional<PresentableError> takeKeptSettingsNotice();
    // A failed save as the user is told it: one that could not keep the settings file first says
    // the system's reason why.
    PresentableError saveFailureNotice(CorvaneDocumentError error) const;
    // Raised by editors other than the main view after they set the settings; observed by it.
    qint64 snapshotSettingsChangeCount() const;
    void setSnapshotSettingsChangeCount(qint64 count);

    // The content record, read from the package on first use (an empty one when it cannot be).
    const ContentData& contentData();
    // Whether the content record is at hand (set, or read already), so that contentData() reads
    // and logs nothing.
    bool holdsContentData() const;
    // The content record's type, without reading the record when the type is known: from the
    // record held, the package's listing or the record last let go. Otherwise read as contentData().
    ContentType contentType();
    // Whether contentData() answers at once: the record is in memory, or the package's is small
    // enough to read and decode within a few milliseconds. A larger one (a picture of tens of
    // megapixels takes seconds to decode) is read with readContentInBackground() before it is shown.
    bool contentReadyToShow() const;
    // Reads and decodes the content record on the render pool and keeps it, unless the document
    // read or was given one meanwhile; `ready` runs on the GUI thread afterwards, at once when
    // nothing is to read. A record that cannot be read is held empty and logged, as contentData()
    // does.
    void readContentInBackground(std::function<void()> ready);
    // Makes the content as resolvedContent() gives it, on any thread: a copy of the record at hand,
    // or, when it would take long to read (see contentReadyToShow), the package's record read then,
    // the document left as it is: a large picture let go is not held again for a copy of it made
    // elsewhere. A record that cannot be read gives no content, and is logged.
    std::function<SnapshotContent()> resolvedContentReader();
    // Drops the settings and, unless it has changes, the content record; both are read again on
    // next use. A document with unsaved changes keeps both: they are the only copy. A large
    // picture's memory is given back away from the GUI thread.
    void releaseLoadedState();

    // New content: a text, a picture or a recording (std::monostate, any other value, gives the
    // code sample). A recording's files are copied into "Assets" under fresh names; when a copy
    // fails the error is returned and the previous content and "Assets" are kept.
    std::expected<void, CorvaneDocumentError> setContent(const SnapshotContent& content);
    // The steps of setContent, which empties "Assets" before a text or a picture; they do not.
    void setText(const QString& text);
    void setImage(const QImage& image);
    // Copies the recording's files in, then removes every other file of "Assets".
    std::expected<void, CorvaneDocumentError> setMovieContent(const MovieContent& movie);
    // A recording's record whose package makeMoviePackage has made: taken as it is, nothing copied.
    void adoptMovieContent(ContentData record);
    // Removes the files of "Assets" (a link in its place, or a linked package, is left alone).
    void cleanAssets();
    // Replaces the comment files of the recording; the error of a failed copy is returned.
    std::expected<void, CorvaneDocumentError> updateCommentAssets(const MovieContent& comments);
    // The content, with a recording's stored names made absolute file URLs inside "Assets".
    SnapshotContent resolvedContent();
    // A stored asset reference resolved against "Assets"; none without a package URL.
    std::optional<QUrl> assetUrl(const QUrl& stored) const;
    // Copies a file into "Assets" under a new name with the kind's extension; the new reference
    // (the bare name), or none without a package URL.
    std::expected<std::optional<QUrl>, CorvaneDocumentError> copyAsset(const std::filesystem::path& source,
                                                                       AssetType kind);

    // The settings of a new text document: the built-in default look, a new identity.
    static SnapshotSettings defaultSnapshotSettings();

    // The still of a text or image document at the size its look gives; none for a recording
    // (logged) or without content.
    std::optional<QImage> snapshotImage();

    // The picture the browser shows: the thumbnail, at most 200 pixels on its longer side, or the
    // application icon while none is usable (a rendering is then asked for).
    QImage thumbnailImage();
    // The picture of a document's thumbnail bytes as they are; a null image without a usable one.
    static QImage thumbnailImage(const CorvaneDocument& from);
    // The thumbnail's PNG bytes, if any.
    std::optional<QByteArray> thumnailPngData() const;
    // Renders a new thumbnail 2 s from now unless one is pending or running.
    void scheduleThumbnailUpdate();
    // For a document shown without a usable thumbnail: schedules a rendering unless the document
    // was already rendered as it is now. Any thread.
    void renderMissingThumbnail();
    // Writes the thumbnail bytes into the package, when both exist, the package is not a link and
    // holds the state the thumbnail was rendered of; a failure is logged.
    void saveThumbnailPngData();

    // The thumbnail of a state: PNG bytes, or none when nothing renders. Runs on a worker thread.
    using ThumbnailRenderer = std::function<std::optional<QByteArray>(const DocumentState&)>;
    // The renderer of texts, images and recordings; the default of every new document.
    static std::optional<QByteArray> renderThumbnail(const DocumentState& state);
    // Tests replace the renderer and shorten the 2 s wait.
    void setThumbnailRenderer(ThumbnailRenderer renderer);
    void setThumbnailDelay(std::chrono::milliseconds delay);

signals:
    void snapshotSettingsChangeCountChanged();

private:
    struct Private;
    std::unique_ptr<Private> d;

    std::expected<std::optional<QUrl>, CorvaneDocumentError> copyMovieAsset(const std::optional<QUrl>& source,
                                                                            AssetType kind);
    void cleanAssetsKeeping(const std::vector<std::string>& keeping);
    ContentData& emptiedContentData();
    void holdReadContent(std::optional<ContentData> content);
    void keepUnreadSettingsFile();
    std::expected<void, CorvaneDocumentError> makePackageIfMissing();
    const SnapshotSettings& holdDefaultLookInPlaceOfUnread(const PropertyListError& error);
    void contentDidChange();
    // The timer fired: renders a copy of the document on the thread pool and stores the result.
    void updateThumbnail();
    void renderThumbnailOfState();
    void thumbnailDidRender(std::optional<QByteArray> png, std::uint64_t generation);
    void loadThumbnailPngData();
};

// The text of a new text document, and what a document gets for content it cannot take.
extern const QString defaultCodeSample;

// A stored content with a recording's asset names made absolute file URLs inside the package's
// "Assets"; what the document gives its renderers, usable on any thread with a copied record.
SnapshotContent resolvedContent(const ContentData& content, const std::optional<std::filesystem::path>& documentUrl);
// A stored asset reference resolved against the package's "Assets"; none without a package.
std::optional<QUrl> assetUrl(const QUrl& stored, const std::optional<std::filesystem::path>& documentUrl);
// Writes "thumbnail.png" into a package folder in one step; a failure is logged.
void writeThumbnailPngData(const QByteArray& png, const std::filesystem::path& documentUrl);

} // namespace corvane
