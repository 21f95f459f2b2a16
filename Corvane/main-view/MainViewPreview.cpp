// The editor's preview: the still in the image view or the movie in the player, the content view
// that fits the document, where the content lies for the overlay, and the overlay's annotations.

#include "Corvane/main-view/MainViewController.h"

#include "Corvane/controls/ValueBinding.h"
#include "Corvane/controls/WFInfosView.h"
#include "Corvane/controls/WFMediaControlButton.h"
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/documents/CutShortMovieNotice.h"
#include "Corvane/documents/LoadedSettings.h"
#include "Corvane/main-view/ContentRects.h"
#include "Corvane/main-view/GeometryChangeFilter.h"
#include "Corvane/main-view/PresetSettings.h"
#include "Corvane/main-view/PreviewImageView.h"
#include "Corvane/timeline/WFAVPlayerView.h"
#include "CorvaneCore/composition/MovieCompositorError.h"
#include "CorvaneCore/movies/MovieModule.h"
#include "CorvaneCore/movies/TrimmedRange.h"
#include "commons/logging/AppLogger.h"
#include "platform/graphics/RasterBufferPool.h"
#include "platform/media/TimeRange.h"
#include "platform/system/WorkPools.h"

#include <QLabel>
#include <QStackedWidget>
#include <QThreadPool>
#include <QTimer>
#include <QUuid>

#include <malloc.h>

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

// Half of a media time, exact while the doubled scale fits.
RationalTime half(const RationalTime& time)
{
    if (!time.isNumeric()) return time;
    if (time.timeScale <= RationalTime::maxTimeScale / 2) return RationalTime(time.value, time.timeScale * 2);
    return RationalTime(time.value / 2, time.timeScale);
}

// The look as the editor shows it: the settings object's over the document's record. The two are
// the same after every change; a document just opened keeps its record as it was stored, which
// may lack what the settings object fills in (a movie's attributes, for one).
SnapshotSettings shownSettings(CorvaneDocument& document, const SettingsObject& settingsObject)
{
    return settingsWithEdits(document.snapshotSettings(), settingsObject.shownSnapshotSettings());
}

} // namespace

void MainViewController::updatePreview(const std::optional<SnapshotAttributes>& temporarySnapshotAttributes,
                                       const std::optional<AnimationAttributes>& temporaryAnimationAttributes,
                                       const std::optional<MovieAttributes>& tempMovieAttributes)
{
    if (!document_) return;
    SnapshotSettings settings = shownSettings(*document_, settingsObject);
    // Each value whole from the first source that has one; the stored look as stored.
    const SnapshotAttributes snapshotAttributes = temporarySnapshotAttributes.value_or(
        presetPreview_.value_or(std::move(settings.snapshotAttributes).value_or(SnapshotAttributes())));
    const AnimationAttributes animationAttributes = temporaryAnimationAttributes.value_or(
        std::move(settings.animationAttributes).value_or(AnimationAttributes()));
    const MovieAttributes movieAttributes = tempMovieAttributes ? *tempMovieAttributes
                                            : std::move(settings.movieAttributes).value_or(MovieAttributes());

    if (buildintTimer) buildintTimer->stop();
    buildingPreviewInfosView->hide();

    if (document_->contentData().contentType == ContentType::video)
        updateMoviePreview(snapshotAttributes, movieAttributes);
    else
        updateStillPreview(snapshotAttributes, animationAttributes);
}

void MainViewController::showBuildingPreviewSoon()
{
    buildingPreviewTimer_.start(buildingPreviewDelay);
    buildintTimer = &buildingPreviewTimer_;
}

void MainViewController::updateStillPreview(const SnapshotAttributes& snapshotAttributes,
                                            const AnimationAttributes& animationAttributes)
{
    imageView->setAnimates(true);
    SnapshotContent content = document_->resolvedContent();
    if (std::holds_alternative<std::monostate>(content)) {
        stillPreviews_->supersede();
        return clearPreview("the document has no content");
    }
    // Rendered from copies: the look and the document may change while it renders.
    stillPreviews_->request([render = services_.renderStillPreview, snapshotAttributes, animationAttributes,
                             content = std::move(content)] { return render(snapshotAttributes, animationAttributes, content); });
}

void MainViewController::stillPreviewDidRender(StillPreviewRendering::Result result)
{
    if (result) return imageView->setImage(std::move(*result));
    if (result.error().code == SnapshotError::Code::nothingToDraw)
        return clearPreview("the snapshot could not be rendered");
    // Too large to be shown, or its render failed: the user is told why in its place.
    const std::string message = errorDescription(result.error());
    imageView->showMessage(QString::fromStdString(message));
    wren::AppLogger::error("updatePreview: no preview, " + message);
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
    stillPreviews_->supersede(); // a still of an earlier document must not come after the movie
    if (!std::holds_alternative<MovieContent>(document_->resolvedContent())) return;
    if (moviePreviewFrameTimer_.isActive()) {
        pendingMoviePreview_ = PendingMoviePreview{document_, snapshotAttributes, movieAttributes};
        return;
    }
    applyMoviePreview(snapshotAttributes, movieAttributes);
}

void MainViewController::applyMoviePreview(const SnapshotAttributes& snapshotAttributes,
                                           const MovieAttributes& movieAttributes)
{
    updateMovieCompositor(snapshotAttributes, movieAttributes);
    // The frame counts from the update's end, so that the event loop runs between two updates
    // however long each takes.
    moviePreviewFrameTimer_.start(moviePreviewFrameInterval());
}

void MainViewController::updateMovieCompositor(const SnapshotAttributes& snapshotAttributes,
                                               const MovieAttributes& movieAttributes)
{
    MovieCompositorInterface* compositor = compositorIfMovie();
    if (!compositor) return;
    compositor->setSnapshotAttributes(snapshotAttributes);
    compositor->setMovieAttributes(movieAttributes);
    if (auto updated = compositor->updateVideoComposition(); !updated) {
        wren::AppLogger::error(updated.error(), "updatePreview(with:temporaryAnimationAttributes:tempMovieAttributes:)",
                               1225);
        return;
    }
    WFAVPlayerItem* item = moviePlayer_->currentItem();
    if (!item) {
        wren::AppLogger::error("playerItem not found...");
        return;
    }
    item->setVideoComposition(compositor->videoComposition());
    item->setAudioMix(compositor->audioMix());
}

void MainViewController::applyPendingMoviePreview()
{
    if (!pendingMoviePreview_) return; // a quiet frame: the next change is applied at once
    const PendingMoviePreview pending = std::move(*pendingMoviePreview_);
    pendingMoviePreview_.reset();
    if (!document_ || pending.document.lock() != document_) return;
    if (!std::holds_alternative<MovieContent>(document_->resolvedContent())) return;
    applyMoviePreview(pending.snapshotAttributes, pending.movieAttributes);
}

void MainViewController::dropPendingMoviePreview()
{
    pendingMoviePreview_.reset();
    moviePreviewFrameTimer_.stop();
}

std::chrono::milliseconds MainViewController::moviePreviewFrameInterval() const
{
    // The player shows a frame every 1/60 s, whatever the movie's rate: rounded down, so that a
    // pointer moving at that rate is never held back.
    return std::chrono::milliseconds(16);
}

// ---------------------------------------------------------------- the movie in the player

void MainViewController::loadMovieContent()
{
    if (!document_) return;
    const SnapshotContent content = document_->resolvedContent();
    const auto* movie = std::get_if<MovieContent>(&content);
    if (!movie) return;
    // The load gives the compositor and the player the look as it stands: a change waiting for
    // the frame's end has nothing left to add.
    pendingMoviePreview_.reset();
    movieLoadFailure_.clear();
    MovieCompositorInterface* compositor = compositorIfMovie();
    if (!compositor) {
        // The reason is in the log; the user is told what it means for them.
        movieLoadFailure_ = tr("The movie cannot be shown: the movie module of Corvane could not be loaded.");
        moviePlayer_->replaceCurrentItem();
        showPlayerItemContext(moviePlayer_->playerItemContext());
        moviePlayerView->setMessage(movieLoadFailure_);
        return;
    }
    SnapshotSettings settings = shownSettings(*document_, settingsObject);
    compositor->setSnapshotAttributes(settings.snapshotAttributes);
    // A movie stored without its own attributes plays with the defaults, as its preview shows it.
    compositor->setMovieAttributes(std::move(settings.movieAttributes).value_or(MovieAttributes()));
    auto updated = compositor->updateWithAssets(*movie, movieAssets_);
    if (updated && dropTrimPastMovieEnd(*compositor)) {
        // Composed again from the movie's start, whose recorded input the effects follow then.
        compositor->setMovieAttributes(
            shownSettings(*document_, settingsObject).movieAttributes.value_or(MovieAttributes()));
        compositor->setTimeBounds(RationalTime::zero(), RationalTime::indefinite());
        compositor->removeAllTracks();
        updated = compositor->updateWithAssets(*movie, movieAssets_);
    }
    // The player takes whatever the compositor holds, an empty composition after a failure; the
    // failure is told rather than leaving a blank movie unexplained.
    if (!updated) {
        wren::AppLogger::error(updated.error(), "loadMovieContent()", __LINE__);
        // The error's own text is a code for the log; the user is told what it means for them.
        movieLoadFailure_ = tr("The movie cannot be shown: its recording could not be read.");
    } else {
        tellCutShortMovieFiles(*compositor, *movie);
    }
    moviePlayer_->replaceCurrentItem();
    setUpPlayerItem();
    if (!movieLoadFailure_.isEmpty()) showPlayerItemContext(moviePlayer_->playerItemContext());
    moviePlayerView->setMessage(movieLoadFailure_);
}

// A stored trim that begins at or past the end of the movie keeps nothing of it, and the whole
// movie is shown (trimmedRange()). The editor drops the trim and puts the timed items on the whole
// movie's clock with it, so that every item shows where it was; the user is told, as of what was
// put right when the document was read. The document is not changed: the user's first edit stores
// the trim and the items together. Not while trimming: the whole movie shows then.
bool MainViewController::dropTrimPastMovieEnd(const MovieCompositorInterface& compositor)
{
    if (!document_ || appState().state() == AppState::State::videoEditing) return false;
    const RationalTime start(settingsObject.startTime(), 600);
    const RationalTime total = compositor.totalDuration();
    if (!startsPastMovieEnd(start, total)) return false;
    wren::AppLogger::error("The document at " + document_->documentUrl().value_or("").string()
                           + ": trim left out: it began at " + std::to_string(start.seconds())
                           + " s, past the movie's end at " + std::to_string(total.seconds()) + " s");
    settingsObject.shiftTimedItems(start);
    settingsObject.setStartTime(0);
    settingsObject.setEndTime(0);
    if (movieTracksViewController) movieTracksViewController->reloadTracks();
    refreshAnnotations();
    presentErrorWithoutWaiting(trimPastMovieEndNotice());
    return true;
}

// A recording cut short (a take whose writing was cut off) plays as far as its files can be read,
// shorter than it was made: the user hears why, as of a document read in part. The movie is
// loaded again at every change of the trim, which tells nothing new.
void MainViewController::tellCutShortMovieFiles(const MovieCompositorInterface& compositor, const MovieContent& movie)
{
    if (cutShortMovieTold_) return;
    const std::vector<CutShortMovieFile> files = compositor.cutShortFiles();
    if (files.empty()) return;
    cutShortMovieTold_ = true;
    presentErrorWithoutWaiting(cutShortMovieNotice(files, movie));
}

void MainViewController::setUpPlayerItem()
{
    if (!movieCompositor_) return;
    moviePlayer_->setUpPlayerItem(WFAVPlayerItemParts{movieCompositor_->composition(),
                                                      movieCompositor_->videoComposition(),
                                                      movieCompositor_->audioMix()});
    // The first frame shows at once, not on the first play.
    moviePlayer_->seek(RationalTime::zero());
}

void MainViewController::showPlayerItemContext(const WFAVPlayerItemContext& context)
{
    contentInfosView->setPlayerItemContext(context);
    if (!movieLoadFailure_.isEmpty()) contentInfosView->textField()->setText(movieLoadFailure_);
}

// ---------------------------------------------------------------- content views

void MainViewController::updateContentViews()
{
    const ContentType kind = document_ ? document_->contentData().contentType : ContentType::none;
    const bool still = kind == ContentType::text || kind == ContentType::image;
    const bool movie = kind == ContentType::video;

    contentViews_->setCurrentWidget(still ? static_cast<QWidget*>(imageView)
                                          : movie ? moviePlayerView : contentViews_->widget(0));
    if (!still) {
        stillPreviews_->supersede(); // the still of an earlier document must not come back
        imageView->clear();
    }
    movieControlsStackView->setVisible(movie);
    playButton->setVisible(movie);
    if (!movie) {
        moviePlayer_->reset();
        releaseMovieCompositor();
    }

    for (const QMetaObject::Connection& connection : contentViewConnections_) disconnect(connection);
    contentViewConnections_.clear();
    if (movie) {
        contentViewConnections_.push_back(connect(moviePlayer_.get(), &WFAVPlayer::playerItemContextChanged,
                                                  contentInfosView, [this](const WFAVPlayerItemContext& context) {
                                                      showPlayerItemContext(context);
                                                  }));
        bindFollowingValue(*playButton, WFAVPlayer::playerRateBinding, *moviePlayer_, QStringLiteral("rate"));
        showPlayerItemContext(moviePlayer_->playerItemContext());
    } else {
        unbindValue(*playButton, WFAVPlayer::playerRateBinding);
        contentViewConnections_.push_back(connect(imageView, &PreviewImageView::imageChanged, contentInfosView,
                                                  [this] { contentInfosView->setImageObject(imageView->image()); }));
        contentInfosView->setImageObject(imageView->image());
    }
}

ContentView MainViewController::shownContentView() const
{
    QWidget* shown = contentViews_->currentWidget();
    if (shown == imageView) return ContentView::image;
    if (shown == moviePlayerView) return ContentView::movie;
    return ContentView::none;
}

// ---------------------------------------------------------------- content rectangles

ParameterizableView* MainViewController::parametizableView() const { return parametizableViewController_->view(); }

void MainViewController::observeContentRect()
{
    const auto imageChanged = [this] {
        imageContentRect();
        updateContentRect();
    };
    connect(imageView, &PreviewImageView::imageChanged, this, imageChanged);
    imageView->installEventFilter(new GeometryChangeFilter(this, imageChanged));
    const auto videoChanged = [this] {
        videoContentRect();
        updateContentRect();
    };
    moviePlayerView->installEventFilter(new GeometryChangeFilter(this, videoChanged));
    connect(moviePlayerView, &WFAVPlayerView::videoRectChanged, this, videoChanged);
}

MovieCompositorInterface* MainViewController::movieCompositor()
{
    if (movieCompositor_) return movieCompositor_.get();
    const auto module = services_.openMovieModule();
    if (!module) return nullptr; // logged by the loader
    // Opened once: the compositors of later movies come from the module kept here.
    services_.openMovieModule = [opened = *module] {
        return std::expected<const MovieModule*, MovieModuleError>(opened);
    };
    movieCompositor_ = (*module)->makeMovieCompositor(true);
    movieCompositor_->setLayoutChangesObserver(
        [self = QPointer(this)](MovieCompositorInterface&, const std::optional<Layout>&) {
            if (self) self->videoContentRect();
            if (self) self->updateContentRect();
        });
    return movieCompositor_.get();
}

// A movie left keeps no compositor: its composition, the looks' backdrops rendered at its size
// and its layout go with it, and the next movie makes another. The rasters kept for reuse and the
// freed heap are given back to the system too, away from the GUI thread, once the player's
// threads have let go of the movie's last frames: what they freed after the trim would stay.
void MainViewController::releaseMovieCompositor()
{
    if (!movieCompositor_) return;
    movieCompositor_.reset();
    QTimer::singleShot(movieMemoryReleaseDelay, this, [] {
        longWorkPool().start([] {
            if (const MovieModule* module = movieModuleIfOpened())
                (void)module->waitForEndedPlayers(movieMemoryReleaseWait);
            RasterBufferPool::releaseHeld();
            ::malloc_trim(0);
        });
    });
}

MovieCompositorInterface* MainViewController::compositorIfMovie()
{
    if (document_ && document_->contentData().contentType == ContentType::video) return movieCompositor();
    return movieCompositor_.get();
}

const Layout* MainViewController::movieLayout() const
{
    if (!movieCompositor_ || !movieCompositor_->layout()) return nullptr;
    return &*movieCompositor_->layout();
}

QRectF MainViewController::playerVideoRect() const
{
    if (const QRectF shown = moviePlayerView->videoRect(); !shown.isEmpty()) return shown;
    // Before the player knows the item's size, the layout's frame has the same proportions.
    const Layout* layout = movieLayout();
    if (!layout) return {};
    return ContentRects::displayedVideoRect(ContentRects::toQRectF(layout->backgroundImageRect).size(),
                                            QRectF(moviePlayerView->rect()));
}

void MainViewController::updateContentRect()
{
    if (!document_) return;
    ParameterizableContentsRects rects = ContentRects::emptyContentsRects();
    switch (document_->contentData().contentType) {
    case ContentType::text:
    case ContentType::image:
        if (const QImage& image = imageView->image(); !image.isNull()) {
            const QSizeF size = image.deviceIndependentSize();
            rects = ContentRects::imageContentsRects(size, QRectF(imageView->geometry()));
            documentSize_ = size;
        }
        break;
    case ContentType::video: {
        const Layout* layout = movieLayout();
        if (!layout) return;
        rects = ContentRects::videoContentsRects(*layout, playerVideoRect());
        documentSize_ = ContentRects::toQRectF(layout->backgroundImageRect).size();
        break;
    }
    case ContentType::none:
        break;
    }
    if (ParameterizableView* view = parametizableView()) {
        view->setContentRects(rects);
        view->setNeedsDisplay();
    }
}

void MainViewController::imageContentRect()
{
    if (!document_ || document_->contentData().contentType == ContentType::video) return;
    const QImage& image = imageView->image();
    ParameterizableView* view = parametizableView();
    if (image.isNull() || !view) return;
    view->setContentRect(ContentRects::displayedImageRect(image.deviceIndependentSize(), QRectF(imageView->geometry())));
    view->setNeedsDisplay();
}

void MainViewController::videoContentRect()
{
    if (!document_ || document_->contentData().contentType != ContentType::video) return;
    const Layout* layout = movieLayout();
    ParameterizableView* view = parametizableView();
    if (!layout || !view) return;
    view->setContentRect(ContentRects::videoContentsRects(*layout, playerVideoRect()).imageRect);
    view->setNeedsDisplay();
}

// ---------------------------------------------------------------- annotations and the player's time

void MainViewController::addPlayerTimeObserver()
{
    moviePlayer_->addTimeObserver(QUuid::createUuid().toString(QUuid::WithoutBraces),
                                  [self = QPointer(this)](WFAVPlayer&, RationalTime time) {
                                      if (!self) return;
                                      self->playerTime_ = time;
                                      self->playerTimeDidChange();
                                  });
}

void MainViewController::playerTimeDidChange()
{
    if (appState_->state() != AppState::State::videoPlaying) refreshAnnotations();
}

void MainViewController::refreshAnnotations()
{
    // Annotations are not drawn over a playing movie.
    if (appState_->state() == AppState::State::videoPlaying || !settingsObject.hasAnnotations()) return;
    AnnotationSettingsList shown = settingsObject.annotations();
    // Only a document that is no movie shows every annotation; a movie, or no document at all,
    // shows those of the player's time.
    if (!document_ || document_->contentData().contentType == ContentType::video)
        shown.removeIf([this](const std::shared_ptr<AnnotationSettings>& annotation) {
            return !annotation || !TimeRange{annotation->startTime, annotation->duration}.contains(playerTime_);
        });
    // The same annotations in the same order keep their entities, and so the selection. Compared
    // with the list handed over last, not with those that got an entity: a "draw" annotation,
    // which has none, would otherwise reload the overlay at every refresh.
    if (shown == parametizableViewController_->reloadedAnnotations()) return;
    parametizableViewController_->reloadAnnotations(shown);
    if (movieTracksViewController) movieTracksViewController->reloadAnnotationsTrack();
}

void MainViewController::deleteSelectedAnnotation()
{
    const std::shared_ptr<AnnotationSettings> selected = parametizableViewController_->selectedAnnotation();
    if (!selected) return;
    AnnotationSettingsList annotations = settingsObject.annotations();
    if (annotations.removeAll(selected) == 0) return;
    settingsObject.setAnnotations(std::move(annotations));
    refreshAnnotations();
}

// ---------------------------------------------------------------- the overlay and the timeline

void MainViewController::parametizableViewDidEnter(const ParameterizableView& view)
{
    refreshAnnotations();
    const std::map<int, QString> types = view.entityTypes();
    const bool editsEffect = std::ranges::any_of(
        types, [](const auto& entry) { return entry.second == ParameterizableView::effectType; });
    // The effect being edited is drawn by the overlay, not baked into the frame under it.
    if (MovieCompositorInterface* compositor = compositorIfMovie()) compositor->setApplyEffects(!editsEffect);
    updatePreview();
}

void MainViewController::parametizableViewDidExit()
{
    refreshAnnotations();
    if (MovieCompositorInterface* compositor = compositorIfMovie()) compositor->setApplyEffects(true);
    updatePreview();
}

void MainViewController::selectAnnotation(const std::shared_ptr<AnnotationSettings>& annotation)
{
    if (!annotation) return;
    if (appState_->state() != AppState::State::annotating) appState_->setState(AppState::State::annotating);
    if (movieTracksViewController) movieTracksViewController->seek(annotation->startTime + half(annotation->duration));
    parametizableViewController_->setSelectedAnnotation(annotation);
    parametizableViewController_->syncSelection();
}

} // namespace corvane
