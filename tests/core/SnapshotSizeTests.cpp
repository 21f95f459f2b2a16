#include "CorvaneCore/model/builtin/BuiltInSnapshotAttributes.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "CorvaneCore/snapshot/Layout.h"
#include "CorvaneCore/snapshot/SnapshotEngine.h"
#include "CorvaneCore/snapshot/SnapshotFactory.h"
#include "tests/core/SnapshotTestImages.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <numbers>
#include <optional>
#include <ostream>

namespace corvane {
namespace {

const QString sizeCode = QStringLiteral("func greet(name: String) -> String {\n"
                                    "    let greeting = \"Hello, \" + name\n"
                                    "    return greeting\n"
                                    "}\n");

// Code in a red window frame on a blue canvas: every part has a colour of its own, so the
// frame and the code can be found in the picture.
SnapshotAttributes framedLook(std::optional<std::string> imageSize = std::nullopt)
{
    SnapshotAttributes attributes;
    attributes.drawBackground = true;
    attributes.backgroundAttributes.color = Color::hex("#0000FF");
    attributes.drawIntermediate = true;
    attributes.intermediateAttributes.drawButtons = false;
    attributes.intermediateAttributes.useThemeColor = false;
    attributes.intermediateAttributes.color = Color::hex("#FF0000");
    attributes.textAttributes.padding = Padding(20);
    attributes.textAttributes.fontSize = 20;
    attributes.textAttributes.language = "swift";
    attributes.textAttributes.theme = "atom-one-dark";
    attributes.imageAttributes.padding = Padding(40);
    attributes.imageSize = std::move(imageSize);
    return attributes;
}

// Canvas rectangle in top-down picture pixels.
struct Box {
    int left = 0, top = 0, right = -1, bottom = -1; // inclusive

    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    bool isEmpty() const { return right < left || bottom < top; }
    double centreX() const { return (left + right + 1) / 2.0; }
    double centreY() const { return (top + bottom + 1) / 2.0; }
};

std::ostream& operator<<(std::ostream& out, const Box& box)
{
    return out << "(" << box.left << ", " << box.top << ") " << box.width() << " x " << box.height();
}

bool differs(QRgb pixel, QRgb from, int threshold)
{
    return std::abs(qRed(pixel) - qRed(from)) > threshold || std::abs(qGreen(pixel) - qGreen(from)) > threshold
        || std::abs(qBlue(pixel) - qBlue(from)) > threshold;
}

// The box of the pixels inside `within` that differ from the colour.
Box boxOfPixelsOtherThan(const QImage& image, QRgb color, const Box& within, int threshold)
{
    Box box{within.right + 1, within.bottom + 1, within.left - 1, within.top - 1};
    for (int y = within.top; y <= within.bottom; ++y)
        for (int x = within.left; x <= within.right; ++x) {
            if (!differs(image.pixel(x, y), color, threshold)) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    return box;
}

struct Parts {
    QImage picture;
    Box frame;
    Box code;
};

Parts snapshotParts(const SnapshotAttributes& attributes)
{
    const auto image = SnapshotFactory(attributes).snapshot(sizeCode);
    EXPECT_TRUE(image.has_value());
    if (!image) return {};
    const QImage picture = image->convertToFormat(QImage::Format_ARGB32);
    const Box whole{0, 0, picture.width() - 1, picture.height() - 1};
    const Box frame = boxOfPixelsOtherThan(picture, qRgb(0, 0, 255), whole, 60);
    // The code is what is not frame inside the frame, a little in from its anti-aliased edge.
    const Box inside{frame.left + 2, frame.top + 2, frame.right - 2, frame.bottom - 2};
    return {picture, frame, boxOfPixelsOtherThan(picture, qRgb(255, 0, 0), inside, 60)};
}

struct SizeCase {
    const char* name;
    // The request as a function of the natural canvas size.
    std::function<std::string(double width, double height)> request;
    std::function<std::pair<double, double>(double width, double height)> expectedCanvas;
};

std::ostream& operator<<(std::ostream& out, const SizeCase& c) { return out << c.name; }

class SnapshotSize : public ::testing::TestWithParam<SizeCase> {};

// Requests are made against the natural picture's own size (its canvas in whole pixels).
// Whatever size is asked, the code bitmap is drawn once at its natural proportions: the window
// and the code keep their shape and their proportion to each other, sit in the middle of the
// requested canvas, and no code is cut off.
TEST_P(SnapshotSize, FitsTheWholeWindowIntoTheRequestedCanvas)
{
    const Parts natural = snapshotParts(framedLook());
    ASSERT_FALSE(natural.frame.isEmpty());
    ASSERT_FALSE(natural.code.isEmpty());
    const double width = natural.picture.width(), height = natural.picture.height();

    const SizeCase& c = GetParam();
    const std::string request = c.request(width, height);
    const Parts sized = snapshotParts(framedLook(request.empty() ? std::nullopt : std::optional(request)));
    const auto [expectedWidth, expectedHeight] = c.expectedCanvas(width, height);
    EXPECT_NEAR(sized.picture.width(), expectedWidth, 0.5 + 1e-9);
    EXPECT_NEAR(sized.picture.height(), expectedHeight, 0.5 + 1e-9);

    // The window keeps its proportions, is as large as the canvas lets it be beside the padding
    // scaled with it, and is centred.
    const double scale = std::min(sized.picture.width() / width, sized.picture.height() / height);
    EXPECT_NEAR(sized.frame.width(), natural.frame.width() * scale, 2 + 0.01 * sized.frame.width()) << sized.frame;
    EXPECT_NEAR(sized.frame.height(), natural.frame.height() * scale, 2 + 0.01 * sized.frame.height()) << sized.frame;
    EXPECT_NEAR(sized.frame.centreX(), sized.picture.width() / 2.0, 1.5);
    EXPECT_NEAR(sized.frame.centreY(), sized.picture.height() / 2.0, 1.5);

    // The code scales with the window and stays where it was in it: nothing is cropped.
    EXPECT_NEAR(sized.code.width(), natural.code.width() * scale, 3 + 0.02 * sized.code.width()) << sized.code;
    EXPECT_NEAR(sized.code.height(), natural.code.height() * scale, 3 + 0.02 * sized.code.height()) << sized.code;
    EXPECT_NEAR(sized.code.left - sized.frame.left, (natural.code.left - natural.frame.left) * scale, 3);
    EXPECT_NEAR(sized.code.top - sized.frame.top, (natural.code.top - natural.frame.top) * scale, 3);
}

std::string text(double value) { return std::to_string(value); }

INSTANTIATE_TEST_SUITE_P(
    Requests, SnapshotSize,
    ::testing::Values(
        SizeCase{"Natural", [](double, double) { return std::string(); },
                 [](double w, double h) { return std::pair{w, h}; }},
        SizeCase{"ExactlyTheNaturalSize", [](double w, double h) { return "w=" + text(w) + ",h=" + text(h); },
                 [](double w, double h) { return std::pair{w, h}; }},
        SizeCase{"TwiceTheNaturalSize", [](double w, double h) { return "w=" + text(2 * w) + ",h=" + text(2 * h); },
                 [](double w, double h) { return std::pair{2 * w, 2 * h}; }},
        SizeCase{"WideCard", [](double, double) { return std::string("w=1200,h=630"); },
                 [](double, double) { return std::pair{1200.0, 630.0}; }},
        SizeCase{"TallCard", [](double, double) { return std::string("w=400,h=1600"); },
                 [](double, double) { return std::pair{400.0, 1600.0}; }},
        SizeCase{"WidthOnly", [](double, double) { return std::string("w=1500"); },
                 [](double, double h) { return std::pair{1500.0, h}; }},
        SizeCase{"HeightOnly", [](double, double) { return std::string("h=900"); },
                 [](double w, double) { return std::pair{w, 900.0}; }},
        SizeCase{"RatioOnly", [](double, double) { return std::string("r=3"); },
                 [](double w, double) { return std::pair{w, w / 3}; }}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(SnapshotSizeRequest, ExactlyTheNaturalSizeGivesTheNaturalPicture)
{
    const Parts natural = snapshotParts(framedLook());
    const Parts same = snapshotParts(framedLook("w=" + text(natural.picture.width()) + ",h=" + text(natural.picture.height())));
    ASSERT_EQ(same.picture.size(), natural.picture.size());
    EXPECT_TRUE(matchesGolden(GraphicsImage::fromRaster(Raster::fromQImage(same.picture)), "snapshot-size-natural"));
    EXPECT_EQ(same.picture, natural.picture);
}

TEST(SnapshotSizeRequest, AWideCardMatchesItsGolden)
{
    const auto image = SnapshotFactory(*BuiltInSnapshotAttributes::lookup("default")).snapshot(sizeCode);
    auto attributes = *BuiltInSnapshotAttributes::lookup("default");
    attributes.imageSize = "w=1200,h=630";
    const auto card = SnapshotFactory(attributes).snapshot(sizeCode);
    ASSERT_TRUE(card.has_value());
    EXPECT_EQ(card->size(), QSize(1200, 630));
    EXPECT_TRUE(matchesGolden(GraphicsImage::fromRaster(Raster::fromQImage(*card)), "snapshot-size-card"));
}

// A logo belongs to the canvas, never to the code bitmap: an unframed code with a logo has no
// empty logo band inside its own bitmap, whatever size is asked.
TEST(SnapshotSizeRequest, TheLogoBandIsTheCanvasOnly)
{
    QImage logo(60, 30, QImage::Format_ARGB32);
    logo.fill(Qt::green);
    for (const std::optional<std::string>& request : {std::optional<std::string>(), std::optional<std::string>("w=900,h=700")}) {
        SnapshotAttributes attributes = framedLook(request);
        attributes.drawIntermediate = false;
        attributes.drawLogo = true;
        attributes.logoAttributes.logo = Image(logo);
        attributes.logoAttributes.position = Position::bottomCenter;
        const auto bitmap = SnapshotFactory::renderText(sizeCode, attributes);
        ASSERT_TRUE(bitmap.has_value());
        attributes.drawLogo = false;
        attributes.imageSize.reset();
        const auto withoutLogo = SnapshotFactory::renderText(sizeCode, attributes);
        ASSERT_TRUE(withoutLogo.has_value());
        EXPECT_EQ(bitmap->size(), withoutLogo->size()) << request.value_or("natural");
    }
}

// The default preset's canvas is 922.14 x 634.14 units for some code: the picture snaps to whole
// pixels and its background covers every one of them, bar the rounded corners.
TEST(SnapshotCanvas, SnapsToWholePixelsAndTheBackgroundCoversThemAll)
{
    const auto attributes = *BuiltInSnapshotAttributes::lookup("default");
    const SnapshotFactory factory(attributes);
    const auto image = factory.snapshot(sizeCode);
    ASSERT_TRUE(image.has_value());
    const wren::Size exact = factory.size(QVariant(sizeCode));
    EXPECT_NE(exact.width, std::round(exact.width)); // the case is one of a fractional canvas
    EXPECT_NEAR(image->width(), exact.width, 1.5);
    EXPECT_NEAR(image->height(), exact.height, 1.5);
    const int radius = 30;
    for (int x = radius; x < image->width() - radius; ++x) {
        ASSERT_EQ(image->pixelColor(x, 0).alpha(), 255) << "top row, x " << x;
        ASSERT_EQ(image->pixelColor(x, image->height() - 1).alpha(), 255) << "bottom row, x " << x;
    }
    for (int y = radius; y < image->height() - radius; ++y) {
        ASSERT_EQ(image->pixelColor(0, y).alpha(), 255) << "left column, y " << y;
        ASSERT_EQ(image->pixelColor(image->width() - 1, y).alpha(), 255) << "right column, y " << y;
    }
}

TEST(SnapshotCanvas, APictureBeyondTheLimitIsRefusedWithItsSize)
{
    for (const auto& [request, width, height] : {std::tuple{"w=100000,h=100000", 100000.0, 100000.0},
                                                 std::tuple{"w=16385,h=16384", 16385.0, 16384.0},
                                                 std::tuple{"w=1e300,h=2", 1e300, 2.0}}) {
        SnapshotAttributes attributes = framedLook(request);
        for (const bool image : {false, true}) {
            QImage picture(40, 30, QImage::Format_ARGB32);
            picture.fill(Qt::white);
            const SnapshotFactory factory(attributes);
            const auto result = image ? factory.snapshotImage(picture) : factory.snapshotImage(sizeCode);
            ASSERT_FALSE(result.has_value()) << request;
            EXPECT_EQ(result.error().code, SnapshotError::Code::canvasTooLarge);
            EXPECT_EQ(result.error().canvas, (wren::Size{width, height}));
        }
    }
    // The largest canvas allowed is made.
    const auto limit = SnapshotFactory(framedLook("w=16384,h=16384")).snapshotImage(sizeCode);
    ASSERT_TRUE(limit.has_value());
    EXPECT_EQ(limit->size(), QSize(16384, 16384));
    EXPECT_EQ(errorDescription(SnapshotError::canvasTooLarge({100000, 100000})),
              "The snapshot would be 100000 x 100000 = 10000000000 pixels; at most 268435456 pixels can be rendered.");
}

// Code far taller than 32,767 pixels (OpenCV's limit for a side of many calls) renders whole.
TEST(SnapshotCanvas, TallCodeRendersWhole)
{
    QString lines;
    for (int i = 0; i < 2000; ++i) lines += QStringLiteral("let value%1 = %1 * 2 // line %1\n").arg(i);
    SnapshotAttributes attributes = *BuiltInSnapshotAttributes::lookup("default");
    attributes.textAttributes.language = "swift";
    const SnapshotFactory factory(attributes);
    const auto image = factory.snapshot(lines);
    ASSERT_TRUE(image.has_value());
    const wren::Size exact = factory.size(QVariant(lines));
    EXPECT_GT(image->height(), 32767);
    EXPECT_NEAR(image->height(), exact.height, 1.5);
    // The last line is drawn: just above the frame's bottom room lie colours other than the
    // frame's own (canvas units, y up: image padding 96, text padding 36).
    const QColor frame = canvasPixel(*image, 96 + 10, 96 + 10);
    bool text = false;
    for (int y = 96 + 38; y < 96 + 60 && !text; ++y)
        for (int x = 96 + 36; x < 96 + 400 && !text; ++x) text = !sameColor(canvasPixel(*image, x, y), frame, 60);
    EXPECT_TRUE(text);
}

// ---- Rotation and perspective, on a content whose corners can be told apart ----

// 200 x 100, green, with a red square in its top-left corner (top: the larger y).
QImage markedContent()
{
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(Qt::green);
    QPainter painter(&image);
    painter.fillRect(0, 0, 50, 50, Qt::red); // QImage rows run top-down
    return image;
}

// The centre of the red pixels of the rendered snapshot, in canvas units (y up).
std::pair<double, double> redCentre(const QImage& picture)
{
    double sumX = 0, sumY = 0, count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.alpha() > 200 && c.red() > 200 && c.green() < 60) {
                sumX += x + 0.5;
                sumY += picture.height() - y - 0.5;
                ++count;
            }
        }
    return {sumX / count, sumY / count};
}

TEST(SnapshotTurn, PositiveDegreesTurnAnticlockwise)
{
    SnapshotAttributes attributes;
    attributes.imageAttributes.imageEffectsAttributes.rotation = 90;
    const auto image = SnapshotFactory(attributes).snapshot(markedContent());
    ASSERT_TRUE(image.has_value());
    // Turned a quarter anticlockwise, the top-left corner lies bottom-left.
    const auto [x, y] = redCentre(*image);
    EXPECT_LT(x, image->width() / 2.0);
    EXPECT_LT(y, image->height() / 2.0);
}

// The height of the drawn content along a column, in pixels.
int drawnHeight(const QImage& picture, int column)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) count += picture.pixelColor(column, y).alpha() > 128;
    return count;
}

int drawnWidth(const QImage& picture, int row)
{
    int count = 0;
    for (int x = 0; x < picture.width(); ++x) count += picture.pixelColor(x, row).alpha() > 128;
    return count;
}

// One unit of the perspective point turns the content by 20 degrees, seen with a focal length
// of 15 mm on a 36 mm frame as wide as the content: a turn about the vertical axis brings the
// left edge nearer by sin 20° · 200 and sends the right one as far away.
TEST(SnapshotPerspective, OneUnitIsTwentyDegreesAtFocalLengthFifteen)
{
    QImage content(400, 200, QImage::Format_ARGB32);
    content.fill(Qt::white);
    const double focal = 15.0 / 36.0 * 400, offset = std::sin(20 * std::numbers::pi / 180) * 200;
    const double expectedRatio = (focal + offset) / (focal - offset);

    // Room enough around the content for its nearer edge to show whole.
    SnapshotAttributes yawed;
    yawed.imageAttributes.padding = Padding(300);
    yawed.imageAttributes.imageEffectsAttributes.perpectivePoint = {1, 0};
    const auto turned = SnapshotFactory(yawed).snapshot(content);
    ASSERT_TRUE(turned.has_value());
    int first = 0, last = turned->width() - 1;
    while (first < last && drawnHeight(*turned, first) == 0) ++first;
    while (last > first && drawnHeight(*turned, last) == 0) --last;
    const int left = drawnHeight(*turned, first + 2), right = drawnHeight(*turned, last - 2);
    ASSERT_GT(right, 0);
    EXPECT_GT(left, right); // the left edge comes nearer
    EXPECT_NEAR(static_cast<double>(left) / right, expectedRatio, 0.06 * expectedRatio);

    SnapshotAttributes pitched;
    pitched.imageAttributes.padding = Padding(300);
    pitched.imageAttributes.imageEffectsAttributes.perpectivePoint = {0, 1};
    const auto tilted = SnapshotFactory(pitched).snapshot(content);
    ASSERT_TRUE(tilted.has_value());
    int topRow = 0, bottomRow = tilted->height() - 1;
    while (topRow < bottomRow && drawnWidth(*tilted, topRow) == 0) ++topRow;
    while (bottomRow > topRow && drawnWidth(*tilted, bottomRow) == 0) --bottomRow;
    // A positive y sends the top edge away: it is narrower than the bottom one.
    const int top = drawnWidth(*tilted, topRow + 2), bottom = drawnWidth(*tilted, bottomRow - 2);
    EXPECT_LT(top, bottom);
}

} // namespace
} // namespace corvane
