/*
 * Checks what a document's content renders to, both the full still and its PNG thumbnail. Contents
 * are painted or written here and rendered with a bare look or the built-in default one, then the
 * PNG bytes are decoded again so that sizes and pixels can be compared. A render that gives
 * nothing becomes a null image on the way, so it shows as a wrong size and not as a crash.
 */
#include "Corvane/documents/DocumentRendering.h"

#include "Corvane/controls/ImageLookup.h"
#include "Corvane/services/AppConfig.h"

#include "tests/support/CapturedLog.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace corvane {
namespace {

// A picture with something to see in every part: a gradient, a disc and a bar.
QImage stillPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(30, 90, 200));
    gradient.setColorAt(1, QColor(240, 180, 40));
    // A new QImage holds uninitialised memory, so the gradient has to cover the whole picture
    // before the shapes go on top.
    painter.fillRect(image.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(220, 40, 60));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(width * 0.3, height * 0.5), height * 0.3, height * 0.3);
    painter.fillRect(QRectF(width * 0.6, height * 0.2, width * 0.3, height * 0.15), Qt::white);
    return image;
}

// Settings whose look draws nothing around the content: the still is the picture as it is.
SnapshotSettings plainLook()
{
    SnapshotSettings settings;
    // An explicit look with default values, not an absent one: a test below reaches through this
    // optional to set the final size.
    settings.snapshotAttributes = SnapshotAttributes();
    return settings;
}

QImage decoded(const std::optional<QByteArray>& png)
{
    if (!png) return {};
    return QImage::fromData(*png, "PNG");
}

const QString stillCode = QStringLiteral("let answer = 42 // the answer\nprint(answer)");

TEST(StillRendering, ThumbnailsAreFittedIntoTheBoundWithOrWithoutALook)
{
    struct Case {
        QSize still;
        QSize thumbnail;
    };
    // The longer side becomes 200, whichever it is: 1000 × 500 is scaled by 0.2 to 200 × 100, and
    // 400 × 800 by 0.25 to 100 × 200.
    const Case cases[] = {
        {{1000, 500}, {200, 100}},
        {{400, 800}, {100, 200}},
        {{600, 600}, {200, 200}},
        {{100, 50}, {200, 100}}, // enlarged
    };
    for (const auto& [still, thumbnail] : cases) {
        const QImage content = stillPicture(still.width(), still.height());
        ASSERT_EQ(snapshotImage(plainLook(), content).value_or(QImage()).size(), still);
        EXPECT_EQ(decoded(imagePngDataThumbnail(plainLook(), content)).size(), thumbnail) << still.width();
        // Settings without a look of their own render with the core's defaults, fitted all the same.
        EXPECT_EQ(decoded(imagePngDataThumbnail(SnapshotSettings(), content)).size(), thumbnail) << still.width();
    }
}

TEST(StillRendering, TheThumbnailKeepsTheProportionsOfTheStill)
{
    const SnapshotSettings settings = SnapshotSettings::makeBuiltInDefault();
    for (const StillContent& content : {StillContent(stillCode), StillContent(stillPicture(900, 300))}) {
        const auto still = snapshotImage(settings, content);
        ASSERT_TRUE(still);
        const QImage thumbnail = decoded(imagePngDataThumbnail(settings, content));
        ASSERT_FALSE(thumbnail.isNull());
        EXPECT_EQ(std::max(thumbnail.width(), thumbnail.height()), 200);
        const double stillRatio = double(still->width()) / still->height();
        // Whole pixels cannot keep a ratio exactly, hence the 2 percent: a still of 3 to 1 would
        // need a height of 66.7 at a width of 200, and 67 gives 2.985.
        EXPECT_NEAR(double(thumbnail.width()) / thumbnail.height(), stillRatio, stillRatio * 0.02);
    }
}

TEST(StillRendering, TheStillKeepsTheSettingsOwnFinalSize)
{
    SnapshotSettings settings = plainLook();
    settings.snapshotAttributes->finalSize = {50, 50};
    const QImage content = stillPicture(1000, 500);
    // The thumbnail is rendered first, so that a size it left behind in the settings would show in
    // the two checks after it. The still then fits 1000 × 500 into 50 × 50, which gives 50 × 25.
    ASSERT_TRUE(imagePngDataThumbnail(settings, content));
    EXPECT_EQ(settings.snapshotAttributes->finalSize, (wren::Size{50, 50}));
    EXPECT_EQ(snapshotImage(settings, content).value_or(QImage()).size(), QSize(50, 25));
}

TEST(StillRendering, NothingRendersNothing)
{
    EXPECT_EQ(snapshotImage(plainLook(), QImage()), std::nullopt);
    EXPECT_EQ(imagePngDataThumbnail(plainLook(), QImage()), std::nullopt);
}

// Rendering it would be refused at every update: the application's icon stands for it, and the
// log says why.
TEST(StillRendering, ATextTooLargeForItsSnapshotHasTheApplicationIcon)
{
    // 60000 lines of 80 letters and a line break, 4,860,000 characters in all.
    const QString large = QString(QString(80, u'x') + u'\n').repeated(60000);
    testing::CapturedLog log(wren::LogLevel::error);
    const QImage thumbnail = decoded(imagePngDataThumbnail(plainLook(), large));
    const QImage icon = image(QStringLiteral("AppIcon"), AppConfig::thumbnailSize);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(thumbnail.size(), icon.size());
    // QImage's comparison finds images of different formats unequal, so both are brought to one
    // format before their pixels are compared.
    EXPECT_EQ(thumbnail.convertToFormat(QImage::Format_ARGB32), icon.convertToFormat(QImage::Format_ARGB32));
    EXPECT_TRUE(log.containsError("imagePngDataThumbnail(for:): The snapshot would be "));
}

TEST(StillRendering, ThumbnailsMatchTheirGoldens)
{
    const SnapshotSettings settings = SnapshotSettings::makeBuiltInDefault();
    EXPECT_TRUE(matchesGolden(decoded(imagePngDataThumbnail(settings, stillCode)), "document-thumbnail-text"));
    EXPECT_TRUE(matchesGolden(decoded(imagePngDataThumbnail(settings, stillPicture(960, 600))), "document-thumbnail-image"));
}

} // namespace
} // namespace corvane
