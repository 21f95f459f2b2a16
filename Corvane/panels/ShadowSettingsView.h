#pragma once

#include "Corvane/panels/LabeledStackView.h"
#include "Corvane/panels/SettingsBaseView.h"

#include <QString>
#include <QVariant>

#include <map>

namespace corvane {

// The four settings of a drop shadow, named apart from any key: an opener maps each to one of its own.
enum class ShadowKeyPathString { color, angle, size, blur };

// Colour, angle, size and blur of a drop shadow, shown in a popover; it edits the keys its opener
// gives in `keyPaths`. The angle is bound through the panel's own "angleValue", in whole degrees
// counter-clockwise from the x axis, which the dial shows turned (AngleSliderStackView's mapping).
class ShadowSettingsView : public SettingsBaseView {
    Q_OBJECT
    Q_PROPERTY(QVariant angleValue READ angleVariant WRITE setAngleVariant)

public:
    static inline const QString angleValueBinding = QStringLiteral("angleValue");

    ColorStackView* colorStackView = nullptr;
    CircularSliderStackView* angleStackView = nullptr;
    SliderStackView* sizeStackView = nullptr;
    SliderStackView* blurStackView = nullptr;
    std::map<ShadowKeyPathString, QString> keyPaths;

    unsigned angleValue() const { return angleValue_; }
    // Shows the angle on the dial and its label; from the model, it is never written back.
    void setAngleValue(unsigned angle);
    QVariant angleVariant() const { return angleValue_; }
    // Stored angles of any kind show normalised to 0...359 (not finite as 0).
    void setAngleVariant(const QVariant& value);

    // The user turned the dial (the sender): the new angle goes to the bound setting.
    void angleChanged(QObject* sender);

    void setupViews() override;
    void bindSettings() override;
    void unbindSettings() override;

protected:
    friend class SettingsBaseView;
    ShadowSettingsView() = default;

private:
    void showAngle();

    unsigned angleValue_ = 0;
};

} // namespace corvane
