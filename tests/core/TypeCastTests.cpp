/*
 * Checks that cast returns a QVariant's value only when the variant already holds the requested
 * type, and std::nullopt otherwise.
 */
#include "CorvaneCore/imaging/TypeCast.h"

#include <QString>

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(TypeCast, GivesTheValueOnlyWhenItHasTheTargetType)
{
    EXPECT_EQ(cast<bool>(QVariant(true)), true);
    EXPECT_EQ(cast<bool>(QVariant(false)), false);
    // QVariant itself could convert 1 or "true" to bool; cast must not use such conversions. The
    // same goes for the URL and byte array given as strings below.
    EXPECT_EQ(cast<bool>(QVariant(1)), std::nullopt);
    EXPECT_EQ(cast<bool>(QVariant(QStringLiteral("true"))), std::nullopt);

    const QVariantMap window{{QStringLiteral("windowId"), 42}};
    EXPECT_EQ(cast<QVariantMap>(QVariant(window)), window);
    EXPECT_EQ(cast<QVariantMap>(QVariant(QStringLiteral("{}"))), std::nullopt);

    const QUrl url(QStringLiteral("file:///tmp/a.png"));
    EXPECT_EQ(cast<QUrl>(QVariant(url)), url);
    EXPECT_EQ(cast<QUrl>(QVariant(url.toString())), std::nullopt);

    EXPECT_EQ(cast<QByteArray>(QVariant(QByteArray("png"))), QByteArray("png"));
    EXPECT_EQ(cast<QByteArray>(QVariant(QStringLiteral("png"))), std::nullopt);

    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    const std::optional<QImage> castImage = cast<QImage>(QVariant(image));
    ASSERT_TRUE(castImage.has_value());
    EXPECT_EQ(*castImage, image);
    // An empty variant has no type, so the result is nullopt and not a null QImage.
    EXPECT_EQ(cast<QImage>(QVariant()), std::nullopt);
}

} // namespace
} // namespace corvane
