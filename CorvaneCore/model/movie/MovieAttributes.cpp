/*
 * Moves a movie's composition settings and its drawn cursor between memory and JSON, and tells
 * whether two movies would be stored alike. Decoding hands a KeyedReader each key text with the
 * field it fills, and finish reports the outcome; encoding feeds the same pairs to a KeyedWriter,
 * whose finish yields the result or an error. Nested values such as the effects and the subtitles
 * go through the coding of their own types. The reader, the writer and the comparison of a movie
 * name the same twelve fields, so a new field has to enter all three.
 */
#include "CorvaneCore/model/movie/MovieAttributes.h"

#include "CorvaneCore/model/coding/KeyedReader.h"
#include "CorvaneCore/model/coding/KeyedWriter.h"

#include <utility>

namespace corvane {

DecodeStatus decodeValue(const Json& json, CursorAttributes& value)
{
    KeyedReader in(json);
    in("size", value.size);
    return in.finish();
}

Encoded encodeValue(const CursorAttributes& value)
{
    KeyedWriter out;
    out("size", value.size);
    return std::move(out).finish();
}

DecodeStatus decodeValue(const Json& json, MovieAttributes& value)
{
    KeyedReader in(json);
    // The key texts, not the member names, tie a field to stored files. A member may be renamed
    // freely, but a changed key no longer finds the value in files already written.
    in("frameRate", value.frameRate)("keepMainAudioTrack", value.keepMainAudioTrack)(
        "showVideoComment", value.showVideoComment)("cropAnimation", value.cropAnimation)(
        "videoCommentAttributes", value.videoCommentAttributes)("effects", value.effects)(
        "cursorAttributes", value.cursorAttributes)("startTime", value.startTime)("endTime", value.endTime)(
        "hasSubstitles", value.hasSubstitles)("subtitlesAttributes", value.subtitlesAttributes)(
        "hotKeyAttributes", value.hotKeyAttributes);
    return in.finish();
}

Encoded encodeValue(const MovieAttributes& value)
{
    KeyedWriter out;
    out("frameRate", value.frameRate)("keepMainAudioTrack", value.keepMainAudioTrack)(
        "showVideoComment", value.showVideoComment)("cropAnimation", value.cropAnimation)(
        "videoCommentAttributes", value.videoCommentAttributes)("effects", value.effects)(
        "cursorAttributes", value.cursorAttributes)("startTime", value.startTime)("endTime", value.endTime)(
        "hasSubstitles", value.hasSubstitles)("subtitlesAttributes", value.subtitlesAttributes)(
        "hotKeyAttributes", value.hotKeyAttributes);
    return std::move(out).finish();
}

bool storedAlike(const MovieAttributes& one, const MovieAttributes& other)
{
    // The chain stops at the first difference. A field left out here would let two movies pass as
    // alike although encodeValue writes them differently.
    return storedAlike(one.frameRate, other.frameRate) &&
           storedAlike(one.keepMainAudioTrack, other.keepMainAudioTrack) &&
           storedAlike(one.showVideoComment, other.showVideoComment) &&
           storedAlike(one.cropAnimation, other.cropAnimation) &&
           storedAlike(one.videoCommentAttributes, other.videoCommentAttributes) &&
           storedAlike(one.effects, other.effects) && storedAlike(one.cursorAttributes, other.cursorAttributes) &&
           storedAlike(one.startTime, other.startTime) && storedAlike(one.endTime, other.endTime) &&
           storedAlike(one.hasSubstitles, other.hasSubstitles) &&
           storedAlike(one.subtitlesAttributes, other.subtitlesAttributes) &&
           storedAlike(one.hotKeyAttributes, other.hotKeyAttributes);
}

} // namespace corvane
