#include "CorvaneCore/composition/effects/FaceDetector.h"
#include "commons/logging/AppLogger.h"
#include "commons/logging/MemoryLogger.h"
#include "platform/graphics/ImageDecoding.h"

#include <gtest/gtest.h>

#include <QFile>

#include <future>
#include <vector>

namespace corvane {
namespace {

// The portrait in tests/fixtures/faces, placed with its lower-left corner at the origin.
GraphicsImage astronaut()
{
    QFile file(QStringLiteral(CORVANE_FIXTURES_DIR "/faces/astronaut.jpg"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const auto picture = decodeImage(file.readAll());
    if (!picture) return {};
    return GraphicsImage::fromRaster(Raster::fromQImage(*picture));
}

double midX(const ImageRect& rect) { return rect.x + rect.width / 2; }
double midY(const ImageRect& rect) { return rect.y + rect.height / 2; }

class FaceDetectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        detector = FaceDetector::make();
        ASSERT_NE(detector, nullptr) << "the frontal-face cascade of opencv-data is missing";
        photo = astronaut();
        ASSERT_EQ(photo.extent(), (ImageRect{0, 0, 192, 192}));
    }

    std::shared_ptr<FaceDetector> detector;
    GraphicsImage photo;
};

TEST_F(FaceDetectorTest, FindsTheFaceOfAPortraitInBottomLeftCoordinates)
{
    const auto face = detector->firstFace(photo);
    ASSERT_TRUE(face);
    // The face is in the upper middle of the picture: around x 85 and, counted from the bottom,
    // y 145; a detector handed the rows bottom-up would find nothing, or find it near the bottom.
    EXPECT_NEAR(midX(*face), 85, 15);
    EXPECT_NEAR(midY(*face), 145, 15);
    EXPECT_GT(face->width, 25);
    EXPECT_LT(face->width, 80);
}

TEST_F(FaceDetectorTest, GivesTheFaceAtTheImagesOwnPlace)
{
    const auto atOrigin = detector->firstFace(photo);
    // Whole units move the pixels without resampling: the same face, moved along.
    const auto moved = detector->firstFace(photo.translated(100, 50));
    ASSERT_TRUE(atOrigin && moved);
    EXPECT_EQ(*moved, (ImageRect{atOrigin->x + 100, atOrigin->y + 50, atOrigin->width, atOrigin->height}));
}

TEST_F(FaceDetectorTest, ScalesTheFaceOfALargeFrameBack)
{
    // A frame larger than the scanned size is searched in a smaller copy.
    const auto face = detector->firstFace(photo);
    const auto large = detector->firstFace(photo.transformed(AffineTransform::scale(5, 5)));
    ASSERT_TRUE(face && large);
    EXPECT_NEAR(midX(*large), 5 * midX(*face), 10);
    EXPECT_NEAR(midY(*large), 5 * midY(*face), 10);
    EXPECT_NEAR(large->width, 5 * face->width, 0.2 * 5 * face->width);
}

TEST_F(FaceDetectorTest, FindsNoFaceWhereThereIsNone)
{
    const GraphicsImage plain = GraphicsImage::constantColor({0.5, 0.5, 0.5, 1}).cropped({0, 0, 320, 240});
    EXPECT_FALSE(detector->firstFace(plain));
    // Upside down the cascade knows no face.
    EXPECT_FALSE(detector->firstFace(photo.transformed({1, 0, 0, -1, 0, 192})));
    EXPECT_FALSE(detector->firstFace(GraphicsImage()));
    EXPECT_FALSE(detector->firstFace(GraphicsImage::constantColor({1, 1, 1, 1})));
}

TEST_F(FaceDetectorTest, DetectsFromSeveralThreadsAtOnce)
{
    const auto expected = detector->firstFace(photo);
    ASSERT_TRUE(expected);
    std::vector<std::future<std::optional<ImageRect>>> results;
    for (int i = 0; i < 4; ++i)
        results.push_back(std::async(std::launch::async, [this] { return detector->firstFace(photo); }));
    for (auto& result : results) EXPECT_EQ(result.get(), expected);
}

TEST(FaceDetector, SharesOneDetectorAndLogsAMissingCascade)
{
    EXPECT_EQ(FaceDetector::make(), FaceDetector::make());

    const auto log = std::make_shared<wren::MemoryLogger>();
    const wren::LogLevel savedLevel = wren::AppLogger::level();
    wren::AppLogger::setLevel(wren::LogLevel::all);
    wren::AppLogger::installLogger(log);
    EXPECT_EQ(FaceDetector::make("/nonexistent/cascade.xml"), nullptr);
    wren::AppLogger::installLogger(nullptr);
    wren::AppLogger::setLevel(savedLevel);

    const auto entries = log->entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, wren::MemoryLogger::EntryType::error);
    EXPECT_NE(entries[0].text.find("/nonexistent/cascade.xml"), std::string::npos);
}

} // namespace
} // namespace corvane
