#pragma once

#include "Corvane/recording/RecordViewController.h"
#include "Corvane/recording/RecordWindowController.h"

#include <QPushButton>

#include <memory>
#include <vector>

namespace corvane::testing {

// The record window of one screen with one microphone and no camera, as its goldens show it:
// while its stream prepares (no picture, Record disabled), or ready with `preview` as the
// screen's picture.
inline void showRecordWindowState(RecordWindowController& controller, const QScreen* screen, QSize displaySize,
                                  std::shared_ptr<CapturePreviewInterface> preview)
{
    RecordViewController& view = *controller.contentViewController();
    view.assetsType = {AssetType::mainVideo, AssetType::audioComment, AssetType::videoComment};
    view.videoCaptureDevices =
        std::vector<MainVideoSource>{ScreenRecordSource{screen, "DP-1", 11, displaySize, std::nullopt}};
    view.reloadVideoCaptureDevicesPopUp();
    view.audioCaptureDevices =
        std::vector<CaptureDevice>{CaptureDevice{"a", "Built-in Microphone", {MediaType::audio}, {}, "a"}};
    view.reloadAudioCaptureDevicePopUp();
    view.webcamCaptureDevices = std::vector<CaptureDevice>{};
    view.reloadWebcamCaptureDevicePopUp();
    view.mainVideoSelectedCaptureDevice = view.videoCaptureDevices->front();
    view.audioCommentSelectedCaptureDevice = view.audioCaptureDevices->front();
    const bool ready = preview != nullptr;
    if (ready) view.setMainVideoPreviewLayer(std::move(preview));
    view.recordButton()->setEnabled(ready);
    view.stopButton()->setVisible(false);
    controller.showCentered();
}

} // namespace corvane::testing
