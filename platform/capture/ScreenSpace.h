#pragma once

#include <QPoint>
#include <QRect>

namespace corvane {

// The one conversion between X11's root space (origin at the top-left of the main display, y
// down) and the screen space that picks and crops are given in (origin at the bottom-left of the
// main display, y up), both in device pixels. A rectangle is mirrored against the main display's
// height; a point names the pixel under it, so pixel row 0 at the top is row height - 1 from the
// bottom.
class ScreenSpace {
public:
    explicit ScreenSpace(int mainDisplayHeight) : height_(mainDisplayHeight) {}

    int mainDisplayHeight() const { return height_; }

    QRect toScreen(const QRect& root) const { return flippedWithin(root, height_); }
    QRect toRoot(const QRect& screen) const { return flippedWithin(screen, height_); }
    QPoint toScreen(const QPoint& root) const { return {root.x(), height_ - 1 - root.y()}; }
    QPoint toRoot(const QPoint& screen) const { return {screen.x(), height_ - 1 - screen.y()}; }

    // A rectangle mirrored inside a container of that height: y becomes height - y - rect height.
    static QRect flippedWithin(const QRect& rect, int height)
    {
        return QRect(rect.x(), height - rect.y() - rect.height(), rect.width(), rect.height());
    }

private:
    int height_;
};

} // namespace corvane
