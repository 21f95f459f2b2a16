/*
 * Checks the size a movie thumbnail is fitted to and the PNG made from the frame at a given time.
 * The fixture has ffmpeg encode one short movie for its whole suite; the picture test compares a
 * rendered thumbnail with frames that ffmpeg decodes on its own. Cases that give no thumbnail are
 * told apart by what they log.
 */
#include "Corvane/documents/DocumentRendering.h"

#include "tests/commons/CommonsTestSupport.h"
#include "tests/support/CapturedLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace corvane {
namespace {

// The frame shown at 1/6 s is frame 5 of a 30 fps movie.
const RationalTime frameTime{100, 600};
// Frames 0 to 4 come earlier, so this is also the index, counted from zero, of the frame expected:
// 100 / 600 s * 30 fps = 5.
constexpr int framesBefore = 5;

// The longer side becomes 200 and the other takes the same factor: for 1280 x 720 it is 200 / 1280
// = 0.15625, and 720 * 0.15625 = 112.5, not rounded here. A width of zero gives 0 x 0 whatever the
// height.
TEST(MovieFrameThumbnail, RenderSizesAreFittedIntoTheBoundWithTheirFractions)
{
    struct Case {
        QSizeF renderSize;
        QSizeF fitted;
    };
    const Case cases[] = {
        {{1280, 720}, {200, 112.5}},
        {{960, 540}, {200, 112.5}}, // a 1920 x 1080 layout halved in preview mode
        {{720, 1280}, {112.5, 200}},
        {{640, 640}, {200, 200}},
        {{100, 50}, {200, 100}}, // enlarged
        {{0, 50}, {0, 0}},
    };
    for (const auto& [renderSize, fitted] : cases) {
        const QSizeF size = thumbnailRenderSize(renderSize);
        EXPECT_DOUBLE_EQ(size.width(), fitted.width()) << renderSize.width() << "x" << renderSize.height();
        EXPECT_DOUBLE_EQ(size.height(), fitted.height()) << renderSize.width() << "x" << renderSize.height();
    }
}

// Peak signal-to-noise ratio of two pictures of one size over their colour components.
double psnr(const QImage& a, const QImage& b)
{
    const QImage first = a.convertToFormat(QImage::Format_RGB32), second = b.convertToFormat(QImage::Format_RGB32);
    double squares = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) {
            const QRgb p = first.pixel(x, y), q = second.pixel(x, y);
            for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) squares += double(d) * d;
        }
    const double mean = squares / (3.0 * first.width() * first.height());
    // Equal pictures would divide by zero, so they get 99. Otherwise a mean squared difference of
    // 65.025 gives 10 * log10(65025 / 65.025) = 30 dB, and one ten times larger gives 20 dB.
    return mean == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mean);
}

// A 320 x 180 test pattern of one second at 30 fps, scrolled sideways so that each frame differs
// plainly from the next.
class MovieFrameThumbnailTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new wren::test::TemporaryFolder;
        run("ffmpeg -v error -y -f lavfi -i 'testsrc=size=320x180:rate=30:duration=1,scroll=horizontal=0.03' "
            "-c:v libx264 -pix_fmt yuv420p " +
            quoted(movie()));
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }

    static void run(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }
    static std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }
    static std::filesystem::path movie() { return *folder_ / "testsrc.mov"; }
    static MovieContent content()
    {
        return MovieContent(QUrl::fromLocalFile(QString::fromStdString(movie().string())), std::nullopt, std::nullopt,
                            std::nullopt);
    }
    // The frame as ffmpeg decodes it, apart from the compositor.
    static QImage decodedFrame(int index)
    {
        const auto path = *folder_ / ("frame-" + std::to_string(index) + ".png");
        // The select filter lets through only the frame whose number n equals index, counted from
        // zero; the backslash keeps ffmpeg from taking the comma as the end of the filter.
        run("ffmpeg -v error -y -i " + quoted(movie()) + " -vf 'select=eq(n\\," + std::to_string(index) +
            ")' -frames:v 1 " + quoted(path));
        return QImage(QString::fromStdString(path.string()));
    }

    // Set only between the suite's set-up and tear-down; movie() dereferences it, so nothing that
    // needs the movie may run outside that span.
    static inline wren::test::TemporaryFolder* folder_ = nullptr;
};

TEST_F(MovieFrameThumbnailTest, GivesTheFrameAtTheTimeFittedIntoTheBound)
{
    // Settings without a look: the frame is drawn as it is, at 200 x 112.5 rounded to 200 x 113.
    const auto png = videoPngDataThumbnail(SnapshotSettings(), content(), frameTime);
    ASSERT_TRUE(png);
    const QImage thumbnail = QImage::fromData(*png, "PNG");
    ASSERT_EQ(thumbnail.size(), QSize(200, 113));
    // Brings a decoded frame to the thumbnail's exact size, as psnr() needs; the aspect ratio is
    // ignored because 200 x 113 is not quite 16:9.
    const auto scaled = [&](const QImage& frame) {
        return frame.scaled(thumbnail.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    const double right = psnr(thumbnail, scaled(decodedFrame(framesBefore)));
    EXPECT_GT(right, 25);
    // Frames 4 and 6 must score at least 10 dB lower, a mean squared error ten times as large, so
    // a thumbnail taken one frame off fails.
    for (int neighbour : {framesBefore - 1, framesBefore + 1})
        EXPECT_LT(psnr(thumbnail, scaled(decodedFrame(neighbour))), right - 10) << neighbour;
}

TEST_F(MovieFrameThumbnailTest, ALookIsDrawnAroundTheFrame)
{
    const auto png = videoPngDataThumbnail(SnapshotSettings::makeBuiltInDefault(), content(), frameTime);
    ASSERT_TRUE(png);
    const QImage thumbnail = QImage::fromData(*png, "PNG");
    // The default look lays the frame out on a wider background: no longer the frame's 16:9.
    EXPECT_EQ(thumbnail.width(), 200);
    EXPECT_GT(thumbnail.height(), 120);
    EXPECT_LE(thumbnail.height(), 200);
}

TEST_F(MovieFrameThumbnailTest, WithoutAFrameAtTheTimeGivesNoneSilently)
{
    // The time asked for, 6000 / 600, is 10 s, past the end of the one-second movie. The capture
    // must start before the call to see its entries.
    testing::CapturedLog log;
    EXPECT_EQ(videoPngDataThumbnail(SnapshotSettings(), content(), RationalTime(6000, 600)), std::nullopt);
    EXPECT_FALSE(log.contains("videoPngDataThumbnail"));
}

TEST(MovieFrameThumbnail, WithoutAMainVideoGivesNoneAndTwoEntries)
{
    testing::CapturedLog log(wren::LogLevel::error);
    EXPECT_EQ(videoPngDataThumbnail(SnapshotSettings(), MovieContent(), frameTime), std::nullopt);
    const auto errors = log.errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "main video asset is nil");
    // Searching back from position 0 can match only at the start, so the entry's prefix is fixed
    // and the text after it is free.
    EXPECT_EQ(errors[1].rfind("videoPngDataThumbnail(for:at:):415 error : ", 0), 0u) << errors[1];
}

} // namespace
} // namespace corvane
