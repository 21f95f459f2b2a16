#pragma once

// What a user does to the settings rows, through the same signals as the mouse and keys: each
// edit goes through the control's own path to its binding. (Setting a value from code is the
// model's path and is never written back.)

#include "Corvane/controls/ColorWell.h"
#include "Corvane/controls/ImageWell.h"
#include "Corvane/controls/PopUpButton.h"
#include "Corvane/controls/SwitchButton.h"
#include "Corvane/controls/ValueSlider.h"

#include <QDial>
#include <QMimeData>
#include <QUrl>

#include <cmath>

namespace corvane::testing {

// Moves the slider to the step nearest the value, as a drag ending there would.
inline void userSlide(ValueSlider& slider, double value)
{
    const double span = slider.maximum() - slider.minimum();
    const int step = span > 0 ? static_cast<int>(std::lround((value - slider.minimum()) / span * ValueSlider::stepCount)) : 0;
    slider.QSlider::setValue(step);
}

inline void userToggle(SwitchButton& control) { control.click(); }

// Chooses the item at the index, as from the pop-up's menu.
inline void userChoose(PopUpButton& popUp, int index)
{
    popUp.setCurrentIndex(index);
    emit popUp.activated(index);
}

inline void userPickColor(ColorWell& well, const RgbaColor& color) { well.takeColorFromPanel(color); }

// Turns a dial to the value, as a drag would.
inline void userTurn(QDial& dial, int value) { dial.setValue(value); }

// Drops the local file onto the well.
inline void userDropFile(ImageWell& well, const QString& path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    well.takeMimeData(data);
}

} // namespace corvane::testing
