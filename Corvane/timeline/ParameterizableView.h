#pragma once

// The editing overlay over the preview, on which annotations and the parameters of timed effects
// are drawn and edited. The overlay's issue builds it; the editor reaches it through this.

#include <QRectF>
#include <QString>
#include <QTransform>

#include <map>
#include <optional>

namespace corvane {

// Where the document's content lies in the preview: the picture's rectangle, the recorded
// content's rectangle (both in view coordinates, y down) and the map from document points to view
// coordinates.
struct ParameterizableContentsRects {
    QRectF imageRect;
    QRectF contentRect;
    QTransform transform;

    friend bool operator==(const ParameterizableContentsRects&, const ParameterizableContentsRects&) = default;
};

class ParameterizableView {
public:
    // Annotation shapes have keys from 1000 up; the shapes of an effect's parameters lie below.
    static constexpr int firstAnnotationKey = 1000;
    // The kind of the shapes that stand for a movie effect's parameters.
    static inline const QString effectType = QStringLiteral("effect");

    virtual ~ParameterizableView() = default;

    virtual void setContentRects(const ParameterizableContentsRects& rects) = 0;
    virtual void setContentRect(const QRectF& rect) = 0;
    virtual void setNeedsDisplay() = 0;

    // The kind of each shape, by key.
    virtual std::map<int, QString> entityTypes() const = 0;
    // The key of the first selected shape; none when nothing is selected.
    virtual std::optional<int> selectedEntity() const = 0;
    // Deselects the shape of the current anchor, if any, and forgets the anchor.
    virtual void clearCurrentAnchor() = 0;
    // Drops the annotation tool in use.
    virtual void dropAnnotationTool() = 0;
};

} // namespace corvane
