#pragma once

#include "Corvane/controls/WFPopover.h"
#include "Corvane/panels/LabeledStackView.h"
#include "Corvane/panels/SettingsBaseView.h"
#include "Corvane/panels/ShadowSettingsView.h"

#include <QPointer>
#include <QPushButton>
#include <QString>

#include <map>

namespace corvane {

// How the content picture of a snapshot is framed: padding, border, drop shadow, rotation and
// perspective. The border, the shadow and the perspective are edited in popovers; the shadow's
// and the perspective's are remembered, so that a second click on their button closes them.
class ImageSettingsView : public SettingsBaseView {
    Q_OBJECT

public:
    SliderStackView* paddingSliderView = nullptr;
    ButtonStackView* borderSettingsStackView = nullptr;
    SwitchStackView* drawShadowSwitchView = nullptr;
    AngleSliderStackView* rotationControlView = nullptr;
    SwitchStackView* perspectiveControlView = nullptr;
    QPushButton* resetButton = nullptr;
    std::map<ShadowKeyPathString, QString> shadowKeyPaths{
        {ShadowKeyPathString::color, QStringLiteral("imageShadowColor")},
        {ShadowKeyPathString::angle, QStringLiteral("imageShadowAngle")},
        {ShadowKeyPathString::size, QStringLiteral("imageShadowSize")},
        {ShadowKeyPathString::blur, QStringLiteral("imageShadowBlur")},
    };
    QString sliderPaddingBindingKeyPath = QStringLiteral("imageContentPadding");
    QString shadowSwitchBindingKeyPath = QStringLiteral("imageDrawShadow");
    QPointer<WFPopover> shadowSettingsPopOver;
    QPointer<WFPopover> persectiveSettingsPopOver;

    void setupViews() override;
    void bindSettings() override;
    void unbindSettings() override;

    // Puts the perspective back to none: the point (0, 0).
    void resetPerspective();
    // The rows' buttons: each sender is the clicked button and anchors its popover.
    void showBorderSettings(QObject* sender);
    void toggleShadowSettings(QObject* sender);
    void togglePerspectiveSettings(QObject* sender);

protected:
    friend class SettingsBaseView;
    ImageSettingsView() = default;

private:
    void setupRows();
    void connectButtons();
};

} // namespace corvane
