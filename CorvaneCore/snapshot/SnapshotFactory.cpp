#include "CorvaneCore/snapshot/SnapshotFactory.h"

#include "CorvaneCore/snapshot/BackgroundBitmapPainter.h"
#include "CorvaneCore/snapshot/CodeTextFrame.h"
#include "CorvaneCore/snapshot/Layout.h"
#include "CorvaneCore/snapshot/SnapshotBitmap.h"
#include "CorvaneCore/snapshot/SnapshotEngine.h"
#include "CorvaneCore/snapshot/SyntaxHighlight.h"
#include "CorvaneCore/snapshot/WindowButtons.h"

#include <utility>

namespace corvane {
namespace {

constexpr double defaultCodeFontSize = 13.0;

SnapshotAttributes withoutOverlay(SnapshotAttributes attributes)
{
    attributes.drawOverlay = false;
    return attributes;
}

SnapshotAttributes withoutFrame(SnapshotAttributes attributes)
{
    attributes.drawIntermediate = false;
    return attributes;
}

wren::Size rectSize(const wren::Rect& rect)
{
    const auto r = rect.standardized();
    return r.size;
}

// The band of the window buttons along the top edge of the frame, `offset.y` below it.
wren::Rect buttonBand(const wren::Rect& frame, const ButtonAttributes& buttons, double shift)
{
    return {frame.minX() + buttons.offset.x + shift, frame.maxY() - buttons.height - buttons.offset.y,
            frame.size.width, buttons.height};
}

// The window frame of a code bitmap: a plain rectangle, with the buttons along its top edge.
void drawWindowFrame(SnapshotBitmap& bitmap, const Layout& layout, const SnapshotAttributes& attributes,
                     const ThemeAttributes& theme)
{
    const auto& frame = attributes.intermediateAttributes;
    const auto color = frame.useThemeColor && theme.backgroundColor ? theme.backgroundColor->rgba : frame.color.rgba;
    const auto rect = layout.intermediateRect.standardized();
    bitmap.fillRect(rect, color);
    if (!frame.drawButtons) return;
    const auto& buttons = frame.buttonAttributes;
    // Rounded content corners would cut into the first button: move the band in by half the radius.
    const double radius = attributes.imageAttributes.borderAttributes.cornerRadius;
    drawWindowButtons(bitmap.painter(), buttons.buttonType, buttonBand(rect, buttons, radius > 0 ? radius * 0.5 : 0));
}

} // namespace

std::optional<QImage> SnapshotFactory::snapshot(const QString& text, const SnapshotAttributes& attributes)
{
    const SnapshotFactory factory(attributes);
    return factory.snapshot(text);
}

SnapshotFactory::SnapshotFactory(SnapshotAttributes attributes) : attributes_(std::move(attributes)) {}

SnapshotFactory::~SnapshotFactory() = default;

std::optional<QImage> SnapshotFactory::backgroundImage(wren::Size size) const
{
    const Layout layout(size, attributes_);
    auto bitmap = SnapshotBitmap::make(rectSize(layout.backgroundImageRect).width,
                                       rectSize(layout.backgroundImageRect).height);
    if (!bitmap) return std::nullopt;
    if (attributes_.drawBackground)
        drawBackground(*bitmap, attributes_.backgroundAttributes, layout.backgroundImageRect);
    if (attributes_.drawIntermediate) {
        const auto& frame = attributes_.intermediateAttributes;
        const auto rect = layout.intermediateRect.standardized();
        bitmap->fillRect(rect, frame.color.rgba);
        // Unlike the code bitmap: never the theme's colour, and the buttons stay at their offset.
        if (frame.drawButtons)
            drawWindowButtons(bitmap->painter(), frame.buttonAttributes.buttonType,
                              buttonBand(rect, frame.buttonAttributes, 0));
    }
    return bitmap->finish();
}

wren::Size SnapshotFactory::size(const QVariant& content) const { return contentSize(content, attributes_); }

wren::Size SnapshotFactory::size(const QVariant& content, const SnapshotAttributes& attributes) const
{
    return contentSize(content, attributes);
}

std::optional<QImage> SnapshotFactory::snapshot(const QString& text) const
{
    const auto attributes = withoutOverlay(attributes_);
    const auto bitmap = renderText(text, attributes);
    if (!bitmap) return std::nullopt;
    return finishCGImage(*bitmap, attributes);
}

std::optional<GraphicsImage> SnapshotFactory::snapshotCIImage(const QString& text) const
{
    const auto attributes = withoutOverlay(attributes_);
    const auto bitmap = renderText(text, attributes);
    if (!bitmap) return std::nullopt;
    return finishCIImage(*bitmap, attributes);
}

std::optional<QImage> SnapshotFactory::snapshot(const QImage& image) const { return finishCGImage(image, attributes_); }

GraphicsImage SnapshotFactory::snapshotCIImage(const QImage& image) const { return finishCIImage(image, attributes_); }

GraphicsImage SnapshotFactory::snapshotCIImage(const QImage& image, const SnapshotAttributes& attributes) const
{
    return finishCIImage(image, attributes);
}

std::optional<QImage> SnapshotFactory::renderText(const QString& text, const SnapshotAttributes& attributes)
{
    const auto theme = attributes.resolvedThemeAttributes();
    const CodeTextFrame frame(attributedCode(text, attributes.textAttributes, theme));
    const Layout layout(attributes, frame.suggestedSize(), attributes.textAttributes.padding);
    const auto bitmapRect =
        (attributes.drawIntermediate ? layout.intermediateRect : layout.backgroundImageRect).standardized();
    auto bitmap = SnapshotBitmap::make(bitmapRect.size.width, bitmapRect.size.height);
    if (!bitmap) return std::nullopt;
    // The bitmap holds only its rectangle of the canvas: bring that rectangle to its origin.
    bitmap->concatenate(AffineTransform::translation(-bitmapRect.minX(), -bitmapRect.minY()));
    if (attributes.drawIntermediate) {
        bitmap->concatenate(layout.intermediateTransform);
        drawWindowFrame(*bitmap, layout, attributes, theme);
        if (const auto back = layout.intermediateTransform.inverted()) bitmap->concatenate(*back);
    }
    bitmap->concatenate(layout.contentTransform);
    frame.draw(bitmap->painter(), layout.contentRect);
    return bitmap->finish();
}

GraphicsImage SnapshotFactory::finishCIImage(const QImage& image, const SnapshotAttributes& attributes)
{
    // The frame of a code snapshot is in its bitmap already; an image content never gets one.
    SnapshotEngine engine(withoutFrame(attributes));
    return engine.render(GraphicsImage::fromRaster(Raster::fromQImage(image)));
}

std::optional<QImage> SnapshotFactory::finishCGImage(const QImage& image, const SnapshotAttributes& attributes)
{
    const auto rendered = finishCIImage(image, attributes).render();
    if (!rendered) return std::nullopt;
    return rendered->toQImage();
}

wren::Size SnapshotFactory::contentSize(const QVariant& content, const SnapshotAttributes& attributes)
{
    switch (content.typeId()) {
    case QMetaType::QString: {
        const CodeTextFrame frame(attributedCode(content.toString(), attributes.textAttributes,
                                                 attributes.resolvedThemeAttributes()));
        const Layout layout(attributes, frame.suggestedSize(), attributes.textAttributes.padding);
        return rectSize(layout.backgroundImageRect);
    }
    case QMetaType::QImage: {
        const auto image = content.value<QImage>();
        const Layout layout(withoutFrame(attributes),
                            {static_cast<double>(image.width()), static_cast<double>(image.height())},
                            attributes.imageAttributes.padding);
        return rectSize(layout.backgroundImageRect);
    }
    default:
        return {0, 0};
    }
}

HighlightedText SnapshotFactory::attributedCode(const QString& text, const TextAttributes& textAttributes,
                                                const ThemeAttributes& theme)
{
    auto codeTheme = theme;
    codeTheme.fontName = textAttributes.nonEmptyFontName().value_or("Monaco");
    codeTheme.fontSize = textAttributes.fontSize > 0 ? textAttributes.fontSize : defaultCodeFontSize;
    return SyntaxHighlight::shared().highlight(text, QString::fromStdString(textAttributes.language), codeTheme);
}

} // namespace corvane
