#include "Corvane/main-view/MainViewController.h"

#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/documents/DocumentsViewController.h"
#include "Corvane/main-view/PresetSettings.h"
#include "Corvane/main-view/PreviewImageView.h"
#include "Corvane/main-view/SettingsUndoCommand.h"
#include "Corvane/presets/SnapshotSettingsViewController.h"
#include "Corvane/shell/ErrorPresenter.h"
#include "Corvane/timeline/MovieTracksViewController.h"
#include "CorvaneCore/snapshot/SnapshotBuilder.h"
#include "commons/logging/AppLogger.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMimeData>
#include <QThreadPool>
#include <QVBoxLayout>

namespace corvane {
namespace {

const QString applicationTitle = QStringLiteral("Corvane");
constexpr std::chrono::milliseconds saveDelay{3000};


} // namespace

MainViewController::MainViewController(QWidget* parent)
    : QWidget(parent),
      presetsToolbarMenuProvider(std::make_unique<PresetsToolbarMenuProvider>()),
      snapshotToolbarMenuProvider(std::make_unique<SnapshotToolbarMenuProvider>()),
      exportToolbarMenuProvider(std::make_unique<ExportToolbarMenuProvider>()),
      annotationsFormsToolbarMenuProvider(std::make_unique<AnnotationsFormsToolbarMenuProvider>()),
      annotationsLinePropertiesToolbarMenuProvider(std::make_unique<AnnotationsLinePropertieToolbarMenuProvider>()),
      strokeColorToolbarMenuProvider(std::make_unique<ColorToolbarMenuProvider>()),
      fillColorToolbarMenuProvider(std::make_unique<ColorToolbarMenuProvider>()),
      movieCompositor_(std::make_unique<MovieCompositor>(true))
{
    setObjectName(QStringLiteral("MainViewController"));
    // The editor takes the keyboard focus of the main window.
    setFocusPolicy(Qt::StrongFocus);

    imageView = new PreviewImageView(this);
    auto* building = new QLabel(tr("Building preview…"), this);
    building->setObjectName(QStringLiteral("buildingPreviewInfosView"));
    building->setAlignment(Qt::AlignCenter);
    building->hide();
    buildingPreviewInfosView = building;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildingPreviewInfosView);
    layout->addWidget(imageView, 1);

    saveTimer_.setSingleShot(true);
    saveTimer_.setInterval(saveDelay);
    connect(&saveTimer_, &QTimer::timeout, this, &MainViewController::saveCurrentDocument);

    settingsObject.settingsChangesActions = [this](SettingsObject& object, bool settingsViewsChanged) {
        settingsObjectDidChange(object.snapshotSettings(), settingsViewsChanged);
    };
}

MainViewController::~MainViewController()
{
    settingsObject.settingsChangesActions = nullptr;
    // A change still waiting for its save is written now: the view is going, the change is not.
    if (saveTimer_.isActive() && document_ && document_->documentUrl()) {
        if (auto saved = document_->save(*document_->documentUrl()); !saved)
            wren::AppLogger::error(saved.error(), "~MainViewController", __LINE__);
    }
}

bool MainViewController::loadContent(const QClipboard& clipboard)
{
    const QMimeData* content = clipboard.mimeData();
    if (!content) return false;
    if (content->hasText()) {
        newDocumentWithContent(content->text());
        return true;
    }
    if (content->hasImage()) {
        newDocumentWithContent(qvariant_cast<QImage>(content->imageData()));
        return true;
    }
    return false;
}

void MainViewController::setDocument(std::shared_ptr<CorvaneDocument> document)
{
    showDocument(std::move(document), false);
}

void MainViewController::showDocument(std::shared_ptr<CorvaneDocument> document, bool savePrevious)
{
    firstDocumentPending_ = false; // a document is chosen: the first one is not wanted any more
    // A pending save belongs to the previous document: done now when asked, dropped otherwise.
    saveTimer_.stop();
    if (savePrevious && document_ && document_ != document) save(document_);
    disconnect(settingsChangeCountConnection_);

    document_ = std::move(document);
    settingsObject.document = document_;
    if (document_) {
        document_->undoManager().clear();
        settingsChangeCountConnection_ =
            connect(document_.get(), &CorvaneDocument::snapshotSettingsChangeCountChanged, this,
                    &MainViewController::documentSettingsDidChangeElsewhere);
        loadSettings(document_->snapshotSettings());
        loadMovie();
        updatePreview();
    } else {
        imageView->clear();
    }

    if (selectInBrowser) selectInBrowser(document_);
    if (setLastDocument) setLastDocument(document_ ? document_->documentUrl() : std::nullopt);
    if (onDidSetDocument) onDidSetDocument();
}

QUndoStack* MainViewController::undoManager() const
{
    return document_ ? &document_->undoManager() : nullptr;
}

void MainViewController::updatePreview(const std::optional<SnapshotAttributes>& temporarySnapshotAttributes,
                                       const std::optional<AnimationAttributes>& temporaryAnimationAttributes,
                                       const std::optional<MovieAttributes>& tempMovieAttributes)
{
    if (!document_) return;
    const SnapshotSettings settings = document_->snapshotSettings();
    // Each value whole from the first source that has one; the stored look as stored.
    const SnapshotAttributes snapshotAttributes =
        temporarySnapshotAttributes.value_or(settings.snapshotAttributes.value_or(SnapshotAttributes()));
    const AnimationAttributes animationAttributes =
        temporaryAnimationAttributes.value_or(settings.animationAttributes.value_or(AnimationAttributes()));
    const MovieAttributes movieAttributes =
        tempMovieAttributes.value_or(settings.movieAttributes.value_or(MovieAttributes()));

    if (buildintTimer) buildintTimer->stop();
    buildingPreviewInfosView->hide();

    if (document_->contentData().contentType == ContentType::video)
        updateMoviePreview(snapshotAttributes, movieAttributes);
    else
        updateStillPreview(snapshotAttributes, animationAttributes);
}

void MainViewController::updateStillPreview(const SnapshotAttributes& snapshotAttributes,
                                            const AnimationAttributes& animationAttributes)
{
    imageView->setAnimates(true);
    // One still, whatever the animation says; a still never takes the movie's attributes.
    SnapshotBuilder builder(snapshotAttributes, animationAttributes, MovieAttributes(), SnapshotFormat::png);
    const SnapshotContent content = document_->resolvedContent();
    if (std::holds_alternative<std::monostate>(content)) return clearPreview("the document has no content");
    auto output = builder.snapshot(content);
    if (!output) return clearPreview("the snapshot could not be rendered");
    auto* image = std::get_if<QImage>(&*output);
    if (!image || image->isNull()) return clearPreview("the snapshot gave no image");
    imageView->setImage(std::move(*image));
}

void MainViewController::clearPreview(std::string_view reason)
{
    // Showing the previous document's picture over this one would be worse than showing nothing.
    imageView->clear();
    wren::AppLogger::error("updatePreview: no preview, " + std::string(reason));
}

void MainViewController::updateMoviePreview(const SnapshotAttributes& snapshotAttributes,
                                            const MovieAttributes& movieAttributes)
{
    if (!std::holds_alternative<MovieContent>(document_->resolvedContent())) return;
    movieCompositor_->setSnapshotAttributes(snapshotAttributes);
    movieCompositor_->setMovieAttributes(movieAttributes);
    if (auto updated = movieCompositor_->updateVideoComposition(); !updated) {
        wren::AppLogger::error(updated.error(), "updatePreview(with:temporaryAnimationAttributes:tempMovieAttributes:)",
                               1225);
        return;
    }
    MoviePlayerItem* item = moviePlayer ? moviePlayer->currentItem() : nullptr;
    if (!item) {
        wren::AppLogger::error("playerItem not found...");
        return;
    }
    item->setVideoComposition(movieCompositor_->videoComposition());
    item->setAudioMix(movieCompositor_->audioMix());
}

void MainViewController::loadMovie()
{
    // The composition is built once per shown recording; previews only rebuild its look.
    if (document_->contentData().contentType != ContentType::video) return;
    // A recording plays in the player: the still of the previous document goes.
    imageView->clear();
    const SnapshotContent content = document_->resolvedContent();
    const auto* movie = std::get_if<MovieContent>(&content);
    if (!movie) return;
    const SnapshotSettings settings = document_->snapshotSettings();
    movieCompositor_->setSnapshotAttributes(settings.snapshotAttributes.value_or(SnapshotAttributes()));
    movieCompositor_->setMovieAttributes(settings.movieAttributes.value_or(MovieAttributes()));
    if (auto updated = movieCompositor_->update(*movie); !updated)
        wren::AppLogger::error(updated.error(), "loadMovie", __LINE__);
}

void MainViewController::applySnapshotSettings(const SnapshotAttributes& attributes)
{
    if (!document_) return;
    // The settings object's change action stores the result in the document.
    settingsObject.update(settingsWithPreset(document_->snapshotSettings(), attributes));
    if (snapshotSettingsViewController) snapshotSettingsViewController->reloadPanes();
    updatePreview();
}

QStringList MainViewController::okCancelButtonTitles()
{
    return {QCoreApplication::translate("MainViewController", "OK"),
            QCoreApplication::translate("MainViewController", "Cancel")};
}

void MainViewController::settingsObjectDidChange(const SnapshotSettings& settings, bool settingsViewsChanged)
{
    // Loading a document's own settings is no change of the user's.
    if (loadingSettings_) return;
    if (document_) {
        SnapshotSettings previous = document_->snapshotSettings();
        SnapshotSettings next = settingsWithEdits(previous, settings);
        document_->undoManager().push(new SettingsUndoCommand(
            document_, std::move(previous), next,
            [self = QPointer(this)](const std::shared_ptr<CorvaneDocument>& document, const SnapshotSettings& restored) {
                // The document outlives a closed main view: its history still restores it.
                if (self)
                    self->restoreSettings(document, restored);
                else
                    document->setSnapshotSettings(restored);
            }));
        document_->setSnapshotSettings(std::move(next));
        saveTimer_.start();
    }
    updatePreview();
    if (settingsViewsChanged && snapshotSettingsViewController) snapshotSettingsViewController->reloadPanes();
}

void MainViewController::loadSettings(const SnapshotSettings& settings)
{
    loadingSettings_ = true;
    settingsObject.update(settings);
    loadingSettings_ = false;
}

void MainViewController::restoreSettings(const std::shared_ptr<CorvaneDocument>& document,
                                         const SnapshotSettings& settings)
{
    document->setSnapshotSettings(settings);
    if (document != document_) return;
    saveTimer_.start();
    loadSettings(settings);
    if (snapshotSettingsViewController) snapshotSettingsViewController->reloadPanes();
    updatePreview();
}

void MainViewController::documentSettingsDidChangeElsewhere()
{
    loadSettings(document_->snapshotSettings());
    if (snapshotSettingsViewController) snapshotSettingsViewController->reloadPanes();
    updatePreview();
}

void MainViewController::saveCurrentDocument()
{
    if (document_) save(document_);
}

void MainViewController::save(const std::shared_ptr<CorvaneDocument>& document)
{
    // A document gets its package from the documents manager; without one there is nowhere to write.
    if (!document->documentUrl()) return;
    CorvaneDocument::saveInBackground(document, [](std::expected<void, CorvaneDocumentError> written) {
        if (written) return;
        wren::AppLogger::error(written.error(), "save", __LINE__);
        presentError(written.error());
    });
}

void MainViewController::connectSnapshotSettingsViewController()
{
    if (snapshotSettingsViewController) connections_.append(QStringLiteral("snapshotSettings"));
}

void MainViewController::connectMovieTracksViewController()
{
    if (movieTracksViewController) connections_.append(QStringLiteral("movieTracks"));
}

void MainViewController::observeAppState()
{
    connections_.append(QStringLiteral("appState"));
}

void MainViewController::closeSettingsUndoGroup(const WindowEvent&)
{
    ++undoGroupChecks_;
}

void MainViewController::showTitle(const QString& text)
{
    // The title names the shown document, as a document window's title does.
    const QString firstLine = text.section(QLatin1Char('\n'), 0, 0);
    const QString name = QFontMetrics(font()).elidedText(firstLine, Qt::ElideRight, 400);
    window()->setWindowTitle(name.isEmpty() ? applicationTitle : applicationTitle + QStringLiteral(" — ") + name);
    emit contentReceived();
}

} // namespace corvane
