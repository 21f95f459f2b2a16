#pragma once

#include "CorvaneCore/model/snapshot/AnnotationsAttributes.h"
#include "CorvaneCore/model/values/Font.h"
#include "platform/graphics/RgbaColor.h"
#include "platform/media/RationalTime.h"

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace corvane {

// One annotation (line, rectangle, ellipse, freehand drawing or text) as the editors change it
// in place. Only the three font properties notify: the text-properties popover and the font
// pop-ups bind to them.
class AnnotationSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString fontName READ fontName WRITE setFontName NOTIFY fontNameChanged)
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(corvane::RgbaColor fontColor READ fontColor WRITE setFontColor NOTIFY fontColorChanged)

public:
    // type: "none", "line", "rectangle", "ellipse", "draw" or "text"; values: the shape's
    // coordinates, flat (a text's first two are the origin of its text).
    AnnotationSettings(QString type, std::vector<double> values, QMap<QString, QString> properties);
    // The annotation of the attributes. The border's unit and corner radius and the font's traits
    // are not kept; onFontChanges is not called.
    explicit AnnotationSettings(const AnnotationAttributes& attributes);

    // A text annotation at (x, y) in the system label font at 13 points, in the last used colours.
    static std::shared_ptr<AnnotationSettings> makeText(const QString& text, double x, double y);

    QString type;
    RationalTime startTime = RationalTime::zero();
    RationalTime duration = RationalTime::zero();
    std::vector<double> values;
    QMap<QString, QString> properties;
    double strokeWidth = 1.0;
    RgbaColor strokeColor{0, 0, 0, 1};
    RgbaColor fillColor{0, 0, 0, 0};
    QString text;
    // Called with the annotation after every store into a font property, equal values included.
    std::function<void(AnnotationSettings&)> onFontChanges;

    QString fontName() const { return fontName_; }
    double fontSize() const { return fontSize_; }
    RgbaColor fontColor() const { return fontColor_; }
    void setFontName(const QString& name);
    void setFontSize(double size);
    void setFontColor(const RgbaColor& color);

    // The stroke, fill and text colours the user chose last (the colour list's "Clear", "Blue"
    // and "Black" until then). The text colour goes through its setter.
    void applyLastUsedColors();

    // The type "none" when `type` is no annotation type's text (case-sensitive).
    AnnotationAttributes annotationAttributes() const;
    // The font name, size and colour; no traits.
    Font fontAttributes() const;
    // The box of the text at the first two values, unwrapped; the zero rectangle with fewer than
    // two values or a text that cannot be laid out.
    QRectF textRect() const;

signals:
    void fontNameChanged();
    void fontSizeChanged();
    void fontColorChanged();

private:
    void fontDidChange();

    QString fontName_;
    double fontSize_ = 13.0;
    RgbaColor fontColor_{0, 0, 0, 1};
};

using AnnotationSettingsList = QList<std::shared_ptr<AnnotationSettings>>;

} // namespace corvane

Q_DECLARE_METATYPE(std::shared_ptr<corvane::AnnotationSettings>)
Q_DECLARE_METATYPE(corvane::AnnotationSettingsList)
