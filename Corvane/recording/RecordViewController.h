#pragma once

#include "Corvane/recording/RecordSources.h"
#include "CorvaneCore/capture/AssetType.h"
#include "CorvaneCore/capture/CaptureStreamInterface.h"

#include <QMetaType>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

Q_DECLARE_METATYPE(corvane::MainVideoSource)
Q_DECLARE_METATYPE(corvane::CaptureDevice)

namespace corvane {

class RecordViewControllerDelegate;
class WFCapturePreviewView;

// The content of the record window: the main-video source with its preview, the microphone and
// the webcam with its preview, and the Record, Cancel and Stop buttons, which its owner wires.
// Only the groups of the requested asset types show. Each pop-up holds the device in its item
// data; the two comment pop-ups start with "None".
class RecordViewController : public QWidget {
public:
    explicit RecordViewController(QWidget* parent = nullptr);
    ~RecordViewController() override;

    RecordViewControllerDelegate* delegate = nullptr;
    std::optional<std::vector<MainVideoSource>> videoCaptureDevices;
    std::optional<std::vector<CaptureDevice>> audioCaptureDevices;
    std::optional<std::vector<CaptureDevice>> webcamCaptureDevices;
    std::vector<AssetType> assetsType{AssetType::mainVideo};
    std::optional<MainVideoSource> mainVideoSelectedCaptureDevice;
    std::optional<CaptureDevice> videoCommentSelectedCaptureDevice;
    std::optional<CaptureDevice> audioCommentSelectedCaptureDevice;
    // While a take runs its sources stay as they are: the pop-ups take no choice.
    bool sourcesLocked = false;

    void updateControls();
    void reloadVideoCaptureDevicesPopUp();
    void reloadAudioCaptureDevicePopUp();
    void reloadWebcamCaptureDevicePopUp();
    std::optional<MainVideoSource> selectMainVideoCaptureDevice();
    std::optional<CaptureDevice> selectAudioCommentCaptureDevice();
    std::optional<CaptureDevice> selectVideoCommentCaptureDevice();
    void setMainVideoPreviewLayer(std::shared_ptr<CapturePreviewInterface> layer);
    void setVideoCommentPreviewLayer(std::shared_ptr<CapturePreviewInterface> layer);

    QComboBox* videoCaptureDevicesPopUp() const { return videoCaptureDevicesPopUp_; }
    QComboBox* audioCaptureDevicePopUp() const { return audioCaptureDevicePopUp_; }
    QComboBox* webcamCaptureDevicePopUp() const { return webcamCaptureDevicePopUp_; }
    QWidget* mainVideoCaptureStackview() const { return mainVideoCaptureStackview_; }
    QWidget* audioVideoCommentCaptureStackview() const { return audioVideoCommentCaptureStackview_; }
    QWidget* audioCommentCaptureStackView() const { return audioCommentCaptureStackView_; }
    QWidget* videoCommentCaptureStackView() const { return videoCommentCaptureStackView_; }
    QPushButton* recordButton() const { return recordButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QPushButton* stopButton() const { return stopButton_; }
    WFCapturePreviewView* mainVideoPreviewView() const { return mainVideoPreviewView_; }
    WFCapturePreviewView* videoCommentPreviewView() const { return videoCommentPreviewView_; }
    QLabel* mainVideoPreviewUnavailableImageView() const { return mainVideoPreviewUnavailableImageView_; }
    QLabel* videoCommentPreviewUnavailableImageView() const { return videoCommentPreviewUnavailableImageView_; }

protected:
    // As in a dialog: Return presses the focused button, else the default one (Record); Escape
    // presses Cancel. A button that is hidden or disabled is not pressed.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildViews();
    void viewDidLoad();
    void captureDeviceChanges(QComboBox* sender);
    void selectStoredNames();

    QComboBox* videoCaptureDevicesPopUp_ = nullptr;
    QComboBox* webcamCaptureDevicePopUp_ = nullptr;
    QComboBox* audioCaptureDevicePopUp_ = nullptr;
    QWidget* mainVideoCaptureStackview_ = nullptr;
    QWidget* audioVideoCommentCaptureStackview_ = nullptr;
    QWidget* audioCommentCaptureStackView_ = nullptr;
    QWidget* videoCommentCaptureStackView_ = nullptr;
    QPushButton* recordButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QLabel* mainVideoPreviewUnavailableImageView_ = nullptr;
    QLabel* videoCommentPreviewUnavailableImageView_ = nullptr;
    WFCapturePreviewView* mainVideoPreviewView_ = nullptr;
    WFCapturePreviewView* videoCommentPreviewView_ = nullptr;
};

} // namespace corvane
