#pragma once

#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/documents/CorvaneDocumentError.h"
#include "Corvane/services/AppFolderError.h"
#include "Corvane/services/Preference.h"
#include "Corvane/services/WeakDelegate.h"
#include "commons/files/FileError.h"

#include <QByteArray>
#include <QObject>

#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane {

class DocumentsManager;

// What a listener of the documents manager is told. Register a QObject that also derives this
// class; the manager checks the conformance at every call.
class DocumentManagerDelegateProtocol {
public:
    virtual ~DocumentManagerDelegateProtocol() = default;

    // During remove(): the package is deleted, the document still listed.
    virtual void documentWillBeRemoved(DocumentsManager& manager, const std::shared_ptr<CorvaneDocument>& document) = 0;
    // During remove(): right after the document left the list.
    virtual void documentDidClose(DocumentsManager& manager, const std::shared_ptr<CorvaneDocument>& document) = 0;
    // After every change of the list by newDocument(), save() and remove().
    virtual void documentsListDidChange(DocumentsManager& manager) = 0;
};

// The keys the listeners register under.
inline constexpr std::string_view mainViewControllerDelegateKey = "MainViewController";
inline constexpr std::string_view documentsViewControllerDelegateKey = "DocumentsViewController";

// The package folder's creation date: its birth time, else a date kept in the package at first
// sight (see packageCreationDate); none when neither can be had, and the package is not listed.
using CreationDate = std::chrono::system_clock::time_point;
std::optional<CreationDate> packageCreationDate(const std::filesystem::path& package);

// The services the manager uses; tests replace them.
struct DocumentsManagerServices {
    // The folder holding the packages; an error when it cannot be had (already reported there).
    std::function<std::expected<std::filesystem::path, AppFolderError>()> documentsFolder;
    std::function<std::optional<CreationDate>(const std::filesystem::path&)> creationDate;

    // AppFolders::documentsDirectoryUrl and packageCreationDate.
    static DocumentsManagerServices standard();
};

// The one list of the user's documents, newest first. It is read from the documents folder once,
// at creation; afterwards it changes only through its operations. Lives on the GUI thread.
class DocumentsManager : public QObject {
    Q_OBJECT

public:
    using Document = std::shared_ptr<CorvaneDocument>;

    // The package folders' extension.
    static constexpr std::string_view packageExtension = "corvaneSnapshot";

    // Made and loaded on first use with the standard services; never destroyed.
    static DocumentsManager& shared();

    // Loads the documents folder's packages.
    explicit DocumentsManager(DocumentsManagerServices services = DocumentsManagerServices::standard(),
                              QObject* parent = nullptr);
    ~DocumentsManager() override;

    const std::vector<Document>& documents() const;

    // A new empty document with a package location in the documents folder (nothing is written),
    // put in front. Without a documents folder it has no package URL, so it cannot be saved.
    Document newDocument();
    // The same document, left out of the list until addNewDocument() puts it in front: one whose
    // package is still being made.
    Document newUnlistedDocument() const;
    void addNewDocument(const Document& document);
    // Lists a document at the end, writing its package first when it has no URL yet or has
    // unsaved changes. A document gets its URL only once its package is written: after a failed
    // write it has none, is not listed, and a later save writes again.
    std::expected<void, CorvaneDocumentError> save(const Document& document);
    // The same with the package written on the documents' saving thread, for a document whose
    // look or picture may take seconds to encode: `done` runs on the GUI thread once the document
    // is written and listed, or with the failure. Saves of one document keep their order and
    // their package; one removed while its first package is being written is not listed, and
    // that package is deleted, also when the document is gone by the time it is written; one
    // removed while a later save is written is not listed again. `done` always runs.
    using SaveCompletion = CorvaneDocument::SaveCompletion;
    void saveInBackground(const Document& document, SaveCompletion done);
    // Deletes a listed document's package and drops it; a failed deletion is logged and shown to
    // the user, and the document stays listed.
    void remove(const Document& document);
    // The document to show in place of a removed one: the one above it, or the second when it is
    // the first; none when it is unlisted or alone.
    Document adjacentDocument(const Document& document) const;
    // Replaces the list by the packages found in the documents folder, without telling anyone.
    void loadDocuments();
    // The listed document whose package the bookmark names.
    Document lastDocument();

    // The bookmark of the package the main view shows last: the package path's bytes.
    std::optional<QByteArray> lastDocumentBookmark() const;
    void setLastDocumentBookmark(const std::optional<QByteArray>& bookmark);
    // The bookmark of a package; none for an empty path.
    static std::optional<QByteArray> bookmarkData(const std::filesystem::path& package);

    // Registers a listener under a key, replacing an earlier one; it is held weakly and must also
    // derive DocumentManagerDelegateProtocol to be told anything.
    void setDelegate(std::string_view key, QObject* listener);
    void removeDelegate(std::string_view key);

private:
    DocumentsManagerServices services_;
    std::vector<Document> documents_;
    std::map<std::string, WeakDelegate, std::less<>> delegates_;
    // Documents without a package whose first one is being written, with its location.
    struct FirstWrite {
        std::weak_ptr<CorvaneDocument> document;
        std::filesystem::path location;
        int writes = 0;       // background saves of it still under way
        bool removed = false; // removed meanwhile: its package goes once written
    };
    std::vector<FirstWrite> firstWrites_;
    Preference<std::optional<QByteArray>> lastDocumentBookmark_;

    using ListedPackageResult = std::expected<CorvaneDocument::ListedPackage, CorvaneDocument::PackageLoadError>;
    static std::vector<ListedPackageResult>
    readListedPackages(const std::vector<std::pair<CreationDate, std::filesystem::path>>& packages);

    static void logListedSettings(std::vector<std::filesystem::path> packages);
    static void removePartialWrites(const std::vector<std::filesystem::path>& partials);
    static std::expected<void, wren::FileError> deletePackage(const std::filesystem::path& package);
    std::optional<std::filesystem::path> newPackageLocation() const;
    std::optional<std::size_t> indexOf(const Document& document) const;
    FirstWrite* firstWriteOf(const Document& document);
    FirstWrite* firstWriteAt(const std::filesystem::path& location);
    void didSaveInBackground(const Document& document, const std::filesystem::path& location, bool wasListed,
                             std::expected<void, CorvaneDocumentError> written, const SaveCompletion& done);
    void list(const Document& document);
    void notifyDelegates(const std::function<void(DocumentManagerDelegateProtocol&)>& call);
    void notifyListDidChange();
};

} // namespace corvane
