#pragma once

#include "Corvane/controls/AngleDial.h"
#include "Corvane/controls/ColorWell.h"
#include "Corvane/controls/ImageButton.h"
#include "Corvane/controls/ImageWell.h"
#include "Corvane/controls/Label.h"
#include "Corvane/controls/PopUpButton.h"
#include "Corvane/controls/SwitchButton.h"
#include "Corvane/controls/ValueSlider.h"
#include "Corvane/panels/LocalizableEnum.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QList>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace corvane {

// The rows of the settings panels: a label, then one control. Rows know nothing of settings: a
// panel binds a row's control (or the row's own "sliderValue" or "angleValue") to a key of the
// settings object, and the control writes the user's changes back through its binding.
//
// A row is made with makeRow<Row>(label): the row first exists, then lays itself out
// (setupViews), so that each class's layout runs in full.
class LabeledStackView : public QWidget {
    Q_OBJECT

public:
    template <class Row>
    static Row* make(const QString& label)
    {
        auto* row = new Row;
        row->setLabel(label);
        row->setupViews();
        return row;
    }

    Label* const label;

    // An empty text hides the label, so the control starts the row.
    void setLabel(const QString& text);
    void addArrangedSubview(QWidget* view);
    QHBoxLayout* stackLayout() const { return layout_; }

    virtual void setupViews();

protected:
    LabeledStackView();

private:
    QHBoxLayout* layout_;
};

template <class Row>
Row* makeRow(const QString& label)
{
    return LabeledStackView::make<Row>(label);
}

class SliderStackView : public LabeledStackView {
    Q_OBJECT

public:
    std::function<void(SliderStackView&)> onChange;
    ValueSlider* const slider;

    // Value, range and continuity in one step, as the panels set a slider up.
    void configure(double value, double minimum, double maximum);
    void setupViews() override;

protected:
    friend class LabeledStackView;
    SliderStackView();
    void sliderChanged();
};

// A dial for whole degrees with its value shown beside it.
class CircularSliderStackView : public LabeledStackView {
    Q_OBJECT

public:
    AngleDial* const slider;
    Label* const valueLabel;

    void setupViews() override;

protected:
    friend class LabeledStackView;
    CircularSliderStackView();
};

// The angle of a setting, in whole degrees counter-clockwise from the x axis, on a dial that
// turns the other way from the top: the dial shows (450 - angle) mod 360. Bound under
// "angleValue". Stored angles of any kind (negative, fractional, 360 and more, not finite) show
// as ((round(a) mod 360) + 360) mod 360, not finite as 0, and are written back only when the
// user changes them.
class AngleSliderStackView : public CircularSliderStackView {
    Q_OBJECT
    Q_PROPERTY(QVariant angleValue READ angleVariant WRITE setAngleVariant)

public:
    QToolButton* const optionsButton;

    static int normalizedAngle(const QVariant& value);
    static int sliderValue(int angle) { return ((450 - angle) % 360 + 360) % 360; }
    static int angle(int sliderValue) { return ((450 - sliderValue) % 360 + 360) % 360; }

    int angleValue() const { return angleValue_; }
    void setAngleValue(int angle);
    QVariant angleVariant() const { return angleValue_; }
    void setAngleVariant(const QVariant& value) { setAngleValue(normalizedAngle(value)); }

    // The preset angles' menu: 0º to 315º in steps of 45, each item's data its angle.
    std::unique_ptr<QMenu> makeOptionsMenu();
    void angleChanged(int sliderValue);
    void selectAngle(int angle);
    void setupViews() override;

protected:
    friend class LabeledStackView;
    AngleSliderStackView();

private:
    void showOptions();
    void commit();

    int angleValue_ = 0;
};

// A slider with its value as text; the row's own "sliderValue" is what a panel binds.
class LabeledSliderStackView : public SliderStackView {
    Q_OBJECT
    Q_PROPERTY(double sliderValue READ sliderValue WRITE setSliderValue)

public:
    Label* const valueLabel;
    int maximumFractionDigits = 2;

    // The value as the label shows it: at most that many decimals, without trailing zeros.
    static QString valueText(double value, int maximumFractionDigits);

    double sliderValue() const { return sliderValue_; }
    // Shows the value; from the user, it also goes to the bound setting.
    void setSliderValue(double value);
    void setupViews() override;

protected:
    friend class LabeledStackView;
    LabeledSliderStackView();

private:
    double sliderValue_ = 0;
};

class ButtonStackView : public LabeledStackView {
    Q_OBJECT

public:
    ImageButton* const button;
    std::function<void(QObject* sender)> buttonClickedHandler;

    void buttonClicked(QObject* sender);
    void setupViews() override;

protected:
    friend class LabeledStackView;
    ButtonStackView();
};

class PopUpStackView : public LabeledStackView {
    Q_OBJECT

public:
    PopUpButton* const popUp;
    void setupViews() override;

protected:
    friend class LabeledStackView;
    PopUpStackView();
};

class ImageStackView : public LabeledStackView {
    Q_OBJECT

public:
    ImageWell* const imageView;
    QWidget* const containerView;
    void setupViews() override;

protected:
    friend class LabeledStackView;
    ImageStackView();
};

class SwitchStackView : public LabeledStackView {
    Q_OBJECT

public:
    SwitchButton* const switchButton;
    ImageButton* const settingsButton;
    bool hasSettingsButton() const { return hasSettingsButton_; }
    void setHasSettingsButton(bool has);
    void setupViews() override;

protected:
    friend class LabeledStackView;
    SwitchStackView();

private:
    bool hasSettingsButton_ = false;
};

class ColorStackView : public LabeledStackView {
    Q_OBJECT

public:
    ColorWell* const colorWell;
    void setupViews() override;

protected:
    friend class LabeledStackView;
    ColorStackView();
};

// The image named "settings", as the rows' settings buttons show it.
QIcon settingsIcon();

// The labels of one panel as one right-aligned column; fewer than two views are left alone.
void alignTrailingAnchors(const QList<QWidget*>& views);

// Fills a pop-up with positions: title the localised raw name, represented object the raw name.
void setPositionItems(PopUpButton& popUp, const std::vector<Position>& positions);
// Fills a pop-up with every case of an enumeration: title the localised title, object the raw value.
template <TextEnum E>
void setLocalizableEnumItems(PopUpButton& popUp)
{
    popUp.clear();
    for (const QString& raw : LocalizableEnum<E>::rawValues()) popUp.addItem(LocalizableEnum<E>::title(raw), raw);
}
// Fills a pop-up with the installed font families of the system, in its order, without represented
// objects.
void setFontFamilyItems(PopUpButton& popUp);
// Appends a folder button to the row that runs the action.
QPushButton* addFolderButton(LabeledStackView& row, std::function<void()> action);
// Removes every binding of each present object.
void unbindAll(std::initializer_list<QObject*> objects);

} // namespace corvane
