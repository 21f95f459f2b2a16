#include "Corvane/documents/DocumentsManager.h"

#include "Corvane/documents/PackageFiles.h"
#include "Corvane/services/AppFolders.h"
#include "Corvane/services/ErrorPresenter.h"
#include "commons/files/FileUtils.h"
#include "commons/logging/AppLogger.h"
#include "platform/system/WorkPools.h"

#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

namespace corvane {

namespace fs = std::filesystem;

namespace {

bool isPackagePath(const fs::path& path)
{
    return path.extension() == "." + std::string(DocumentsManager::packageExtension);
}

} // namespace

DocumentsManagerServices DocumentsManagerServices::standard()
{
    return {.documentsFolder = &AppFolders::documentsDirectoryUrl, .creationDate = &packageCreationDate};
}

DocumentsManager& DocumentsManager::shared()
{
    // Never destroyed: documents and listeners may outlive the end of main().
    static auto* const instance = new DocumentsManager();
    return *instance;
}

DocumentsManager::DocumentsManager(DocumentsManagerServices services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      lastDocumentBookmark_{std::string(rawValue(PreferenceKey::lastDocumentBookmark)), std::nullopt, false}
{
    loadDocuments();
}

DocumentsManager::~DocumentsManager() = default;

const std::vector<DocumentsManager::Document>& DocumentsManager::documents() const { return documents_; }

// Without a documents folder there is no location: a package in any other place would be lost.
std::optional<fs::path> DocumentsManager::newPackageLocation() const
{
    const auto folder = services_.documentsFolder();
    if (!folder) return std::nullopt;
    return *folder / (wren::FileUtils::uuidString() + "." + std::string(packageExtension));
}

DocumentsManager::Document DocumentsManager::newDocument()
{
    Document document = newUnlistedDocument();
    addNewDocument(document);
    return document;
}

DocumentsManager::Document DocumentsManager::newUnlistedDocument() const
{
    auto document = std::make_shared<CorvaneDocument>();
    document->setDocumentUrl(newPackageLocation());
    return document;
}

void DocumentsManager::addNewDocument(const Document& document)
{
    if (!document || indexOf(document)) return;
    documents_.insert(documents_.begin(), document);
    notifyListDidChange();
}

std::expected<void, CorvaneDocumentError> DocumentsManager::save(const Document& document)
{
    if (!document) return std::unexpected(CorvaneDocumentError::cannotSave);
    // The document takes its location only once its package is written there: a URL is what
    // says "saved", so a failed write leaves none and the next save writes again.
    if (!document->documentUrl()) {
        // Into the package that a background save is writing, after it.
        const FirstWrite* pending = firstWriteOf(document);
        const auto url = pending ? std::optional(pending->location) : newPackageLocation();
        if (!url) return std::unexpected(CorvaneDocumentError::cannotSave);
        if (auto written = document->save(*url); !written) return written;
        document->setDocumentUrl(*url);
    } else if (document->hasUnsavedChanges() || !isPackageInPlace(*document->documentUrl())) {
        if (auto written = document->save(*document->documentUrl()); !written) return written;
    }
    list(document);
    return {};
}

void DocumentsManager::list(const Document& document)
{
    if (indexOf(document)) return;
    documents_.push_back(document);
    notifyListDidChange();
}

void DocumentsManager::saveInBackground(const Document& document, SaveCompletion done)
{
    if (!document) return done(std::unexpected(CorvaneDocumentError::cannotSave));
    std::optional<fs::path> location = document->documentUrl();
    // Nothing to write only while the package is there: one gone or replaced meanwhile is written
    // again, or the save says why it cannot be.
    if (location && !document->hasUnsavedChanges() && isPackageInPlace(*location)) {
        list(document);
        return done({});
    }
    if (!location) {
        // A second save while the first package is being written goes into that package.
        if (FirstWrite* pending = firstWriteOf(document)) {
            location = pending->location;
            ++pending->writes;
        } else {
            location = newPackageLocation();
            if (!location) return done(std::unexpected(CorvaneDocumentError::cannotSave));
            firstWrites_.push_back({document, *location, 1, false});
        }
    }
    CorvaneDocument::saveInBackground(
        document, *location,
        [manager = QPointer(this), document = std::weak_ptr(document), location = *location,
         listed = indexOf(document).has_value(),
         done = std::move(done)](std::expected<void, CorvaneDocumentError> written) {
            if (!manager) return done(std::unexpected(CorvaneDocumentError::cannotSave));
            manager->didSaveInBackground(document.lock(), location, listed, std::move(written), done);
        });
}

// On the GUI thread, in the order the saves were asked for. The document may be gone by then
// (a script lets its document go once it is deleted): its first write is found by its location.
void DocumentsManager::didSaveInBackground(const Document& document, const fs::path& location, bool wasListed,
                                           std::expected<void, CorvaneDocumentError> written,
                                           const SaveCompletion& done)
{
    bool removed = false;
    if (FirstWrite* pending = firstWriteAt(location)) {
        removed = pending->removed;
        if (--pending->writes == 0)
            std::erase_if(firstWrites_, [&](const FirstWrite& write) { return &write == pending; });
    }
    if (!written) return done(written);
    if (removed) {
        // Deleted by a later command: the package written for it goes too, as the deletion of a
        // listed document takes its package.
        if (auto deleted = deletePackage(location); !deleted)
            wren::AppLogger::error(deleted.error(), "remove(document:)", __LINE__);
        return done({});
    }
    if (!document) return done({}); // let go without a deletion: its package stays, as saved
    if (!document->documentUrl()) document->setDocumentUrl(location);
    // Listed when the save was asked for and not now: removed meanwhile, it is not listed again.
    if (!wasListed || indexOf(document)) list(document);
    done({});
}

DocumentsManager::FirstWrite* DocumentsManager::firstWriteOf(const Document& document)
{
    const auto found = std::ranges::find_if(
        firstWrites_, [&](const FirstWrite& write) { return write.document.lock() == document; });
    return found == firstWrites_.end() ? nullptr : &*found;
}

DocumentsManager::FirstWrite* DocumentsManager::firstWriteAt(const fs::path& location)
{
    const auto found = std::ranges::find(firstWrites_, location, &FirstWrite::location);
    return found == firstWrites_.end() ? nullptr : &*found;
}

void DocumentsManager::remove(const Document& document)
{
    // Held here: the caller's reference may be an element of the list this call shrinks.
    const Document removed = document;
    if (!removed) return;
    if (!indexOf(removed)) {
        // Its first package is still being written: it is deleted once there, and never listed.
        if (FirstWrite* pending = firstWriteOf(removed)) pending->removed = true;
        return;
    }
    if (const auto url = removed->documentUrl()) {
        // A save still on its way would make the package again after the deletion.
        CorvaneDocument::waitForSaves();
        if (auto deleted = deletePackage(*url); !deleted) {
            wren::AppLogger::error(deleted.error(), "remove(document:)", 75);
            presentError(deleted.error());
            return;
        }
    }
    notifyDelegates([&](DocumentManagerDelegateProtocol& delegate) { delegate.documentWillBeRemoved(*this, removed); });
    // Found again: a listener may have changed the list meanwhile, so the first index may now
    // name another document.
    if (const auto index = indexOf(removed))
        documents_.erase(documents_.begin() + static_cast<std::ptrdiff_t>(*index));
    notifyDelegates([&](DocumentManagerDelegateProtocol& delegate) { delegate.documentDidClose(*this, removed); });
    notifyListDidChange();
}

DocumentsManager::Document DocumentsManager::adjacentDocument(const Document& document) const
{
    const auto index = indexOf(document);
    if (!index) return nullptr;
    if (*index == 0) return documents_.size() > 1 ? documents_[1] : nullptr;
    return documents_[*index - 1];
}

void DocumentsManager::loadDocuments()
{
    documents_.clear();
    const auto folder = services_.documentsFolder();
    if (!folder) return; // reported where the folder is made; the temporary folder is no substitute

    std::error_code ec;
    fs::recursive_directory_iterator walk(*folder, fs::directory_options::skip_permission_denied, ec);
    if (ec) return;

    std::vector<std::pair<CreationDate, fs::path>> packages;
    std::vector<fs::path> partials;
    for (const fs::recursive_directory_iterator end; walk != end; walk.increment(ec)) {
        if (ec) break;
        const auto& entry = *walk;
        std::error_code entryError;
        if (isPartialPackageName(entry.path().filename().string()) &&
            entry.symlink_status(entryError).type() == fs::file_type::directory) {
            partials.push_back(entry.path());
            walk.disable_recursion_pending();
            continue;
        }
        if (isPartialFileName(entry.path().filename().string()) && isPackagePath(entry.path().parent_path()) &&
            entry.symlink_status(entryError).type() == fs::file_type::regular) {
            partials.push_back(entry.path());
            continue;
        }
        if (!entry.is_directory(entryError) || !isPackagePath(entry.path())) continue;
        if (const auto created = services_.creationDate(entry.path())) packages.emplace_back(*created, entry.path());
    }
    removePartialWrites(partials);

    const auto read = readListedPackages(packages);
    std::vector<std::pair<CreationDate, Document>> found;
    for (std::size_t index = 0; index < packages.size(); ++index) {
        if (!read[index]) {
            // The package stays as it is: the user may mend it, or want what it holds.
            const auto& refused = read[index].error();
            wren::AppLogger::error(wren::AppLogger::errorLine("loadDocuments()", 120, errorDescription(refused.error),
                                                              refused.reason));
            continue;
        }
        // A long list keeps only URLs and thumbnails; the rest is read again on use.
        auto document = std::make_shared<CorvaneDocument>();
        document->adoptListedPackage(std::move(*read[index]));
        found.emplace_back(packages[index].first, std::move(document));
    }

    std::ranges::stable_sort(found, std::ranges::greater(), &std::pair<CreationDate, Document>::first);
    documents_.reserve(found.size());
    std::vector<fs::path> listed;
    listed.reserve(found.size());
    for (auto& [created, document] : found) {
        listed.push_back(*document->documentUrl());
        documents_.push_back(std::move(document));
    }
    logListedSettings(std::move(listed));
}

// The settings of every listed package small enough to read at once are decoded, for the log
// only: on the pool, one package after the other, so that neither the window nor the other renders
// wait for it.
void DocumentsManager::logListedSettings(std::vector<fs::path> packages)
{
    if (packages.empty()) return;
    renderPool().start([packages = std::move(packages)] {
        for (const fs::path& package : packages) CorvaneDocument::logListedSettings(package);
    });
}

// What a save or a deletion of an earlier run left half-done under a partial name, a package's or
// a file's within one: the program's own, never listed, and holding space.
void DocumentsManager::removePartialWrites(const std::vector<fs::path>& partials)
{
    for (const fs::path& partial : partials) {
        std::error_code ec;
        fs::remove_all(partial, ec);
        if (ec)
            wren::AppLogger::error(wren::FileError{wren::FileError::Code::cannotRemove, partial, {}, ec},
                                   "loadDocuments()", __LINE__);
        else
            wren::AppLogger::info("removed the half-written " + partial.string());
    }
}

// The package leaves its name in one step, then goes: a folder that refuses the change keeps the
// package whole, and what a failure leaves is removed at the next listing. A link is removed as a
// link, never what it points to.
std::expected<void, wren::FileError> DocumentsManager::deletePackage(const fs::path& package)
{
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(package, ec))) return {};
    const fs::path partial = partialPackagePath(package);
    fs::remove_all(partial, ec);
    fs::rename(package, partial, ec);
    if (ec) return std::unexpected(wren::FileError{wren::FileError::Code::cannotRemove, package, {}, ec});
    if (auto removed = wren::FileUtils::removeItemIfExists(partial); !removed)
        wren::AppLogger::error(removed.error(), "remove(document:)", __LINE__);
    return {};
}

// Checking the content records of many packages takes a while, so the packages are read side by
// side on the thread pool while this thread takes its share and waits. Each reader holds one
// package's content at a time: the list's memory stays that of its thumbnails.
std::vector<DocumentsManager::ListedPackageResult>
DocumentsManager::readListedPackages(const std::vector<std::pair<CreationDate, fs::path>>& packages)
{
    std::vector<ListedPackageResult> read(packages.size(),
                                          std::unexpected(CorvaneDocument::PackageLoadError{}));
    std::atomic<std::size_t> next = 0;
    const auto readNext = [&] {
        for (std::size_t index = next++; index < packages.size(); index = next++)
            read[index] = CorvaneDocument::readListedPackage(packages[index].second);
    };
    // Helpers share the reading while the pool has room. The caller reads too and, once the list
    // is read, waits only for helpers already reading: one still queued behind other work finds
    // the list closed and leaves without touching it.
    struct Helpers {
        std::mutex mutex;
        std::condition_variable idle;
        int reading = 0;
        bool closed = false;
    };
    const auto helpers = std::make_shared<Helpers>();
    QThreadPool& pool = renderPool();
    const std::size_t helperCount = std::min<std::size_t>(
        static_cast<std::size_t>(std::max(pool.maxThreadCount() - 1, 0)), packages.size() / 8);
    for (std::size_t helper = 0; helper < helperCount; ++helper)
        pool.start([helpers, &readNext] {
            {
                const std::lock_guard lock(helpers->mutex);
                if (helpers->closed) return;
                ++helpers->reading;
            }
            readNext();
            const std::lock_guard lock(helpers->mutex);
            --helpers->reading;
            helpers->idle.notify_all();
        });
    readNext();
    std::unique_lock lock(helpers->mutex);
    helpers->closed = true;
    helpers->idle.wait(lock, [&] { return helpers->reading == 0; });
    return read;
}

DocumentsManager::Document DocumentsManager::lastDocument()
{
    const auto bookmark = lastDocumentBookmark();
    if (!bookmark || bookmark->isEmpty()) return nullptr;
    // A path does not follow a moved package, so it never goes stale: it resolves while an item
    // exists there.
    const fs::path resolved = fs::path(bookmark->toStdString()).lexically_normal();
    std::error_code ec;
    if (!fs::exists(resolved, ec)) return nullptr;
    const auto match = std::ranges::find_if(documents_, [&](const Document& document) {
        return document->documentUrl() && document->documentUrl()->lexically_normal() == resolved;
    });
    return match == documents_.end() ? nullptr : *match;
}

std::optional<QByteArray> DocumentsManager::lastDocumentBookmark() const { return lastDocumentBookmark_.value(); }

void DocumentsManager::setLastDocumentBookmark(const std::optional<QByteArray>& bookmark)
{
    lastDocumentBookmark_.setValue(bookmark);
}

// Like a bookmark, made only of an existing item.
std::optional<QByteArray> DocumentsManager::bookmarkData(const fs::path& package)
{
    std::error_code ec;
    if (package.empty() || !fs::exists(package, ec)) return std::nullopt;
    return QByteArray::fromStdString(fs::absolute(package, ec).lexically_normal().string());
}

void DocumentsManager::setDelegate(std::string_view key, QObject* listener)
{
    delegates_.insert_or_assign(std::string(key), WeakDelegate{QPointer<QObject>(listener)});
}

void DocumentsManager::removeDelegate(std::string_view key)
{
    if (const auto entry = delegates_.find(key); entry != delegates_.end()) delegates_.erase(entry);
}

std::optional<std::size_t> DocumentsManager::indexOf(const Document& document) const
{
    const auto found = std::ranges::find(documents_, document);
    if (found == documents_.end()) return std::nullopt;
    return static_cast<std::size_t>(found - documents_.begin());
}

// Over a copy: a listener may register, unregister or change the list from inside its call.
void DocumentsManager::notifyDelegates(const std::function<void(DocumentManagerDelegateProtocol&)>& call)
{
    const auto delegates = delegates_;
    for (const auto& [key, box] : delegates) {
        const QPointer<QObject> listener = box.delegate;
        if (!listener) continue;
        if (auto* delegate = dynamic_cast<DocumentManagerDelegateProtocol*>(listener.data())) call(*delegate);
    }
}

void DocumentsManager::notifyListDidChange()
{
    notifyDelegates([this](DocumentManagerDelegateProtocol& delegate) { delegate.documentsListDidChange(*this); });
}

} // namespace corvane
