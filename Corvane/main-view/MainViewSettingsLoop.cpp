// The settings loop: each change of the settings object becomes an undo step, the document's new
// settings, a save 3 s after the last change and a refresh. Also the undo steps' way back, the
// scripted changes of the shown document, and the editing states with the trim mode.

#include "Corvane/main-view/MainViewController.h"

#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/documents/CorvaneDocumentError.h"
#include "Corvane/documents/SaveFailures.h"
#include "Corvane/main-view/PresetSettings.h"
#include "Corvane/panels/SnapshotSettingsViewController.h"
#include "Corvane/services/ErrorPresenter.h"
#include "CorvaneCore/movies/TrimmedRange.h"
#include "commons/logging/AppLogger.h"

#include <algorithm>

namespace corvane {

void MainViewController::settingsObjectDidChange(bool settingsViewsChanged)
{
    storeSettingsObjectInDocument();
    refresh(settingsViewsChanged ? RefreshOption::settingsPanes | RefreshOption::preview : RefreshOption::preview);
}

// The settings object's look becomes the shown document's: an undo step first (it reads the
// settings being replaced), then the value, and the save 3 s from now.
void MainViewController::storeSettingsObjectInDocument()
{
    if (!document_) return;
    // The object builds a fresh record: the document's identity and top-level parts stay.
    SnapshotSettings next = settingsWithEdits(document_->snapshotSettings(), settingsObject.snapshotSettings());
    registerSettingsUndo(document_, next);
    document_->setSnapshotSettings(std::move(next));
    if (auto kept = document_->takeKeptSettingsNotice()) presentErrorWithoutWaiting(std::move(*kept));
    saveTimer_.start();
}

void MainViewController::refresh(int options)
{
    if ((options & RefreshOption::settingsPanes) && snapshotSettingsViewController)
        snapshotSettingsViewController->reloadPanes();
    if ((options & RefreshOption::tracks) && movieTracksViewController) movieTracksViewController->reloadTracks();
    if (options & RefreshOption::annotations) refreshAnnotations();
    if (options & RefreshOption::preview) updatePreview();
}

void MainViewController::hasAnnotationsDidChange()
{
    if (settingsObject.hasAnnotations())
        refreshAnnotations();
    else
        parametizableViewController_->reloadAnnotations({});
}

void MainViewController::saveDocumentInBackground()
{
    if (!shownDocumentIsListed()) return;
    if (!document_->documentUrl()) return presentError(CorvaneDocumentError::cannotSave);
    // The state is taken now, on this thread; the write runs on the documents' saving queue.
    CorvaneDocument::saveInBackground(
        document_, [self = QPointer(this), document = document_](std::expected<void, CorvaneDocumentError> written) {
            // A damaged settings file kept beside, at the change or by this save, and now written
            // over: the user hears where.
            if (written) {
                if (auto kept = document->takeKeptSettingsNotice()) presentErrorWithoutWaiting(std::move(*kept));
                return;
            }
            wren::AppLogger::error(written.error(), "saveCurrentDocument()", __LINE__);
            // Before the box, which stays up until the user closes it: the retry runs meanwhile.
            if (self) self->retrySaveLater(document);
            presentSaveFailure(*document, written.error());
        });
}

// A failed save is tried again while its document is shown and holds changes not on disk, so that
// the edits are written once the disk has room again, with no further change needed. A change
// meanwhile saves sooner through the save timer.
void MainViewController::retrySaveLater(const std::shared_ptr<CorvaneDocument>& document)
{
    if (!document || document != document_ || !document->hasUnsavedChanges() || saveTimer_.isActive()) return;
    saveRetryTimer_.start();
}

void MainViewController::stopSaveTimers()
{
    saveTimer_.stop();
    saveRetryTimer_.stop();
}

std::vector<CorvaneDocument::UnsavedDocument> MainViewController::saveBeforeQuit(std::chrono::milliseconds limit,
                                                                               CorvaneDocument::AfterTheWait after)
{
    stopSaveTimers();
    std::vector<std::shared_ptr<CorvaneDocument>> documents;
    if (shownDocumentIsListed()) documents.push_back(document_);
    if (documentsManager_)
        documents.insert(documents.end(), documentsManager_->documents().begin(), documentsManager_->documents().end());
    return saveUnsavedChanges(documents, limit, after);
}

std::vector<CorvaneDocument::UnsavedDocument>
MainViewController::saveUnsavedChanges(const std::vector<std::shared_ptr<CorvaneDocument>>& documents,
                                       std::chrono::milliseconds limit, CorvaneDocument::AfterTheWait after)
{
    auto unsaved = CorvaneDocument::saveUnsavedChanges(documents, limit, after);
    for (const auto& [document, error] : unsaved) {
        const auto& url = document->documentUrl();
        const std::string package = url ? url->string() : std::string("a document without a package");
        const std::string description = "The changes to " + package + " are not saved. " + errorDescription(error);
        wren::AppLogger::error(
            wren::AppLogger::errorLine("saveBeforeQuit(limit:)", __LINE__, description, errorFailureReason(error)));
    }
    return unsaved;
}

// A document the manager no longer lists has had its package deleted: writing would make it again.
bool MainViewController::shownDocumentIsListed() const
{
    if (!document_) return false;
    if (!documentsManager_) return true;
    return std::ranges::find(documentsManager_->documents(), document_) != documentsManager_->documents().end();
}

void MainViewController::documentSettingsDidChange(CorvaneDocument& observed)
{
    settingsUndo_.disableUndoRegistration(document_);
    settingsObject.pauseObservation = true;
    settingsObject.update(observed.snapshotSettings());
    settingsObject.pauseObservation = false;
    settingsUndo_.enableUndoRegistration();
    // The script's record holds its trim: in the trim mode the markers show it.
    if (appState().state() == AppState::State::videoEditing && movieTracksViewController)
        movieTracksViewController->updateMarkersVisibility();
    if (movieTracksViewController) movieTracksViewController->reloadTracks();
    if (snapshotSettingsViewController) snapshotSettingsViewController->reloadPanes();
    updateContentViews();
    updatePreview();
}

void MainViewController::registerSettingsUndo(const std::shared_ptr<CorvaneDocument>& document,
                                              const SnapshotSettings& next)
{
    settingsUndo_.registerSettingsUndo(document, next);
}

void MainViewController::registerPendingSettingsUndo() { settingsUndo_.registerPendingSettingsUndo(document_); }

void MainViewController::closeSettingsUndoGroup(const WindowEvent& event)
{
    settingsUndo_.eventWillDispatch(event, document_);
}

void MainViewController::windowDidSendEvent(const WindowEvent& event) { settingsUndo_.eventDidDispatch(event); }

void MainViewController::restoreSnapshotSettings(const SnapshotSettings& settings)
{
    const SettingsObject::Trim before = settingsObject.trim();
    if (appState().state() == AppState::State::videoEditing) {
        restoreWhileTrimming(settings);
    } else {
        settingsObject.update(settings);
        // A step over a trim bounds the movie anew, as leaving the trim mode does.
        if (settingsObject.trim() != before) applyMovieTimeBounds();
    }
    if (movieTracksViewController) movieTracksViewController->reloadTracks();
    refreshAnnotations();
}

// In the trim mode the whole movie is shown, and a marker moved since the trim was last stored
// belongs to no step: it stays where the user put it, and leaving the mode stores it. The other
// end takes the step's, and the markers are laid out again, so that they show the trim the
// document will keep. The items are on the whole movie's clock, which no trim moves.
void MainViewController::restoreWhileTrimming(const SnapshotSettings& settings)
{
    const SettingsObject::Trim shown = settingsObject.trim();
    const SettingsObject::Trim stored = document_ ? documentTrim() : shown;
    settingsObject.update(settings);
    if (shown.start != stored.start) settingsObject.setStartTime(shown.start);
    if (shown.end != stored.end) settingsObject.setEndTime(shown.end);
    if (movieTracksViewController) movieTracksViewController->updateMarkersVisibility();
}

void MainViewController::applyMovieTimeBounds()
{
    const qint64 end = settingsObject.endTime();
    showMovieBetween(RationalTime(settingsObject.startTime(), 600),
                     end == 0 ? RationalTime::indefinite() : RationalTime(end, 600));
}

// The compositor is rebuilt for the new bounds and the player is given the movie again.
void MainViewController::showMovieBetween(RationalTime start, RationalTime end)
{
    if (MovieCompositorInterface* compositor = compositorIfMovie()) {
        compositor->setTimeBounds(start, end);
        compositor->removeAllTracks();
    }
    loadMovieContent();
}

void MainViewController::appStateDidChange(AppState::State oldState, AppState::State newState)
{
    using State = AppState::State;
    ParameterizableView* overlay = parametizableView();
    const auto anchoredAnnotation = [overlay] {
        if (!overlay) return false;
        const std::optional<int> selected = overlay->selectedEntity();
        return selected && *selected >= ParameterizableView::firstAnnotationKey;
    };

    switch (oldState) {
    case State::edition:
        break;
    case State::videoEditing:
        leaveVideoEditing();
        break;
    case State::videoEffetsEditing:
        if (movieTracksViewController) movieTracksViewController->deselectAllSegments();
        parametizableViewController_->clearEditedObject();
        parametizableViewController_->reloadEffectValues();
        break;
    case State::annotating:
        if (anchoredAnnotation()) overlay->clearCurrentAnchor();
        break;
    case State::videoPlaying:
        moviePlayer_->pause();
        break;
    }

    // The draw tool belongs to annotating: whatever comes after it, the overlay edits again.
    if (overlay && newState != State::annotating) overlay->dropAnnotationTool();

    switch (newState) {
    case State::edition:
    case State::videoPlaying:
        if (overlay) overlay->clearCurrentAnchor();
        if (movieTracksViewController) movieTracksViewController->deselectAllSegments();
        break;
    case State::videoEditing:
        enterVideoEditing();
        break;
    case State::videoEffetsEditing:
        if (anchoredAnnotation()) overlay->clearCurrentAnchor();
        break;
    case State::annotating:
        break;
    }
}

// While trimming, the whole movie is shown and the timed items count from its start, in the
// editor only (SettingsObject::ItemsClock): the document, its undo steps and its saves keep them on
// the trimmed clock, so entering changes nothing of the document and stores nothing.
void MainViewController::enterVideoEditing()
{
    settingsObject.setItemsClock(SettingsObject::ItemsClock::wholeMovie);
    // The rows are made again before the movie: its new item lays out what they hold, and a row of
    // a hundred thousand segments on the old clock would be laid out only to go.
    if (movieTracksViewController) movieTracksViewController->reloadTracks();
    showMovieBetween(RationalTime::zero(), RationalTime::indefinite());
    updatePreview();
    if (movieTracksViewController) {
        movieTracksViewController->setEditMode(true);
        movieTracksViewController->updateMarkersVisibility();
    }
}

void MainViewController::leaveVideoEditing()
{
    if (movieTracksViewController) {
        movieTracksViewController->setEditMode(false);
        movieTracksViewController->updateMarkersVisibility();
    }
    settingsObject.setItemsClock(SettingsObject::ItemsClock::trimmed);
    // Made again before the movie, as entering does; a trim past the movie's end, dropped as the
    // movie loads, makes them again with the items it moved.
    if (movieTracksViewController) movieTracksViewController->reloadTracks();
    applyMovieTimeBounds();
    // Every other change of the trim mode was stored as it was made; the markers' times make no
    // change notice, so a new trim is stored now, as one undo step. A visit that left the trim as
    // the document holds it stores nothing.
    if (trimDiffersFromDocument())
        commitSettings(true);
    else
        updatePreview();
}

bool MainViewController::trimDiffersFromDocument()
{
    return document_ && settingsObject.trim() != documentTrim();
}

SettingsObject::Trim MainViewController::documentTrim()
{
    if (!document_) return {};
    const SettingsObject::Trim stored = SettingsObject::trimOf(document_->snapshotSettings());
    // A stored trim past the movie's end was dropped as the movie was shown: it stands for none.
    if (movieCompositor_ && startsPastMovieEnd(RationalTime(stored.start, 600), movieCompositor_->totalDuration()))
        return {};
    return stored;
}

void MainViewController::commitSettings(bool registerUndo)
{
    const std::shared_ptr<CorvaneDocument> document = document_;
    if (!registerUndo && document) settingsUndo_.disableUndoRegistration(document);
    storeSettingsObjectInDocument();
    if (!registerUndo && document) settingsUndo_.enableUndoRegistration();
    updatePreview();
}

} // namespace corvane
