/*
 * Edits a snapshot's image: padding, shadow and rotation through bound controls, and border,
 * shadow details and perspective through popovers. Setup makes the rows and then connects their
 * buttons, which works before any settings are bound. The shadow and perspective buttons are
 * toggles, each remembering its open popover so that a second click closes it. The perspective
 * point has no binding: the pad and the Reset button write it straight to the settings object.
 */
#include "Corvane/panels/ImageSettingsView.h"

#include "Corvane/controls/ImageLookup.h"
#include "Corvane/controls/ValueBinding.h"
#include "Corvane/panels/BorderSettingsView.h"
#include "Corvane/panels/PerspectiveSettingsViewController.h"

#include <QVBoxLayout>

namespace corvane {
namespace {

const QString imageValueBinding = QStringLiteral("value");
const QString imageRotationKeyPath = QStringLiteral("imageRotation");

// A popover closes when the user clicks outside it; the click that does so on its own button
// must not open it again at once.
WFPopover* makeImagePanelPopover(QWidget* parent)
{
    auto* popover = new WFPopover(parent);
    // Closing deletes the popover and the widgets inside it, so a remembered pointer to it has to
    // be a QPointer.
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setAttribute(Qt::WA_NoMouseReplay);
    return popover;
}

// Closes a remembered popover that is showing; false when there is none to close.
bool closeShownImagePanelPopover(QPointer<WFPopover>& popover)
{
    // The QPointer is null once the popover is deleted; one that is hidden but not yet deleted
    // also counts as closed.
    if (!popover || !popover->isVisible()) return false;
    popover->close();
    // Deletion on close happens later, from the event loop, so the pointer would otherwise still
    // hold the closing popover for a while.
    popover.clear();
    return true;
}

} // namespace

void ImageSettingsView::setupViews()
{
    SettingsBaseView::setupViews();
    titleView->setText(QStringLiteral("Image options"));
    setupRows();
    // Must follow setupRows, since it uses the rows' buttons, including the settings buttons
    // switched on there.
    connectButtons();
    addArrangedSubview(paddingSliderView);
    addArrangedSubview(borderSettingsStackView);
    addArrangedSubview(drawShadowSwitchView);
    addArrangedSubview(rotationControlView);
    addArrangedSubview(perspectiveControlView);
    alignTrailingAnchors({paddingSliderView->label, borderSettingsStackView->label, drawShadowSwitchView->label,
                          rotationControlView->label, perspectiveControlView->label});
}

void ImageSettingsView::setupRows()
{
    paddingSliderView = makeRow<SliderStackView>(QStringLiteral("Padding"));
    paddingSliderView->configure(0, 0, 300);

    borderSettingsStackView = makeRow<ButtonStackView>(QStringLiteral("Borders"));
    borderSettingsStackView->button->setIcon(settingsIcon());

    drawShadowSwitchView = makeRow<SwitchStackView>(QStringLiteral("Shadow"));
    drawShadowSwitchView->setHasSettingsButton(true);

    // The dial keeps its own 0...360: only that range gives each whole degree its own position.
    rotationControlView = makeRow<AngleSliderStackView>(localized("Rotation"));

    perspectiveControlView = makeRow<SwitchStackView>(QStringLiteral("Perspective"));
    perspectiveControlView->setHasSettingsButton(true);
    // Perspective has no on/off setting, so its switch is hidden and bindSettings leaves it alone.
    perspectiveControlView->switchButton->hide();
    resetButton = new QPushButton(localized("Reset"));
    resetButton->setAccessibleName(resetButton->text());
    connect(resetButton, &QPushButton::clicked, this, &ImageSettingsView::resetPerspective);
    // Beside the settings button, before the row's closing stretch.
    QHBoxLayout* row = perspectiveControlView->stackLayout();
    // In a layout of three items the index is 2, which puts the button before the last item.
    // Inserting it also gives it a parent, which then owns it.
    row->insertWidget(row->count() - 1, resetButton);
}

// The buttons hold the panel weakly: a click after it is gone does nothing.
void ImageSettingsView::connectButtons()
{
    // Each of the three handlers takes its own copy of this weak pointer.
    const QPointer<ImageSettingsView> panel(this);
    borderSettingsStackView->buttonClickedHandler = [panel](QObject* sender) {
        if (panel) panel->showBorderSettings(sender);
    };
    drawShadowSwitchView->settingsButton->buttonClickedHandler = [panel](QObject* sender) {
        if (panel) panel->toggleShadowSettings(sender);
    };
    perspectiveControlView->settingsButton->buttonClickedHandler = [panel](QObject* sender) {
        if (panel) panel->togglePerspectiveSettings(sender);
    };
}

void ImageSettingsView::bindSettings()
{
    if (!settingsObject) return;
    // The Borders and Perspective rows are not bound here, as their buttons only open popovers or
    // reset the point.
    bindFollowingValue(*paddingSliderView->slider, imageValueBinding, *settingsObject, sliderPaddingBindingKeyPath);
    bindFollowingValue(*drawShadowSwitchView->switchButton, imageValueBinding, *settingsObject,
                       shadowSwitchBindingKeyPath);
    bindFollowingValue(*rotationControlView, QStringLiteral("angleValue"), *settingsObject, imageRotationKeyPath);
}

void ImageSettingsView::unbindSettings()
{
    unbindValue(*paddingSliderView->slider, imageValueBinding);
    unbindValue(*drawShadowSwitchView->switchButton, imageValueBinding);
    unbindValue(*rotationControlView, QStringLiteral("angleValue"));
}

void ImageSettingsView::resetPerspective()
{
    // The button works while the panel is unbound too, so the settings may be null. The comparison
    // below is approximate, as QPointF's is: a point within rounding error of the origin counts as
    // already reset.
    if (!settingsObject) return;
    // Like every edit, a reset that changes nothing writes nothing.
    if (settingsObject->imagePerspectivePoint() == QPointF(0, 0)) return;
    settingsObject->setImagePerspectivePoint(QPointF(0, 0));
}

void ImageSettingsView::showBorderSettings(QObject* sender)
{
    auto* anchor = qobject_cast<QWidget*>(sender);
    if (!anchor) return;
    auto* border = SettingsBaseView::make<BorderSettingsView>();
    // The same border panel as the background's, pointed at the image's keys; they must be in
    // place before it is shown and bound.
    border->keyPaths = {
        {BorderKeyPathString::cornerRadius, QStringLiteral("imageCornerRadius")},
        {BorderKeyPathString::width, QStringLiteral("imageBorderWidth")},
        {BorderKeyPathString::color, QStringLiteral("imageBorderColor")},
    };
    showPopover(anchor, border);
}

void ImageSettingsView::toggleShadowSettings(QObject* sender)
{
    // Closing comes before any check of the sender, so a click always closes a popover that is
    // showing and opens nothing in its place.
    if (closeShownImagePanelPopover(shadowSettingsPopOver)) return;
    auto* anchor = qobject_cast<QWidget*>(sender);
    if (!anchor) return;
    auto* shadow = SettingsBaseView::make<ShadowSettingsView>();
    shadow->keyPaths = shadowKeyPaths;
    // Remembered so that the next click finds it.
    shadowSettingsPopOver = showPopover(anchor, shadow);
}

void ImageSettingsView::togglePerspectiveSettings(QObject* sender)
{
    if (closeShownImagePanelPopover(persectiveSettingsPopOver)) return;
    auto* anchor = qobject_cast<QWidget*>(sender);
    // Tested after the closing step: an open pad can still be closed when the panel has lost its
    // settings, but a new one needs them for its starting point.
    if (!settingsObject || !anchor) return;

    auto* controller = new PerspectiveSettingsViewController;
    PerspectiveSettingsView* pad = controller->perspectiveSettingsView;
    // The pad shows the point of the moment it opens; it writes, it does not follow.
    pad->perspectivePoint = settingsObject->imagePerspectivePoint();
    pad->update();
    // The pad may outlast the panel or its binding, so both are checked at each move, and the
    // point goes to the settings bound at that moment. Repeating the stored point writes nothing.
    pad->onUpdatePoint = [panel = QPointer<ImageSettingsView>(this)](QPointF point) {
        if (!panel || !panel->settingsObject) return;
        if (panel->settingsObject->imagePerspectivePoint() == point) return;
        panel->settingsObject->setImagePerspectivePoint(point);
    };

    WFPopover* popover = makeImagePanelPopover(window());
    auto* content = new QVBoxLayout(popover);
    content->setContentsMargins(0, 0, 0, 0);
    // The layout makes the controller a child of the popover, so it is deleted when the popover
    // closes.
    content->addWidget(controller);
    popover->showRelativeTo(anchor->rect(), *anchor, Qt::RightEdge);
    persectiveSettingsPopOver = popover;
}

} // namespace corvane
