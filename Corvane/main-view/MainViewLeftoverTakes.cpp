// Takes that outlive their run: a take is handed over as a document and its temporary folder goes
// once the document is written; one left by an earlier run becomes a document at the next start.

#include "Corvane/main-view/MainViewController.h"
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/recording/LeftoverTakes.h"
#include "Corvane/services/ErrorPresenter.h"
#include "commons/files/FileUtils.h"

#include <QCoreApplication>
#include <QEvent>

namespace corvane {
namespace {

// How long a quit waits for a take's files to be finished and handed over; what is not by then
// is taken up at the next start.
constexpr std::chrono::milliseconds takeQuitWait{1200};

std::string leftoverTakeText(const char* text)
{
    return QCoreApplication::translate("MainViewController", text).toStdString();
}

std::optional<QUrl> takeFileUrl(const TakeFiles& files, AssetType type)
{
    const auto found = files.find(type);
    if (found == files.end()) return std::nullopt;
    return QUrl::fromLocalFile(QString::fromStdString(found->second.string()));
}

void tellWhereTakeIs(const char* what, const std::filesystem::path& folder)
{
    presentError(PresentableError{leftoverTakeText(what),
                                  QCoreApplication::translate("MainViewController", "It is kept in “%1”.")
                                      .arg(QString::fromStdString(folder.string()))
                                      .toStdString()});
}

} // namespace

// The take's folder goes once the document holding its files is written; until then, and when
// no document could take it, the folder keeps the take, and the user hears where it is.
void MainViewController::handOverTake(const MovieContent& movie, const std::filesystem::path& takeFolder)
{
    newDocumentWithContent(movie, [takeFolder](bool written) {
        if (written) {
            removeTakeFolder(takeFolder);
            return;
        }
        tellWhereTakeIs("The recording could not become a document.", takeFolder);
    });
}

void MainViewController::takeUpLeftoverTakes()
{
    for (const LeftoverTake& take : collectLeftoverTakes(wren::FileUtils::temporaryDirectoryURL())) takeUpLeftoverTake(take);
}

void MainViewController::takeUpLeftoverTake(const LeftoverTake& take)
{
    const auto mainVideo = takeFileUrl(take.files, AssetType::mainVideo);
    if (!mainVideo) {
        // Comments alone belong to no movie the program can name: they stay where they are.
        tellWhereTakeIs("A recording of comments was cut short.", keepTakeFolder(take.folder));
        return;
    }
    const std::filesystem::path folder = take.folder;
    newDocumentWithContent(MovieContent(mainVideo, takeFileUrl(take.files, AssetType::audioComment),
                                        takeFileUrl(take.files, AssetType::videoComment), takeFileUrl(take.files, AssetType::metadata)),
                           [folder](bool written) {
                               if (!written) {
                                   tellWhereTakeIs("A recording that was cut short could not become a document.", folder);
                                   return;
                               }
                               removeTakeFolder(folder);
                               presentError(PresentableError{
                                   leftoverTakeText("A recording that was cut short has become a new document."),
                                   leftoverTakeText("It holds what was recorded until the program ended.")});
                           });
}

bool MainViewController::endTakeBeforeQuit(std::function<void()> ended)
{
    return recordManager().endTakeBeforeQuit(
        [ended = std::move(ended)] {
            // The take's files are being copied into its document, which is then written: once
            // it is, its completion (which lets the take's folder go) runs before the program does.
            waitForMovieCopies();
            CorvaneDocument::waitForSaves();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            if (ended) ended();
        },
        takeQuitWait);
}

} // namespace corvane
