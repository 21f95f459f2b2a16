#pragma once

#include "platform/capture/ModifierFlags.h"

#include <QImage>
#include <QPointF>
#include <QSizeF>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace corvane {

// The look of the pointer at a frame. One object per distinct cursor: frames that show the
// same cursor share it, and its `name` tells cursors apart.
struct CursorShape {
    std::string name;    // unique per cursor image for the life of the X server
    QImage image;        // premultiplied ARGB
    QPointF hotSpot;     // in points from the image's top-left corner
    QSizeF size;         // in points
};

// Mouse-button state bits of a frame.
inline constexpr std::int64_t mouseButtonLeft = 1;
inline constexpr std::int64_t mouseButtonRight = 2;
inline constexpr std::int64_t mouseButtonOther = 4;

// The pointer and keyboard state a screen source attaches to each frame. Every member is
// optional: a source fills what it could read at the frame.
struct MouseAndKeyboardAttachment {
    bool propagate = true; // false: the attachment is not meant for consumers of the frame
    std::optional<double> cursorPositionX; // global screen coordinates, in points, y down
    std::optional<double> cursorPositionY;
    std::optional<std::int64_t> mouseButtonState;
    std::shared_ptr<const CursorShape> cursor;
    std::optional<double> cursorScale;
    std::optional<std::uint64_t> keyboardModifiers; // ModifierFlags bits
};

} // namespace corvane
