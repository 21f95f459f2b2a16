#pragma once

#include "CorvaneCore/model/values/Font.h"
#include "platform/graphics/AttributedText.h"
#include "platform/graphics/GraphicsGeometry.h"

#include <QPainter>
#include <QTextLayout>

#include <memory>
#include <optional>
#include <string>

namespace corvane {

// A text laid out in its box, ready to draw.
class AnnotationTextFrame {
public:
    AnnotationTextFrame(std::shared_ptr<QTextLayout> layout, const ImageRect& rect, const RgbaColor& color);

    const ImageRect& rect() const { return rect_; }
    // Draws the text from the top edge of its box. The painter works in canvas coordinates
    // (y upward), so the lines are drawn in a local top-down space.
    void draw(QPainter& painter) const;

private:
    std::shared_ptr<QTextLayout> layout_;
    ImageRect rect_;
    RgbaColor color_;
};

// The text operations of the annotations: the annotation editor sizes its text boxes with them
// as the engines do.
class AnnotationsEngine {
public:
    AnnotationsEngine() = delete;

    // The text in the font: an empty name is the user-interface font, a size of 0 or less is 13.
    // None (logged) when the text is not valid UTF-8.
    static std::optional<AttributedText> attributedString(const std::string& text, const Font& font);
    // The box at the point that holds the whole text, unwrapped.
    static ImageRect textFrame(const AttributedText& text, const ImagePoint& at);
    // The text laid out in the box of textFrame.
    static AnnotationTextFrame ctFrame(const AttributedText& text, const ImagePoint& at);
};

} // namespace corvane
