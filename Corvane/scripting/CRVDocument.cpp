#include "Corvane/scripting/CRVDocument.h"

#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/documents/DocumentRendering.h"
#include "Corvane/documents/DocumentsManager.h"
#include "Corvane/documents/LargeStillGate.h"
#include "Corvane/scripting/CRVSettings.h"
#include "Corvane/scripting/ImageWriteError.h"
#include "Corvane/scripting/ScriptingServices.h"
#include "Corvane/settings/SettingsObject.h"
#include "commons/files/FileUtils.h"
#include "commons/logging/AppLogger.h"
#include "platform/graphics/JpegEncoding.h"
#include "platform/graphics/PngEncoder.h"
#include "platform/system/RegularFile.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane {
namespace {

using Error = AppleScriptError::Error;


// unableToProcess, with the reason as its text: the script, not only the log, learns why.
template <typename Cause>
std::unexpected<AppleScriptError> unableToProcess(const Cause& cause)
{
    std::string text = errorDescription(cause);
    if (const auto reason = errorFailureReason(cause); reason && !reason->empty()) text += " " + *reason;
    return std::unexpected(AppleScriptError{Error::unableToProcess, std::move(text)});
}

std::unexpected<AppleScriptError> unableToProcessBecause(std::string text)
{
    return std::unexpected(AppleScriptError{Error::unableToProcess, std::move(text)});
}

// Why the document holds the default look in place of its own: its settings file could not be
// read. The look is read first when the document does not hold one (a shown document does).
std::optional<PropertyListError> unreadLook(CorvaneDocument& document)
{
    (void)document.snapshotSettings();
    return document.settingsReadError();
}

std::unexpected<AppleScriptError> lookNotRead(const PropertyListError& error, std::string_view what)
{
    std::string text = "The snapshot's look could not be read";
    text += what;
    text += " " + errorDescription(error);
    if (const auto reason = errorFailureReason(error); reason && !reason->empty()) text += " " + *reason;
    return unableToProcessBecause(std::move(text));
}

// The picture is given up: the PNG encoder lets it go once it has read its rows.
// The content as a still: its text or picture; none for a recording or no content.
std::optional<StillContent> stillOf(const SnapshotContent& content)
{
    if (const auto* text = std::get_if<QString>(&content)) return StillContent(*text);
    if (const auto* picture = std::get_if<QImage>(&content)) return StillContent(*picture);
    return std::nullopt;
}

std::expected<QByteArray, ImageWriteError> encodedPicture(QImage&& image, bool jpeg)
{
    if (!jpeg) {
        auto png = encodePng(std::move(image));
        if (!png) return std::unexpected(ImageWriteError{ImageWriteError::Code::missingData});
        return std::move(*png);
    }
    auto data = encodeJpeg(image);
    if (!data) return std::unexpected(ImageWriteError{ImageWriteError::Code::missingData});
    return std::move(*data);
}

std::expected<void, ImageWriteError> writeImage(QImage&& image, bool jpeg, const std::filesystem::path& file)
{
    const auto data = encodedPicture(std::move(image), jpeg);
    if (!data) return std::unexpected(data.error());
    // Beside the destination, then renamed over it: a reader never sees half a picture, and a
    // failure leaves the file that was there.
    if (const int error = replaceRegularFile(file, *data); error != 0)
        return std::unexpected(ImageWriteError{ImageWriteError::Code::cannotWrite, error});
    return {};
}

// A script's background save whose answer is still to give: once given, `done` is empty.
struct PendingSave {
    std::shared_ptr<CorvaneDocument> document;
    CRVDocument::CommandCompletion done;
};

// GUI thread only.
std::vector<std::shared_ptr<PendingSave>>& pendingSaves()
{
    static std::vector<std::shared_ptr<PendingSave>> pending;
    return pending;
}

// The answer of a pending save, taken once: by the save's result or by the program's end.
CRVDocument::CommandCompletion takeAnswer(const std::shared_ptr<PendingSave>& pending)
{
    std::erase(pendingSaves(), pending);
    return std::exchange(pending->done, {});
}

} // namespace

CRVDocument::CRVDocument()
    : id(QString::fromStdString(wren::FileUtils::uuidString())),
      realDocument_(std::make_shared<CorvaneDocument>()),
      settings_(std::make_shared<CRVSettings>())
{
    realDocument_->setSnapshotSettings(settings_->settingsObject().snapshotSettings());
}

CRVDocument::~CRVDocument() = default;

void CRVDocument::setSettings(std::shared_ptr<CRVSettings> settings)
{
    if (!settings) return;
    settings_ = std::move(settings);
    pushSettings();
}

void CRVDocument::pushSettings()
{
    realDocument_->setSnapshotSettings(settings_->settingsObject().snapshotSettings());
    realDocument_->setSnapshotSettingsChangeCount(realDocument_->snapshotSettingsChangeCount() + 1);
}

std::expected<void, AppleScriptError> CRVDocument::save(DocumentsManager& documents)
{
    if (const auto saved = documents.save(realDocument_); !saved) {
        wren::AppLogger::error(saved.error(), "handleSaveScriptCommand(_:)", 66);
        return unableToProcess(saved.error());
    }
    return {};
}

std::expected<void, AppleScriptError> CRVDocument::select(DocumentsManager& documents, ScriptedMainWindow* mainWindow)
{
    if (const auto saved = documents.save(realDocument_); !saved) {
        wren::AppLogger::error(saved.error(), "handleSelectScriptCommand(_:)", 81);
        return unableToProcess(saved.error());
    }
    if (!mainWindow) return unableToProcessBecause("There is no main window to show the snapshot in.");
    if (auto shown = mainWindow->showDocument(realDocument_); !shown) return unableToProcess(shown.error());
    if (const auto unread = unreadLook(*realDocument_)) return lookNotRead(*unread, ": it is shown with the default look.");
    return {};
}

void CRVDocument::saveLater(DocumentsManager& documents, CommandCompletion done)
{
    const auto pending = std::make_shared<PendingSave>(PendingSave{realDocument_, std::move(done)});
    pendingSaves().push_back(pending);
    documents.saveInBackground(realDocument_, [pending](std::expected<void, CorvaneDocumentError> saved) {
        const CommandCompletion answer = takeAnswer(pending);
        if (!answer) return;
        if (saved) return answer({});
        wren::AppLogger::error(saved.error(), "handleSaveScriptCommand(_:)", 66);
        answer(unableToProcess(saved.error()));
    });
}

void CRVDocument::selectLater(DocumentsManager& documents, std::function<ScriptedMainWindow*()> mainWindow,
                              CommandCompletion done)
{
    documents.saveInBackground(realDocument_, [document = realDocument_, mainWindow = std::move(mainWindow),
                                               done = std::move(done)](std::expected<void, CorvaneDocumentError> saved) {
        if (!saved) {
            wren::AppLogger::error(saved.error(), "handleSelectScriptCommand(_:)", 81);
            return done(unableToProcess(saved.error()));
        }
        // Deleted by a later command while it was written: there is nothing left to show.
        if (!document->documentUrl()) return done(unableToProcessBecause("The snapshot was deleted."));
        ScriptedMainWindow* window = mainWindow ? mainWindow() : nullptr;
        if (!window) return done(unableToProcessBecause("There is no main window to show the snapshot in."));
        window->showDocumentLater(document, [document, done](std::expected<void, ShowDocumentError> shown) {
            if (!shown) return done(unableToProcess(shown.error()));
            if (const auto unread = unreadLook(*document))
                return done(lookNotRead(*unread, ": it is shown with the default look."));
            done({});
        });
    });
}

void CRVDocument::answerSavesAtQuit()
{
    for (const auto& pending : std::vector(pendingSaves())) {
        const CommandCompletion done = takeAnswer(pending);
        if (!done) continue;
        if (pending->document->hasUnsavedChanges())
            done(unableToProcessBecause("The application quit before the snapshot was saved."));
        else
            done({});
    }
}

std::expected<void, AppleScriptError> CRVDocument::exportTo(const ScriptArguments& arguments)
{
    const auto work = prepareExport(arguments);
    if (!work) return std::unexpected(work.error());
    return (*work)();
}

std::expected<CRVDocument::ExportWork, AppleScriptError> CRVDocument::prepareExport(const ScriptArguments& arguments)
{
    const auto file = fileArgument(arguments, QStringLiteral("File"));
    if (!file)
        return std::unexpected(
            AppleScriptError{Error::invalid, "The export needs a file to write to. " + errorDescription(file.error())});
    const bool jpeg = textArgument(arguments, QStringLiteral("FileType")) == QStringLiteral("jpeg");

    // A snapshot made empty has no content to read: asked for it, the document would log that it
    // could not reload it.
    if (!realDocument_->documentUrl() && !realDocument_->holdsContentData())
        return unableToProcessBecause("The snapshot has no content to export.");
    // A recording has no still; the document would log that it was asked for one.
    if (realDocument_->contentType() == ContentType::video)
        return unableToProcessBecause("A recording has no still picture to export.");
    // A large picture let go by the editor takes seconds to read back: it is read with the work.
    const bool contentAtHand = realDocument_->contentReadyToShow();
    auto content = realDocument_->resolvedContentReader();
    if (contentAtHand && !stillOf(content())) return unableToProcessBecause("The snapshot has no content to export.");
    if (const auto unread = unreadLook(*realDocument_)) return lookNotRead(*unread, ", so it is not exported.");
    const SnapshotSettings& settings = realDocument_->snapshotSettings();

    return [settings, content = std::move(content), jpeg,
            destination = file->toLocalFile().toStdString()]() -> std::expected<void, AppleScriptError> {
        const std::optional<StillContent> still = stillOf(content());
        if (!still) return unableToProcessBecause("The snapshot has no content to export.");
        const auto drawing = LargeStillGate::enter(*still);
        std::optional<QImage> image = snapshotImage(settings, *still);
        if (!image || image->isNull())
            return unableToProcessBecause(
                "The snapshot could not be drawn. A snapshot holds at most 268,435,456 pixels.");
        if (const auto written = writeImage(std::move(*image), jpeg, destination); !written) {
            wren::AppLogger::error(written.error(), "handleExportScriptCommand(_:)", 136);
            return unableToProcess(written.error());
        }
        return {};
    };
}

} // namespace corvane
