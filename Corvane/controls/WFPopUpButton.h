#pragma once

#include <QComboBox>

namespace corvane {

// The height every pop-up button of the application claims, whatever its font.
inline constexpr int popUpButtonHeight = 30;

// A pop-up button of the fixed height; its width is the one its contents need.
class WFPopUpButton : public QComboBox {
    Q_OBJECT

public:
    explicit WFPopUpButton(QWidget* parent = nullptr) : QComboBox(parent) {}

    QSize sizeHint() const override;
};

} // namespace corvane
