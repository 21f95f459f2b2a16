#pragma once

#include "platform/capture/CaptureInput.h"
#include "platform/media/RationalTime.h"

#include <QRectF>

#include <cstdint>

namespace corvane {

// A display as a capture input: frames of the display (or of a crop rectangle of it) at most
// once per minimum frame duration, each with the pointer position, buttons, keyboard modifiers
// and cursor image as a MouseAndKeyboardAttachment. Frames never contain the cursor itself.
class ScreenInput : public CaptureInput {
public:
    virtual std::uint32_t displayId() const = 0;

    // The display's bounds in global screen coordinates, in points (origin top left, y down).
    virtual QRectF displayBounds() const = 0;
    // Pixels per point of the display on each axis.
    virtual QSizeF backingScale() const = 0;

    virtual RationalTime minFrameDuration() const = 0;
    virtual void setMinFrameDuration(RationalTime duration) = 0;
    // The part of the display to record, in points with the origin at the display's bottom-left
    // corner and y growing upwards; the null rectangle records the whole display. Takes effect
    // with the next frame.
    virtual QRectF cropRect() const = 0;
    virtual void setCropRect(const QRectF& rect) = 0;
    // Whether frames should show the cursor or click marks; screen recordings keep both off and
    // record the pointer in the attachments instead.
    virtual bool capturesCursor() const = 0;
    virtual void setCapturesCursor(bool captures) = 0;
    virtual bool capturesMouseClicks() const = 0;
    virtual void setCapturesMouseClicks(bool captures) = 0;
};

} // namespace corvane
