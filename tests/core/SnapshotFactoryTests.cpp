/*
 * Renders code and pictures through SnapshotFactory and checks the results by size and by the
 * colour at computed points. Expected geometry is measured rather than written down: codeSize lays
 * the text out, frameInBitmap hands that size to Layout, and the tests add room and padding by
 * hand. Points are canvas coordinates with y counted up from the bottom edge. renderText gives the
 * code bitmap with its frame, while snapshot gives the finished canvas with padding and background
 * around it. Tests that start from a fresh SnapshotAttributes also depend on its defaults.
 */
#include "CorvaneCore/imaging/PngData.h"
#include "CorvaneCore/model/builtin/BuiltInSnapshotAttributes.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "CorvaneCore/snapshot/CodeTextFrame.h"
#include "CorvaneCore/snapshot/Layout.h"
#include "CorvaneCore/snapshot/SnapshotFactory.h"
#include "tests/core/SnapshotTestImages.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <QFontInfo>

#include <cmath>

namespace corvane {
namespace {

using ButtonType = ButtonAttributes::ButtonType;

// Holds the keywords func, let and return, so a highlighted rendering must contain the keyword
// colour. The final line break adds no height, as LongLinesAreNeverWrapped shows for a shorter
// text.
const QString swiftCode = QStringLiteral("func greet(name: String) -> String {\n"
                                         "    let greeting = \"Hello, \" + name\n"
                                         "    return greeting\n"
                                         "}\n");

SnapshotAttributes defaultPreset()
{
    // EXPECT is used because the ASSERT macros return without a value and so compile only in void
    // functions. A missing preset therefore marks the test as failed, and value_or lets it carry
    // on with plain attributes instead of reading an empty optional.
    auto attributes = BuiltInSnapshotAttributes::lookup("default");
    EXPECT_TRUE(attributes.has_value());
    return attributes.value_or(SnapshotAttributes{});
}

// The natural size of the code as the factory sets it.
wren::Size codeSize(const QString& code, const SnapshotAttributes& attributes)
{
    // Leaves out the room around the text, so callers add textAttributes.padding themselves. Pass
    // the same attributes as to the rendering under test: font and theme both go into the measured
    // text.
    return CodeTextFrame(SnapshotFactory::attributedCode(code, attributes.textAttributes,
                                                         attributes.resolvedThemeAttributes()))
        .suggestedSize();
}

// A window frame with buttons around code with 10 units of room, no theme colour.
SnapshotAttributes framedCode()
{
    // Callers change single fields of this before rendering. With no theme set here, #336699 is
    // the colour to expect wherever the frame shows.
    SnapshotAttributes attributes;
    attributes.drawIntermediate = true;
    attributes.intermediateAttributes.drawButtons = true;
    attributes.intermediateAttributes.color = Color::hex("#336699");
    attributes.textAttributes.padding = Padding(10);
    attributes.textAttributes.language = "swift";
    return attributes;
}

// The frame of the code bitmap, in the bitmap's coordinates.
wren::Rect frameInBitmap(const QString& code, const SnapshotAttributes& attributes)
{
    // Only the size of the layout's frame is used. Layout places the frame inside the whole
    // canvas, but the bitmap from renderText starts at the frame itself, so the origin becomes 0,
    // 0. This needs drawIntermediate: without it the layout's frame has no width or height.
    const Layout layout(attributes, codeSize(code, attributes), attributes.textAttributes.padding);
    return {0, 0, layout.intermediateRect.size.width, layout.intermediateRect.size.height};
}

TEST(SnapshotFactory, CodeOfTheDefaultPresetIsFramedAndHighlighted)
{
    const auto attributes = defaultPreset();
    const SnapshotFactory factory(attributes);
    const auto image = factory.snapshot(swiftCode);
    ASSERT_TRUE(image.has_value());

    // The size: the code, its room, the button band and the room around the frame.
    const auto text = codeSize(swiftCode, attributes);
    const auto& room = attributes.textAttributes.padding;
    const auto& padding = attributes.imageAttributes.padding;
    // This is the unrounded size, so it can be compared with the sum to within 1e-9. Only the
    // rendered image needs the wider margin below.
    const auto size = factory.size(QVariant(swiftCode));
    EXPECT_NEAR(size.width, text.width + room.horizontal() + padding.horizontal(), 1e-9);
    EXPECT_NEAR(size.height,
                text.height + room.vertical() + attributes.intermediateAttributes.buttonAttributes.height +
                    padding.vertical(),
                1e-9);
    // The code bitmap is whole pixels (up to one short) and the canvas snaps to the nearest
    // whole pixel (half a pixel either way).
    EXPECT_NEAR(image->width(), size.width, 1.5);
    EXPECT_NEAR(image->height(), size.height, 1.5);

    // The background's rounded corners leave the canvas corners clear.
    for (const auto& [x, y] : {std::pair{0, 0}, {image->width() - 1, 0}, {0, image->height() - 1},
                               {image->width() - 1, image->height() - 1}})
        EXPECT_EQ(canvasPixel(*image, x, y).alpha(), 0) << x << ", " << y;

    // The buttons sit 8 below the frame's top, moved in by half the content's corner radius.
    const auto frame = frameInBitmap(swiftCode, attributes);
    // With y counted upwards, the frame's top edge is the bottom padding plus the frame's height,
    // and anything below that edge is reached by subtracting.
    const double frameTop = padding.bottom + frame.size.height;
    // 12 is the fixed offset of the first circle from the frame's left edge. A corner radius of 10
    // would add 5 to it.
    const double firstLeft = padding.leading + 12 + attributes.imageAttributes.borderAttributes.cornerRadius / 2;
    const char* const colors[] = {"#ff5e5a", "#fdbb44", "#10c74f"};
    // Adding the radius of 6 turns a left edge into a centre, and the circles repeat every 16
    // units.
    for (int index = 0; index < 3; ++index)
        EXPECT_TRUE(sameColor(canvasPixel(*image, firstLeft + 6 + 16 * index, frameTop - 18), hexColor(colors[index])))
            << "button " << index;

    // The frame takes the theme's background; keywords are drawn in the theme's keyword colour.
    const auto theme = attributes.resolvedThemeAttributes();
    // The optionals are dereferenced below, which is undefined when they are empty, so the test
    // has to stop here and not merely record a failure.
    ASSERT_TRUE(theme.backgroundColor && theme.keyword && theme.keyword->color);
    // Going through the hex string puts theme colours in the same form as the literal colours that
    // the other checks compare with.
    const auto toQColor = [](const Color& color) { return hexColor(color.hexString()); };
    const auto frameColor = toQColor(*theme.backgroundColor), keywordColor = toQColor(*theme.keyword->color);
    EXPECT_TRUE(sameColor(canvasPixel(*image, padding.leading + 20, padding.bottom + 4), frameColor));
    const double contentLeft = padding.leading + room.leading, contentBottom = padding.bottom + room.bottom;
    // The two searches belong together. The first finds the keyword colour where the code lies;
    // the second looks for it in the left padding over the full height, so a background that
    // happened to contain that colour, or text drawn too far left, would fail.
    EXPECT_TRUE(containsColor(*image, contentLeft, contentBottom, text.width, text.height, keywordColor, 8));
    EXPECT_FALSE(containsColor(*image, 0, 0, padding.leading, image->height(), keywordColor, 8));

    // Reading the bytes back proves that they form a decodable PNG. If decoding failed, fromData
    // would return a null image of size 0 × 0, which cannot equal the snapshot's size.
    const auto png = pngData(*image);
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(QImage::fromData(*png, "PNG").size(), image->size());
}

// Compares the whole picture with a stored one, which covers what single probes cannot, such as
// glyph shapes and the colours of numbers and comments. It goes through the static snapshot, while
// the test above uses a factory object. A deliberate change to the preset or the drawing needs a
// new golden.
TEST(SnapshotFactory, CodeSnapshotMatchesItsGolden)
{
    const auto attributes = defaultPreset();
    const auto code = QStringLiteral("let answer = 42 // the answer\nprint(answer)");
    const auto image = SnapshotFactory::snapshot(code, attributes);
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(matchesGolden(GraphicsImage::fromRaster(Raster::fromQImage(*image)), "snapshot-factory-code"));
}

TEST(SnapshotFactory, WindowButtonsFollowTypeOffsetAndCornerRadius)
{
    struct Case {
        const char* name;
        ButtonType type;
        double bandHeight;
        double cornerRadius;
        double shift; // of the first circle's left edge beyond the offset
        bool drawn;
    };
    // The shift is half the corner radius, but not below zero: 10 gives 5 and -4 gives 0. A band
    // of 8 cannot hold circles of diameter 12, so none are drawn. In both undrawn cases the frame
    // colour must show where the circles would have been.
    const Case cases[] = {
        {"macos", ButtonType::macos, 20, 0, 0, true},
        {"rounded content corners", ButtonType::macos, 20, 10, 5, true},
        {"negative corner radius", ButtonType::macos, 20, -4, 0, true},
        {"close shows no mark", ButtonType::close, 20, 0, 0, false},
        {"band without room for circles", ButtonType::macos, 8, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto attributes = framedCode();
        attributes.intermediateAttributes.buttonAttributes.buttonType = c.type;
        attributes.intermediateAttributes.buttonAttributes.height = c.bandHeight;
        attributes.imageAttributes.borderAttributes.cornerRadius = c.cornerRadius;
        const auto bitmap = SnapshotFactory::renderText(QStringLiteral("let x = 1"), attributes);
        // ASSERT leaves the whole test, not just this pass of the loop, so the cases after a
        // failing one do not run.
        ASSERT_TRUE(bitmap.has_value());
        const auto frame = frameInBitmap(QStringLiteral("let x = 1"), attributes);
        // The casts drop the fraction, as the bitmap does: a frame 92.7 wide gives 92 pixels. The
        // layout's height includes the button band even when no circle is drawn.
        EXPECT_EQ(bitmap->width(), static_cast<int>(frame.size.width));
        EXPECT_EQ(bitmap->height(), static_cast<int>(frame.size.height));
        const auto frameColor = hexColor("#336699");
        // Diameter 12, left edges 16 apart, the top 12 below the frame's top edge.
        const double centreY = frame.size.height - 12 - 6;
        const char* const colors[] = {"#ff5e5a", "#fdbb44", "#10c74f"};
        for (int index = 0; index < 3; ++index) {
            // With a shift of 5, the second circle has its centre at 12 + 5 + 6 + 16 = 39 and its
            // left edge at 33. The outside probe at 39 - 7.5 = 31.5 then falls into the gap of 4
            // units between it and the first circle, which ends at 29. A wrong diameter or spacing
            // would therefore show.
            const double centreX = 12 + c.shift + 6 + 16 * index;
            const auto expected = c.drawn ? hexColor(colors[index]) : frameColor;
            EXPECT_TRUE(sameColor(canvasPixel(*bitmap, centreX, centreY), expected)) << "button " << index;
            // Just outside the circle's left edge is the frame.
            EXPECT_TRUE(sameColor(canvasPixel(*bitmap, centreX - 7.5, centreY), frameColor)) << "button " << index;
        }
    }
}

TEST(SnapshotFactory, FrameColourComesFromTheThemeOnlyWhenAskedAndAvailable)
{
    ThemeAttributes withBackground;
    withBackground.backgroundColor = Color::hex("#202020");
    struct Case {
        const char* name;
        bool useThemeColor;
        std::optional<ThemeAttributes> theme;
        const char* expected;
    };
    // The theme's background wins only if useThemeColor is set and the theme has one. In the last
    // case the request is made but there is nothing to take, so the frame's own colour stays.
    const Case cases[] = {
        {"frame colour", false, withBackground, "#336699"},
        {"theme colour", true, withBackground, "#202020"},
        {"theme without a background", true, ThemeAttributes{}, "#336699"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto attributes = framedCode();
        attributes.intermediateAttributes.useThemeColor = c.useThemeColor;
        attributes.themeAttributes = c.theme;
        const auto bitmap = SnapshotFactory::renderText(QStringLiteral("x"), attributes);
        ASSERT_TRUE(bitmap.has_value());
        // Both points lie 2 or 3 pixels inside opposite corners. That is within the 10 units of
        // room and above the circles, which start 12 below the top, so neither text nor buttons
        // can cover them.
        EXPECT_TRUE(sameColor(canvasPixel(*bitmap, 2, 2), hexColor(c.expected)));
        EXPECT_TRUE(sameColor(canvasPixel(*bitmap, bitmap->width() - 3, bitmap->height() - 3), hexColor(c.expected)));
    }
}

TEST(SnapshotFactory, CodeWithoutFrameIsCentredOnAClearBitmap)
{
    SnapshotAttributes attributes;
    // 30 units of room at each side and 10 above and below add 60 to the width and 20 to the
    // height.
    attributes.textAttributes.padding = Padding(10, 30, 10, 30);
    ThemeAttributes theme;
    // No language is set, so the text takes this default colour. The wide letters give enough
    // solid red to find.
    theme.defaultAttributes = ThemeAttributes::Attribute(Color::hex("#FF0000"));
    attributes.themeAttributes = theme;
    const QString code = QStringLiteral("WWWW\nWWWW");
    const auto bitmap = SnapshotFactory::renderText(code, attributes);
    ASSERT_TRUE(bitmap.has_value());
    const auto text = codeSize(code, attributes);
    EXPECT_EQ(bitmap->width(), static_cast<int>(text.width + 60));
    EXPECT_EQ(bitmap->height(), static_cast<int>(text.height + 20));
    EXPECT_EQ(canvasPixel(*bitmap, 1, 1).alpha(), 0);
    // The strip stops at 29 rather than 30 because the bitmap's width is cut to whole pixels. Code
    // 40.5 wide gives a bitmap of 100, and centring starts the text at (100 - 40.5) / 2 = 29.75.
    EXPECT_FALSE(containsColor(*bitmap, 0, 0, 29, bitmap->height(), hexColor("#FF0000"), 60));
    EXPECT_TRUE(containsColor(*bitmap, 30, 10, text.width, text.height, hexColor("#FF0000"), 60));
}

TEST(SnapshotFactory, EmptyTextGivesTheRoomAloneOrNothing)
{
    SnapshotAttributes attributes;
    attributes.textAttributes.padding = Padding(10);
    const auto bitmap = SnapshotFactory::renderText(QString(), attributes);
    ASSERT_TRUE(bitmap.has_value());
    // Empty text adds no size of its own, so 10 units of room on each side leave 20 × 20 pixels,
    // all of them clear.
    EXPECT_EQ(bitmap->size(), QSize(20, 20));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(canvasPixel(*bitmap, x, y).alpha(), 0);

    // Without room there is no area left to draw. Each way of making a snapshot from text must
    // then report nothing instead of returning an empty image.
    attributes.textAttributes.padding = Padding(0);
    EXPECT_FALSE(SnapshotFactory::renderText(QString(), attributes).has_value());
    EXPECT_FALSE(SnapshotFactory(attributes).snapshot(QString()).has_value());
    EXPECT_FALSE(SnapshotFactory(attributes).snapshotCIImage(QString()).has_value());
    EXPECT_FALSE(SnapshotFactory::snapshot(QString(), attributes).has_value());
}

TEST(SnapshotFactory, CodeFontComesFromTheTextSettingsOnly)
{
    // These values differ from every expected one below, so a font or size leaking in from the
    // theme would be noticed.
    ThemeAttributes theme;
    theme.fontName = "DejaVu Serif";
    theme.fontSize = 40;
    struct Case {
        const char* name;
        std::optional<std::string> fontName;
        double fontSize;
        const char* family;
        double pixelSize;
    };
    // A size of zero or less counts as unset, as does an absent or empty name. The fallbacks are
    // DejaVu Sans Mono and 13.
    const Case cases[] = {
        {"absent name, no size", std::nullopt, 0, "DejaVu Sans Mono", 13},
        {"empty name, negative size", std::string(), -2, "DejaVu Sans Mono", 13},
        {"chosen font", std::string("DejaVu Sans"), 17, "DejaVu Sans", 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextAttributes text;
        text.fontName = c.fontName;
        text.fontSize = c.fontSize;
        text.language = "swift";
        const auto code = SnapshotFactory::attributedCode(QStringLiteral("let x = 1"), text, theme);
        // With no format ranges the loop below would check nothing and the test would pass.
        ASSERT_FALSE(code.formats.isEmpty());
        for (const auto& format : code.formats) {
            const QFont font = format.format.font();
            // QFontInfo reports the font that was really matched, whereas QFont only repeats the
            // requested name. The DejaVu fonts must therefore be available where the tests run.
            // pixelSize is -1 for a font sized in points, so the next check also proves that
            // pixels are used.
            EXPECT_EQ(QFontInfo(font).family(), c.family);
            EXPECT_EQ(font.pixelSize(), c.pixelSize);
        }
    }
}

TEST(SnapshotFactory, OverlayShowsOnImagesOnly)
{
    QImage frame(300, 600, QImage::Format_RGBA8888_Premultiplied);
    frame.fill(Qt::white);
    SnapshotAttributes attributes;
    attributes.drawOverlay = true;
    attributes.overlayAttributes.image = Image(frame);
    attributes.overlayAttributes.outerShape = OverlayShape(wren::Rect(0, 0, 300, 600));
    attributes.overlayAttributes.innerShapes = {OverlayShape(wren::Rect(50, 50, 200, 500))};
    // The copy differs in the flag alone, so any difference in size between the two code snapshots
    // would come from the overlay.
    auto plain = attributes;
    plain.drawOverlay = false;

    const SnapshotFactory factory(attributes);
    const auto code = factory.snapshot(QStringLiteral("let x = 1"));
    const auto plainCode = SnapshotFactory(plain).snapshot(QStringLiteral("let x = 1"));
    ASSERT_TRUE(code && plainCode);
    EXPECT_EQ(code->size(), plainCode->size());

    QImage picture(100, 100, QImage::Format_RGBA8888_Premultiplied);
    picture.fill(Qt::red);
    const auto image = factory.snapshot(picture);
    ASSERT_TRUE(image.has_value());
    // The canvas takes the size of the overlay's outer shape, 300 × 600, although the picture is
    // only 100 × 100.
    EXPECT_EQ(image->size(), QSize(300, 600));
}

TEST(SnapshotFactory, LongLinesAreNeverWrapped)
{
    SnapshotAttributes attributes;
    const auto shortLine = SnapshotFactory::contentSize(QVariant(QString(100, u'a')), attributes);
    const auto longLine = SnapshotFactory::contentSize(QVariant(QString(400, u'a')), attributes);
    EXPECT_DOUBLE_EQ(longLine.height, shortLine.height);
    // The 20 taken off is the default room, 10 at each side. What remains must grow with the text:
    // 400 letters are four times as wide as 100, and a wrapped line would be narrower and taller.
    EXPECT_NEAR(longLine.width - 20, 4 * (shortLine.width - 20), 1.0);
    const auto twoLines = SnapshotFactory::contentSize(QVariant(QStringLiteral("a\nb")), attributes);
    // A break at the very end opens no further line, but an empty line between two others takes up
    // height.
    const auto trailingBreak = SnapshotFactory::contentSize(QVariant(QStringLiteral("a\nb\n")), attributes);
    const auto emptyMiddle = SnapshotFactory::contentSize(QVariant(QStringLiteral("a\n\nb")), attributes);
    EXPECT_DOUBLE_EQ(trailingBreak.height, twoLines.height);
    EXPECT_GT(emptyMiddle.height, twoLines.height);
}

TEST(SnapshotFactory, SizesOfImagesAndOtherContents)
{
    SnapshotAttributes attributes;
    attributes.drawIntermediate = true;
    attributes.intermediateAttributes.drawButtons = true;
    attributes.imageAttributes.padding = Padding(20);
    const SnapshotFactory factory(attributes);
    QImage picture(400, 300, QImage::Format_RGBA8888_Premultiplied);
    // 400 + 40 by 300 + 40: only the image padding counts, and the button band adds nothing
    // although a frame with buttons is switched on.
    picture.fill(Qt::red);
    // An image never sits in a window frame.
    EXPECT_EQ(factory.size(QVariant(picture)), (wren::Size{440, 340}));
    // A value that is neither text nor picture gives zero, without even the padding of 20.
    EXPECT_EQ(factory.size(QVariant(42)), (wren::Size{0, 0}));
    EXPECT_EQ(factory.size(QVariant()), (wren::Size{0, 0}));
    SnapshotAttributes plain;
    // Attributes passed in the call replace the factory's own, so the padding is gone.
    EXPECT_EQ(factory.size(QVariant(picture), plain), (wren::Size{400, 300}));
}

TEST(SnapshotFactory, ImageSnapshotKeepsThePictureWithoutFrame)
{
    SnapshotAttributes attributes;
    attributes.drawIntermediate = true;
    // Frame, background and picture each get their own pure colour, so a probe tells which layer
    // it hit.
    attributes.intermediateAttributes.color = Color::hex("#00FF00");
    attributes.backgroundColor = Color::hex("#0000FF");
    attributes.imageAttributes.padding = Padding(20);
    QImage picture(400, 300, QImage::Format_RGBA8888_Premultiplied);
    picture.fill(Qt::red);
    const SnapshotFactory factory(attributes);
    const auto image = factory.snapshot(picture);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(440, 340));
    EXPECT_TRUE(sameColor(canvasPixel(*image, 5, 5), hexColor("#0000FF")));
    EXPECT_TRUE(sameColor(canvasPixel(*image, 220, 170), hexColor("#FF0000")));
    EXPECT_FALSE(containsColor(*image, 0, 0, 440, 340, hexColor("#00FF00"), 40));
    // For a picture this returns the image directly, while the text overload returns an optional.
    // The extent starts at 0, 0, so the padding is part of the image and not an offset.
    EXPECT_EQ(factory.snapshotCIImage(picture).extent(), (ImageRect{0, 0, 440, 340}));
}

} // namespace
} // namespace corvane
