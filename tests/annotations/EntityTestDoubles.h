#pragma once

// Stand-ins for what surrounds an entity: the overlay it asks for the control-point view, redraws
// and a parent for its editor, and a painter that records what it is told to draw.

#include "Corvane/annotations/EntityHost.h"
#include "Corvane/annotations/EntityPainter.h"

#include <QWidget>

#include <vector>

namespace corvane::testing {

class FakeEntityHost : public EntityHost {
public:
    struct ShownControlPoint {
        wren::Point at;
        ControlPointActions actions;
        std::function<void(ControlPointAction)> handler;
    };

    FakeEntityHost() { overlay.resize(800, 600); }

    std::vector<ShownControlPoint> shown;
    int hidden = 0;
    int redisplays = 0;
    QWidget overlay;

    void showControlPoint(const wren::Point& at, ControlPointActions actions,
                          std::function<void(ControlPointAction)> handler) override
    {
        shown.push_back({at, actions, std::move(handler)});
    }
    void hideControlPoint() override { ++hidden; }
    void redisplay() override { ++redisplays; }
    QWidget* widget() override { return &overlay; }
    // y up in overlay points, y down in the widget.
    QRectF toWidget(const wren::Rect& rect) const override
    {
        return {rect.minX(), overlay.height() - rect.maxY(), rect.maxX() - rect.minX(), rect.maxY() - rect.minY()};
    }
    wren::Point fromWidget(const QPointF& point) const override { return {point.x(), overlay.height() - point.y()}; }
    void endEditing() override {}
};

class RecordingEntityPainter : public EntityPainter {
public:
    enum class Kind { strokeRect, fillRect, strokePolyline };
    struct Call {
        Kind kind;
        wren::Rect rect;
        std::vector<wren::Point> points;
        QColor color;
        double lineWidth = 0;
    };

    std::vector<Call> calls;

    void strokeRect(const wren::Rect& rect, const QColor& color, double lineWidth) override
    {
        calls.push_back({Kind::strokeRect, rect, {}, color, lineWidth});
    }
    void fillRect(const wren::Rect& rect, const QColor& color) override { calls.push_back({Kind::fillRect, rect, {}, color, 0}); }
    void strokePolyline(const std::vector<wren::Point>& points, const QColor& color, double lineWidth) override
    {
        calls.push_back({Kind::strokePolyline, {}, points, color, lineWidth});
    }

    std::vector<Call> of(Kind kind) const
    {
        std::vector<Call> found;
        for (const Call& call : calls)
            if (call.kind == kind) found.push_back(call);
        return found;
    }
};

// The content rectangle of the tests: away from the overlay's origin, so that normalising shows.
inline constexpr wren::Rect offsetContent{40, 30, 600, 400};

} // namespace corvane::testing
