// The commands of the menus and the toolbar, presets, and the gradient editor's delegates.

#include "Corvane/main-view/MainViewController.h"

#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/main-view/PasteboardCopies.h"
#include "Corvane/main-view/PresetSettings.h"
#include "Corvane/panels/SnapshotSettingsViewController.h"

#include "Corvane/export/ExportManager.h"
#include "Corvane/services/ClipboardReader.h"
#include "Corvane/services/ErrorPresenter.h"
#include "CorvaneCore/model/builtin/BuiltInGradientAttributes.h"
#include "commons/logging/AppLogger.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QStackedWidget>

namespace corvane {

void MainViewController::previewSnapshotAttributes(const std::optional<SnapshotAttributes>& temporary)
{
    presetPreview_ = temporary;
    updatePreview();
}

QSize MainViewController::previewPixelSize() const
{
    return (QSizeF(contentViews_->size()) * contentViews_->devicePixelRatioF()).toSize();
}

void MainViewController::applySnapshotSettings(const SnapshotAttributes& attributes)
{
    presetPreview_.reset(); // the document takes the look: it is no longer a preview
    if (!document_) return;
    // The settings object's change action stores the result in the document. The trim is the one
    // the markers show: in the trim mode it is stored with the next change, and this is one.
    settingsObject.update(settingsWithPreset(settingsObject.withOwnTrim(document_->snapshotSettings()), attributes));
    if (snapshotSettingsViewController) snapshotSettingsViewController->reloadPanes();
    updatePreview();
}

QStringList MainViewController::okCancelButtonTitles()
{
    return {QCoreApplication::translate("MainViewController", "OK"),
            QCoreApplication::translate("MainViewController", "Cancel")};
}

// ---------------------------------------------------------------- the document

void MainViewController::deleteDocument()
{
    if (!document_ || !services_.confirm) return;
    if (!services_.confirm(tr("Delete this document ?"))) return;
    // The manager tells its delegates, this editor among them, which then shows a neighbour.
    const auto removed = document_;
    if (documentsManager_) documentsManager_->remove(removed);
}

std::optional<QString> MainViewController::exportAttributesJSON() const
{
    SnapshotAttributes attributes = settingsObject.snapshotAttributes();
    attributes.themeAttributes = std::nullopt;
    attributes.imageSize = std::nullopt;
    const auto text = attributes.prettyJSONString();
    if (!text) return std::nullopt;
    return QString::fromStdString(*text);
}

void MainViewController::exportAttributes()
{
    const auto text = exportAttributesJSON();
    if (!text) return;
    QGuiApplication::clipboard()->setText(*text);
}

void MainViewController::generate() { updatePreview(); }

// ---------------------------------------------------------------- the clipboard

bool MainViewController::copyContentToPasteboard(bool tellCopied)
{
    std::optional<PasteboardSource> source = pasteboardSourceForContent();
    if (!source) return false;
    if (!pasteboardCopies_)
        pasteboardCopies_ = new PasteboardCopies(services_.makePasteboardContent,
                                                 {services_.showToast, services_.dismissToast}, this);
    pasteboardCopies_->copy(std::move(*source), tellCopied);
    return true;
}

bool MainViewController::isCopyingContent() const { return pasteboardCopies_ && pasteboardCopies_->isCopying(); }

// The toast tells of a copy once the clipboard holds it, never of one that wrote nothing.
void MainViewController::copy() { (void)copyContentToPasteboard(true); }

void MainViewController::cut()
{
    if (parametizableViewController_->selectedAnnotation()) deleteSelectedAnnotation();
}

void MainViewController::fromPasteboard()
{
    ClipboardReader::read(*this, ClipboardReader::Kinds::filesTextOrPicture,
                          [this](const QMimeData& pasted) { (void)loadContent(pasted); });
}

// ---------------------------------------------------------------- export

void MainViewController::exportToFile()
{
    // Only movies are exported to files; pictures leave through the clipboard and dragging.
    if (!document_ || document_->contentData().contentType != ContentType::video) return;
    const std::shared_ptr<ExportManager> manager = services_.exportManager;
    if (!manager) return;
    QWidget* shownIn = window();
    const auto infos = manager->runSavePanel(shownIn, defaultFileName(QStringLiteral("mov")),
                                             {QStringLiteral("mov"), QStringLiteral("mp4"), QStringLiteral("gif"),
                                              QStringLiteral("png")});
    if (!infos) return;
    const std::filesystem::path chosen = infos->destinationUrl;
    const QPointer<MainViewController> self(this);
    const auto started = manager->exportDocument(
        shownIn, document_, *infos,
        [self, chosen](bool success, const std::filesystem::path&, std::optional<ExportFailure> error) {
            if (self) self->exportDidFinish(error, success, chosen);
        });
    if (!started) presentError(started.error());
}

void MainViewController::exportDidFinish(const std::optional<ExportFailure>& error, bool notify,
                                         const std::filesystem::path& url)
{
    if (error) {
        wren::AppLogger::error(*error, "exportToFile(_:)", 868);
        presentError(*error); // silent for a cancellation
    }
    if (notify && services_.notifyFileAvailability)
        services_.notifyFileAvailability(tr("Exportation"), tr("Your exported file is available."), url);
}

// ---------------------------------------------------------------- playing and recording

void MainViewController::togglePlayback()
{
    if (moviePlayer_->rate() > 0) {
        moviePlayer_->pause();
        appState().setState(AppState::State::edition);
    } else {
        // The state follows the request at once, before the player has started (or failed to).
        moviePlayer_->startPlay();
        appState().setState(AppState::State::videoPlaying);
    }
}

void MainViewController::startNewRecording()
{
    // A recording opens the movie module; without it, the recorder tells why it cannot start.
    if (const auto module = services_.openMovieModule()) (*module)->enableScreenCaptureDevicesIfNeeded();
    moviePlayer_->pause();
    // Through the comment path's start, so that the hand-over knows a main video was asked for.
    startRecording({AssetType::mainVideo, AssetType::audioComment, AssetType::videoComment});
}

// ---------------------------------------------------------------- presets

void MainViewController::saveSettingsAsPreset()
{
    if (!document_ || !services_.runTextInput) return;
    SnapshotSettings settings = document_->snapshotSettings();
    settings.resetContentAttributes();
    const auto typed = services_.runTextInput(tr("Settings name"));
    if (!typed || typed->isEmpty()) return;
    // The name becomes a file name in the presets folder: a path of its own is refused.
    const auto name = SnapshotSettingsManager::validName(*typed);
    if (!name) {
        presentError(name.error());
        return;
    }
    SnapshotSettingsManager& presets = services_.userPresets ? *services_.userPresets : SnapshotSettingsManager::shared();
    (void)presets.saveUserSnapshotSettings(settings, *name); // reports its own failures
}

// ---------------------------------------------------------------- the gradient editor

void MainViewController::selectGradientPreset(GradientEditorView& editor, const QString& name)
{
    const auto attributes = BuiltInGradientAttributes::lookup(name.toStdString());
    if (!attributes) {
        wren::AppLogger::debug("gradient preset " + name.toStdString() + " not found");
        return;
    }
    GradientSettings chosen(*attributes);
    // With Alt the preset gives its colours only: the edited shape stays.
    if (services_.modifiers && services_.modifiers().testFlag(Qt::AltModifier)) {
        chosen.type = editor.gradientSettings().type;
        chosen.angle = editor.gradientSettings().angle;
    }
    editor.setGradientSettings(chosen.type, chosen.angle, chosen.colors, chosen.offsets, true);
    updatePreview();
}

void MainViewController::copyGradientAsJSON(GradientEditorView& editor, int tag)
{
    if (tag != 0) return;
    const auto text = editor.gradientSettings().gradientAttributes().jsonString();
    if (!text) return;
    QGuiApplication::clipboard()->setText(QString::fromStdString(*text));
}

} // namespace corvane
