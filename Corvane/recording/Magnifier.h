#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

class QPainter;

namespace corvane {

// The picture of one screen taken when the pick began, and where it lies in screen space
// (bottom-left origin, y up, device pixels).
struct ScreenPicture {
    QRect frame;
    QImage picture; // rows top first, one pixel per device pixel
};

// The loupe of precise mode: a square of screen around the mouse, each pixel enlarged to a cell,
// with a grid between the cells and the row and column under the mouse outlined in red. It reads
// the frozen pictures of the pick, never the live screen.
class Magnifier {
public:
    // Cells along each side.
    enum class MagnifierSize { small = 11, medium = 21, large = 51, xl = 71 };
    static MagnifierSize next(MagnifierSize size);

    Magnifier() { updateFrame(); }

    bool isVisible = false;
    QRect frame; // in the panel's coordinates, bottom-left origin
    MagnifierSize magnifierSize = MagnifierSize::small;
    QPoint coordinate;            // the global mouse point the image was taken around
    bool imageTaken = false;      // whether the image was taken for `coordinate` yet
    QSize pixelSize{10, 10};      // one cell
    QImage backedImage;           // null when the mouse is over no screen
    int xOffset = 0;              // cells between the centre cell and the one under the mouse
    int yOffset = 0;

    int cells() const { return int(magnifierSize); }
    int half() const { return cells() / 2; }

    void updateFrame();
    // Samples the picture of the screen under `coordinate`: near an edge the square is moved in
    // and the offsets say where the mouse cell went.
    void updateImage(const std::vector<ScreenPicture>& screens);
    // Puts the loupe next to the mouse point (px, py) of the panel, away from the label and
    // inside the panel's frame; takes the image anew only when the global point moved (the
    // pictures are frozen: the same point gives the same image, or again none).
    void place(QPoint mouse, const QRect& label, const QRect& viewFrame, QPoint globalMouse,
               const std::vector<ScreenPicture>& screens);
    // Draws at `frame` into a painter on a panel of that height (Qt's y down).
    void draw(QPainter& painter, int viewHeight) const;
};

} // namespace corvane
