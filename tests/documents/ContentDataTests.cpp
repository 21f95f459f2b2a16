/*
 * Checks the in-memory behaviour of ContentData: which content a record gives, what reset()
 * leaves, and when the comment setters take effect. The tests start from everything(), which fills
 * the fields whatever the type, and then remove or change what the case is about. A result can
 * thus be traced to the type or to the one missing field, and not to a record that was sparse to
 * begin with.
 */
#include "Corvane/documents/ContentData.h"

#include <QColor>
#include <gtest/gtest.h>

namespace corvane {
namespace {

QImage sample()
{
    QImage image(4, 3, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(200, 30, 90));
    return image;
}

MovieContent movie()
{
    return MovieContent(QUrl("main.mov"), QUrl("audio.m4a"), QUrl("camera.mov"), QUrl("metadata.json"),
                        {{"en", QUrl("en.srt")}});
}

// Every field filled, so that only contentType decides what content() gives.
ContentData everything(ContentType type)
{
    ContentData data;
    data.contentType = type;
    data.text = "abc";
    data.image = DocumentImage::fromImage(sample());
    data.movieContent = movie();
    return data;
}

TEST(ContentDataTest, ContentFollowsTheTypeAndNeedsItsField)
{
    // The fields are filled here too, so the empty content follows from the type none alone.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(everything(ContentType::none).content()));
    EXPECT_EQ(std::get<QString>(everything(ContentType::text).content()), "abc");
    EXPECT_EQ(std::get<QImage>(everything(ContentType::image).content()).size(), QSize(4, 3));
    EXPECT_EQ(std::get<MovieContent>(everything(ContentType::video).content()).mainVideoAssetUrl, QUrl("main.mov"));

    struct Case {
        const char* name;
        ContentType type;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*clear)(ContentData&);
    };
    // Present is not sufficient for an image: bytes that do not decode count as no content, just
    // like an empty field. In the other cases the field that the type names is missing, and no
    // other filled field takes its place.
    const Case absent[] = {
        {"text without text", ContentType::text, [](ContentData& data) { data.text.reset(); }},
        {"image without image", ContentType::image, [](ContentData& data) { data.image.reset(); }},
        {"image whose bytes are no picture", ContentType::image,
         [](ContentData& data) { data.image = DocumentImage::fromPng("garbage"); }},
        {"video without movie", ContentType::video, [](ContentData& data) { data.movieContent.reset(); }},
    };
    for (const Case& test : absent) {
        ContentData data = everything(test.type);
        test.clear(data);
        EXPECT_TRUE(std::holds_alternative<std::monostate>(data.content())) << test.name;
    }
}

TEST(ContentDataTest, ResetGivesANewRecord)
{
    ContentData data = everything(ContentType::video);
    data.hasChanges = true;
    data.reset();
    EXPECT_FALSE(data.hasChanges);
    EXPECT_EQ(data.contentType, ContentType::none);
    EXPECT_FALSE(data.text || data.image || data.movieContent);
}

TEST(ContentDataTest, CommentUrlsChangeVideoRecordsOnly)
{
    struct Case {
        const char* name;
        ContentType type;
        bool hasMovie;
        bool audio; // else the video comment
        std::optional<QUrl> url;
        bool changes;
    };
    // The type decides, not the movie. A video record without a movie is still marked as changed,
    // while a text record that does hold a movie keeps its URLs and its flag.
    const Case cases[] = {
        {"audio on a movie", ContentType::video, true, true, QUrl("new.m4a"), true},
        {"video comment cleared", ContentType::video, true, false, std::nullopt, true},
        {"video record without movie", ContentType::video, false, true, QUrl("new.m4a"), true},
        {"text record", ContentType::text, true, true, QUrl("new.m4a"), false},
        {"image record", ContentType::image, true, false, std::nullopt, false},
        {"no content", ContentType::none, true, true, QUrl("new.m4a"), false},
    };
    for (const Case& test : cases) {
        ContentData data = everything(test.type);
        if (!test.hasMovie) data.movieContent.reset();
        // A copy, not a second call of everything(), so that the movie's id is the same in both
        // and can be compared afterwards.
        const ContentData before = data;
        if (test.audio)
            data.setAudioCommentUrl(test.url);
        else
            data.setVideoCommentUrl(test.url);
        EXPECT_EQ(data.hasChanges, test.changes) << test.name;
        // The setter must not create a movie just to hold the comment URL.
        if (!test.hasMovie) {
            EXPECT_FALSE(data.movieContent) << test.name;
            continue;
        }
        const MovieContent& changed = *data.movieContent;
        const MovieContent& old = *before.movieContent;
        // Example: for "audio on a movie" the audio slot must be new.m4a and the video comment
        // must still be camera.mov. When no change is expected, both slots are compared with the
        // old values.
        EXPECT_EQ(changed.audioCommentAssetUrl, test.changes && test.audio ? test.url : old.audioCommentAssetUrl) << test.name;
        EXPECT_EQ(changed.videoCommentAssetUrl, test.changes && !test.audio ? test.url : old.videoCommentAssetUrl) << test.name;
        EXPECT_EQ(changed.mainVideoAssetUrl, old.mainVideoAssetUrl) << test.name;
        EXPECT_EQ(changed.id, old.id) << test.name;
    }
}

} // namespace
} // namespace corvane
