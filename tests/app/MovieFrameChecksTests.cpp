// The measures that check an exported movie's effects, on pictures drawn here: each tells the
// effect it is for from the frame without it, and from the same effect elsewhere.
#include "tests/app/MovieFrameChecks.h"

#include "tests/support/CameraStandInFeed.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace corvane {
namespace {

using testing::CameraStandInFeed;

// A movie's frame: a grey margin around the video area, which shows bars in FFmpeg's test
// pattern colours, a rainbow band and a dark square in its top-left quarter, darkening downwards.
const QRect videoArea(24, 12, 272, 170);

QImage plainFrame()
{
    QImage frame(320, 200, QImage::Format_RGB32);
    frame.fill(QColor(90, 90, 100));
    QPainter painter(&frame);
    const QColor bars[] = {Qt::black, Qt::red, Qt::cyan, Qt::magenta, Qt::blue, Qt::yellow, Qt::green, Qt::white};
    const int barWidth = videoArea.width() / int(std::size(bars));
    for (int bar = 0; bar < int(std::size(bars)); ++bar)
        painter.fillRect(videoArea.left() + bar * barWidth, videoArea.top(), barWidth, videoArea.height(), bars[bar]);
    QLinearGradient rainbow(videoArea.left(), 0, videoArea.right(), 0);
    rainbow.setColorAt(0, Qt::red);
    rainbow.setColorAt(0.33, Qt::green);
    rainbow.setColorAt(0.66, Qt::blue);
    rainbow.setColorAt(1, Qt::red);
    painter.fillRect(videoArea.left(), videoArea.top() + 120, videoArea.width(), 20, rainbow);
    painter.fillRect(videoArea.left() + 40, videoArea.top() + 20, 30, 30, QColor(30, 30, 30));
    // Darker downwards, so that each row differs from the others.
    QLinearGradient shade(0, videoArea.top(), 0, videoArea.bottom());
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 200));
    painter.fillRect(videoArea, shade);
    return frame;
}

// The frame with every component moved by up to `amount`, as coding moves it.
QImage withNoise(QImage frame, int amount)
{
    auto* random = QRandomGenerator::global();
    for (int y = 0; y < frame.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            const auto moved = [&](int value) { return std::clamp(value + random->bounded(-amount, amount + 1), 0, 255); };
            line[x] = qRgb(moved(qRed(line[x])), moved(qGreen(line[x])), moved(qBlue(line[x])));
        }
    }
    return frame;
}

// A zoom drawn as the compositor draws one: the whole frame scaled and moved so that the window
// of the video area fills the area.
QImage zoomedFrame(const QImage& plain, const QRectF& window)
{
    const QRectF shown(videoArea.left() + window.x() * videoArea.width(), videoArea.top() + window.y() * videoArea.height(),
                       window.width() * videoArea.width(), window.height() * videoArea.height());
    QTransform zoom;
    zoom.translate(videoArea.left(), videoArea.top());
    zoom.scale(videoArea.width() / shown.width(), videoArea.height() / shown.height());
    zoom.translate(-shown.left(), -shown.top());
    QImage frame(plain.size(), QImage::Format_RGB32);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(zoom);
    painter.drawImage(0, 0, plain);
    return frame;
}

TEST(MovieFrameChecksTest, AZoomIsToldByItsWindow)
{
    const QImage plain = plainFrame();
    const QRectF centre(0.25, 0.25, 0.5, 0.5);
    const QRectF topLeft(0.1, 0.1, 0.5, 0.5);
    const QRectF bottomLeft(0.1, 0.4, 0.5, 0.5);
    const QImage zoomed = withNoise(zoomedFrame(plain, topLeft), 6);
    const auto likeness = [&](const QImage& frame, const QRectF& window) {
        return testing::zoomLikeness(plain, frame, testing::zoomSource(videoArea, plain.size(), window));
    };

    const double shown = likeness(zoomed, topLeft);
    EXPECT_LT(shown, 0.2);
    // Another window, the same window upside down, and no zoom at all are far worse matches.
    EXPECT_GT(likeness(zoomed, centre), 3 * shown);
    EXPECT_GT(likeness(zoomed, bottomLeft), 3 * shown);
    EXPECT_GT(likeness(withNoise(plain, 6), topLeft), 1.0);
    // Frames of another size cannot be compared.
    EXPECT_GT(likeness(zoomed.scaled(160, 100), topLeft), 1e6);

    // The whole area as the window shows the frame as it is.
    EXPECT_EQ(testing::zoomSource(videoArea, plain.size(), QRectF(0, 0, 1, 1)), QRectF(plain.rect()));
    EXPECT_LT(testing::meanDifference(testing::scaledOver(plain, QRectF(plain.rect())), plain), 0.5);
}

TEST(MovieFrameChecksTest, AFocusDimsOnlyOutsideItsRectangle)
{
    const QImage plain = plainFrame();
    const QRect focus(videoArea.left() + 60, videoArea.top() + 30, 100, 60);
    QImage focused = plain;
    QPainter painter(&focused);
    const QRegion outside = QRegion(videoArea).subtracted(focus);
    painter.setClipRegion(outside);
    painter.fillRect(videoArea, QColor(0, 0, 0, 128));
    painter.end();

    const auto dimmed = testing::dimming(plain, withNoise(focused, 4), focus, videoArea);
    EXPECT_NEAR(dimmed.inside, 1.0, 0.03);
    EXPECT_NEAR(dimmed.outside, 0.5, 0.05);
    const auto plainAgain = testing::dimming(plain, withNoise(plain, 4), focus, videoArea);
    EXPECT_NEAR(plainAgain.inside, 1.0, 0.03);
    EXPECT_NEAR(plainAgain.outside, 1.0, 0.03);
}

// The camera stand-in's colour is found where the bubble is, and neither in the test pattern
// nor in the test pattern dimmed by a focus.
TEST(MovieFrameChecksTest, TheCameraColourIsFoundOnlyWhereTheBubbleIs)
{
    QTemporaryDir folder;
    const std::string pattern = folder.filePath("pattern.png").toStdString();
    ASSERT_EQ(std::system(("ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=320x200 -frames:v 1 '" + pattern + "'").c_str()),
              0);
    const QImage screen(QString::fromStdString(pattern));
    ASSERT_FALSE(screen.isNull());
    QImage dimmed = screen.convertToFormat(QImage::Format_RGB32);
    for (const int alpha : {64, 128, 192}) {
        SCOPED_TRACE(alpha);
        QImage shaded = dimmed;
        QPainter(&shaded).fillRect(shaded.rect(), QColor(0, 0, 0, alpha));
        EXPECT_LT(testing::colourShare(shaded, CameraStandInFeed::colour), 0.002);
    }
    EXPECT_LT(testing::colourShare(screen, CameraStandInFeed::colour), 0.002);

    QImage withBubble = screen.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&withBubble);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(CameraStandInFeed::colour);
    painter.drawEllipse(QRect(240, 120, 60, 60));
    painter.end();
    withBubble = withNoise(withBubble, 8);
    const double circle = 3.14159 * 30 * 30;
    EXPECT_NEAR(testing::colourShare(withBubble, CameraStandInFeed::colour), circle / (320 * 200), 0.01);
    EXPECT_NEAR(testing::colourShare(withBubble, CameraStandInFeed::colour, QRect(240, 120, 60, 60)), circle / 3600, 0.05);
    EXPECT_LT(testing::colourShare(withBubble, CameraStandInFeed::colour, QRect(0, 0, 200, 100)), 0.002);
}

TEST(MovieFrameChecksTest, TextInABandChangesItAndNoiseDoesNot)
{
    const QImage plain = plainFrame();
    const QRect band(videoArea.left(), videoArea.bottom() - 40, videoArea.width(), 40);
    QImage subtitled = plain;
    QPainter painter(&subtitled);
    painter.fillRect(QRect(band.center().x() - 60, band.top() + 8, 120, 24), QColor(0, 0, 0, 180));
    painter.setPen(Qt::white);
    painter.drawText(QRect(band.center().x() - 60, band.top() + 8, 120, 24), Qt::AlignCenter, "Hello");
    painter.end();

    EXPECT_GT(testing::changedShare(plain, withNoise(subtitled, 8), band), 0.1);
    EXPECT_LT(testing::changedShare(plain, withNoise(subtitled, 8), QRect(videoArea.topLeft(), QSize(videoArea.width(), 60))),
              0.001);
    EXPECT_LT(testing::changedShare(plain, withNoise(plain, 12), band), 0.001);
}

// A frame at a time is the one shown then; past the end there is none.
TEST(MovieFrameChecksTest, DecodesTheFrameShownAtATime)
{
    QTemporaryDir folder;
    const std::string movie = folder.filePath("two.mp4").toStdString();
    const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i color=c=red:size=64x48:rate=10:duration=1 "
                                "-f lavfi -i color=c=blue:size=64x48:rate=10:duration=1 -filter_complex concat=n=2 "
                                "-c:v libx264 -pix_fmt yuv420p '" + movie + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const QImage red = testing::decodedFrame(movie, 0.55);
    const QImage blue = testing::decodedFrame(movie, 1.45);
    ASSERT_EQ(red.size(), QSize(64, 48));
    ASSERT_EQ(blue.size(), QSize(64, 48));
    EXPECT_GT(qRed(red.pixel(32, 24)), 200);
    EXPECT_LT(qBlue(red.pixel(32, 24)), 60);
    EXPECT_GT(qBlue(blue.pixel(32, 24)), 200);
    EXPECT_LT(qRed(blue.pixel(32, 24)), 60);
    EXPECT_TRUE(testing::decodedFrame(movie, 5).isNull());
    EXPECT_TRUE(testing::decodedFrame(folder.filePath("missing.mp4").toStdString(), 0).isNull());
}

} // namespace
} // namespace corvane
