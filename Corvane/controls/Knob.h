#pragma once

#include "platform/graphics/RgbaColor.h"

#include <QByteArray>
#include <QMimeData>
#include <QPainterPath>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

namespace corvane {

// The marker of one gradient stop under the strip: a pentagon pointing up at the strip with a
// swatch of the stop's colour. The knobs row handles every mouse event; a knob takes none.
// Assistive technology reads it by where it stands (the row names it) and its colour.
class Knob : public QWidget {
    Q_OBJECT

public:
    static constexpr double size = 15;
    // The private type a knob is dragged as, and the text it carries.
    static inline const QString pasteboardType = QStringLiteral("com.wrenfold.knob");
    static inline const QString pasteboardText = QStringLiteral("GradientKnob");

    explicit Knob(QWidget* parent = nullptr);

    RgbaColor color() const { return color_; }
    void setColor(const RgbaColor& color);
    double offset = 0; // the stop's position, 0...1
    bool isSelected() const { return isSelected_; }
    void setIsSelected(bool selected);

    QSize sizeHint() const override { return {int(size), int(size)}; }

    // The outline for a rectangle in y-up coordinates, flipped into the widget's y-down ones by
    // the caller; and the colour swatch inside it.
    static QPainterPath shapeOutline(const QRectF& rect);
    static QRectF swatchRect(const QRectF& rect);

    // What a drag of the knob carries: only the private type, holding the text as a property list.
    static QStringList writableTypes() { return {pasteboardType}; }
    static std::optional<QByteArray> pasteboardPropertyList(const QString& type);
    static std::unique_ptr<QMimeData> mimeData();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawShape(QPainter& painter, const QRectF& rect) const;

    RgbaColor color_{0, 0, 0, 1};
    bool isSelected_ = false;
};

} // namespace corvane
