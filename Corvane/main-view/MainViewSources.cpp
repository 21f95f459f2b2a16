// Snapshots of screens, windows and devices, and the hand-over of the picker and the recorder.

#include "Corvane/main-view/MainViewController.h"

#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/main-view/RecordingHandOverError.h"
#include "Corvane/main-view/SnapshotSourceError.h"
#include "Corvane/presets/SnapshotSources.h"
#include "Corvane/recording/LeftoverTakes.h"
#include "Corvane/services/ErrorPresenter.h"
#include "commons/devices/ADBWrapper.h"
#include "commons/devices/Simulator.h"
#include "commons/logging/AppLogger.h"
#include "platform/capture/ScreenSpace.h"
#include "platform/system/WorkPools.h"

#include <QAction>
#include <QCoreApplication>
#include <QThreadPool>
#include <QWindow>

#include <algorithm>

namespace corvane {
namespace {

// Hands a picture taken on another thread to the editor on the GUI thread, unless the editor
// went away meanwhile.
void deliverImage(QPointer<MainViewController> editor, std::optional<QImage> image)
{
    if (!image || image->isNull()) return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [editor, image = std::move(*image)] {
            if (editor) editor->newDocumentWithContent(image);
        },
        Qt::QueuedConnection);
}

bool contains(const std::vector<AssetType>& types, AssetType type)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

std::optional<QUrl> fileUrl(const std::map<AssetType, std::filesystem::path>& files, AssetType type)
{
    const auto found = files.find(type);
    if (found == files.end()) return std::nullopt;
    return QUrl::fromLocalFile(QString::fromStdString(found->second.string()));
}

} // namespace

// ---------------------------------------------------------------- snapshots

// A picture of more pixels than a snapshot holds is refused as such, whatever the source.
void MainViewController::newDocumentWithImage(const ScreenGrab& grab)
{
    if (grab && !grab->isNull()) return newDocumentWithContent(*grab);
    if (!grab && grab.error() == ScreenGrabError::tooManyPixels) presentError(SnapshotSourceError::tooManyPixels);
}

// A screen, the screens or a window chosen a moment ago may be gone: the user is told rather
// than left wondering why no document came.
void MainViewController::newDocumentWithImage(const ScreenGrab& grab, SnapshotSourceError failure)
{
    if (grab && !grab->isNull()) return newDocumentWithContent(*grab);
    presentError(!grab && grab.error() == ScreenGrabError::tooManyPixels ? SnapshotSourceError::tooManyPixels
                                                                         : failure);
}

void MainViewController::snapshotFromScreen(std::uint32_t displayId)
{
    if (services_.screenGrabs)
        newDocumentWithImage(services_.screenGrabs->displayImage(displayId), SnapshotSourceError::screenUnavailable);
}

void MainViewController::snapshotFromScreen(const ScreenSource& screen)
{
    // A screen that no output shows cannot be read on its own.
    if (!screen.displayId) return presentError(SnapshotSourceError::screenUnavailable);
    if (!screen.area) return snapshotFromScreen(*screen.displayId);
    if (services_.screenGrabs)
        newDocumentWithImage(services_.screenGrabs->displayImage(*screen.displayId, *screen.area),
                             SnapshotSourceError::screenUnavailable);
}

void MainViewController::snapshotAllScreens()
{
    if (services_.screenGrabs)
        newDocumentWithImage(services_.screenGrabs->allScreensFrame(), SnapshotSourceError::screensUnavailable);
}

void MainViewController::snapshotFromWindow(std::uint32_t windowId)
{
    if (services_.screenGrabs)
        newDocumentWithImage(services_.screenGrabs->windowImage(windowId), SnapshotSourceError::windowUnavailable);
}

void MainViewController::snapshotScreenArea(std::uint32_t displayId, const std::optional<QRect>& rect)
{
    ScreenGrabs* grabs = services_.screenGrabs.get();
    if (!grabs) return;
    if (!rect) {
        newDocumentWithImage(grabs->displayImage(displayId));
        return;
    }
    const auto height = grabs->displayHeight(displayId);
    if (!height) return;
    // The picker hands areas with y up; the grab takes them with y down.
    newDocumentWithImage(grabs->displayImage(displayId, ScreenSpace::flippedWithin(*rect, *height)));
}

void MainViewController::snapshotFromDevice(const QString& localizedName)
{
    // Cameras are listed and read by the movie module.
    const auto module = services_.openMovieModule();
    if (!module) return; // logged by the loader
    auto deviceId = (*module)->cameraWithLocalizedName(localizedName.toStdString());
    if (!deviceId) return;
    // The previous capture, still running or not, ends here.
    capturePhoto_ = (*module)->makeCapturePhoto(std::move(*deviceId));
    capturePhoto_->capture(
        [editor = QPointer<MainViewController>(this)](std::optional<QImage> photo) {
            deliverImage(editor, std::move(photo));
        });
}

void MainViewController::snapshotFromSimulatorDevice(const QString& deviceId)
{
    longWorkPool().start(
        [editor = QPointer<MainViewController>(this), id = deviceId.toStdString()] {
            deliverImage(editor, wren::Simulator().screenshot(id));
        });
}

void MainViewController::snapshotFromAndroidDevice(const QString& deviceId)
{
    longWorkPool().start(
        [editor = QPointer<MainViewController>(this), env = androidEnvironment(), id = deviceId.toStdString()] {
            deliverImage(editor, wren::ADBWrapper(env).screenshot(id));
        });
}

// The sources menu's commands; the item that sent one says which source.
bool MainViewController::sendSourceCommand(const QString& action, QObject* sender)
{
    const auto* item = qobject_cast<const QAction*>(sender);
    const QVariant carried = item ? item->data() : QVariant();
    if (action == QLatin1String("snapshotFromScreen:")) {
        if (carried.canConvert<ScreenSource>()) snapshotFromScreen(carried.value<ScreenSource>());
    } else if (action == QLatin1String("snapshotAllScreens:")) {
        snapshotAllScreens();
    } else if (action == QLatin1String("snapshotFromWindow:")) {
        bool isNumber = false;
        const uint windowId = carried.toUInt(&isNumber);
        if (isNumber) snapshotFromWindow(windowId);
    } else if (action == QLatin1String("snapshotFromDevice:")) {
        if (item) snapshotFromDevice(item->text().replace(QStringLiteral("&&"), QStringLiteral("&")));
    } else if (action == QLatin1String("snapshotFromSimulatorDevice:")) {
        if (!carried.toString().isEmpty()) snapshotFromSimulatorDevice(carried.toString());
    } else if (action == QLatin1String("snapshotFromAndroidDevice:")) {
        if (!carried.toString().isEmpty()) snapshotFromAndroidDevice(carried.toString());
    } else if (action == QLatin1String("newRecord:")) {
        startNewRecording();
    } else if (action == QLatin1String("fromPasteboard:")) {
        fromPasteboard();
    } else if (action == QLatin1String("selectPartOnScreen:")) {
        selectPartOnScreen(true);
    } else {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- the picker

void MainViewController::orderWindowOut()
{
    QWidget* shown = window();
    // The client area's place: a hidden window knows nothing of the frame around it.
    if (shown->isVisible()) windowPlaceWhileOut_ = shown->geometry().topLeft();
    shown->hide();
}

void MainViewController::orderWindowFront()
{
    QWidget* shown = window();
    // Back where the user left it, not where the window manager would put a new window: the
    // place is asked of the window anew, so that it goes to the window manager as the user's.
    if (!shown->isVisible())
        if (const auto place = std::exchange(windowPlaceWhileOut_, std::nullopt)) {
            if (QWindow* handle = shown->windowHandle())
                handle->setPosition(*place);
            else
                shown->setGeometry(QRect(*place, shown->size()));
        }
    shown->show();
    shown->raise();
}

bool MainViewController::screenCaptureAuthorized()
{
    if (!services_.permissionManager) return false;
    using Permission = PermissionManager::Permission;
    const auto statuses = services_.permissionManager->authorizationStatuses({Permission::screenCapture}, true, window());
    return statuses.at(Permission::screenCapture) == PermissionManager::AuthorizationStatus::authorized;
}

void MainViewController::selectPartOnScreen(bool showTip)
{
    if (!screenCaptureAuthorized()) return;
    if (showTip && services_.runSelectionTip) services_.runSelectionTip();
    auto manager = services_.makeSelectionManager ? services_.makeSelectionManager() : nullptr;
    if (!manager) return;
    selectionManager_ = std::move(manager);
    selectionManager_->delegate = this;
    selectionManager_->startSelection();
}

void MainViewController::selectionWillStart(SelectionManager&)
{
    orderWindowOut();
}

void MainViewController::selectionDidStart(SelectionManager&) {}

void MainViewController::selectionWillFinish(SelectionManager&) {}

void MainViewController::selectionDidFinish(SelectionManager& manager)
{
    const std::optional<Selection> selection = manager.selection();
    if (!selection) {
        orderWindowFront();
        return;
    }

    if (selection->selectionType == Selection::SelectionType::snapshot) {
        if (selection->windowId)
            snapshotFromWindow(*selection->windowId);
        else if (selection->displayId)
            snapshotScreenArea(*selection->displayId, selection->rect);
        orderWindowFront();
        return;
    }

    // A pick to record during a take: the recorder says where the take is stopped.
    if (recordManager().tellTakeUnderWay()) {
        orderWindowFront();
        return;
    }
    const bool withComments = services_.modifiers && services_.modifiers().testFlag(Qt::ShiftModifier);
    std::vector<AssetType> types{AssetType::mainVideo};
    if (withComments) types.insert(types.end(), {AssetType::audioComment, AssetType::videoComment});
    requestedAssetTypes_ = types;

    if (selection->windowId) {
        const auto started = recordManager().record(*selection->windowId, withComments);
        if (started && *started) return; // the window stays hidden while the recording runs
        requestedAssetTypes_.reset();
        orderWindowFront();
        if (!started) presentError(started.error());
        return;
    }
    if (selection->displayId) {
        // The pick's area is display-local with the origin at the bottom left, as the recorder crops.
        const auto started = recordManager().record(*selection->displayId, selection->rect, withComments);
        if (started) return;
        requestedAssetTypes_.reset();
        orderWindowFront();
        presentError(started.error());
        return;
    }
    // Neither a window nor a display: nothing to record, and the window must not stay hidden.
    requestedAssetTypes_.reset();
    orderWindowFront();
}

// ---------------------------------------------------------------- the recorder

void MainViewController::recordAudioComment()
{
    startRecording({AssetType::audioComment});
}

void MainViewController::recordVideoComment()
{
    startRecording({AssetType::audioComment, AssetType::videoComment});
}

void MainViewController::startRecording(const std::vector<AssetType>& assetTypes)
{
    // During a take the request would be refused: the window stays, and the recorder tells the
    // user where to stop the take, away from what it records.
    if (recordManager().tellTakeUnderWay()) return;
    orderWindowOut();
    requestedAssetTypes_ = assetTypes;
    if (auto started = recordManager().start(assetTypes, RecordManagerInterface::showRecordWindow); !started) {
        requestedAssetTypes_.reset();
        presentError(started.error());
        orderWindowFront();
    }
}

void MainViewController::mergeCapturedAssets(const RecordManagerInterface::Assets& source,
                                             std::map<AssetType, std::filesystem::path>& target)
{
    for (const auto& [type, info] : source) target[type] = info.url;
}

void MainViewController::recordManagerDidStart(RecordManagerInterface&) {}

void MainViewController::recordManagerDidCancel(RecordManagerInterface&, const std::optional<RecordError>&)
{
    // The recorder said what the user needs to know; a cancel only brings the editor back.
    requestedAssetTypes_.reset();
    orderWindowFront();
}

void MainViewController::recordManagerDidFinish(RecordManagerInterface& manager)
{
    orderWindowFront();
    const std::optional<std::vector<AssetType>> requested = std::exchange(requestedAssetTypes_, std::nullopt);
    if (!manager.assets()) {
        wren::AppLogger::error("missing assets");
        return;
    }
    std::map<AssetType, std::filesystem::path> files;
    mergeCapturedAssets(*manager.assets(), files);

    if (const auto mainVideo = fileUrl(files, AssetType::mainVideo)) {
        // A recording whose files cannot be copied makes no document; newDocumentWithContent
        // says so.
        handOverTake(MovieContent(mainVideo, fileUrl(files, AssetType::audioComment),
                                  fileUrl(files, AssetType::videoComment), fileUrl(files, AssetType::metadata)),
                     files.at(AssetType::mainVideo).parent_path());
        return;
    }
    // Without its screen video a recording is no comment: the user asked for a movie.
    if (requested && contains(*requested, AssetType::mainVideo)) {
        presentError(RecordingHandOverError::noMainVideo);
        return;
    }

    MovieContent comments;
    comments.audioCommentAssetUrl = fileUrl(files, AssetType::audioComment);
    comments.videoCommentAssetUrl = fileUrl(files, AssetType::videoComment);
    // Nothing recorded must not take the comments the movie already has.
    if (!comments.hasComment()) {
        presentError(RecordingHandOverError::nothingRecorded);
        return;
    }
    if (!document_ || !std::holds_alternative<MovieContent>(document_->resolvedContent())) {
        presentError(RecordingHandOverError::noMovieDocument);
        return;
    }
    if (auto updated = document_->updateCommentAssets(comments); !updated) {
        presentError(updated.error());
        return;
    }
    // The package holds the comments now: their take's folder goes.
    const auto commentFile = files.contains(AssetType::audioComment) ? files.at(AssetType::audioComment)
                                                                     : files.at(AssetType::videoComment);
    removeTakeFolder(commentFile.parent_path());
    loadMovieContent();
}

} // namespace corvane
