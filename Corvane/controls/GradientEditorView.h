#pragma once

#include "Corvane/controls/AngleDial.h"
#include "Corvane/controls/GradientView.h"
#include "Corvane/controls/KnobsView.h"
#include "Corvane/controls/KnobsViewDelegate.h"
#include "Corvane/settings/GradientSettings.h"

#include <QComboBox>
#include <QDial>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

#include <memory>
#include <vector>

namespace corvane {

class GradientEditorView;

// Applies a built-in gradient, by name, to the editor; while one is set the options menu lists them.
class GradientEditorViewPresetsDelegate {
public:
    virtual ~GradientEditorViewPresetsDelegate() = default;
    virtual void selectGradientPreset(GradientEditorView& editor, const QString& name) = 0;
};

// Receives the editor's debug option, by tag.
class GradientEditorViewDebugDelegate {
public:
    virtual ~GradientEditorViewDebugDelegate() = default;
    virtual void copyGradientAsJSON(GradientEditorView& editor, int tag) = 0;
};

// Edits one gradient: a strip of its stops with a row of knobs under it, an angle dial with the
// angle as text, a pop-up of the gradient type and an options button (the default gradient and
// the built-in ones). Its value is bound under "gradientValues"; a change by the user publishes a
// new object to the binding and sends the action.
class GradientEditorView : public QWidget, public KnobsViewDelegate {
    Q_OBJECT
    Q_PROPERTY(std::shared_ptr<corvane::GradientSettingsObject> gradientValues READ gradientValues WRITE
                   setGradientValues)
    Q_PROPERTY(bool smallControl READ smallControl WRITE setSmallControl)

public:
    static inline const QString gradientValuesBinding = QStringLiteral("gradientValues");
    static QStringList exposedBindings() { return {gradientValuesBinding}; }

    explicit GradientEditorView(QWidget* parent = nullptr);

    // The value last published or written; writing shows it and neither publishes nor sends the action.
    std::shared_ptr<GradientSettingsObject> gradientValues() const { return gradientValues_; }
    void setGradientValues(std::shared_ptr<GradientSettingsObject> value);

    bool smallControl() const { return smallControl_; }
    void setSmallControl(bool small);

    // Whether the knobs send the action while they move, not only the other controls.
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool continuous) { continuous_ = continuous; }

    // Weak: each must be a QObject that implements its delegate interface.
    void setPresetProvider(QObject* provider) { presetProvider_ = provider; }
    void setDebugDelegate(QObject* delegate) { debugDelegate_ = delegate; }

    // The gradient being edited, its stops as the knobs hold them, in ascending offset.
    const GradientSettings& gradientSettings() const { return gradientSettings_; }
    void setGradientSettings(GradientSettings::GradientType type, std::uint64_t angle, std::vector<RgbaColor> colors,
                             std::vector<double> offsets, bool notify);

    GradientView* gradientView() const { return gradientView_; }
    KnobsView* knobsView() const { return knobsView_; }
    QComboBox* gradientTypePopUp() const { return gradientTypePopUp_; }
    QWidget* angleStackView() const { return angleStackView_; }
    QDial* angleSlider() const { return angleSlider_; }
    QLabel* anglevalue() const { return anglevalue_; }
    QToolButton* gradientOptionsButton() const { return gradientOptionsButton_; }

    // The dial's value for an angle and back: angle = (450 - dial) mod 360.
    static int sliderValue(std::uint64_t angle);
    static std::uint64_t angle(int sliderValue);

    // "Default", then, with a presets delegate, a separator and the built-in gradients in their order.
    std::unique_ptr<QMenu> buildOptionsMenu();

    // The editor's actions.
    void showOptions(QWidget* sender);
    void reset();
    void selectPresetName(const QString& name);
    void debugOption(int tag);
    void changeColor(QObject* sender) override;
    void changeGradientType(int tag);
    void changeAngle(int sliderValue);

    void knobsDidChange() override;
    void knobRemoved() override;

signals:
    // The control's action: sent on every change the user makes, while the knobs move only when continuous.
    void action();

private:
    void setupViews();
    void setupOptionsButton();
    void setupGradientTypePopUp();
    void setupAngleControls();
    void updateControlSize();
    void setDefaultGradient();
    void setupCallbacks();
    void refreshControls();
    void rebuildKnobs();
    void updateGradientView();
    void addKnob(double fraction, const RgbaColor& color);
    void showAngle();
    void selectType();
    void publish();
    void sendActionWhenContinuous();
    QFont controlFont() const;

    std::shared_ptr<GradientSettingsObject> gradientValues_ = std::make_shared<GradientSettingsObject>();
    bool smallControl_ = false;
    bool continuous_ = false;
    QPointer<QObject> debugDelegate_;
    QPointer<QObject> presetProvider_;
    GradientSettings gradientSettings_;
    GradientView* gradientView_;
    KnobsView* knobsView_;
    QComboBox* gradientTypePopUp_;
    QWidget* angleStackView_;
    QLabel* angleLabel_;
    QDial* angleSlider_;
    QLabel* anglevalue_;
    QToolButton* gradientOptionsButton_;
};

} // namespace corvane
