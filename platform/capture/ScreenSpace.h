#pragma once

#include <QPoint>
#include <QRect>

namespace corvane {

// The one conversion between X11's root space (origin at the top-left of the root window, y
// down) and the screen space that picks and crops are given in (origin at the bottom-left of the
// main display, y up), both in device pixels. A rectangle is moved by the main display's origin
// and mirrored against its height; a point names the pixel under it, so pixel row 0 at the main
// display's top is row height - 1 from its bottom.
class ScreenSpace {
public:
    // A main display at the root's origin.
    explicit ScreenSpace(int mainDisplayHeight) : main_(0, 0, 0, mainDisplayHeight) {}
    // The main display's bounds in root coordinates.
    explicit ScreenSpace(const QRect& mainDisplay) : main_(mainDisplay) {}

    int mainDisplayHeight() const { return main_.height(); }

    QRect toScreen(const QRect& root) const { return flippedWithin(root.translated(-main_.topLeft()), main_.height()); }
    QRect toRoot(const QRect& screen) const { return flippedWithin(screen, main_.height()).translated(main_.topLeft()); }
    QPoint toScreen(const QPoint& root) const
    {
        return {root.x() - main_.x(), main_.y() + main_.height() - 1 - root.y()};
    }
    QPoint toRoot(const QPoint& screen) const
    {
        return {screen.x() + main_.x(), main_.y() + main_.height() - 1 - screen.y()};
    }

    // A rectangle mirrored inside a container of that height: y becomes height - y - rect height.
    static QRect flippedWithin(const QRect& rect, int height)
    {
        return QRect(rect.x(), height - rect.y() - rect.height(), rect.width(), rect.height());
    }

private:
    QRect main_;
};

} // namespace corvane
