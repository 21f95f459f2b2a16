#pragma once

#include "Corvane/settings/ControlSize.h"

#include <QComboBox>

namespace corvane {

// A pop-up button whose font follows its control size.
class PopUpButton : public QComboBox {
    Q_OBJECT

public:
    explicit PopUpButton(QWidget* parent = nullptr) : QComboBox(parent) {}

    ControlSize controlSize() const { return controlSize_; }
    void setControlSize(ControlSize size);

private:
    ControlSize controlSize_ = ControlSize::regular;
};

} // namespace corvane
