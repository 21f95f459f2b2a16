/*
 * Builds the panel in which the user picks the main video, microphone and camera, and reports each
 * pick to a delegate. State flows in through the device lists, asset types and selected devices:
 * after changing them, the matching reload method or updateControls brings the pop-ups and rows in
 * line. A user's pick flows out through captureDeviceChanges, which stores the name, sets the
 * selected device and calls the delegate. Each device item carries its device as item data, which
 * is how a selected device is matched to an item. Reloads end in updateControls, so the selected
 * devices have the last word on what is shown.
 */
#include "Corvane/recording/RecordViewController.h"

#include "Corvane/controls/ImageLookup.h"
#include "Corvane/recording/RecordViewControllerDelegate.h"
#include "Corvane/recording/WFCapturePreviewView.h"
#include "Corvane/services/Preference.h"
#include "commons/color/ColorShades.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane {
namespace {

QString recordText(const char* key)
{
    // Qt returns the key itself when there is no translation, so keys have to be readable English.
    return QCoreApplication::translate("RecordView", key);
}

QComboBox* makeSourcePopUp(const QString& name)
{
    auto* popUp = new QComboBox;
    popUp->setAccessibleName(name);
    popUp->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    popUp->setMinimumWidth(220);
    return popUp;
}

QLabel* makeUnavailableImage(const QString& name)
{
    auto* label = new QLabel;
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(QPixmap::fromImage(image(QStringLiteral("preview.unavailable"), QSizeF(36, 36), true)));
    label->setAccessibleName(name);
    label->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 40); border-radius: 6px;"));
    return label;
}

// A preview and the image shown in its place, in one slot of a fixed size.
QWidget* previewSlot(WFCapturePreviewView* preview, QLabel* unavailable, QSize size)
{
    auto* slot = new QWidget;
    slot->setFixedSize(size);
    auto* stack = new QStackedLayout(slot);
    // StackAll leaves both widgets' visibility to the preview layer setters; the default mode
    // would show just the stack's current widget.
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->addWidget(preview);
    stack->addWidget(unavailable);
    return slot;
}

QLabel* rowTitle(const QString& text)
{
    auto* label = new QLabel(text);
    label->setMinimumWidth(90);
    return label;
}

// Selects the first item whose data equals the device. If the device is unset or not listed, the
// fallback index is used, or -1 when the pop-up is too short for it: fallback 0 on an empty pop-up
// gives -1.
template <typename Device>
void selectItemWithData(QComboBox& popUp, const std::optional<Device>& device, int fallback)
{
    if (device)
        for (int index = 0; index < popUp.count(); ++index) {
            const QVariant data = popUp.itemData(index);
            // "None" has no data and so fails canConvert, which keeps it from being compared with
            // a device.
            if (data.canConvert<Device>() && data.template value<Device>() == *device) {
                popUp.setCurrentIndex(index);
                return;
            }
        }
    popUp.setCurrentIndex(fallback < popUp.count() ? fallback : -1);
}

void addNoneItem(QComboBox& popUp)
{
    // Added without data on purpose: storeChoice and the select methods read missing data as no
    // device.
    popUp.addItem(recordText("None"));
}

void addDeviceItems(QComboBox& popUp, const std::optional<std::vector<CaptureDevice>>& devices)
{
    for (const CaptureDevice& device : devices.value_or(std::vector<CaptureDevice>{}))
        popUp.addItem(QString::fromStdString(device.localizedName), QVariant::fromValue(device));
}

void keepTitleSelected(QComboBox& popUp, const QString& title)
{
    if (title.isEmpty()) return;
    // Takes the first item with exactly this text, so devices that share a name are not told
    // apart; without a match the index stays as it was.
    if (const int index = popUp.findText(title); index >= 0) popUp.setCurrentIndex(index);
}

// What the item shows is stored, so that the next window starts from the same device; "None"
// stores the empty name.
void storeChoice(const Preference<QString>& key, const QComboBox& popUp)
{
    const bool hasDevice = popUp.currentIndex() >= 0 && popUp.currentData().isValid();
    key.setValue(hasDevice ? popUp.currentText() : QString());
}

} // namespace

RecordViewController::RecordViewController(QWidget* parent) : QWidget(parent)
{
    // The order is fixed: viewDidLoad fills and connects the widgets that buildViews creates.
    buildViews();
    viewDidLoad();
}

RecordViewController::~RecordViewController() = default;

// Widgets are made without a parent. Qt reparents them once their layouts are installed, so the
// view ends up owning them and nothing here deletes them.
void RecordViewController::buildViews()
{
    setAccessibleName(QStringLiteral("Record"));
    // paintEvent draws the background itself; this keeps the corners outside its rounded rectangle
    // see-through when the view is a window of its own.
    setAttribute(Qt::WA_TranslucentBackground);

    videoCaptureDevicesPopUp_ = makeSourcePopUp(QStringLiteral("Main video source"));
    audioCaptureDevicePopUp_ = makeSourcePopUp(QStringLiteral("Microphone"));
    webcamCaptureDevicePopUp_ = makeSourcePopUp(QStringLiteral("Camera"));
    mainVideoPreviewView_ = new WFCapturePreviewView;
    mainVideoPreviewView_->setAccessibleName(QStringLiteral("Main video preview"));
    videoCommentPreviewView_ = new WFCapturePreviewView;
    videoCommentPreviewView_->setAccessibleName(QStringLiteral("Camera preview"));
    mainVideoPreviewUnavailableImageView_ = makeUnavailableImage(QStringLiteral("Main video preview unavailable"));
    videoCommentPreviewUnavailableImageView_ = makeUnavailableImage(QStringLiteral("Camera preview unavailable"));

    mainVideoCaptureStackview_ = new QWidget;
    auto* mainLayout = new QVBoxLayout(mainVideoCaptureStackview_);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    auto* mainRow = new QHBoxLayout;
    mainRow->addWidget(rowTitle(recordText("Video")));
    mainRow->addWidget(videoCaptureDevicesPopUp_, 1);
    mainLayout->addLayout(mainRow);
    mainLayout->addWidget(previewSlot(mainVideoPreviewView_, mainVideoPreviewUnavailableImageView_, QSize(320, 180)), 0,
                          Qt::AlignHCenter);

    audioCommentCaptureStackView_ = new QWidget;
    auto* audioRow = new QHBoxLayout(audioCommentCaptureStackView_);
    audioRow->setContentsMargins(0, 0, 0, 0);
    audioRow->addWidget(rowTitle(recordText("Microphone")));
    audioRow->addWidget(audioCaptureDevicePopUp_, 1);

    videoCommentCaptureStackView_ = new QWidget;
    auto* videoLayout = new QVBoxLayout(videoCommentCaptureStackView_);
    videoLayout->setContentsMargins(0, 0, 0, 0);
    auto* videoRow = new QHBoxLayout;
    videoRow->addWidget(rowTitle(recordText("Camera")));
    videoRow->addWidget(webcamCaptureDevicePopUp_, 1);
    videoLayout->addLayout(videoRow);
    videoLayout->addWidget(previewSlot(videoCommentPreviewView_, videoCommentPreviewUnavailableImageView_, QSize(160, 120)),
                           0, Qt::AlignHCenter);

    audioVideoCommentCaptureStackview_ = new QWidget;
    auto* commentLayout = new QVBoxLayout(audioVideoCommentCaptureStackview_);
    commentLayout->setContentsMargins(0, 0, 0, 0);
    commentLayout->addWidget(audioCommentCaptureStackView_);
    commentLayout->addWidget(videoCommentCaptureStackView_);

    cancelButton_ = new QPushButton(recordText("Cancel"));
    recordButton_ = new QPushButton(recordText("Record"));
    stopButton_ = new QPushButton(recordText("Stop"));
    // Qt acts on a default button only inside a dialog; in other windows keyPressEvent gives
    // Return its effect.
    recordButton_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancelButton_);
    buttons->addWidget(recordButton_);
    buttons->addWidget(stopButton_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    layout->addWidget(mainVideoCaptureStackview_);
    layout->addWidget(audioVideoCommentCaptureStackview_);
    layout->addLayout(buttons);
    // Ties the view's size to the layout's size hint, so the panel shrinks when updateControls
    // hides a row.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void RecordViewController::viewDidLoad()
{
    reloadVideoCaptureDevicesPopUp();
    reloadAudioCaptureDevicePopUp();
    reloadWebcamCaptureDevicePopUp();
    // Comes after the reloads because it searches the items they add.
    selectStoredNames();
    // Qt emits activated for user choices only, so setCurrentIndex calls made by reloads and
    // updateControls never store a name or reach the delegate.
    for (QComboBox* popUp : {videoCaptureDevicesPopUp_, audioCaptureDevicePopUp_, webcamCaptureDevicePopUp_})
        connect(popUp, &QComboBox::activated, this, [this, popUp] { captureDeviceChanges(popUp); });
    // Starts both slots on the "unavailable" image until a layer is supplied.
    setMainVideoPreviewLayer(nullptr);
    setVideoCommentPreviewLayer(nullptr);
}

// Moves only the pop-ups, not the selected devices. Call the matching select method before the
// next updateControls, or that call sets the pop-ups back to the old selection.
void RecordViewController::selectStoredNames()
{
    const std::pair<QComboBox*, const Preference<QString>*> popUps[] = {
        {videoCaptureDevicesPopUp_, &Preferences::lastVideoDeviceName()},
        {audioCaptureDevicePopUp_, &Preferences::lastAudioCommentDeviceName()},
        {webcamCaptureDevicePopUp_, &Preferences::lastVideoCommentDeviceName()}};
    for (const auto& [popUp, key] : popUps) {
        const int named = popUp->findText(key->value());
        // An unknown name falls back to index 0, which is "None" for microphone and camera but the
        // first source for the main video; an empty pop-up gets -1.
        popUp->setCurrentIndex(named >= 0 ? named : (popUp->count() > 0 ? 0 : -1));
    }
}

void RecordViewController::updateControls()
{
    const auto has = [this](AssetType type) { return std::ranges::find(assetsType, type) != assetsType.end(); };
    // An unset list and an empty one both disable the pop-up. For microphone and camera, "None" is
    // then the sole item, so there is nothing to choose.
    videoCaptureDevicesPopUp_->setEnabled(!sourcesLocked && videoCaptureDevices && !videoCaptureDevices->empty());
    audioCaptureDevicePopUp_->setEnabled(!sourcesLocked && audioCaptureDevices && !audioCaptureDevices->empty());
    webcamCaptureDevicePopUp_->setEnabled(!sourcesLocked && webcamCaptureDevices && !webcamCaptureDevices->empty());
    mainVideoCaptureStackview_->setHidden(!has(AssetType::mainVideo));
    // The outer group is hidden only when both comment types are absent. With just audioComment
    // requested, the group and the microphone row stay and the camera row goes.
    audioVideoCommentCaptureStackview_->setHidden(!has(AssetType::audioComment) && !has(AssetType::videoComment));
    audioCommentCaptureStackView_->setHidden(!has(AssetType::audioComment));
    videoCommentCaptureStackView_->setHidden(!has(AssetType::videoComment));
    // Without a selected source the main pop-up goes blank (-1), while the two comment pop-ups
    // show "None" at index 0.
    selectItemWithData(*videoCaptureDevicesPopUp_, mainVideoSelectedCaptureDevice, -1);
    selectItemWithData(*webcamCaptureDevicePopUp_, videoCommentSelectedCaptureDevice, 0);
    selectItemWithData(*audioCaptureDevicePopUp_, audioCommentSelectedCaptureDevice, 0);
}

void RecordViewController::reloadVideoCaptureDevicesPopUp()
{
    // Read before clear(), which also empties the current text.
    const QString title = videoCaptureDevicesPopUp_->currentText();
    videoCaptureDevicesPopUp_->clear();
    for (const MainVideoSource& source : videoCaptureDevices.value_or(std::vector<MainVideoSource>{}))
        videoCaptureDevicesPopUp_->addItem(localizedName(source), QVariant::fromValue(source));
    keepTitleSelected(*videoCaptureDevicesPopUp_, title);
    // Needed after every refill: Qt makes the first item added to an empty pop-up current, which
    // need not be the selected source.
    updateControls();
}

void RecordViewController::reloadAudioCaptureDevicePopUp()
{
    const QString title = audioCaptureDevicePopUp_->currentText();
    audioCaptureDevicePopUp_->clear();
    // Has to be the first item, since updateControls and selectStoredNames use index 0 as the
    // fallback.
    addNoneItem(*audioCaptureDevicePopUp_);
    addDeviceItems(*audioCaptureDevicePopUp_, audioCaptureDevices);
    keepTitleSelected(*audioCaptureDevicePopUp_, title);
    updateControls();
}

void RecordViewController::reloadWebcamCaptureDevicePopUp()
{
    const QString title = webcamCaptureDevicePopUp_->currentText();
    webcamCaptureDevicePopUp_->clear();
    addNoneItem(*webcamCaptureDevicePopUp_);
    addDeviceItems(*webcamCaptureDevicePopUp_, webcamCaptureDevices);
    keepTitleSelected(*webcamCaptureDevicePopUp_, title);
    updateControls();
}

// Copies the shown item into both the stored preference and the selected source, and returns the
// latter. A blank pop-up gives nullopt and stores an empty name.
std::optional<MainVideoSource> RecordViewController::selectMainVideoCaptureDevice()
{
    storeChoice(Preferences::lastVideoDeviceName(), *videoCaptureDevicesPopUp_);
    const QVariant item = videoCaptureDevicesPopUp_->currentData();
    mainVideoSelectedCaptureDevice = item.canConvert<MainVideoSource>() ? std::optional(item.value<MainVideoSource>()) : std::nullopt;
    return mainVideoSelectedCaptureDevice;
}

std::optional<CaptureDevice> RecordViewController::selectAudioCommentCaptureDevice()
{
    storeChoice(Preferences::lastAudioCommentDeviceName(), *audioCaptureDevicePopUp_);
    const QVariant item = audioCaptureDevicePopUp_->currentData();
    // Picking "None" ends here as nullopt, because its item has no data to convert.
    audioCommentSelectedCaptureDevice = item.canConvert<CaptureDevice>() ? std::optional(item.value<CaptureDevice>()) : std::nullopt;
    return audioCommentSelectedCaptureDevice;
}

// Works like the microphone's method, on the camera pop-up and its own preference.
std::optional<CaptureDevice> RecordViewController::selectVideoCommentCaptureDevice()
{
    storeChoice(Preferences::lastVideoCommentDeviceName(), *webcamCaptureDevicePopUp_);
    const QVariant item = webcamCaptureDevicePopUp_->currentData();
    videoCommentSelectedCaptureDevice = item.canConvert<CaptureDevice>() ? std::optional(item.value<CaptureDevice>()) : std::nullopt;
    return videoCommentSelectedCaptureDevice;
}

void RecordViewController::captureDeviceChanges(QComboBox* sender)
{
    if (sender == videoCaptureDevicesPopUp_) {
        // The selection is updated before the delegate is called, so a delegate that triggers
        // updateControls finds the new source and does not undo the pick.
        const auto source = selectMainVideoCaptureDevice();
        if (delegate) delegate->mainVideoDeviceDidChange(source, this);
    } else if (sender == audioCaptureDevicePopUp_) {
        if (delegate) delegate->audioCommentDeviceDidChange(selectAudioCommentCaptureDevice());
    } else if (sender == webcamCaptureDevicePopUp_) {
        if (delegate) delegate->videoCommentDeviceDidChange(selectVideoCommentCaptureDevice(), this);
    }
}

// After the call exactly one of the preview and its replacement image is set visible; a null layer
// brings the image back.
void RecordViewController::setMainVideoPreviewLayer(std::shared_ptr<CapturePreviewInterface> layer)
{
    // Taken before the move, after which the pointer can no longer be relied on.
    const bool shown = layer != nullptr;
    mainVideoPreviewView_->setPreviewLayer(std::move(layer));
    mainVideoPreviewView_->setVisible(shown);
    mainVideoPreviewUnavailableImageView_->setVisible(!shown);
}

void RecordViewController::setVideoCommentPreviewLayer(std::shared_ptr<CapturePreviewInterface> layer)
{
    // Tested ahead of the move here too, for the camera slot.
    const bool shown = layer != nullptr;
    videoCommentPreviewView_->setPreviewLayer(std::move(layer));
    videoCommentPreviewView_->setVisible(shown);
    videoCommentPreviewUnavailableImageView_->setVisible(!shown);
}

void RecordViewController::keyPressEvent(QKeyEvent* event)
{
    // The keypad's Enter arrives with KeypadModifier, so that one is masked out; Shift+Return or
    // Ctrl+Return does not count.
    const bool isReturn = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                          (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    QPushButton* pressed = nullptr;
    if (isReturn) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        // Return presses the button that has the focus, such as Cancel. With the focus on a
        // pop-up, the cast gives null and Record is pressed.
        pressed = focused && isAncestorOf(focused) ? focused : recordButton_;
    } else if (event->matches(QKeySequence::Cancel)) {
        pressed = cancelButton_;
    }
    // Other keys go to the base class, which ignores them so that the parent can handle them.
    if (!pressed) return QWidget::keyPressEvent(event);
    // When the chosen button is hidden or disabled, the key is still consumed: nothing is clicked
    // and the parent does not see it.
    if (pressed->isVisible() && pressed->isEnabled()) pressed->click();
}

void RecordViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The public state may have changed while the view was hidden. This runs before the size is
    // adjusted, because hidden rows change the size hint.
    updateControls();
    adjustSize();
    // The enclosing window is fitted after the view, whose new size it depends on; a view that is
    // its own window is already done.
    if (QWidget* window = this->window(); window != this) window->adjustSize();
}

void RecordViewController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor background = palette().color(QPalette::Base);
    QPainterPath path;
    // The 2-pixel pen is centred on the path, so a path inset by 1 puts the border between 0 and 2
    // pixels from the edge. Without the inset its outer half would be clipped.
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    painter.fillPath(path, background);
    painter.setPen(QPen(wren::darker(background, 0.5), 2));
    painter.drawPath(path);
}

} // namespace corvane
