#pragma once

#include "CorvaneCore/model/coding/ValueCoding.h"

#include <QUrl>

#include <map>
#include <optional>
#include <string>

namespace corvane {

// The media files of one recording. URLs are absolute (file: URLs of the captured files) or
// relative (a bare file name inside a document's "Assets" folder); the record carries them as
// given.
struct MovieContent {
    std::string id; // a fresh upper-case UUID text for every record made here
    std::optional<QUrl> mainVideoAssetUrl;
    std::optional<QUrl> audioCommentAssetUrl;
    std::optional<QUrl> videoCommentAssetUrl; // the camera recording
    std::optional<QUrl> metadataUrl;           // the recorded input metadata
    std::map<std::string, QUrl> subtitles;     // subtitle files by a text key

    MovieContent();
    MovieContent(std::optional<QUrl> mainVideo, std::optional<QUrl> audioComment, std::optional<QUrl> videoComment,
                 std::optional<QUrl> metadata, std::map<std::string, QUrl> subtitleFiles = {});

    // Whether an audio or a video comment is set.
    bool hasComment() const;
};

// `id` and `subtitles` are required. A URL is written as its text; reading fails on a text that
// is not a URL, and writing fails on an empty or invalid URL, which could not be read back.
DecodeStatus decodeValue(const Json& json, MovieContent& value);
Encoded encodeValue(const MovieContent& value);

} // namespace corvane
