#pragma once

// What an entity draws with: strokes and fills in overlay points, y up. The overlay hands a
// QPainter-backed one, flipped once to its widget; tests record the calls.

#include "commons/geometry/Point.h"
#include "commons/geometry/Rect.h"

#include <QColor>

#include <vector>

class QPainter;

namespace corvane {

class EntityPainter {
public:
    virtual ~EntityPainter() = default;
    virtual void strokeRect(const wren::Rect& rect, const QColor& color, double lineWidth) = 0;
    virtual void fillRect(const wren::Rect& rect, const QColor& color) = 0;
    // An open polyline through the points; two points make a line.
    virtual void strokePolyline(const std::vector<wren::Point>& points, const QColor& color, double lineWidth) = 0;
};

// Grab handles: every handle grown by 2 points filled in black, then every handle in white, so
// that each shows as a white square with a black border.
void drawHandles(EntityPainter& painter, const std::vector<wren::Rect>& handles);

// Draws on a painter whose transform already maps overlay points (y up) to its device.
class QPainterEntityPainter : public EntityPainter {
public:
    explicit QPainterEntityPainter(QPainter& painter) : painter_(painter) {}
    void strokeRect(const wren::Rect& rect, const QColor& color, double lineWidth) override;
    void fillRect(const wren::Rect& rect, const QColor& color) override;
    void strokePolyline(const std::vector<wren::Point>& points, const QColor& color, double lineWidth) override;

private:
    QPainter& painter_;
};

} // namespace corvane
