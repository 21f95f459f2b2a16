/*
 * Converts cursor looks and per-frame input entries to and from JSON. Each reader and writer pair
 * shares its key names, so a key renamed on one side must be renamed on the other or saved
 * recordings no longer load.
 */
#include "CorvaneCore/capture/InputEntry.h"

#include "CorvaneCore/model/coding/KeyedReader.h"
#include "CorvaneCore/model/coding/KeyedWriter.h"

#include <limits>

namespace corvane {

DecodeStatus decodeValue(const Json& json, CursorImage& value)
{
    KeyedReader in(json);
    in.required("images", value.images).required("hotSpot", value.hotSpot);
    return in.finish();
}

Encoded encodeValue(const CursorImage& value)
{
    KeyedWriter out;
    out("images", value.images)("hotSpot", value.hotSpot);
    return std::move(out).finish();
}

DecodeStatus decodeValue(const Json& json, InputEntry& value)
{
    KeyedReader in(json);
    // Read wider than the 16-bit member so that an oversized number can be seen: 65535 is
    // accepted, while 65536 cast straight down would become 0, which means no key.
    std::uint64_t keyCode = 0;
    in.required("time", value.time)
        .required("mouseLocation", value.mouseLocation)
        .required("mouseButtonState", value.mouseButtonState)
        .required("cursorString", value.cursorString)
        .required("cursorSize", value.cursorSize)
        .required("cursorScale", value.cursorScale)
        .required("modifiers", value.modifiers)
        .required("key", value.key)
        .required("keyCode", keyCode);
    if (!in.failed() && keyCode > std::numeric_limits<std::uint16_t>::max())
        in.fail("keyCode", {DecodingErrorKind::dataCorrupted, "Number " + std::to_string(keyCode) + " does not fit", {}});
    // After any failure the entry's key code keeps its former value.
    if (!in.failed()) value.keyCode = static_cast<std::uint16_t>(keyCode);
    return in.finish();
}

Encoded encodeValue(const InputEntry& value)
{
    KeyedWriter out;
    out("time", value.time)("mouseLocation", value.mouseLocation)("mouseButtonState", value.mouseButtonState)(
        "cursorString", value.cursorString)("cursorSize", value.cursorSize)("cursorScale", value.cursorScale)(
        "modifiers", value.modifiers)("key", value.key)("keyCode", static_cast<std::int64_t>(value.keyCode));
    return std::move(out).finish();
}

} // namespace corvane
