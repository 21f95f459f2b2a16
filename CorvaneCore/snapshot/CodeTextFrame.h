#pragma once

#include "CorvaneCore/snapshot/HighlightedText.h"
#include "commons/geometry/Geometry.h"

#include <QPainter>
#include <QTextLayout>

#include <memory>
#include <vector>

namespace corvane {

// Highlighted code laid out as a block that keeps its own line breaks and never wraps: each
// paragraph is one line (more where it holds line separators), stacked from the top. Tab stops
// lie every 28 units, lines are as high as ascent, descent and leading of their fonts, and a
// line break at the very end adds no empty line.
class CodeTextFrame {
public:
    // Code tab stops, as the platform text engines set them by default.
    static constexpr double tabStopDistance = 28;
    // Text is laid out for a QImage: a font's pixel size is then one canvas unit.
    static QPaintDevice* layoutDevice();

    explicit CodeTextFrame(const HighlightedText& text);
    ~CodeTextFrame();
    CodeTextFrame(const CodeTextFrame&) = delete;
    CodeTextFrame& operator=(const CodeTextFrame&) = delete;

    // The natural size of the block: its longest line by the sum of the line heights; (0, 0)
    // for an empty text.
    wren::Size suggestedSize() const { return size_; }

    // Draws the block at its natural size centred in the rectangle. The painter works in canvas
    // coordinates, y upward.
    void draw(QPainter& painter, const wren::Rect& rect) const;

private:
    struct Paragraph {
        std::unique_ptr<QTextLayout> layout;
        double top = 0; // distance from the block's top edge
    };

    std::vector<Paragraph> paragraphs_;
    wren::Size size_;
};

} // namespace corvane
