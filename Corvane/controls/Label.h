#pragma once

#include "Corvane/settings/ControlSize.h"

#include <QLabel>

namespace corvane {

// A plain line of text: no background, no frame, not editable, not selectable; its font follows
// its control size. With noIntrinsicContentSize it claims no width of its own (only its height),
// so a layout may make it as narrow as it needs.
class Label : public QLabel {
    Q_OBJECT

public:
    // The width a label claims when it has no intrinsic width.
    static constexpr int noIntrinsicMetric = -1;

    explicit Label(QWidget* parent = nullptr);
    explicit Label(const QString& text, QWidget* parent = nullptr);

    bool noIntrinsicContentSize = false;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    ControlSize controlSize() const { return controlSize_; }
    void setControlSize(ControlSize size);

private:
    ControlSize controlSize_ = ControlSize::regular;
};

} // namespace corvane
