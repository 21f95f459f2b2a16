/*
 * Builds the overlay panel and couples the picture in its well to the definition sheet. The
 * controls are bound to properties of the settings object; only the picture needs steps of its
 * own. A new picture first drops the old shapes and then opens the sheet, and the well is locked
 * from then until the sheet ends.
 */
#include "Corvane/panels/OverlaySettingsView.h"

#include "Corvane/controls/ValueBinding.h"
#include "Corvane/panels/OverlayDefineViewController.h"

namespace corvane {

void OverlaySettingsView::setupViews()
{
    SettingsBaseView::setupViews();
    titleView->setText(localized("Overlay"));
    hasTitleSwitch = true;
    // The base hides the switch in its own setupViews(), so this has to come after it.
    titleSwitch->show();

    imageStackView = makeRow<ImageStackView>(QString());
    imageStackView->imageView->setEditable(true);
    connect(imageStackView->imageView, &ImageWell::valueEdited, this, [this] { overlayImageChanged(imageStackView->imageView); });
    defineRectsButton = new QPushButton(localized("Define Rects"));
    defineRectsButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(defineRectsButton, &QPushButton::clicked, this, &OverlaySettingsView::buttonClicked);
    cornerRadiusStackView = makeRow<SliderStackView>(localized("Corner radius:"));
    cornerRadiusStackView->configure(0, cornerRadiusRange.minimum, cornerRadiusRange.maximum);
    colorStackView = makeRow<ColorStackView>(localized("Back color:"));

    addArrangedSubview(imageStackView);
    addArrangedSubview(defineRectsButton);
    addArrangedSubview(cornerRadiusStackView);
    addArrangedSubview(colorStackView);
    alignTrailingAnchors({cornerRadiusStackView->label, colorStackView->label});
}

void OverlaySettingsView::bindSettings()
{
    if (!settingsObject) return;
    SettingsObject& settings = *settingsObject;
    bindFollowingValue(*titleSwitch, "value", settings, "drawOverlay");
    bindFollowingValue(*imageStackView->imageView, "value", settings, "overlayImage");
    bindFollowingValue(*cornerRadiusStackView->slider, "value", settings, "overlayFirstInnerShapeCornerRadius");
    bindFollowingValue(*colorStackView->colorWell, "value", settings, "overlayBackColor");
}

void OverlaySettingsView::unbindSettings()
{
    // The same controls as in bindSettings(): one added there belongs here too. setSettings() also
    // runs this before the first binding.
    unbindAll({titleSwitch, imageStackView->imageView, cornerRadiusStackView->slider, colorStackView->colorWell});
}

void OverlaySettingsView::overlayImageChanged(QObject* sender)
{
    auto* well = qobject_cast<ImageWell*>(sender);
    if (!well) return;
    if (!well->image().isNull()) {
        // The well's binding has stored the picture; the shapes of the old one no longer fit.
        dropOverlayShapes();
        // The sheet copies the settings' shapes when it opens, so they must be empty by now for
        // the new picture to get the default ones.
        openSheet(well->image());
        return;
    }
    if (!settingsObject) return;
    // Each write is an undo step: the binding has cleared the picture already.
    if (!settingsObject->overlayImage().isNull()) settingsObject->setOverlayImage(QImage());
    dropOverlayShapes();
}

void OverlaySettingsView::dropOverlayShapes()
{
    if (!settingsObject) return;
    const std::shared_ptr<OverlayShapesObject>& shapes = settingsObject->overlayShapes();
    // Shapes equal to an empty object are left alone, which saves an undo step; a null pointer is
    // still replaced by an object.
    if (shapes && *shapes == OverlayShapesObject()) return;
    settingsObject->setOverlayShapes(std::make_shared<OverlayShapesObject>());
}

void OverlaySettingsView::buttonClicked()
{
    if (!settingsObject || settingsObject->overlayImage().isNull()) return;
    openSheet(settingsObject->overlayImage());
}

void OverlaySettingsView::openSheet(const QImage& picture)
{
    ImageWell* well = imageStackView->imageView;
    well->setEditable(false);
    const bool opened = openOverlayDefinitionSheet(window(), settingsObject, picture, [panel = QPointer(this)] {
        if (panel) panel->imageStackView->imageView->setEditable(true);
    });
    // The callback never runs when nothing opened, so the well is unlocked here.
    if (!opened) {
        well->setEditable(true);
        return;
    }
    // The opening call answers only with a bool, so the sheet is looked up among the window's
    // children, where setParent() put it.
    sheetWindow = window()->findChildren<OverlayDefineViewController*>().value(0);
}

} // namespace corvane
