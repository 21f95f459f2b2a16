#pragma once

#include "CorvaneCore/model/values/SharedList.h"
#include "CorvaneCore/model/coding/StoredAlike.h"
#include "CorvaneCore/model/coding/ValueCoding.h"
#include "CorvaneCore/model/movie/EffectAttributes.h"
#include "CorvaneCore/model/movie/SubtitlesAttributes.h"
#include "CorvaneCore/model/movie/VideoCommentAttributes.h"
#include "CorvaneCore/model/snapshot/HotKeyAttributes.h"
#include "CorvaneCore/model/values/MediaTime.h"
#include "commons/geometry/Geometry.h"

#include <vector>

namespace corvane {

// The drawn recorded cursor.
struct CursorAttributes {
    wren::Size size{50, 50};
};

DecodeStatus decodeValue(const Json& json, CursorAttributes& value);
Encoded encodeValue(const CursorAttributes& value);

// How a recording is composed into a movie. The media files are in MovieContent.
struct MovieAttributes {
    MediaTime frameRate{1, 60}; // the duration of one composed frame: 60 frames per second
    bool keepMainAudioTrack = true;
    bool showVideoComment = true;
    // Zoom, zoom-in, zoom-out and move crop their transformed frame back to the frame's extent.
    bool cropAnimation = false;
    VideoCommentAttributes videoCommentAttributes;
    SharedList<EffectAttributes> effects; // of the main video, in order
    CursorAttributes cursorAttributes;
    MediaTime startTime = MediaTime::zero();
    MediaTime endTime = MediaTime::zero();
    bool hasSubstitles = false; // spelt so in every stored file
    SubtitlesAttributes subtitlesAttributes;
    HotKeyAttributes hotKeyAttributes;
};

DecodeStatus decodeValue(const Json& json, MovieAttributes& value);
Encoded encodeValue(const MovieAttributes& value);
// Field by field, as encodeValue writes them (StoredAlike.h).
bool storedAlike(const MovieAttributes& one, const MovieAttributes& other);

} // namespace corvane
