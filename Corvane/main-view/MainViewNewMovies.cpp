// New movie documents: their files are copied into the new package away from the GUI thread, the
// share copied shown over the preview, and the document shown once its package is whole.

#include "Corvane/main-view/MainViewController.h"

#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/documents/MoviePackage.h"
#include "Corvane/services/ErrorPresenter.h"
#include "CorvaneCore/movies/MovieModule.h"
#include "commons/files/FileUtils.h"
#include "commons/logging/AppLogger.h"

#include <QCoreApplication>
#include <QLabel>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

// New movie documents' copies: a pool of their own, so that a quit can wait for the copies in
// flight (a package left half made would be thrown away) without waiting for exports or scripts.
QThreadPool& movieCopiesPool()
{
    static QThreadPool* const pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(2);
        return made;
    }();
    return *pool;
}


QString movieCopyProgressText(double copied)
{
    const int percent = int(std::floor(std::clamp(copied, 0.0, 1.0) * 100));
    return MainViewController::tr("Copying the movie into its document… %1 %").arg(percent);
}

// The files of the package just made, opened for the compositor; none when the movie module
// cannot be opened (showing the movie tells it).
std::shared_ptr<const MovieOpenedAssets>
openCopiedMovie(const ContentData& record, const std::optional<std::filesystem::path>& package,
                const std::function<std::expected<const MovieModule*, MovieModuleError>()>& openModule)
{
    const SnapshotContent content = resolvedContent(record, package);
    const auto* movie = std::get_if<MovieContent>(&content);
    const auto module = openModule();
    if (!movie || !module) return nullptr;
    return (*module)->openMovieAssets(*movie);
}

} // namespace

void MainViewController::newMovieDocument(std::shared_ptr<CorvaneDocument> document, const MovieContent& movie,
                                          std::function<void(bool written)> done)
{
    ++movieCopies_;
    showMovieCopyProgress(0);
    DocumentState state = document->state();
    movieCopiesPool().start([self = QPointer(this), document = std::move(document), state = std::move(state), movie,
                           openModule = services_.openMovieModule, done = std::move(done)]() mutable {
        const std::optional<std::filesystem::path> package = state.documentUrl;
        auto made = makeMoviePackage(movie, state, [self](double copied) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [self, copied] { if (self) self->showMovieCopyProgress(copied); },
                Qt::QueuedConnection);
        });
        // The copied files are opened here too, so that showing the movie reads none of them.
        std::shared_ptr<const MovieOpenedAssets> assets;
        if (made) assets = openCopiedMovie(*made, package, openModule);
        // The document goes back whole to the GUI thread, where it lives and dies.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, document = std::move(document), made = std::move(made), assets = std::move(assets),
             done = std::move(done)]() mutable {
                if (self)
                    return self->movieDocumentDidCopy(std::move(document), std::move(made), std::move(assets),
                                                      std::move(done));
                // The editor went meanwhile: no one shows the document, and its package goes.
                if (made && document->documentUrl())
                    (void)wren::FileUtils::removeItemIfExists(*document->documentUrl());
                if (done) done(false);
            },
            Qt::QueuedConnection);
    });
}

void MainViewController::movieDocumentDidCopy(std::shared_ptr<CorvaneDocument> document,
                                              std::expected<ContentData, CorvaneDocumentError> made,
                                              std::shared_ptr<const MovieOpenedAssets> openedAssets,
                                              std::function<void(bool written)> done)
{
    if (--movieCopies_ == 0) movieCopyInfosView->hide();
    if (!made) {
        wren::AppLogger::error(made.error(), "newDocumentWithContent(_:)", __LINE__);
        presentError(made.error());
        if (done) done(false);
        return;
    }
    document->adoptMovieContent(std::move(*made));
    if (documentsManager_) documentsManager_->addNewDocument(document);
    showDocument(document, true, std::move(openedAssets));
    writeNewDocument(document, std::move(done));
}

void MainViewController::showMovieCopyProgress(double copied)
{
    if (movieCopies_ == 0) return; // told after its copy ended
    movieCopyInfosView->setText(movieCopyProgressText(copied));
    movieCopyInfosView->show();
}

void MainViewController::waitForMovieCopies()
{
    movieCopiesPool().waitForDone();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

} // namespace corvane
