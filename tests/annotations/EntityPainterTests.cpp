#include "Corvane/annotations/EntityPainter.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace corvane {
namespace {

// A 100 x 100 image painted through a transform that puts y up, as the overlay's is.
class EntityPainterTest : public ::testing::Test {
protected:
    EntityPainterTest() : image(100, 100, QImage::Format_ARGB32_Premultiplied)
    {
        image.fill(Qt::transparent);
    }

    template <typename Paint>
    void paint(Paint&& steps)
    {
        QPainter painter(&image);
        painter.setTransform(QTransform(1, 0, 0, -1, 0, image.height()));
        QPainterEntityPainter entityPainter(painter);
        steps(entityPainter);
    }

    // The colour at overlay point (x, y), y up.
    QColor at(int x, int y) const { return image.pixelColor(x, image.height() - 1 - y); }

    QImage image;
};

TEST_F(EntityPainterTest, HandlesAreWhiteSquaresWithABlackBorder)
{
    paint([](EntityPainter& painter) { drawHandles(painter, {{10, 20, 11, 11}}); });
    EXPECT_EQ(at(15, 25), QColor(Qt::white));
    EXPECT_EQ(at(9, 25), QColor(Qt::black));
    EXPECT_EQ(at(15, 32), QColor(Qt::black));
    EXPECT_EQ(at(15, 34), QColor(Qt::transparent));
    // y up: nothing near the image's top.
    EXPECT_EQ(at(15, 75), QColor(Qt::transparent));
}

TEST_F(EntityPainterTest, StrokesFramesAndLinesWithoutFillingThem)
{
    paint([](EntityPainter& painter) {
        painter.strokeRect({20, 20, 40, 30}, Qt::white, 2);
        painter.strokePolyline({{10, 80}, {90, 80}}, Qt::red, 2);
        painter.strokePolyline({{50, 5}}, Qt::red, 2);
    });
    EXPECT_EQ(at(40, 20), QColor(Qt::white));
    EXPECT_EQ(at(20, 35), QColor(Qt::white));
    EXPECT_EQ(at(40, 35), QColor(Qt::transparent));
    EXPECT_EQ(at(50, 80), QColor(Qt::red));
    EXPECT_EQ(at(50, 5), QColor(Qt::transparent));
}

} // namespace
} // namespace corvane
