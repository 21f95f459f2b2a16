#pragma once

#include "CorvaneCore/model/values/Padding.h"
#include "CorvaneCore/model/values/Position.h"
#include "commons/geometry/Size.h"
#include "platform/graphics/GraphicsImage.h"

#include <QFont>

#include <optional>
#include <string>

namespace corvane {

// The font and colour that a key cap's text is drawn with; set when the cap is rendered.
struct KeyTextAttributes {
    QFont font;
    RgbaColor foregroundColor{1, 1, 1, 1};
};

// The description of one key cap of the key-press overlay: a rounded key with its text.
class KeyImage {
public:
    KeyImage(std::string capText, const wren::Size& capSize);
    virtual ~KeyImage() = default;

    wren::Size size;
    RgbaColor borderColor{0, 0, 0, 0}; // not drawn
    double cornerRadius = 0;
    RgbaColor keyColor{0.5, 0.5, 0.5, 1};
    RgbaColor textColor{1, 1, 1, 1};
    KeyTextAttributes textAttributes;
    double fontHeightRatio = 0.5; // font size as a part of the cap's height
    Position textAlignement = Position::middleCenter;
    std::string text;
    Padding paddind{5, 5, 5, 5};

    // The cap with its lower-left corner at the origin, or none when the text cannot be drawn.
    // The text sits at the leading and bottom insets (bottomLeft), against the top inset
    // (topLeft), in the middle (middleCenter), or at the corner for other alignments.
    virtual std::optional<GraphicsImage> render();
};

} // namespace corvane
