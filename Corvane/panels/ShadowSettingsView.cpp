#include "Corvane/panels/ShadowSettingsView.h"

#include "Corvane/controls/ValueBinding.h"

#include <QSignalBlocker>

namespace corvane {
namespace {

const QString shadowValueBinding = QStringLiteral("value");

QString shadowAngleText(unsigned angle)
{
    return QString::number(angle) + QChar(0x00B0);
}

} // namespace

void ShadowSettingsView::setupViews()
{
    SettingsBaseView::setupViews();
    setHasTitle(false);

    colorStackView = makeRow<ColorStackView>(QStringLiteral("Color:"));
    angleStackView = makeRow<CircularSliderStackView>(QStringLiteral("Angle:"));
    sizeStackView = makeRow<SliderStackView>(QStringLiteral("Size:"));
    sizeStackView->configure(0, 0, 200);
    blurStackView = makeRow<SliderStackView>(QStringLiteral("Blur:"));
    blurStackView->configure(0, 0, 100);
    // The dial keeps its own range of 0...360: a wrapping dial spreads its range over the whole
    // turn, so only that range gives every whole degree its own position (360 reads as 0).
    angleStackView->slider->setTracking(true);
    connect(angleStackView->slider, &QDial::valueChanged, this, [this] { angleChanged(angleStackView->slider); });
    showAngle();

    addArrangedSubview(colorStackView);
    addArrangedSubview(angleStackView);
    addArrangedSubview(sizeStackView);
    addArrangedSubview(blurStackView);
    alignTrailingAnchors({colorStackView->label, angleStackView->label, sizeStackView->label, blurStackView->label});
}

void ShadowSettingsView::bindSettings()
{
    if (!settingsObject) return;
    for (const auto& [setting, keyPath] : keyPaths) {
        switch (setting) {
        case ShadowKeyPathString::color:
            bindFollowingValue(*colorStackView->colorWell, shadowValueBinding, *settingsObject, keyPath);
            break;
        case ShadowKeyPathString::angle: bindFollowingValue(*this, angleValueBinding, *settingsObject, keyPath); break;
        case ShadowKeyPathString::size:
            bindFollowingValue(*sizeStackView->slider, shadowValueBinding, *settingsObject, keyPath);
            break;
        case ShadowKeyPathString::blur:
            bindFollowingValue(*blurStackView->slider, shadowValueBinding, *settingsObject, keyPath);
            break;
        }
    }
    showAngle();
}

void ShadowSettingsView::unbindSettings()
{
    unbindAll({this, colorStackView->colorWell, angleStackView->slider, angleStackView->valueLabel,
               sizeStackView->slider, blurStackView->slider});
}

void ShadowSettingsView::setAngleValue(unsigned angle)
{
    angleValue_ = angle;
    showAngle();
}

void ShadowSettingsView::setAngleVariant(const QVariant& value)
{
    setAngleValue(static_cast<unsigned>(AngleSliderStackView::normalizedAngle(value)));
}

void ShadowSettingsView::angleChanged(QObject* sender)
{
    const auto* dial = qobject_cast<const QAbstractSlider*>(sender);
    if (!dial) return;
    const auto angle = static_cast<unsigned>(AngleSliderStackView::angle(dial->value()));
    // A turn back onto the same whole degree changes nothing, and a fractional stored angle stays.
    if (angle == angleValue_) return;
    angleValue_ = angle;
    angleStackView->valueLabel->setText(shadowAngleText(angle));
    propagateValue(*this, static_cast<double>(angleValue_), angleValueBinding);
}

// The dial is moved with its signals blocked: only the user's turns come back as changes.
void ShadowSettingsView::showAngle()
{
    const QSignalBlocker blocker(angleStackView->slider);
    angleStackView->slider->setValue(AngleSliderStackView::sliderValue(static_cast<int>(angleValue_)));
    angleStackView->valueLabel->setText(shadowAngleText(angleValue_));
}

} // namespace corvane
