/*
 * Checks how a MovieContent record is turned into JSON and back, and what a freshly built record
 * holds. The coding tests feed JSON text to the decoder and compare either the resulting fields or
 * the error's kind and path, then encode records and compare keys and values. Reading and writing
 * are held to the same rule for URLs: what the reader would refuse, the writer must refuse too.
 * The identity tests build records directly and look at the generated id and at hasComment().
 */
#include "CorvaneCore/model/movie/MovieContent.h"
#include "SnapshotRecordTesting.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace corvane {
namespace {

using namespace corvane::testing;

TEST(MovieContentCoding, IdAndSubtitlesAreRequired)
{
    struct Case {
        const char* text;
        const char* path;
        DecodingErrorKind kind;
    };
    // The empty object lacks both required keys, yet the expected path is "id", so id has to be
    // reported before subtitles. Each key is tried missing, null and of the wrong type, because
    // each of these must give its own error kind.
    for (const auto& [text, path, kind] : std::vector<Case>{
             {"{}", "id", DecodingErrorKind::keyNotFound},
             {R"({"id":null,"subtitles":{}})", "id", DecodingErrorKind::valueNotFound},
             {R"({"id":7,"subtitles":{}})", "id", DecodingErrorKind::typeMismatch},
             {R"({"id":"A"})", "subtitles", DecodingErrorKind::keyNotFound},
             {R"({"id":"A","subtitles":null})", "subtitles", DecodingErrorKind::valueNotFound},
             {R"({"id":"A","subtitles":[]})", "subtitles", DecodingErrorKind::typeMismatch},
         }) {
        const auto content = decodeJsonText<MovieContent>(text);
        ASSERT_FALSE(content.has_value()) << text;
        EXPECT_EQ(content.error().pathText(), path) << text;
        EXPECT_EQ(content.error().kind, kind) << text;
    }
}

TEST(MovieContentCoding, IdWithEmptySubtitlesReadsAndWritesTwoKeys)
{
    const auto content = decodedOrDefault<MovieContent>(R"({"id":"1B4E28BA-2FA1-11D2-883F-0016D3CCA427","subtitles":{}})");
    EXPECT_EQ(content.id, "1B4E28BA-2FA1-11D2-883F-0016D3CCA427");
    EXPECT_FALSE(content.mainVideoAssetUrl || content.audioCommentAssetUrl || content.videoCommentAssetUrl ||
                 content.metadataUrl);
    EXPECT_TRUE(content.subtitles.empty());
    // Absent URLs must leave no key behind, not even a null one, or this comparison fails.
    EXPECT_EQ(encodedOrNull(content), Json::parse(R"({"id":"1B4E28BA-2FA1-11D2-883F-0016D3CCA427","subtitles":{}})"));

    // The stored identifier is kept as it is, even an empty one.
    EXPECT_EQ(decodedOrDefault<MovieContent>(R"({"id":"","subtitles":{}})").id, "");
}

TEST(MovieContentCoding, UrlsKeepTheirTextThroughTheRoundTrip)
{
    // No id is passed, so the constructor supplies one, which the round trip below must preserve.
    // The third argument, the video comment, is left out to show that a gap between set URLs
    // survives.
    MovieContent content(QUrl::fromLocalFile("/tmp/Recording 1/main.mov"), QUrl("audio.m4a"), std::nullopt,
                         QUrl("file:///tmp/metadata.json"), {{"en", QUrl("subtitles-en.srt")}});
    const Json json = encodedOrNull(content);
    // The vectors are compared element by element, so the order of the keys counts as well as
    // their presence.
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"id", "mainVideoAssetUrl", "audioCommentAssetUrl", "metadataUrl",
                                                       "subtitles"}));
    // The space in the local path is written as %20, and toLocalFile() turns it back into a space
    // after decoding.
    EXPECT_EQ(json["mainVideoAssetUrl"], "file:///tmp/Recording%201/main.mov");
    EXPECT_EQ(json["audioCommentAssetUrl"], "audio.m4a");
    EXPECT_EQ(json["subtitles"], Json::parse(R"({"en":"subtitles-en.srt"})"));

    const auto again = decodeJson<MovieContent>(json);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->id, content.id);
    ASSERT_TRUE(again->mainVideoAssetUrl);
    EXPECT_EQ(again->mainVideoAssetUrl->toLocalFile(), "/tmp/Recording 1/main.mov");
    EXPECT_EQ(again->audioCommentAssetUrl, QUrl("audio.m4a"));
    EXPECT_FALSE(again->videoCommentAssetUrl);
    EXPECT_EQ(again->metadataUrl, QUrl("file:///tmp/metadata.json"));
    EXPECT_EQ(again->subtitles, content.subtitles);
    EXPECT_EQ(encodedOrNull(*again), json);
}

TEST(MovieContentCoding, TextsThatAreNoUrlFailTheRecord)
{
    // In turn: empty text, an unescaped space, an unclosed IPv6 bracket, a number instead of text,
    // and a broken percent escape. The last sits inside the subtitles map, so its path carries the
    // language key: "subtitles.en".
    for (const auto& [text, path] : std::vector<std::pair<std::string, std::string>>{
             {R"({"id":"A","subtitles":{},"mainVideoAssetUrl":""})", "mainVideoAssetUrl"},
             {R"({"id":"A","subtitles":{},"videoCommentAssetUrl":"file:///tmp/a b.mov"})", "videoCommentAssetUrl"},
             {R"({"id":"A","subtitles":{},"metadataUrl":"http://[bad"})", "metadataUrl"},
             {R"({"id":"A","subtitles":{},"audioCommentAssetUrl":1})", "audioCommentAssetUrl"},
             {R"({"id":"A","subtitles":{"en":"%zz"}})", "subtitles.en"},
         })
        EXPECT_EQ(decodeFailurePath<MovieContent>(text), path) << text;

    // A missing or null URL is simply absent.
    const auto content = decodedOrDefault<MovieContent>(R"({"id":"A","subtitles":{},"metadataUrl":null})");
    EXPECT_FALSE(content.metadataUrl);
}

TEST(MovieContentCoding, UrlsThatCouldNotBeReadBackFailTheWrite)
{
    MovieContent content;
    // An optional holding an empty QUrl is not the same as an unset one: it counts as present, so
    // it must fail instead of being skipped.
    content.videoCommentAssetUrl = QUrl();
    auto json = encodeValue(content);
    ASSERT_FALSE(json.has_value());
    EXPECT_EQ(json.error().pathText(), "videoCommentAssetUrl");

    // Without this reset the empty video URL would still fail the write, and the subtitle case
    // would not be tested by itself.
    content.videoCommentAssetUrl.reset();
    content.subtitles["fr"] = QUrl("http://[bad");
    json = encodeValue(content);
    ASSERT_FALSE(json.has_value());
    EXPECT_EQ(json.error().pathText(), "subtitles.fr");
}

TEST(MovieContentIdentity, EveryNewRecordHasItsOwnUpperCaseUuid)
{
    const MovieContent first;
    const MovieContent second(QUrl("main.mov"), std::nullopt, std::nullopt, std::nullopt);
    // QUuid's usual text has braces and lower-case digits; the anchored pattern rejects both.
    const QRegularExpression uuidForm("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
    EXPECT_TRUE(uuidForm.match(QString::fromStdString(first.id)).hasMatch()) << first.id;
    EXPECT_TRUE(uuidForm.match(QString::fromStdString(second.id)).hasMatch()) << second.id;
    EXPECT_NE(first.id, second.id);
    EXPECT_TRUE(second.subtitles.empty());
}

TEST(MovieContentIdentity, OnlyTheCommentsCountAsComment)
{
    const QUrl file("file:///tmp/x.mov");
    struct Case {
        MovieContent content;
        bool hasComment;
    };
    // The constructor takes the main video, audio comment, video comment and metadata in that
    // order. The second case sets only the main video and metadata, which must not count; the last
    // two set one comment each, and either is enough.
    for (const auto& [content, hasComment] : std::vector<Case>{
             {MovieContent(), false},
             {MovieContent(file, std::nullopt, std::nullopt, file), false},
             {MovieContent(std::nullopt, std::nullopt, file, std::nullopt), true},
             {MovieContent(std::nullopt, file, std::nullopt, std::nullopt), true},
         })
        EXPECT_EQ(content.hasComment(), hasComment);
}

} // namespace
} // namespace corvane
