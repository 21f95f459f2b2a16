/*
 * Builds the record of a recording's media files and moves it between memory and JSON. Each URL
 * passes through a text wrapper that checks it in both directions, so a bad URL ends in an error
 * instead of a stored text that cannot be read. The four single URLs are optional and are left out
 * when unset, while the id and the subtitle map are required on reading and written even when the
 * map is empty.
 */
#include "CorvaneCore/model/movie/MovieContent.h"

#include "CorvaneCore/model/coding/KeyedReader.h"
#include "CorvaneCore/model/coding/KeyedWriter.h"
#include "commons/files/FileUtils.h"

#include <utility>

namespace corvane {
namespace {

// A URL in its stored form, one text. The wrapper lets the optional and dictionary coders find
// the coding, which QUrl, being no type of ours, cannot carry.
struct UrlText {
    QUrl url;
};

DecodeStatus decodeValue(const Json& json, UrlText& value)
{
    if (!json.is_string()) return std::unexpected(typeMismatch("a URL string", json));
    // Strict mode refuses malformed text instead of repairing it. A relative name such as
    // "main.mp4" is a valid URL and passes.
    const QUrl url(QString::fromStdString(json.get<std::string>()), QUrl::StrictMode);
    if (url.isEmpty() || !url.isValid())
        return std::unexpected(DecodingError{DecodingErrorKind::dataCorrupted, "Invalid URL string.", {}});
    value.url = url;
    return {};
}

Encoded encodeValue(const UrlText& value)
{
    if (value.url.isEmpty() || !value.url.isValid())
        return std::unexpected(EncodingError{EncodingErrorKind::invalidValue,
                                             "An empty or invalid URL cannot be written", {}});
    // Full encoding keeps the text acceptable to the strict parser above: a space in a file name
    // is written as %20.
    return Json(value.url.toString(QUrl::FullyEncoded).toStdString());
}

void readUrl(KeyedReader& in, std::string_view key, std::optional<QUrl>& field)
{
    std::optional<UrlText> text;
    in(key, text);
    // The field is assigned only when a URL was read. Otherwise it keeps what it held, which is
    // nothing in a newly made record.
    if (text) field = std::move(text->url);
}

void writeUrl(KeyedWriter& out, std::string_view key, const std::optional<QUrl>& field)
{
    // An unset URL writes no key at all, but one that is set and empty still reaches the encoder
    // and is refused there.
    if (field) out(key, UrlText{*field});
}

} // namespace

// Both constructors draw a new id, and decoding then replaces it with the stored one. Copying a
// record keeps its id.
MovieContent::MovieContent() : id(wren::FileUtils::uuidString()) {}

MovieContent::MovieContent(std::optional<QUrl> mainVideo, std::optional<QUrl> audioComment,
                           std::optional<QUrl> videoComment, std::optional<QUrl> metadata,
                           std::map<std::string, QUrl> subtitleFiles)
    : id(wren::FileUtils::uuidString()),
      mainVideoAssetUrl(std::move(mainVideo)),
      audioCommentAssetUrl(std::move(audioComment)),
      videoCommentAssetUrl(std::move(videoComment)),
      metadataUrl(std::move(metadata)),
      subtitles(std::move(subtitleFiles))
{
}

bool MovieContent::hasComment() const { return audioCommentAssetUrl || videoCommentAssetUrl; }

DecodeStatus decodeValue(const Json& json, MovieContent& value)
{
    KeyedReader in(json);
    std::map<std::string, UrlText> subtitles;
    in.required("id", value.id);
    readUrl(in, "mainVideoAssetUrl", value.mainVideoAssetUrl);
    readUrl(in, "audioCommentAssetUrl", value.audioCommentAssetUrl);
    readUrl(in, "videoCommentAssetUrl", value.videoCommentAssetUrl);
    readUrl(in, "metadataUrl", value.metadataUrl);
    in.required("subtitles", subtitles);
    // The outcome is checked before the subtitles are replaced, so a failed read leaves the old
    // map in place. The id and the single URLs may already have been overwritten by then.
    if (auto status = in.finish(); !status) return status;

    // Clearing comes first because emplace does not replace an entry that already has the same
    // key.
    value.subtitles.clear();
    for (auto& [key, text] : subtitles) value.subtitles.emplace(key, std::move(text.url));
    return {};
}

Encoded encodeValue(const MovieContent& value)
{
    KeyedWriter out;
    out("id", value.id);
    writeUrl(out, "mainVideoAssetUrl", value.mainVideoAssetUrl);
    writeUrl(out, "audioCommentAssetUrl", value.audioCommentAssetUrl);
    writeUrl(out, "videoCommentAssetUrl", value.videoCommentAssetUrl);
    writeUrl(out, "metadataUrl", value.metadataUrl);

    std::map<std::string, UrlText> subtitles;
    for (const auto& [key, url] : value.subtitles) subtitles.emplace(key, UrlText{url});
    out("subtitles", subtitles);
    return std::move(out).finish();
}

} // namespace corvane
