/*
 * Checks how allScreensFrame joins the grabs of several displays into one image. The test displays
 * are each painted in one flat colour, so a grab laid at the wrong place shows up as a wrong
 * colour at a sampled pixel. The second test covers input that yields no frame at all.
 */
#include "Corvane/main-view/ScreensFrame.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// Each display's own picture lands where the display lies, whatever the displays' arrangement.
TEST(ScreensFrameTest, EachDisplaysGrabIsLaidWhereTheDisplayLies)
{
    struct Case {
        const char* name;
        std::vector<DisplayGrab> grabs;
        QSize size;
        // Points are in the frame's own coordinates, counted from the top-left of the displays'
        // union: with one display at (-20, -10), the display at (0, 0) starts at frame pixel (20,
        // 10).
        std::vector<std::pair<QPoint, QColor>> samples;
    };
    const QColor red(Qt::red), blue(Qt::blue), none(Qt::transparent);
    const std::vector<Case> cases{
        {"one", {{QRect(0, 0, 40, 30), filled({40, 30}, red)}}, {40, 30}, {{{0, 0}, red}, {{39, 29}, red}}},
        {"side by side, of two heights",
         {{QRect(0, 0, 40, 30), filled({40, 30}, red)}, {QRect(40, 0, 20, 50), filled({20, 50}, blue)}},
         {60, 50},
         {{{39, 29}, red}, {{40, 0}, blue}, {{59, 49}, blue}, {{10, 40}, none}}},
        {"one left of and above the origin",
         {{QRect(0, 0, 40, 30), filled({40, 30}, red)}, {QRect(-20, -10, 20, 10), filled({20, 10}, blue)}},
         {60, 40},
         {{{0, 0}, blue}, {{19, 9}, blue}, {{20, 10}, red}, {{59, 39}, red}, {{0, 39}, none}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frame = allScreensFrame(c.grabs);
        // Asserted, because the checks below dereference the frame.
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->size(), c.size);
        for (const auto& [point, colour] : c.samples) EXPECT_EQ(frame->pixelColor(point), colour) << point.x() << "," << point.y();
    }
}

TEST(ScreensFrameTest, NoDisplayOrAMissingGrabGivesNone)
{
    EXPECT_FALSE(allScreensFrame({}));
    EXPECT_FALSE(allScreensFrame({{QRect(0, 0, 40, 30), filled({40, 30}, Qt::red)}, {QRect(40, 0, 20, 50), QImage()}}));
}

} // namespace
} // namespace corvane
