// Saving a document: a copy of its state taken on the GUI thread, encoded and written on the
// documents' saving thread, one save after the other, each member file replaced in one step.

#include "Corvane/documents/CorvaneDocument.h"

#include "Corvane/documents/CorvaneDocumentPrivate.h"
#include "Corvane/documents/PackageFiles.h"
#include "Corvane/documents/SaveFailures.h"
#include "CorvaneCore/model/values/Image.h"
#include "commons/logging/AppLogger.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

namespace corvane {

namespace fs = std::filesystem;

namespace {

// One thread, so that saves land in the order they were asked for. Never destroyed: the
// program's end decides how long it waits for a save (stopWriting()), not a destructor.
QThreadPool& savingQueue()
{
    static QThreadPool* const queue = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(1);
        return made;
    }();
    return *queue;
}

// The saves' file steps against the program's end: once writing has stopped, no step begins, and
// stopWriting() waits for the one under way. Never destroyed, as a save may still be encoding
// when the process ends.
std::mutex& fileStepMutex()
{
    static auto* const mutex = new std::mutex;
    return *mutex;
}
std::atomic<bool> savesStopped{false};
// The largest settings file a save writes: the largest that is read.
std::atomic<qint64> largestSettingsFile{SnapshotSettings::maximumFileBytes};

// Refusals that encoding the same state again would only repeat.
bool isRefusedLook(CorvaneDocumentError error)
{
    return error == CorvaneDocumentError::settingsTooLarge || error == CorvaneDocumentError::cannotEncodeSettings;
}

// A state's member files as bytes.
struct EncodedPackage {
    std::string settings;
    std::optional<QByteArray> content; // written only when present
    std::optional<QByteArray> thumbnail;
};

std::expected<QByteArray, CorvaneDocumentError> archivedContent(const ContentData& content, const fs::path& url)
{
    auto archive = content.archive();
    if (!archive) {
        wren::AppLogger::error("cannot archive the content of " + url.string());
        return std::unexpected(CorvaneDocumentError::cannotWrite);
    }
    return std::move(*archive);
}

// The content file is rewritten only when the content changed since it was last written; a
// package without one (a new package, or one emptied from outside) always gets one, as such a
// package does not load.
std::expected<std::optional<QByteArray>, CorvaneDocumentError> encodedContent(const DocumentState& state,
                                                                              bool withoutContent, const fs::path& url)
{
    const ContentData empty;
    const ContentData* content = state.content ? &*state.content : (withoutContent ? &empty : nullptr);
    if (!content || !(content->hasChanges || withoutContent)) return std::nullopt;
    return archivedContent(*content, url);
}

bool hasContentFile(const fs::path& url) { return isPackageFileInPlace(url / contentFileName); }

std::expected<EncodedPackage, CorvaneDocumentError> encodePackage(const DocumentState& state, bool withoutContent,
                                                                  const fs::path& url)
{
    auto settings = state.settings.filePropertyList(largestSettingsFile.load());
    if (!settings) return std::unexpected(settingsError(settings.error()));
    auto content = encodedContent(state, withoutContent, url);
    if (!content) return std::unexpected(content.error());
    return EncodedPackage{.settings = std::move(*settings), .content = std::move(*content), .thumbnail = state.thumbnailPng};
}

// The members of a package, written into its folder (or the folder of a package being made).
std::expected<void, CorvaneDocumentError> writePackageMembers(const EncodedPackage& package, const fs::path& folder)
{
    if (auto written = replacePackageFile(folder / settingsFileName, package.settings); !written) return written;
    if (package.content)
        if (auto written = replacePackageFile(folder / contentFileName, *package.content); !written) return written;
    if (package.thumbnail) writeThumbnailPngData(*package.thumbnail, folder);
    return {};
}

// A new package is written whole under its partial name and renamed into place: a full disk or a
// crash leaves no package that would never load. What was left on a failure goes at once.
std::expected<void, CorvaneDocumentError> writeNewPackage(const EncodedPackage& package, const fs::path& url)
{
    const fs::path partial = partialPackagePath(url);
    std::error_code ec;
    fs::remove_all(partial, ec);
    if (!fs::create_directories(url.parent_path(), ec) && ec) return std::unexpected(writeError(ec.value()));
    if (!fs::create_directory(partial, ec))
        return std::unexpected(ec ? writeError(ec.value()) : CorvaneDocumentError::cannotWrite);
    auto written = writePackageMembers(package, partial);
    if (written) written = movePartialPackage(partial, url);
    if (!written) fs::remove_all(partial, ec);
    return written;
}

// A settings file that was not read whole is kept beside before it is written over; while it
// cannot be, nothing of the package is written.
std::expected<void, CorvaneDocumentError> keepUnreadSettingsFileFirst(const DocumentState& state, const fs::path& url)
{
    const fs::path file = url / settingsFileName;
    std::error_code ec;
    if (!state.unreadSettingsFile || !fs::exists(fs::symlink_status(file, ec))) return {};
    const auto kept = state.unreadSettingsFile->keep(file);
    if (kept) return {};
    wren::AppLogger::error("The document at " + url.string() + ": its settings file, which could not be read whole, "
                           "could not be kept, and is not written over: " + kept.error().message());
    return std::unexpected(CorvaneDocumentError::settingsFileNotKept);
}

// The file step: the package's members replaced, or a new package made. A write that ends is
// noted within the step, so that the program's end, which waits for the step under way, tells
// what the package holds.
std::expected<void, CorvaneDocumentError> writeFiles(EncodedPackage& package, const DocumentState& state,
                                                     const fs::path& url, DocumentWrites* record)
{
    const std::lock_guard step(fileStepMutex());
    if (savesStopped) return std::unexpected(CorvaneDocumentError::notWrittenInTime);
    // The package may have come or gone while the state was encoded.
    std::error_code ec;
    const auto now = fs::symlink_status(url, ec);
    if (fs::exists(now) && !fs::is_directory(now)) return std::unexpected(CorvaneDocumentError::cannotSave);
    if (auto kept = keepUnreadSettingsFileFirst(state, url); !kept) return kept;
    const bool exists = fs::exists(now);
    if (!package.content && (!exists || !hasContentFile(url))) {
        auto content = encodedContent(state, true, url);
        if (!content) return std::unexpected(content.error());
        package.content = std::move(*content);
    }
    const auto written = exists ? writePackageMembers(package, url) : writeNewPackage(package, url);
    if (written && record) record->noteWritten(state.generation);
    return written;
}

std::expected<void, CorvaneDocumentError> writeState(const DocumentState& state, const fs::path& url,
                                                     DocumentWrites* record)
{
    if (isLinkedPackage(url)) {
        wren::AppLogger::error("package " + url.string() + " is a link and is not written");
        return std::unexpected(CorvaneDocumentError::linkedPackage);
    }
    if (savesStopped) return std::unexpected(CorvaneDocumentError::notWrittenInTime);
    std::error_code ec;
    const auto status = fs::symlink_status(url, ec);
    if (fs::exists(status) && !fs::is_directory(status)) return std::unexpected(CorvaneDocumentError::cannotSave);
    if (record)
        if (const auto refused = record->refusal(state.generation)) return std::unexpected(*refused);
    auto package = encodePackage(state, !fs::exists(status) || !hasContentFile(url), url);
    if (!package) {
        if (record && isRefusedLook(package.error())) record->noteRefused(state.generation, package.error());
        return std::unexpected(package.error());
    }
    return writeFiles(*package, state, url, record);
}

// Whether the look holds pictures whose encoding takes a while: more than 16 megabytes of pixels
// (a picture of four million pixels), counted without encoding them.
bool isSlowToEncode(const SnapshotSettings& settings)
{
    constexpr std::size_t slowPictureBytes = std::size_t(16) << 20;
    const UncodedPictureCount pictures;
    (void)encodeValue(settings);
    return pictures.bytes() > slowPictureBytes;
}

// Whether the look's pictures alone are known to pass the largest settings file, without encoding
// them: read from settings files, or encoded for one since, as they are.
bool isKnownTooLarge(const SnapshotSettings& settings)
{
    return settings.filePictureBytesAtLeast() > static_cast<std::size_t>(largestSettingsFile.load());
}

// Writes the state unless a save before this one has written it already (it was asked for twice:
// by the save timer and by leaving the document, say) and its package is still there.
std::expected<void, CorvaneDocumentError> writeUnlessWritten(const DocumentState& state, const fs::path& url,
                                                             DocumentWrites& writes)
{
    if (writes.hasWritten(state.generation) && isPackageInPlace(url)) return {};
    return writeState(state, url, &writes);
}

} // namespace

std::expected<void, CorvaneDocumentError> CorvaneDocument::save(const fs::path& url)
{
    // After the saves already asked for, so that this newer state is the one that stays.
    waitForSaves();
    const DocumentState copy = state();
    auto written = writeState(copy, url, d->writes.get());
    if (written) didWrite(copy);
    return written;
}

DocumentState CorvaneDocument::state()
{
    return DocumentState{
        .settings = snapshotSettings(),
        .content = d->contentData,
        .documentUrl = d->documentUrl,
        .generation = d->generation,
        // Only the thumbnail of this very state: the package's thumbnail shows the look it holds.
        .thumbnailPng = d->thumbnailGeneration == d->generation ? d->thumbnailBytes() : std::nullopt,
        .unreadSettingsFile = d->settingsFileUnread ? d->unreadSettingsKeeper : nullptr,
    };
}

void CorvaneDocument::saveThumbnailPngData()
{
    const auto png = d->thumbnailBytes();
    if (!d->documentUrl || !png || !d->thumbnailGeneration) return;
    // On the saving thread, after the saves asked for so far: written only while the package holds
    // the state it shows. One of a look not on disk yet goes with that look's save (state()).
    savingQueue().start([url = *d->documentUrl, png = *png, generation = *d->thumbnailGeneration,
                         writes = d->writes] {
        const std::lock_guard step(fileStepMutex());
        if (savesStopped || !writes->holds(generation)) return;
        // Only into a package that is there, and is the program's own folder: a new document's
        // package is made whole by its first save, and a linked one is never written.
        std::error_code ec;
        if (!fs::is_directory(fs::symlink_status(url, ec))) return;
        writeThumbnailPngData(png, url);
    });
}

// The first change of a document whose settings file was not read whole: the file is kept beside
// on the saving thread, so that the window never waits for a copy of hundreds of megabytes, and
// ahead of every save asked from now on, which finds it kept (keepUnreadSettingsFileFirst()). It
// is a file step: the program's end waits for a copy under way, and begins none once writing has
// stopped. Where it was kept, or why it could not be, is told with the outcome of the save that
// follows.
void CorvaneDocument::keepUnreadSettingsFile()
{
    if (!d->settingsFileUnread || !d->documentUrl || std::exchange(d->unreadSettingsKeepTried, true)) return;
    savingQueue().start([keeper = d->unreadSettingsKeeper, url = *d->documentUrl] {
        const std::lock_guard step(fileStepMutex());
        if (savesStopped) return;
        if (const auto kept = keeper->keep(url / settingsFileName); !kept)
            wren::AppLogger::error("The document at " + url.string() + ": its settings file, which could not be read "
                                   "whole, could not be kept: " + kept.error().message());
    });
}

void CorvaneDocument::setLargestSettingsFile(qint64 bytes) { largestSettingsFile = bytes; }

std::expected<void, CorvaneDocumentError> CorvaneDocument::write(const DocumentState& state, const fs::path& url)
{
    return writeState(state, url, nullptr);
}

void CorvaneDocument::saveInBackground(const std::shared_ptr<CorvaneDocument>& document, SaveCompletion completion)
{
    if (!document->documentUrl()) {
        if (completion) completion(std::unexpected(CorvaneDocumentError::cannotSave));
        return;
    }
    saveInBackground(document, *document->documentUrl(), std::move(completion));
}

void CorvaneDocument::saveInBackground(const std::shared_ptr<CorvaneDocument>& document, const fs::path& url,
                                       SaveCompletion completion)
{
    std::weak_ptr<CorvaneDocument> weak = document;
    savingQueue().start(
        [state = document->state(), url, writes = document->d->writes, weak, completion = std::move(completion)]() {
            auto written = writeUnlessWritten(state, url, *writes);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [state, written, weak, completion]() {
                    // A document gone meanwhile is not told, but its caller is: the package may
                    // need to go with it, and a caller that holds the document only weakly
                    // answers for it.
                    if (const auto saved = weak.lock(); saved && written) saved->didWrite(state);
                    if (completion) completion(written);
                },
                Qt::QueuedConnection);
        });
}

void CorvaneDocument::afterSaves(std::function<void()> task) { savingQueue().start(std::move(task)); }

void CorvaneDocument::waitForSaves() { savingQueue().waitForDone(); }

bool CorvaneDocument::waitForSaves(std::chrono::milliseconds limit)
{
    return savingQueue().waitForDone(static_cast<int>(limit.count()));
}

bool CorvaneDocument::hasUnsavedChanges() const { return !d->writes->hasWritten(d->generation); }

std::vector<CorvaneDocument::UnsavedDocument>
CorvaneDocument::saveUnsavedChanges(const std::vector<std::shared_ptr<CorvaneDocument>>& documents,
                                    std::chrono::milliseconds limit, AfterTheWait after)
{
    // Shared with the writes: one that outlives the wait still has somewhere to put its result.
    struct Write {
        std::shared_ptr<CorvaneDocument> document;
        DocumentState state;
        std::optional<std::expected<void, CorvaneDocumentError>> result;
    };
    struct Writes {
        std::mutex mutex;
        std::condition_variable ended;
        std::vector<Write> list;
        std::size_t left = 0;
    };
    const auto writes = std::make_shared<Writes>();
    std::vector<UnsavedDocument> unsaved;
    for (const auto& document : documents) {
        if (!document || !document->hasUnsavedChanges()) continue;
        if (std::ranges::any_of(writes->list, [&](const Write& write) { return write.document == document; })) continue;
        if (std::ranges::any_of(unsaved, [&](const UnsavedDocument& known) { return known.document == document; }))
            continue;
        if (!document->documentUrl()) {
            unsaved.push_back({document, CorvaneDocumentError::cannotSave});
            continue;
        }
        // A look refused as it is now takes no time from the changes that can be written.
        if (const auto refused = document->d->writes->refusal(document->d->generation)) {
            unsaved.push_back({document, *refused});
            continue;
        }
        // So is one whose pictures alone are known to pass the largest settings file, as its
        // Save would refuse it at once.
        DocumentState state = document->state();
        if (isKnownTooLarge(state.settings)) {
            document->d->writes->noteRefused(state.generation, CorvaneDocumentError::settingsTooLarge);
            unsaved.push_back({document, CorvaneDocumentError::settingsTooLarge});
            continue;
        }
        writes->list.push_back({document, std::move(state), std::nullopt});
    }
    // The saves asked for before (a script's among them) are waited for too: the marker after
    // the writes ends once they all have.
    writes->left = writes->list.size() + 1;
    const auto writeOne = [](Writes& all, std::size_t index, DocumentWrites& record) {
        const DocumentState& state = all.list[index].state;
        auto written = writeUnlessWritten(state, *state.documentUrl, record);
        std::lock_guard lock(all.mutex);
        all.list[index].result = std::move(written);
        --all.left;
        all.ended.notify_all();
    };
    for (std::size_t index = 0; index < writes->list.size(); ++index) {
        savingQueue().start([writes, index, writeOne, record = writes->list[index].document->d->writes] {
            // A look of large pictures, whose encoding takes seconds and may yet be refused for
            // its size, goes behind the others, so that the changes quick to write are on disk
            // first. The marker below counts the writes, not their places in the queue.
            const DocumentState& state = writes->list[index].state;
            const bool othersBehind = index + 1 < writes->list.size();
            if (othersBehind && !record->hasWritten(state.generation) && isSlowToEncode(state.settings))
                return savingQueue().start([writes, index, writeOne, record] { writeOne(*writes, index, *record); });
            writeOne(*writes, index, *record);
        });
    }
    savingQueue().start([writes] {
        std::lock_guard lock(writes->mutex);
        --writes->left;
        writes->ended.notify_all();
    });
    {
        std::unique_lock lock(writes->mutex);
        writes->ended.wait_for(lock, limit, [&] { return writes->left == 0; });
    }
    if (after == AfterTheWait::stopWriting) stopWriting();

    // What the package holds is told by the writes' record: a write that ended after the wait
    // (its last file step) counts as written, and one still encoding as not.
    std::lock_guard lock(writes->mutex);
    for (const Write& write : writes->list) {
        if (write.document->d->writes->hasWritten(write.state.generation)) {
            write.document->didWrite(write.state);
            continue;
        }
        const bool failed = write.result && !*write.result;
        unsaved.push_back({write.document, failed ? write.result->error() : CorvaneDocumentError::notWrittenInTime});
    }
    return unsaved;
}

void CorvaneDocument::stopWriting()
{
    savesStopped = true;
    const std::lock_guard step(fileStepMutex());
}

bool CorvaneDocument::writingStopped() { return savesStopped; }

void CorvaneDocument::didWrite(const DocumentState& written)
{
    saveDidSucceed();
    d->writes->noteWritten(written.generation);
    // The file that was not read whole is kept, and written over.
    if (written.unreadSettingsFile) d->settingsFileUnread = false;
    // A change made while the copy was being written is not on disk yet: it keeps the flag.
    if (!written.content || !written.content->hasChanges || !d->contentData) return;
    if (written.generation == d->generation) d->contentData->hasChanges = false;
}

} // namespace corvane
