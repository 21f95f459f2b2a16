// The editor's part in the documents list: which document it shows, how it leaves the previous
// one, the new documents it makes, and its answers to the documents manager and the browser.

#include "Corvane/main-view/MainViewController.h"

#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/documents/CorvaneDocumentError.h"
#include "Corvane/documents/DocumentsCollectionView.h"
#include "Corvane/documents/DocumentsViewController.h"
#include "Corvane/documents/SaveFailures.h"
#include "Corvane/panels/SnapshotSettingsViewController.h"
#include "Corvane/services/ErrorPresenter.h"
#include "Corvane/settings/SyntaxHighlighting.h"
#include "CorvaneCore/snapshot/SnapshotFactory.h"
#include "commons/logging/AppLogger.h"
#include "platform/system/WorkPools.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <utility>

namespace corvane {
namespace {

// A document's own settings go into the settings object without its change handling: they are
// the document's already, so there is nothing to store, undo or save, and the preview is built
// once the movie is loaded rather than from what the compositor held before.
void loadDocumentSettings(SettingsObject& object, const SnapshotSettings& settings, MovieLists lists)
{
    SettingsObject::ChangeCallback actions = std::exchange(object.settingsChangesActions, nullptr);
    object.update(settings, std::move(lists));
    object.settingsChangesActions = std::move(actions);
}

// The document's movie, for its files to be opened away from the GUI thread; none for a still.
std::optional<MovieContent> movieOf(CorvaneDocument& document)
{
    if (document.contentType() != ContentType::video) return std::nullopt;
    SnapshotContent content = document.resolvedContent();
    auto* movie = std::get_if<MovieContent>(&content);
    return movie ? std::optional(std::move(*movie)) : std::nullopt;
}

} // namespace

void MainViewController::useDocumentsManager(DocumentsManager& manager)
{
    documentsManager_ = &manager;
    manager.setDelegate(documentsDelegateKey, this);
    // Showing a document loads its look (the highlighter with it) and renders its preview: a view
    // not on screen yet does it once painted, so that the window comes up first.
    if (isVisible()) {
        showInitialDocument();
        viewDidAppear();
    } else {
        firstDocumentPending_ = true;
    }
}

// On screen with its first document: the browser brings that document into view, at the top.
void MainViewController::viewDidAppear()
{
    if (!documentsViewController_) return;
    QAbstractItemView& browser = *documentsViewController_->collectionView();
    if (browser.currentIndex().isValid()) browser.scrollTo(browser.currentIndex(), QAbstractItemView::PositionAtTop);
}

void MainViewController::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!firstDocumentPending_) return;
    firstDocumentPending_ = false;
    // The first look names its code's language: the highlighter's script is read and run (a few
    // hundred milliseconds) away from the GUI thread first, so that the window answers meanwhile.
    longWorkPool().start([self = QPointer(this)] {
        (void)SyntaxHighlighting::shared().languages();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
                if (!self) return;
                if (!self->document_) self->showInitialDocument();
                self->viewDidAppear();
            },
            Qt::QueuedConnection);
    });
}

void MainViewController::showInitialDocument()
{
    firstDocumentPending_ = false;
    if (!documentsManager_) return createNewDocument();
    DocumentsManager& manager = *documentsManager_;
    // A small first document is shown at once, once the movie module and a movie's files are open;
    // they are opened on the render pool.
    const auto showFirst = [this](std::shared_ptr<CorvaneDocument> first) {
        if (!first->settingsReadyToShow() || !first->contentReadyToShow()) return showDocumentWhenRead(std::move(first));
        if (opensMovieModule(*first)) return showWhenMovieModuleIsOpen(first, true);
        showDocument(std::move(first), true);
    };
    if (auto last = manager.lastDocument()) return showFirst(std::move(last));
    if (!manager.documents().empty()) return showFirst(manager.documents().front());
    createNewDocument();
}

void MainViewController::showDocumentWhenRead(std::shared_ptr<CorvaneDocument> document, bool savePrevious)
{
    if (!document->contentReadyToShow()) return readContentThenShow(std::move(document), savePrevious);
    const bool movie = document->contentType() == ContentType::video;
    const bool large = !document->settingsReadyToShow();
    if (!large && !movie) return showDocument(std::move(document), savePrevious);
    documentBeingRead_ = document;
    documentReads_->fetch_add(1);
    showBuildingPreviewSoon();
    document->readSettingsInBackground([self = QPointer(this), read = std::weak_ptr(document), savePrevious, large] {
        const auto chosen = read.lock();
        if (!self || !chosen || self->documentBeingRead_.lock() != chosen) return;
        self->prepareDocumentRead(chosen, savePrevious, large);
    });
}

// A large picture takes seconds to read and decode: it is done on the render pool, the shown
// document staying meanwhile, and the document is then shown as any other is. A document chosen
// in the meantime wins.
void MainViewController::readContentThenShow(std::shared_ptr<CorvaneDocument> document, bool savePrevious)
{
    documentBeingRead_ = document;
    documentReads_->fetch_add(1);
    showBuildingPreviewSoon();
    document->readContentInBackground([self = QPointer(this), read = std::weak_ptr(document), savePrevious] {
        const auto chosen = read.lock();
        if (!chosen) return;
        if (self && self->documentBeingRead_.lock() == chosen) return self->showDocumentWhenRead(chosen, savePrevious);
        // Overtaken by another choice: a document nobody shows does not keep its picture.
        if (!self || self->document_ != chosen) chosen->releaseLoadedState();
    });
}

// Its movie's lists are made, and the movie module opened and its files with it, away from the GUI
// thread too: for a hundred thousand effects, or an 8K movie, each takes longer than the window may
// wait. A read dropped meanwhile opens nothing, and what it made is let go on the pool.
void MainViewController::prepareDocumentRead(const std::shared_ptr<CorvaneDocument>& document, bool savePrevious,
                                             bool large)
{
    std::optional<MovieContent> movie = movieOf(*document);
    MovieAttributes attributes = document->snapshotSettings().movieAttributes.value_or(MovieAttributes());
    renderPool().start([self = QPointer(this), read = std::weak_ptr(document), attributes = std::move(attributes),
                        movie = std::move(movie), savePrevious, large, openModule = services_.openMovieModule,
                        reads = documentReads_, readNumber = documentReads_->load()] {
        auto lists = std::make_shared<MovieLists>(MovieLists::of(attributes));
        std::shared_ptr<const MovieOpenedAssets> assets;
        // The module is opened once per process; a failure is logged, and told when shown.
        if (movie && reads->load() == readNumber)
            if (const auto module = openModule()) assets = (*module)->openMovieAssets(*movie);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, read, lists = std::move(lists), assets = std::move(assets), savePrevious, large]() mutable {
                const auto chosen = read.lock();
                if (!self || !chosen || self->documentBeingRead_.lock() != chosen) {
                    renderPool().start([lists = std::move(lists), assets = std::move(assets)] {});
                    return;
                }
                // A small movie is shown at once, as any small document is.
                if (!large) return self->showDocument(chosen, savePrevious, std::move(assets));
                self->showDocumentInTurns(chosen, savePrevious, std::move(*lists), std::move(assets));
            },
            Qt::QueuedConnection);
    });
}

// Whether showing the document would open the movie module: the first movie does.
bool MainViewController::opensMovieModule(CorvaneDocument& document)
{
    return !movieModuleOpen_ && !movieCompositor_ && document.contentType() == ContentType::video;
}

// Opening the movie module takes most of a second: the first movie waits for it on the render
// pool, as a large document does, the shown document staying meanwhile; a document chosen in the
// meantime wins. Its files are opened there too, as a later movie's are.
void MainViewController::showWhenMovieModuleIsOpen(const std::shared_ptr<CorvaneDocument>& document,
                                                   bool savePrevious)
{
    documentBeingRead_ = document;
    std::optional<MovieContent> movie = movieOf(*document);
    renderPool().start([self = QPointer(this), read = std::weak_ptr(document), savePrevious, movie = std::move(movie),
                        openModule = services_.openMovieModule] {
        const auto module = openModule(); // a failure is logged, and told when shown
        std::shared_ptr<const MovieOpenedAssets> assets;
        if (module && movie) assets = (*module)->openMovieAssets(*movie);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, read, savePrevious, opened = module.has_value(), assets = std::move(assets)]() mutable {
                const auto chosen = read.lock();
                if (!self || !chosen || self->documentBeingRead_.lock() != chosen) {
                    renderPool().start([assets = std::move(assets)] {});
                    return;
                }
                self->movieModuleOpen_ = opened;
                self->showDocument(chosen, savePrevious, std::move(assets));
            },
            Qt::QueuedConnection);
    });
}

void MainViewController::showDocument(std::shared_ptr<CorvaneDocument> document, bool savePrevious,
                                      std::shared_ptr<const MovieOpenedAssets> openedAssets)
{
    takeDocument(std::move(document), savePrevious, {}, std::move(openedAssets));
    loadMovieContent();
    presentTakenDocument();
}

// Loading a document this large into the editor, its movie into the player and its preview take a
// moment each: they run in turns of their own, so that the window answers in between. A document
// shown meanwhile ends the turns.
void MainViewController::showDocumentInTurns(const std::shared_ptr<CorvaneDocument>& document, bool savePrevious,
                                             MovieLists lists, std::shared_ptr<const MovieOpenedAssets> openedAssets)
{
    takeDocument(document, savePrevious, std::move(lists), std::move(openedAssets));
    QTimer::singleShot(0, this, [this, document] {
        if (document_ != document) return;
        loadMovieContent();
        QTimer::singleShot(0, this, [this, document] {
            if (document_ == document) presentTakenDocument();
        });
    });
}

void MainViewController::takeDocument(std::shared_ptr<CorvaneDocument> document, bool savePrevious, MovieLists lists,
                                     std::shared_ptr<const MovieOpenedAssets> openedAssets)
{
    firstDocumentPending_ = false; // a document is chosen: the first one is not wanted any more
    documentBeingRead_.reset(); // nor one still being read
    documentReads_->fetch_add(1);
    movieAssets_ = std::move(openedAssets);
    settingsUndo_.discardPendingStep();
    appState_->setState(AppState::State::edition);
    if (savePrevious) {
        stopSaveTimers();
        if (document_) leaveDocument(document_);
    }

    document_ = std::move(document);
    cutShortMovieTold_ = false;
    answerScriptShows();
    presetPreview_.reset(); // a look previewed on the last document is not this one's
    dropPendingMoviePreview(); // nor a change of it still waiting for the compositor
    disconnect(documentSnapshotSettingsObservation_);
    if (document_) {
        CorvaneDocument* observed = document_.get();
        documentSnapshotSettingsObservation_ =
            connect(observed, &CorvaneDocument::snapshotSettingsChangeCountChanged, this,
                    [this, observed] { documentSettingsDidChange(*observed); });
        if (!undoGroup_.stacks().contains(&document_->undoManager())) undoGroup_.addStack(&document_->undoManager());
    }
    undoGroup_.setActiveStack(document_ ? &document_->undoManager() : nullptr);

    const SnapshotSettings noDocument;
    const SnapshotSettings& settings = document_ ? document_->snapshotSettings() : noDocument;
    tellWhatWasLeftOut();
    settingsUndo_.disableUndoRegistration(document_);
    settingsObject.showDocument(document_);
    loadDocumentSettings(settingsObject, settings, std::move(lists));
    settingsUndo_.enableUndoRegistration();

    if (MovieCompositorInterface* compositor = compositorIfMovie()) {
        const qint64 endTime = settingsObject.endTime();
        compositor->setTimeBounds(RationalTime(settingsObject.startTime(), 600),
                                  endTime == 0 ? RationalTime::indefinite() : RationalTime(endTime, 600));
    }
    if (movieTracksViewController) movieTracksViewController->reloadTracks();
}

void MainViewController::presentTakenDocument()
{
    if (documentsViewController_) documentsViewController_->select(document_);
    rememberLastDocument();
    if (snapshotSettingsViewController) snapshotSettingsViewController->reloadPanes();
    updateContentViews();
    parametizableViewController_->reloadAnnotations(settingsObject.annotations());
    updatePreview();
    emit documentShown();
    if (onDidSetDocument) onDidSetDocument();
}

// A document that held what the editor can neither show nor store again opens without it; the
// user hears what, once, and the document is there to work on meanwhile.
void MainViewController::tellWhatWasLeftOut()
{
    if (!document_) return;
    if (const auto leftOut = document_->takeSettingsLeftOut())
        if (const auto notice = leftOutNotice(*leftOut)) presentErrorWithoutWaiting(*notice);
}

// Its history ends here. Its changes, when it has any, are written on the documents' saving
// thread: the window never waits for a package to be written, and one without changes is not
// written at all. Its settings and unchanged content are let go once they are on disk, to be read
// back from the package; a switch back before then finds them in memory. A document that could
// not be written keeps them, as they are the only copy: the failure is logged and told.
void MainViewController::leaveDocument(const std::shared_ptr<CorvaneDocument>& previous)
{
    previous->undoManager().clear();
    if (!previous->documentUrl()) return;
    if (!previous->hasUnsavedChanges()) return previous->releaseLoadedState();
    CorvaneDocument::saveInBackground(previous, [self = QPointer(this), previous](auto written) {
        if (!written) {
            wren::AppLogger::error(written.error(), "showDocument(_:savePrevious:)", __LINE__);
            return presentSaveFailure(*previous, written.error());
        }
        if (auto kept = previous->takeKeptSettingsNotice()) presentErrorWithoutWaiting(std::move(*kept));
        if (!self || self->document_ != previous) previous->releaseLoadedState();
    });
}

// A script hears whether the document was written: its changes are written now, and when they
// cannot be, nothing else happens.
std::expected<void, CorvaneDocumentError> MainViewController::leaveDocumentWritten(CorvaneDocument& previous)
{
    if (previous.documentUrl() && previous.hasUnsavedChanges()) {
        if (auto saved = previous.save(*previous.documentUrl()); !saved) {
            wren::AppLogger::error(saved.error(), "showDocument(_:savePrevious:)", __LINE__);
            return saved;
        }
    }
    previous.undoManager().clear();
    if (previous.documentUrl()) previous.releaseLoadedState();
    return {};
}

// A script may run with no one at the screen: the shown document is written before anything
// changes, and when it cannot be the editor stays on it and the script hears why; no box is put
// up that would hold the script's answer until someone closes it.
std::expected<void, CorvaneDocumentError> MainViewController::showDocumentForScript(
    std::shared_ptr<CorvaneDocument> document)
{
    if (document_) {
        settingsUndo_.discardPendingStep();
        // A trim under way is kept first, as showing a document keeps it.
        appState_->setState(AppState::State::edition);
        stopSaveTimers();
        if (auto left = leaveDocumentWritten(*document_); !left) {
            retrySaveLater(document_);
            return left;
        }
    }
    showDocument(std::move(document), false);
    return {};
}

void MainViewController::showDocumentForScriptLater(std::shared_ptr<CorvaneDocument> document,
                                                    ScriptShowCompletion done)
{
    // Nothing to write first: a document never saved is left as any choice leaves it.
    if (!document_ || !document_->documentUrl()) return showChosenByScript(std::move(document), std::move(done));
    settingsUndo_.discardPendingStep();
    appState_->setState(AppState::State::edition);
    stopSaveTimers();
    const std::shared_ptr<CorvaneDocument> previous = document_;
    CorvaneDocument::saveInBackground(
        previous, [self = QPointer(this), previous = std::weak_ptr(previous), document = std::move(document),
                   done = std::move(done)](std::expected<void, CorvaneDocumentError> written) mutable {
            if (!self)
                return done(std::unexpected(ScriptShowError{ScriptShowError::Code::shownNotSaved,
                                                            CorvaneDocumentError::cannotSave}));
            // Gone, it is no longer shown: another document was shown meanwhile.
            const auto left = previous.lock();
            if (!left) return self->showDocumentForScriptLater(std::move(document), std::move(done));
            if (!written) {
                wren::AppLogger::error(written.error(), "showDocument(_:savePrevious:)", __LINE__);
                self->retrySaveLater(left);
                return done(std::unexpected(ScriptShowError{ScriptShowError::Code::shownNotSaved, written.error()}));
            }
            // Another document was shown meanwhile: that one is left in its turn.
            if (self->document_ != left) return self->showDocumentForScriptLater(std::move(document), std::move(done));
            self->showChosenByScript(std::move(document), std::move(done));
        });
}

// The chosen document is read and its movie opened away from the GUI thread, as a choice in the
// list is; the shown one stays meanwhile, and what is changed in it is kept when it is left. The
// script is answered once a document is taken: the chosen one, or another chosen meanwhile.
void MainViewController::showChosenByScript(std::shared_ptr<CorvaneDocument> document, ScriptShowCompletion done)
{
    if (document_ && document_ == document && !documentBeingRead_.lock()) return done({});
    scriptShows_.emplace_back(document, std::move(done));
    showDocumentWhenRead(std::move(document));
}

void MainViewController::answerScriptShows()
{
    for (auto& [chosen, done] : std::exchange(scriptShows_, {})) {
        if (chosen.lock() == document_) done({});
        else done(std::unexpected(ScriptShowError{ScriptShowError::Code::anotherChosen, std::nullopt}));
    }
}

void MainViewController::rememberLastDocument()
{
    if (!documentsManager_) return;
    if (!document_ || !document_->documentUrl()) return documentsManager_->setLastDocumentBookmark(std::nullopt);
    // A package not written yet cannot be named: the entry keeps the last one that was.
    if (auto bookmark = DocumentsManager::bookmarkData(*document_->documentUrl()))
        documentsManager_->setLastDocumentBookmark(bookmark);
}

std::shared_ptr<CorvaneDocument> MainViewController::newDocument()
{
    return documentsManager_ ? documentsManager_->newDocument() : std::make_shared<CorvaneDocument>();
}

void MainViewController::newDocumentWithContent(const SnapshotContent& content, std::function<void(bool written)> done)
{
    // The new content takes the look of the document shown or, before any is (at start), of the one
    // being read to be shown: a look still to be read is waited for away from the GUI thread.
    const std::shared_ptr<CorvaneDocument> lookDocument = document_ ? document_ : documentBeingRead_.lock();
    if (lookDocument && !lookDocument->settingsReadyToShow())
        return lookDocument->readSettingsInBackground([self = QPointer(this), content, done = std::move(done)] {
            if (self) self->newDocumentWithContent(content, done);
            else if (done) done(false);
        });

    if (document_) saveBeforeNewDocument(document_);

    // A movie's document is listed once its package is whole.
    const auto* movie = std::get_if<MovieContent>(&content);
    std::shared_ptr<CorvaneDocument> document =
        movie && documentsManager_ ? documentsManager_->newUnlistedDocument() : newDocument();
    // The new content takes the current look; what belonged to the old content does not come along.
    SnapshotSettings settings = lookDocument ? lookDocument->snapshotSettings() : document->snapshotSettings();
    settings.resetContentAttributes();
    // A look stored without movie attributes is shown with their defaults: the new movie starts from them.
    if (movie) {
        if (!settings.movieAttributes) settings.movieAttributes = MovieAttributes();
        settings.movieAttributes->showVideoComment = movie->hasComment();
    }
    // A text too large for its snapshot is refused before it is kept: a document of it could
    // never be shown, and would be rendered again at every start.
    if (const auto* text = std::get_if<QString>(&content)) {
        if (auto fits = SnapshotFactory::checkCodeSize(*text, settings.snapshotAttributes.value_or(SnapshotAttributes()));
            !fits) {
            wren::AppLogger::error("newDocumentWithContent(_:): " + errorDescription(fits.error()));
            presentError(fits.error());
            if (documentsManager_) documentsManager_->remove(document);
            if (done) done(false);
            return;
        }
    }
    document->setSnapshotSettings(std::move(settings));
    if (movie) return newMovieDocument(std::move(document), *movie, std::move(done));

    if (auto set = document->setContent(content); !set) {
        wren::AppLogger::error(set.error(), "newDocumentWithContent(_:)", __LINE__);
        presentError(set.error());
        if (documentsManager_) documentsManager_->remove(document);
        if (done) done(false);
        return;
    }
    showDocument(document, true);
    writeNewDocument(document, std::move(done));
}

// The shown document's changes are on their way to disk before the new document is made (a new
// movie's is shown only once its files are copied); leaving it then does not write them again.
void MainViewController::saveBeforeNewDocument(const std::shared_ptr<CorvaneDocument>& shown)
{
    constexpr int logLine = 648;
    if (!shown->documentUrl())
        return wren::AppLogger::error(CorvaneDocumentError::cannotSave, "newDocumentWithContent(_:)", logLine);
    if (!shown->hasUnsavedChanges()) return;
    CorvaneDocument::saveInBackground(shown, [](std::expected<void, CorvaneDocumentError> saved) {
        if (!saved) wren::AppLogger::error(saved.error(), "newDocumentWithContent(_:)", logLine);
    });
}

void MainViewController::createNewDocument()
{
    std::shared_ptr<CorvaneDocument> document = newDocument();
    (void)document->setContent(defaultCodeSample);
    document->setSnapshotSettings(CorvaneDocument::defaultSnapshotSettings());
    showDocument(document, true);
    writeNewDocument(document);
}

// A new document is the user's work from its first moment, and must be there after a crash: it
// is written at once, and remembered as the last document once its package exists.
void MainViewController::writeNewDocument(const std::shared_ptr<CorvaneDocument>& document,
                                          std::function<void(bool written)> done)
{
    if (!document->documentUrl()) {
        if (done) done(false);
        return;
    }
    CorvaneDocument::saveInBackground(document, [self = QPointer(this), document, done = std::move(done)](auto written) {
        if (!written) {
            wren::AppLogger::error(written.error(), "newDocumentWithContent(_:)", __LINE__);
            if (self) self->retrySaveLater(document);
            presentSaveFailure(written.error());
        } else if (self && self->document_ == document) {
            self->rememberLastDocument();
        }
        if (done) done(written.has_value());
    });
}

void MainViewController::didSelect(const std::shared_ptr<CorvaneDocument>& document)
{
    showDocumentWhenRead(document);
}

void MainViewController::documentWillBeRemoved(DocumentsManager& manager,
                                               const std::shared_ptr<CorvaneDocument>& document)
{
    if (documentBeingRead_.lock() == document) documentBeingRead_.reset();
    if (!document_ || document != document_) return;
    // Its package is deleted already: the editor lets go of it before leaving the trim mode,
    // which would load its movie again and store its trim.
    letGoOfRemovedDocument();
    if (appState_->state() == AppState::State::videoEditing) appState_->setState(AppState::State::edition);
    if (auto neighbour = manager.adjacentDocument(document)) showDocumentWhenRead(neighbour, false);
}

void MainViewController::documentDidClose(DocumentsManager&, const std::shared_ptr<CorvaneDocument>& document)
{
    if (document_ && document == document_) letGoOfRemovedDocument();
}

// The removed document is gone: its pending save must not bring its package back. Its scripted
// changes are still followed until another document is shown; with no document they reach the
// panels only.
void MainViewController::letGoOfRemovedDocument()
{
    stopSaveTimers();
    settingsUndo_.discardPendingStep();
    undoGroup_.setActiveStack(nullptr);
    stillPreviews_->supersede();
    dropPendingMoviePreview();
    document_.reset();
}

void MainViewController::documentsListDidChange(DocumentsManager& manager)
{
    if (manager.documents().empty()) createNewDocument();
}

} // namespace corvane
