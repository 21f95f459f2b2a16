#pragma once

// An overlay of 400 x 300 inside the view under it, showing a 400 x 300 picture over its whole
// area as the main view hands it (y down, the document's y up).

#include "tests/timeline/OverlayTesting.h"

namespace corvane::testing {

inline constexpr double overlayWidth = 400;
inline constexpr double overlayHeight = 300;

// The widget point (y down) of an overlay point (y up).
inline QPointF widgetPoint(double x, double y) { return {x, overlayHeight - y}; }
inline QPointF widgetPoint(const wren::Point& point) { return widgetPoint(point.x, point.y); }

struct LaidOutOverlay {
    ViewUnderOverlay under;
    CountingOverlay* overlay = new CountingOverlay(&under);
    RecordingDelegate delegate;

    LaidOutOverlay()
    {
        under.resize(int(overlayWidth), int(overlayHeight));
        overlay->resize(int(overlayWidth), int(overlayHeight));
        const QRectF whole(0, 0, overlayWidth, overlayHeight);
        // Document points (y up) to widget points (y down), as the main view maps them.
        overlay->setContentRects({whole, whole, QTransform(1, 0, 0, -1, 0, overlayHeight)});
        overlay->setContentRect(whole);
        overlay->delegate = &delegate;
    }

    // A press at the first overlay point, a drag starting there through the others, the release.
    void dragThrough(const std::vector<wren::Point>& points)
    {
        // The press is the drag's start; each move after it is a step.
        press(*overlay, widgetPoint(points.front()));
        for (std::size_t index = 1; index < points.size(); ++index) drag(*overlay, widgetPoint(points[index]));
        release(*overlay, widgetPoint(points.back()));
    }
};

} // namespace corvane::testing
